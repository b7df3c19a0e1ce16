// hq2x and lq2x: the colour distance, the rule grid with its mirrors and the
// blends, on 3 x 3 pictures whose centre pixel has the neighbours named.
#include <gtest/gtest.h>

#include "filters/flt_hq2x.h"
#include "tests/filters/flt_harness.h"

namespace
{

struct around_t {
    uint32_t tl, t, tr, l, c, r, bl, b, br;
};

// The four destination pixels of the centre: TLo, TRo, BLo, BRo.
struct quad_t {
    uint32_t tl, tr, bl, br;
};

template <typename pixel> quad_t Centre(filterfunc_t filter, const around_t &n)
{
    picture_t<pixel> in = T_Picture<pixel>(3, 3, 0);
    in.pixels = {pixel(n.tl), pixel(n.t),  pixel(n.tr), pixel(n.l), pixel(n.c),
                 pixel(n.r),  pixel(n.bl), pixel(n.b),  pixel(n.br)};
    picture_t<pixel> out = T_Filter(filter, in);
    return {out.At(2, 2), out.At(3, 2), out.At(2, 3), out.At(3, 3)};
}

// Greys a few steps above 0x80 are similar to 0x808080 and to each other;
// the saturated colours differ from them and from each other.
constexpr uint32_t C = 0x808080;

TEST(Hq2x, PatternCasesGiveTheirBlends)
{
    struct {
        const char *name;
        around_t n;
        quad_t want;
    } cases[] = {
        // Pattern 0 with T similar but lighter: (2C + T + L) / 4 and mirrors.
        {"0x00", {C, 0xA0A0A0, C, C, C, C, C, C, C}, {0x888888, 0x888888, C, C}},
        // Only T differs: (3C + TL) / 4, (3C + TR) / 4, (2C + L + B) / 4,
        // (2C + R + B) / 4 on greys 0x84, 0x88, 0x8C, 0x90 and B 0x98.
        {"0x02",
         {0x848484, 0x80FF80, 0x888888, 0x8C8C8C, C, 0x909090, 0x949494, 0x989898, 0x9C9C9C},
         {0x818181, 0x828282, 0x898989, 0x8A8A8A}},
        // Every neighbour differs and so does every edge pair: copies of C.
        {"0xFF, edges differ",
         {0, 0xFF0000, 0, 0x0000FF, C, 0x00FF00, 0, 0xFFFF00, 0},
         {C, C, C, C}},
        // T and L similar to each other: (14C + T + L) / 16 on the top left,
        // red (1792 + 255 + 240) / 16 = 142, green and blue 1792 / 16 = 112.
        {"0xFF, T and L similar",
         {0, 0xFF0000, 0, 0xF00000, C, 0x0000FF, 0, 0x00FF00, 0},
         {0x8E7070, C, C, C}},
        // T, L, R and B differ, every edge pair too: (3C + corner) / 4.
        {"0x5A, edges differ",
         {0x848484, 0xFF0000, 0x888888, 0x0000FF, C, 0x00FF00, 0x8C8C8C, 0xFF00FF, 0x909090},
         {0x818181, 0x828282, 0x838383, 0x848484}},
        // Every edge pair similar: (6C + the two edge neighbours) / 8, red
        // (768 + 255 + 248) / 8 = 158 and so on, green and blue 96.
        {"0x5A, edges similar",
         {0x848484, 0xFF0000, 0x888888, 0xF80000, C, 0xF00000, 0x8C8C8C, 0xE80000, 0x909090},
         {0x9E6060, 0x9D6060, 0x9C6060, 0x9B6060}},
    };
    for (const auto &c : cases) {
        quad_t got = Centre<uint32_t>(FLT_Hq2x32, c.n);
        EXPECT_EQ(got.tl, c.want.tl) << c.name;
        EXPECT_EQ(got.tr, c.want.tr) << c.name;
        EXPECT_EQ(got.bl, c.want.bl) << c.name;
        EXPECT_EQ(got.br, c.want.br) << c.name;
    }
}

TEST(Hq2x, SixteenBitBlendsWorkOnTheTwoLanes)
{
    // C red 16, green 32, blue 16; T four steps lighter in each channel,
    // similar (y 96). TLo = (2C + T + L) / 4: red 17, green 34, blue 17.
    const uint32_t c = 0x8410, t = 0xA514;
    quad_t got = Centre<uint16_t>(FLT_Hq2x16, {c, t, c, c, c, c, c, c, c});
    EXPECT_EQ(got.tl, 0x8C51u);
    EXPECT_EQ(got.bl, c);
}

TEST(Hq2x, DifferenceThresholds)
{
    struct {
        uint32_t p, q;
        int differ;
    } wide[] = {
        {0x404040, 0x474747, 0},     // the top five bits of every channel agree
        {0x000000, 0x1C0000, 0},     // u = 28
        {0x000000, 0x200000, 1},     // u = 32
        {0x000000, 0x00C000, 1},     // v = 384
        {0x000000, 0x404040, 0},     // y = 192 and no chroma
        {0x000000, 0x414141, 1},     // y = 195
        {0x12345678, 0x00345678, 0}, // the top byte does not count
    };
    for (const auto &c : wide) {
        EXPECT_EQ(FLT_Differ32(c.p, c.q), c.differ) << std::hex << c.p << " " << c.q;
        EXPECT_EQ(FLT_Differ32(c.q, c.p), c.differ);
    }
    struct {
        uint32_t p, q;
        int differ;
    } narrow[] = {
        {0x0000, 0x1800, 0},                      // three steps of red: 24
        {0x0000, 0x2000, 1},                      // four steps: 32
        {0x0000, 0x0000, 0}, {0x0000, 0x0180, 1}, // green 12: y 48, v 96
        {0x0000, 0x00C0, 0},                      // green 6: v 48
        {0x0000, 0x00E0, 1},                      // green 7: v 56
    };
    for (const auto &c : narrow) {
        EXPECT_EQ(FLT_Differ16(c.p, c.q), c.differ) << std::hex << c.p << " " << c.q;
        EXPECT_EQ(FLT_Differ16(c.q, c.p), c.differ);
    }
}

TEST(Lq2x, NoEqualNeighboursMeansCopies)
{
    // Every pixel of a 4 x 4 picture has its own colour; the four inner
    // pixels see only unequal neighbours.
    picture_t<uint32_t> in = T_Picture<uint32_t>(4, 4, 0);
    for (int i = 0; i < 16; i++)
        in.pixels[size_t(i)] = uint32_t(i + 1) * 0x010203;
    picture_t<uint32_t> out = T_Filter(FLT_Lq2x32, in);
    for (int y = 1; y <= 2; y++)
        for (int x = 1; x <= 2; x++)
            for (int d = 0; d < 4; d++) {
                EXPECT_EQ(out.At(2 * x + d % 2, 2 * y + d / 2), in.At(x, y)) << x << "," << y;
            }
    picture_t<uint16_t> in16 = T_Picture<uint16_t>(4, 4, 0);
    for (int i = 0; i < 16; i++)
        in16.pixels[size_t(i)] = uint16_t((i + 1) * 0x0841);
    picture_t<uint16_t> out16 = T_Filter(FLT_Lq2x16, in16);
    EXPECT_EQ(out16.At(2, 2), in16.At(1, 1));
    EXPECT_EQ(out16.At(5, 5), in16.At(2, 2));
}

TEST(Lq2x, TopByteCountsOnlyForLq)
{
    // T has C's colour made lighter and a top byte: hq2x finds it similar
    // (pattern 0: (2C + T + L) / 4), lq2x different (pattern 0x02: (3C + TL) / 4).
    const around_t n = {C, 0x01A0A0A0, C, C, C, C, C, C, C};
    EXPECT_EQ(Centre<uint32_t>(FLT_Hq2x32, n).tl, 0x888888u);
    EXPECT_EQ(Centre<uint32_t>(FLT_Lq2x32, n).tl, C);
    // The same colour with a top byte: unequal for lq2x, whose rule still
    // blends two equal colours, so the top byte is dropped.
    const around_t same = {C, 0x01808080, C, C, C, C, C, C, C};
    EXPECT_EQ(Centre<uint32_t>(FLT_Lq2x32, same).tl, C);
}

TEST(Hq2x, RowKernelsWriteTheirTwoRows)
{
    // One row of two pixels with itself above and below: a flat row stays flat.
    const uint16_t row[2] = {0x1234, 0x1234};
    uint16_t top[5] = {9, 9, 9, 9, 9}, bottom[5] = {9, 9, 9, 9, 9};
    FLT_Hq2xRows16(top, bottom, row, row, row, 2);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(top[i], 0x1234);
        EXPECT_EQ(bottom[i], 0x1234);
    }
    EXPECT_EQ(top[4], 9);
    EXPECT_EQ(bottom[4], 9);
    const uint32_t wrow[1] = {0x00ABCDEF};
    uint32_t wtop[3] = {7, 7, 7}, wbottom[3] = {7, 7, 7};
    FLT_Lq2xRows32(wtop, wbottom, wrow, wrow, wrow, 1);
    EXPECT_EQ(wtop[0], 0x00ABCDEFu);
    EXPECT_EQ(wbottom[1], 0x00ABCDEFu);
    EXPECT_EQ(wtop[2], 7u);
}

template <typename pixel> picture_t<pixel> Mirrored(const picture_t<pixel> &p, bool across)
{
    picture_t<pixel> m = p;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            m.pixels[size_t(y) * p.width + x] =
                across ? p.At(p.width - 1 - x, y) : p.At(x, p.height - 1 - y);
    return m;
}

template <typename pixel> void CheckMirrors(filterfunc_t filter, const pixel *colours)
{
    // A picture of a few colours, some similar to each other, some not.
    picture_t<pixel> in = T_Picture<pixel>(9, 6, 0);
    uint32_t v = 7;
    for (pixel &p : in.pixels) {
        v = v * 1103515245u + 12345u;
        p = colours[(v >> 16) % 6];
    }
    // The rules of the other three destination pixels are the mirrors of the
    // top-left one, so the filter of a mirrored picture is the mirrored
    // filter of the picture, whichever way the kernel walks.
    picture_t<pixel> out = T_Filter(filter, in);
    for (bool across : {true, false}) {
        picture_t<pixel> mirrored = T_Filter(filter, Mirrored(in, across));
        EXPECT_TRUE(mirrored.pixels == Mirrored(out, across).pixels) << across;
    }
}

TEST(Hq2x, MirroredPictureGivesTheMirroredOutput)
{
    const uint32_t wide[6] = {0x808080, 0x888888, 0x909090, 0xFF0000, 0xF00000, 0x0000FF};
    const uint16_t narrow[6] = {0x8410, 0x8C51, 0x9492, 0xF800, 0xF000, 0x001F};
    CheckMirrors<uint32_t>(FLT_Hq2x32, wide);
    CheckMirrors<uint32_t>(FLT_Lq2x32, wide);
    CheckMirrors<uint16_t>(FLT_Hq2x16, narrow);
    CheckMirrors<uint16_t>(FLT_Lq2x16, narrow);
}

} // namespace
