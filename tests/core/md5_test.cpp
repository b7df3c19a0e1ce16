/*
 * Checks MD5 digests against T_Md5sum for files of awkward lengths, against fixed known values,
 * and on input that cannot be read. The tests write their bytes below T_ScratchFolder, call a
 * digest function and compare the 16 raw bytes as lower-case text made by Hex. The last test calls
 * the block function directly.
 */
#include "core/md5_hash.h"
#include "core/w_wad.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Each snprintf writes two digits and a terminator that the next pair overwrites; the last
// terminator lands in text[32], hence the size of 33.
std::string Hex(const uint8_t digest[16])
{
    char text[33];
    for (int i = 0; i < 16; i++)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

// ASSERT needs a function returning void, and a failed one leaves just this helper: the calling
// test goes on.
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so size 0 merely creates an empty file.
    if (!bytes.empty()) {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

// A file of n bytes whose content varies with position.
std::string FileOfSize(size_t n)
{
    std::vector<uint8_t> bytes(n);
    // A xorshift generator with a fixed seed: a non-zero state never turns zero, and a given n
    // yields the same bytes in every run.
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = uint8_t(x);
    }
    std::string path = T_ScratchFolder() + "/bytes" + std::to_string(n);
    WriteFile(path, bytes);
    return path;
}

TEST(Md5, FileDigestsEqualMd5sum)
{
    // Around the 4096-byte read piece and the 56-byte padding boundary.
    for (size_t n : {0, 1, 55, 56, 63, 64, 65, 119, 120, 4095, 4096, 4097, 8191, 8192, 12345}) {
        std::string path = FileOfSize(n);
        uint8_t digest[16];
        ASSERT_EQ(W_ComputeFileDigest(path.c_str(), digest), 0);
        std::string want = T_Md5sum(path);
        ASSERT_EQ(want.size(), 32u);
        EXPECT_EQ(Hex(digest), want) << n << " bytes";
    }
}

TEST(Md5, KnownDigestsOfTheStandard)
{
    struct {
        const char *text;
        const char *digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &c : cases) {
        std::string path = T_ScratchFolder() + "/text";
        std::string text = c.text;
        WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
        uint8_t digest[16];
        ASSERT_EQ(W_ComputeFileDigest(path.c_str(), digest), 0);
        EXPECT_EQ(Hex(digest), c.digest) << '"' << c.text << '"';
    }
}

TEST(Md5, StreamDigestStartsAtTheCurrentPosition)
{
    std::string path = T_ScratchFolder() + "/skip";
    std::string text = "skipped:abc";
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Skips the 8 characters of "skipped:", which leaves "abc", whose digest is also in the table
    // above.
    std::fseek(f, 8, SEEK_SET);
    uint8_t digest[16];
    EXPECT_EQ(MD5_DigestStream(f, digest), 0);
    std::fclose(f);
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, UnreadableFilesGiveResultOne)
{
    uint8_t digest[16];
    // A filler other than zero, so that the zeros expected below must have been written by the
    // call.
    std::fill(digest, digest + 16, 0xEE);
    std::string missing = T_ScratchFolder() + "/missing.wad";
    EXPECT_EQ(W_ComputeFileDigest(missing.c_str(), digest), 1);
    EXPECT_EQ(Hex(digest), std::string(32, '0'));

    // A folder opens but cannot be read: the digest is left alone.
    std::string folder = T_MakeFolder("folder");
    FILE *f = std::fopen(folder.c_str(), "rb");
    // Whether fopen accepts a folder depends on the platform; where it refuses, there is no stream
    // to test.
    if (f) {
        std::fill(digest, digest + 16, 0xEE);
        EXPECT_EQ(MD5_DigestStream(f, digest), 1);
        std::fclose(f);
        EXPECT_EQ(Hex(digest), std::string(32, 'e'));
    }
}

TEST(Md5, BlockFunctionTakesWholeBlocksOnly)
{
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint32_t before[4];
    std::copy(state, state + 4, before);
    // One byte short of the 64-byte MD5 block, so no block is complete and the state has to stay
    // as it was.
    uint8_t data[63] = {};
    MD5_ProcessBlock(data, sizeof data, state);
    EXPECT_TRUE(std::equal(state, state + 4, before));
}

} // namespace
