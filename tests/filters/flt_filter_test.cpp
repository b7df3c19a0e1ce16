// The filter table, the shared averages, the edge margins and the calling
// contract that every filter keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "filters/flt_filter.h"
#include "filters/flt_hq2x.h"
#include "filters/flt_sai.h"
#include "filters/flt_simple.h"
#include "tests/filters/flt_harness.h"

namespace
{

TEST(FilterTable, ThirteenEntriesWithTheirNamesAndDepths)
{
    struct {
        const char *name;
        filterfunc_t func;
        int depth;
    } want[NUM_FILTERS] = {
        {"None", nullptr, 0},
        {"2xNormal", FLT_Normal2x, 16},
        {"AdvMAME2x", FLT_AdvMame2x, 16},
        {"TV2x", FLT_Tv2x, 16},
        {"Bilinear", FLT_Bilinear, 16},
        {"DotMatrix", FLT_DotMatrix, 16},
        {"16LQ2x", FLT_Lq2x16, 16},
        {"16HQ2x", FLT_Hq2x16, 16},
        {"32LQ2x", FLT_Lq2x32, 32},
        {"32HQ2x", FLT_Hq2x32, 32},
        {"2xSAI", FLT_Sai2x, 16},
        {"Super2xSAI", FLT_SuperSai2x, 16},
        {"SuperEagle", FLT_SuperEagle, 16},
    };
    for (int n = 0; n < NUM_FILTERS; n++) {
        EXPECT_EQ(filter_table[n].func, want[n].func) << n;
        EXPECT_EQ(filter_table[n].depth, want[n].depth) << n;
        EXPECT_EQ(filter_choices[n].value, n);
        EXPECT_STREQ(filter_choices[n].name, want[n].name);
    }
    EXPECT_EQ(filter_choices[NUM_FILTERS].name, nullptr);
}

TEST(FilterMasks, AveragesRoundEachChannelDown)
{
    const filtermasks_t &m = filter_masks;
    struct {
        uint32_t a, b, want;
    } pairs[] = {
        {0xF800, 0x001F, 0x780F}, // red 31 and 0: 15; blue 0 and 31: 15
        {0x0843, 0x0821, 0x0822}, // channel means 1, 1.5 and 2
        {0xFFFF, 0xFFFF, 0xFFFF},
        {0x0001, 0x0000, 0x0000},
    };
    for (const auto &c : pairs) {
        EXPECT_EQ(FLT_Average(c.a, c.b, m), c.want) << std::hex << c.a << " " << c.b;
    }
    // One white and three black: 31/4, 63/4, 31/4 rounded down are 7, 15, 7.
    EXPECT_EQ(FLT_Average4(0xFFFF, 0, 0, 0, m), 0x39E7u);
    EXPECT_EQ(FLT_Average4(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, m), 0xFFFFu);
    // Low bits summed apart: blue 3 + 3 + 3 + 3 is 12, a mean of 3.
    EXPECT_EQ(FLT_Average4(3, 3, 3, 3, m), 3u);
}

TEST(FilterMargins, EdgesAreRepeatedAroundThePicture)
{
    // A 3 x 2 picture in a surface of 9 pixels a row with 3 rows above and below.
    const int w = 3, h = 2, pitch = 9;
    std::vector<uint16_t> s(size_t(pitch) * (h + 6), 0xEEEE);
    uint16_t *pic = &s[size_t(3) * pitch];
    const uint16_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            pic[y * pitch + x] = rows[y][x];
    FLT_FillMargins((uint8_t *)pic, pitch * 2, w, h, 16);
    // Read back as a filter does, by address: rows -1 to 3, columns -1 to 4.
    const uint16_t want[5][6] = {
        {1, 1, 2, 3, 3, 3}, {1, 1, 2, 3, 3, 3}, {4, 4, 5, 6, 6, 6},
        {4, 4, 5, 6, 6, 6}, {4, 4, 5, 6, 6, 6},
    };
    for (int y = -1; y <= h + 1; y++)
        for (int x = -1; x <= w + 1; x++) {
            EXPECT_EQ(pic[y * pitch + x], want[y + 1][x + 1]) << x << "," << y;
        }
    // Nothing beyond the margins is touched.
    EXPECT_EQ(s[0], 0xEEEE);
    EXPECT_EQ(pic[-pitch + w + 2], 0xEEEE);
    EXPECT_EQ(pic[(h + 2) * pitch], 0xEEEE);
}

// A picture of varied colours in which every pixel differs from its right
// and lower neighbours.
template <typename pixel> picture_t<pixel> Varied(int w, int h, uint32_t seed)
{
    picture_t<pixel> p = T_Picture<pixel>(w, h, 0);
    uint32_t v = seed;
    for (pixel &q : p.pixels) {
        v = v * 1103515245u + 12345u;
        q = pixel(v >> 8);
        if (sizeof(pixel) == 4)
            q &= pixel(0xFFFFFF);
    }
    return p;
}

// The same picture with its edges repeated once on every side.
template <typename pixel> picture_t<pixel> Bordered(const picture_t<pixel> &p, int n)
{
    picture_t<pixel> b = T_Picture<pixel>(p.width + 2 * n, p.height + 2 * n, 0);
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++) {
            int sx = std::min(std::max(x - n, 0), p.width - 1);
            int sy = std::min(std::max(y - n, 0), p.height - 1);
            b.pixels[size_t(y) * b.width + x] = p.At(sx, sy);
        }
    return b;
}

struct filtercase_t {
    int value; // index into filter_table
    bool reads_picture_only;
};
const filtercase_t every_filter[] = {
    {1, true}, {2, false}, {3, true}, {4, false},  {5, true},   {6, true},
    {7, true}, {8, true},  {9, true}, {10, false}, {11, false}, {12, false},
};

template <typename pixel> void CheckEdges(const filtercase_t &c)
{
    filterfunc_t f = filter_table[c.value].func;
    for (int w = 1; w <= 4; w++)
        for (int h = 1; h <= 3; h++) {
            SCOPED_TRACE(testing::Message() << "filter " << c.value << " " << w << "x" << h);
            picture_t<pixel> p = Varied<pixel>(w, h, uint32_t(w * 7 + h));
            picture_t<pixel> out = T_Filter(f, p);
            // Pixels two away from the edges see nothing but the picture, so
            // filtering the bordered picture gives the same inner output.
            // The dot matrix ties its pattern to the destination's corner:
            // a border of two keeps its phase.
            picture_t<pixel> big = T_Filter(f, Bordered(p, 2));
            int wrong = 0;
            for (int y = 0; y < 2 * h; y++)
                for (int x = 0; x < 2 * w; x++)
                    wrong += out.At(x, y) != big.At(x + 4, y + 4);
            EXPECT_EQ(wrong, 0);
            if (c.reads_picture_only) {
                picture_t<pixel> bare = T_Filter(f, p, false);
                EXPECT_TRUE(bare.pixels == out.pixels) << "read outside the picture";
            }
        }
}

TEST(FilterContract, EveryFilterDoublesWithinItsOutputAndRepeatsTheEdges)
{
    for (const filtercase_t &c : every_filter) {
        if (filter_table[c.value].depth == 32)
            CheckEdges<uint32_t>(c);
        else
            CheckEdges<uint16_t>(c);
    }
}

TEST(FilterContract, OnePictureOfOneColourKeepsItsColour)
{
    for (const filtercase_t &c : every_filter) {
        SCOPED_TRACE(c.value);
        if (c.value == 3 || c.value == 5)
            continue; // TV2x and the dot matrix darken on purpose
        if (filter_table[c.value].depth == 32) {
            picture_t<uint32_t> out =
                T_Filter(filter_table[c.value].func, T_Picture<uint32_t>(5, 4, 0x4080C0));
            for (uint32_t p : out.pixels) {
                ASSERT_EQ(p, 0x4080C0u);
            }
        } else {
            picture_t<uint16_t> out =
                T_Filter(filter_table[c.value].func, T_Picture<uint16_t>(5, 4, 0x4A69));
            for (uint16_t p : out.pixels) {
                ASSERT_EQ(p, 0x4A69);
            }
        }
    }
}

TEST(FilterContract, LargerDestinationPitchLeavesTheRestOfTheRow)
{
    // The harness's destination rows are four pixels wider than the output;
    // a 1 x 1 picture gives exactly 2 x 2 pixels for every filter.
    for (const filtercase_t &c : every_filter) {
        SCOPED_TRACE(c.value);
        if (filter_table[c.value].depth == 32) {
            picture_t<uint32_t> out =
                T_Filter(filter_table[c.value].func, T_Picture<uint32_t>(1, 1, 0x102030));
            EXPECT_EQ(out.pixels.size(), 4u);
        } else {
            picture_t<uint16_t> out =
                T_Filter(filter_table[c.value].func, T_Picture<uint16_t>(1, 1, 0x1234));
            EXPECT_EQ(out.pixels.size(), 4u);
        }
    }
}

} // namespace
