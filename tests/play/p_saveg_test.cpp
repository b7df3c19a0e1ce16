#include "play/p_saveg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

TEST(SaveCursor, ValuesAreLittleEndianAndReadBackInOrder)
{
    uint8_t buffer[7] = {};
    save_cursor_t c;
    P_CursorOpen(&c, buffer, sizeof buffer);
    P_WriteU8(&c, 0x1AB); // only the low byte is kept
    P_WriteU16(&c, 0x1234);
    P_WriteU32(&c, 0xA1B2C3D4);
    ASSERT_FALSE(c.failed);
    const uint8_t want[7] = {0xAB, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(buffer[i], want[i]) << i;
    }

    P_CursorOpen(&c, buffer, sizeof buffer);
    EXPECT_EQ(P_ReadU8(&c), 0xAB);
    EXPECT_EQ(P_ReadU16(&c), 0x1234);
    EXPECT_EQ(P_ReadU32(&c), 0xA1B2C3D4u);
    EXPECT_EQ(P_CursorLeft(&c), 0u);
    EXPECT_FALSE(c.failed);
}

// A read or write that does not fit fails whole: nothing past the end is
// touched, reads give zero, and the cursor stays failed.
TEST(SaveCursor, AccessPastTheEndFailsAndStaysFailed)
{
    struct {
        size_t size; // bytes the cursor covers
        int width;   // the access that no longer fits
    } cases[] = {{0, 1}, {1, 2}, {3, 4}, {2, 4}};
    for (const auto &k : cases) {
        uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        save_cursor_t c;
        P_CursorOpen(&c, buffer, k.size);
        uint32_t got = k.width == 1 ? P_ReadU8(&c) : k.width == 2 ? P_ReadU16(&c) : P_ReadU32(&c);
        EXPECT_EQ(got, 0u) << k.size;
        EXPECT_TRUE(c.failed) << k.size;
        EXPECT_EQ(c.pos, 0u);

        P_CursorOpen(&c, buffer, k.size);
        if (k.width == 1)
            P_WriteU8(&c, 0xFF);
        else if (k.width == 2)
            P_WriteU16(&c, 0xFFFF);
        else
            P_WriteU32(&c, 0xFFFFFFFF);
        EXPECT_TRUE(c.failed);
        for (int i = 0; i < 8; i++) {
            EXPECT_EQ(buffer[i], i + 1) << k.size << " byte " << i;
        }
        // A later access that would fit is still refused.
        P_CursorOpen(&c, buffer, k.size);
        P_ReadU32(&c);
        P_ReadU8(&c);
        EXPECT_TRUE(c.failed);
    }
}

TEST(SaveCursor, GrowingWriterTakesAnyLength)
{
    std::vector<uint8_t> out;
    save_cursor_t c;
    P_CursorOpenGrowing(&c, &out);
    for (uint32_t i = 0; i < 1000; i++)
        P_WriteU32(&c, i);
    EXPECT_FALSE(c.failed);
    ASSERT_EQ(out.size(), 4000u);
    save_cursor_t r;
    P_CursorOpen(&r, out.data(), out.size());
    for (uint32_t i = 0; i < 1000; i++) {
        ASSERT_EQ(P_ReadU32(&r), i);
    }
    EXPECT_FALSE(r.failed);
}

} // namespace
