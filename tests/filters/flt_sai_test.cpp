// 2xSaI, Super2xSaI and SuperEagle on a lone red pixel and a red diagonal
// line on blue, and the vote that breaks their ties.
#include <gtest/gtest.h>

#include "filters/flt_sai.h"
#include "tests/filters/flt_harness.h"

namespace
{

constexpr uint16_t RED = 0xF800, BLUE = 0x001F;
constexpr uint16_t MIX = 0x780F;   // the mean of red and blue
constexpr uint16_t EAGLE = 0x3817; // the mean of blue and that mean

struct saicase_t {
    const char *name;
    filterfunc_t filter;
    uint16_t tl, tr, bl, br;
};

TEST(SaiFamily, LonePixelOnABackground)
{
    picture_t<uint16_t> in = T_Picture<uint16_t>(5, 5, BLUE);
    in.pixels[2 * 5 + 2] = RED;
    const saicase_t cases[] = {
        {"2xSaI", FLT_Sai2x, RED, MIX, MIX, BLUE},
        {"Super2xSaI", FLT_SuperSai2x, RED, BLUE, BLUE, BLUE},
        {"SuperEagle", FLT_SuperEagle, EAGLE, BLUE, BLUE, BLUE},
    };
    for (const saicase_t &c : cases) {
        picture_t<uint16_t> out = T_Filter(c.filter, in);
        EXPECT_EQ(out.At(4, 4), c.tl) << c.name;
        EXPECT_EQ(out.At(5, 4), c.tr) << c.name;
        EXPECT_EQ(out.At(4, 5), c.bl) << c.name;
        EXPECT_EQ(out.At(5, 5), c.br) << c.name;
        // Far from the red pixel the background stays as it is.
        EXPECT_EQ(out.At(0, 0), BLUE) << c.name;
        EXPECT_EQ(out.At(9, 9), BLUE) << c.name;
    }
}

TEST(SaiFamily, DiagonalLineFromTopLeftToBottomRight)
{
    picture_t<uint16_t> in = T_Picture<uint16_t>(6, 6, BLUE);
    for (int i = 0; i < 6; i++)
        in.pixels[size_t(i) * 6 + i] = RED;
    const saicase_t cases[] = {
        {"2xSaI", FLT_Sai2x, RED, MIX, MIX, RED},
        {"Super2xSaI", FLT_SuperSai2x, RED, RED, BLUE, RED},
        {"SuperEagle", FLT_SuperEagle, RED, MIX, MIX, RED},
    };
    for (const saicase_t &c : cases) {
        picture_t<uint16_t> out = T_Filter(c.filter, in);
        for (int i = 1; i <= 3; i++) {
            EXPECT_EQ(out.At(2 * i, 2 * i), c.tl) << c.name << " " << i;
            EXPECT_EQ(out.At(2 * i + 1, 2 * i), c.tr) << c.name << " " << i;
            EXPECT_EQ(out.At(2 * i, 2 * i + 1), c.bl) << c.name << " " << i;
            EXPECT_EQ(out.At(2 * i + 1, 2 * i + 1), c.br) << c.name << " " << i;
        }
    }
}

TEST(SaiVote, CountsWhichOfTwoColoursTheOthersTake)
{
    const uint32_t P = 1, Q = 2, R = 3;
    struct {
        uint32_t r1, r2;
        int want;
    } cases[] = {
        {Q, Q, 1}, {P, P, -1}, {P, Q, 0}, {Q, R, 0}, {R, R, 0}, {P, R, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FLT_SaiVote(P, Q, c.r1, c.r2), c.want) << c.r1 << " " << c.r2;
    }
}

TEST(SaiFamily, VotesSeeOnlyExactEqualities)
{
    // A checkerboard of two colours one unit of blue apart: f = k and g = j
    // everywhere, and since f and g still count as different the tie-break
    // runs. Its four votes cancel, so the bottom-right is the mean of the
    // four and the top-right the mean of f and g, blue 2.5 rounded down in both.
    picture_t<uint16_t> in = T_Picture<uint16_t>(6, 6, 0);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++)
            in.pixels[size_t(y) * 6 + x] = (x + y) % 2 ? 0x0842 : 0x0843;
    picture_t<uint16_t> out = T_Filter(FLT_Sai2x, in);
    EXPECT_EQ(out.At(4, 4), 0x0843);
    EXPECT_EQ(out.At(5, 4), 0x0842);
    EXPECT_EQ(out.At(5, 5), 0x0842);
}

} // namespace
