// Pixel doubling, Scale2x, TV2x, bilinear and the dot matrix on small
// pictures whose expected pixels follow from each filter's rule.
#include <gtest/gtest.h>

#include "filters/flt_simple.h"
#include "tests/filters/flt_harness.h"

namespace
{

typedef picture_t<uint16_t> picture16_t;

picture16_t Rows(int w, int h, std::initializer_list<uint16_t> pixels)
{
    picture16_t p = T_Picture<uint16_t>(w, h, 0);
    p.pixels.assign(pixels);
    return p;
}

TEST(Normal2x, EveryPixelBecomesATwoByTwoBlock)
{
    picture16_t out = T_Filter(FLT_Normal2x, Rows(2, 2, {1, 2, 3, 4}));
    const uint16_t want[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(out.At(x, y), want[y][x]) << x << "," << y;
        }
}

TEST(AdvMame2x, CornersFollowMatchingNeighbours)
{
    const uint16_t X = 0x1111, Y = 0x2222, Z = 0x3333;
    struct {
        picture16_t in; // the centre pixel (1,1) is E
        uint16_t e0, e1, e2, e3;
    } cases[] = {
        // B = D = X, E = F = H = Y: only the top-left corner takes X.
        {Rows(3, 3, {Z, X, Z, X, Y, Y, Z, Y, Z}), X, Y, Y, Y},
        // B = D = F = X: B equals F, so neither top corner changes.
        {Rows(3, 3, {Z, X, Z, X, Y, X, Z, Z, Z}), Y, Y, Y, Y},
        // F = H = X, B and D different: only the bottom-right takes X.
        {Rows(3, 3, {Z, Y, Z, Z, Y, X, Z, X, Z}), Y, Y, Y, X},
    };
    for (const auto &c : cases) {
        picture16_t out = T_Filter(FLT_AdvMame2x, c.in);
        EXPECT_EQ(out.At(2, 2), c.e0);
        EXPECT_EQ(out.At(3, 2), c.e1);
        EXPECT_EQ(out.At(2, 3), c.e2);
        EXPECT_EQ(out.At(3, 3), c.e3);
    }
}

TEST(Tv2x, SecondRowIsSevenEighthsOfTheColour)
{
    struct {
        uint16_t in, dark;
    } cases[] = {
        {0xFFFF, 0xDEFB}, // red 27, green 55, blue 27
        {0xF800, 0xD800}, // red 31 -> 27
        {0x0008, 0x0007}, // blue 8 -> 7
        {0x0000, 0x0000},
    };
    for (const auto &c : cases) {
        picture16_t out = T_Filter(FLT_Tv2x, T_Picture<uint16_t>(2, 1, c.in));
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(out.At(x, 0), c.in);
            EXPECT_EQ(out.At(x, 1), c.dark) << std::hex << c.in;
        }
    }
}

TEST(Bilinear, InBetweenPixelsAreAveraged)
{
    // Red then blue: E1 of the red pixel is their mean, E2 the red itself
    // (the row below repeats it), at the last column F repeats E.
    picture16_t out = T_Filter(FLT_Bilinear, Rows(2, 1, {0xF800, 0x001F}));
    EXPECT_EQ(out.At(0, 0), 0xF800);
    EXPECT_EQ(out.At(1, 0), 0x780F);
    EXPECT_EQ(out.At(0, 1), 0xF800);
    EXPECT_EQ(out.At(1, 1), 0x780F);
    EXPECT_EQ(out.At(3, 0), 0x001F);
    out = T_Filter(FLT_Bilinear, Rows(2, 1, {0x0843, 0x0821}));
    EXPECT_EQ(out.At(1, 0), 0x0822);
    // One white pixel with black to the right, below and diagonally.
    out = T_Filter(FLT_Bilinear, Rows(2, 2, {0xFFFF, 0, 0, 0}));
    EXPECT_EQ(out.At(1, 1), 0x39E7);
    out = T_Filter(FLT_Bilinear, T_Picture<uint16_t>(2, 2, 0xFFFF));
    EXPECT_EQ(out.At(1, 1), 0xFFFF);
}

TEST(DotMatrix, WhitePictureShowsTheFourRowPattern)
{
    picture16_t out = T_Filter(FLT_DotMatrix, T_Picture<uint16_t>(4, 4, 0xFFFF));
    const uint16_t want[4][4] = {
        {0xFE1F, 0xFFF8, 0xC7FF, 0xFFFF},
        {0xC618, 0xFFFF, 0xC618, 0xFFFF},
        {0xC7FF, 0xFFFF, 0xFE1F, 0xFFF8},
        {0xC618, 0xFFFF, 0xC618, 0xFFFF},
    };
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(out.At(x, y), want[y % 4][x % 4]) << x << "," << y;
        }
}

} // namespace
