// The hardware texture cache: power-of-two block sizes, flat sides by lump
// size, and pictures drawn into blocks with scaling and palette index 247.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/z_zone.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_main.h"

namespace
{

struct SizeCase {
    int rounddown, voodoo;
    int width, height;
    int block_width, block_height;
};

TEST(HwrTexture, BlockSizesFollowTheRoundingAndAspectRules)
{
    const SizeCase cases[] = {
        {0, 0, 320, 200, 512, 256},   // smallest power of two not below each side
        {1, 0, 320, 200, 256, 128},   // largest not above, at most 256
        {0, 1, 320, 200, 256, 128},   // a side over 256 rounds down
        {0, 1, 200, 100, 256, 128},   // both at most 256 round up
        {0, 0, 2048, 64, 2048, 256},  // 32 to 1 is widened to 8 to 1
        {0, 0, 512, 64, 512, 64},     // 8 to 1 stays
        {0, 0, 64, 1024, 128, 1024},  // tall ones alike
        {0, 0, 3000, 100, 2048, 256}, // capped at 2048, then the aspect limit
        {0, 0, 1, 1, 1, 1},
    };
    for (const SizeCase &c : cases) {
        cv_gr_rounddown.value = c.rounddown;
        cv_gr_voodoocompatibility.value = c.voodoo;
        mipmap_t m{};
        HWR_SizeTextureBlock(c.width, c.height, &m);
        EXPECT_EQ(hwr_block_width, c.block_width) << c.width << "x" << c.height;
        EXPECT_EQ(hwr_block_height, c.block_height) << c.width << "x" << c.height;
        EXPECT_EQ(hwr_block_size, c.block_width * c.block_height);
    }
    cv_gr_rounddown.value = 0;
    cv_gr_voodoocompatibility.value = 0;
}

TEST(HwrTexture, FlatSideComesFromTheLumpSize)
{
    const struct {
        size_t size;
        int side;
    } cases[] = {{1024, 32},      {4096, 64},      {16384, 128}, {65536, 256}, {262144, 512},
                 {1048576, 1024}, {4194304, 2048}, {5000, 64},   {4000, 64},   {0, 64}};
    for (const auto &c : cases) {
        EXPECT_EQ(HWR_FlatSide(c.size), c.side) << c.size;
    }
}

// A column picture from columns of (top, texels) posts.
std::vector<uint8_t>
Picture(const std::vector<std::vector<std::pair<int, std::vector<uint8_t>>>> &cols, int height)
{
    std::vector<uint8_t> p(8 + 4 * cols.size());
    auto put16 = [&](size_t at, int v) {
        p[at] = uint8_t(v);
        p[at + 1] = uint8_t(v >> 8);
    };
    put16(0, int(cols.size()));
    put16(2, height);
    for (size_t c = 0; c < cols.size(); c++) {
        uint32_t at = uint32_t(p.size());
        for (int b = 0; b < 4; b++)
            p[8 + 4 * c + b] = uint8_t(at >> (8 * b));
        for (const auto &post : cols[c]) {
            p.push_back(uint8_t(post.first));
            p.push_back(uint8_t(post.second.size()));
            p.push_back(0);
            p.insert(p.end(), post.second.begin(), post.second.end());
            p.push_back(0);
        }
        p.push_back(255);
    }
    return p;
}

TEST(HwrTexture, PictureIsScaledIntoTheBlockWith247MadeOpaqueInsidePosts)
{
    // Column 0 holds 10 over 247; column 1 has a gap above a 20.
    std::vector<uint8_t> pic = Picture({{{0, {10, 247}}}, {{1, {20}}}}, 2);
    struct {
        int block;
        std::vector<uint8_t> texels; // row by row
    } cases[] = {
        {2, {10, 247, 0, 20}},
        {4, {10, 10, 247, 247, 10, 10, 247, 247, 0, 0, 20, 20, 0, 0, 20, 20}},
    };
    for (const auto &c : cases) {
        mipmap_t m{};
        m.format = 5;
        m.flags = TF_TRANSPARENT;
        m.width = m.height = uint16_t(c.block);
        HWR_AllocTexels(&m);
        ASSERT_NE(m.texels, nullptr);
        HWR_DrawPatchInCache(&m, c.block, c.block, c.block, 2, 2, 0, 0, pic.data(), 1);
        const uint8_t *t = static_cast<const uint8_t *>(m.texels);
        EXPECT_EQ(std::vector<uint8_t>(t, t + c.block * c.block), c.texels) << c.block;
        Z_ReleaseBlock(m.texels);
        EXPECT_EQ(m.texels, nullptr);
    }
}

TEST(HwrTexture, RemapAppliesToEveryIndexButTransparentOnes)
{
    std::vector<uint8_t> pic = Picture({{{0, {10, 247}}}}, 2);
    uint8_t remap[256];
    for (int i = 0; i < 256; i++)
        remap[i] = uint8_t(i + 1);
    mipmap_t m{};
    m.format = 14; // index, then alpha
    m.flags = TF_TRANSPARENT;
    m.remap = remap;
    m.width = 1;
    m.height = 2;
    HWR_AllocTexels(&m);
    HWR_DrawPatchInCache(&m, 1, 2, 2, 1, 2, 0, 0, pic.data(), 2);
    const uint8_t *t = static_cast<const uint8_t *>(m.texels);
    const std::vector<uint8_t> expected = {11, 255, 0, 255};
    EXPECT_EQ(std::vector<uint8_t>(t, t + 4), expected);
    Z_ReleaseBlock(m.texels);
}

} // namespace
