// Pixel doubling, Scale2x, TV2x, bilinear and dot matrix, row by row, the two
// destination rows of a source row in the same pass.
#include "filters/flt_simple.h"

#include <cstddef>

#include "filters/flt_filter.h"

// 0x01E0 takes a quarter off green, 0x0007 off blue, 0x3800 off red, 0x39E7
// off all three.
const uint16_t dotmatrix_mask[4][4] = {
    {0x01E0, 0x0007, 0x3800, 0x0000},
    {0x39E7, 0x0000, 0x39E7, 0x0000},
    {0x3800, 0x0000, 0x01E0, 0x0007},
    {0x39E7, 0x0000, 0x39E7, 0x0000},
};

// The pitch counts bytes, not pixels, hence the offset on the byte pointer before the cast. The
// signed product lets y be -1 for the row above the picture.
static inline const uint16_t *SourceRow(const uint8_t *source, uint32_t pitch, int y)
{
    return (const uint16_t *)(source + ptrdiff_t(y) * ptrdiff_t(pitch));
}

static inline uint16_t *DestRow(uint8_t *destination, uint32_t pitch, int y)
{
    return (uint16_t *)(destination + ptrdiff_t(y) * ptrdiff_t(pitch));
}

void FLT_Normal2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                  int width, int height)
{
    for (int y = 0; y < height; y++) {
        const uint16_t *s = SourceRow(source, sourcepitch, y);
        uint16_t *d0 = DestRow(destination, destpitch, 2 * y);
        uint16_t *d1 = DestRow(destination, destpitch, 2 * y + 1);
        for (int x = 0; x < width; x++) {
            uint16_t e = s[x];
            d0[2 * x] = d0[2 * x + 1] = e;
            d1[2 * x] = d1[2 * x + 1] = e;
        }
    }
}

// Each output pixel takes the colour of the two neighbours touching its corner when they agree and
// the other two neighbours differ from that colour; otherwise it stays e. New colours therefore
// never appear.
void FLT_AdvMame2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                   int width, int height)
{
    for (int y = 0; y < height; y++) {
        const uint16_t *above = SourceRow(source, sourcepitch, y - 1);
        const uint16_t *s = SourceRow(source, sourcepitch, y);
        const uint16_t *below = SourceRow(source, sourcepitch, y + 1);
        uint16_t *d0 = DestRow(destination, destpitch, 2 * y);
        uint16_t *d1 = DestRow(destination, destpitch, 2 * y + 1);
        for (int x = 0; x < width; x++) {
            // With d == b == 1, e == 2 and f == h == 3, the block becomes 1, 2 over 2, 3: both
            // diagonal corners are cut and the other two keep e. In a flat or striped area the
            // extra inequalities fail and e is simply doubled.
            uint16_t b = above[x], d = s[x - 1], e = s[x], f = s[x + 1], h = below[x];
            d0[2 * x] = d == b && b != f && b != h ? b : e;
            d0[2 * x + 1] = b == f && b != d && b != h ? b : e;
            d1[2 * x] = d == h && h != b && h != f ? h : e;
            d1[2 * x + 1] = h == f && d != h && b != h ? h : e;
        }
    }
}

void FLT_Tv2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
              int width, int height)
{
    const filtermasks_t m = filter_masks;
    for (int y = 0; y < height; y++) {
        const uint16_t *s = SourceRow(source, sourcepitch, y);
        uint16_t *d0 = DestRow(destination, destpitch, 2 * y);
        uint16_t *d1 = DestRow(destination, destpitch, 2 * y + 1);
        for (int x = 0; x < width; x++) {
            // e is widened because multiplying by 7 needs three spare bits above each channel: red
            // 0xF800 times 7 no longer fits 16 bits, while blue spills into the gap left by the
            // masked-out green. The second masking drops the fractions. White 0xFFFF darkens to
            // 0xDEFB, with red and blue going from 31 to 27 and green from 63 to 55.
            uint32_t e = s[x];
            // Each channel at 7/8, rounded down, two lanes at a time.
            uint32_t dark = ((((e & m.redblue_mask) * 7) >> 3) & m.redblue_mask) |
                            ((((e & m.green_mask) * 7) >> 3) & m.green_mask);
            d0[2 * x] = d0[2 * x + 1] = uint16_t(e);
            d1[2 * x] = d1[2 * x + 1] = uint16_t(dark);
        }
    }
}

void FLT_Bilinear(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                  int width, int height)
{
    // One copy of the masks serves the whole picture, so every blend in it uses the same channel
    // layout.
    const filtermasks_t m = filter_masks;
    for (int y = 0; y < height; y++) {
        const uint16_t *s = SourceRow(source, sourcepitch, y);
        const uint16_t *below = SourceRow(source, sourcepitch, y + 1);
        uint16_t *d0 = DestRow(destination, destpitch, 2 * y);
        uint16_t *d1 = DestRow(destination, destpitch, 2 * y + 1);
        for (int x = 0; x < width; x++) {
            // f, h and i are read without an edge test, so the last column uses the pixel after
            // the row and the last row uses the row below the picture.
            uint32_t e = s[x], f = s[x + 1], h = below[x], i = below[x + 1];
            d0[2 * x] = uint16_t(e);
            d0[2 * x + 1] = uint16_t(FLT_Average(e, f, m));
            d1[2 * x] = uint16_t(FLT_Average(e, h, m));
            d1[2 * x + 1] = uint16_t(FLT_Average4(e, f, h, i, m));
        }
    }
}

void FLT_DotMatrix(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                   int width, int height)
{
    for (int y = 0; y < height; y++) {
        const uint16_t *s = SourceRow(source, sourcepitch, y);
        // Two destination rows per source row means top is mask row 0 or 2 and bottom row 1 or 3,
        // so the pattern repeats every two source rows.
        const uint16_t *top = dotmatrix_mask[(2 * y) & 3];
        const uint16_t *bottom = dotmatrix_mask[(2 * y + 1) & 3];
        uint16_t *d0 = DestRow(destination, destpitch, 2 * y);
        uint16_t *d1 = DestRow(destination, destpitch, 2 * y + 1);
        for (int x = 0; x < width; x++) {
            // q holds a quarter of every channel, but with bits shifted in from the channel above;
            // the masks strip those. What is left never exceeds its own channel, so the
            // subtraction cannot borrow across channels. White 0xFFFF under mask 0x39E7 becomes
            // 0xC618.
            uint16_t p = s[x], q = uint16_t(p >> 2);
            // c is 0 or 2, so c + 1 stays within the four mask columns.
            int c = (2 * x) & 3;
            d0[2 * x] = uint16_t(p - (q & top[c]));
            d0[2 * x + 1] = uint16_t(p - (q & top[c + 1]));
            d1[2 * x] = uint16_t(p - (q & bottom[c]));
            d1[2 * x + 1] = uint16_t(p - (q & bottom[c + 1]));
        }
    }
}
