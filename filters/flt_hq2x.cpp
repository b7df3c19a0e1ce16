// hq2x and lq2x. The neighbourhood of the centre C is kept as a window of
// nine: 0 TL, 1 T, 2 TR, 3 L, 4 C, 5 R, 6 BL, 7 B, 8 BR. The pattern has bit 0
// for TL, 1 T, 2 TR, 3 L, 4 R, 5 BL, 6 B, 7 BR, set when that neighbour
// differs from C. The grid gives the rule of the top-left destination pixel;
// the other three use it through the left-right and top-bottom mirrors.
#include "filters/flt_hq2x.h"

#include <array>
#include <cstddef>
#include <cstdlib>

namespace
{

enum hqrule_t : uint8_t { RA, RB, RC, RD, RE, RF, RG, RH, RI, RJ, RK, RL };

// Row: the pattern's high hexadecimal digit; column: its low digit.
constexpr const char *rule_grid[16] = {
    "aabdaabdbchjbcik", // 0x
    "aabfaabfbcjjbcbj", // 1x
    "aabdaabdbcikbcgl", // 2x
    "aabfaabfbcgjbcbl", // 3x
    "aabdaabdbejjbegj", // 4x
    "aabdaabdbcgjbcgj", // 5x
    "aabdaabdbebjbebl", // 6x
    "aabdaabfbcgjbebl", // 7x
    "aabdaabdbchjbcik", // 8x
    "aabdaabdbcgjbcgj", // 9x
    "aabdaabdbcikbcgl", // Ax
    "aabdaabdbcgkbcbl", // Bx
    "aabdaabdbcgjbcgk", // Cx
    "aabdaabdbcgjbcbj", // Dx
    "aabdaabdbcgjbcbl", // Ex
    "aabdaabdbcbjbcbl", // Fx
};

// Window positions of the four destination pixels' frames: the top-left
// frame itself, mirrored left-right, top-bottom, and both.
constexpr int frames[4][9] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8},
    {2, 1, 0, 5, 4, 3, 8, 7, 6},
    {6, 7, 8, 3, 4, 5, 0, 1, 2},
    {8, 7, 6, 5, 4, 3, 2, 1, 0},
};
// Window position of each pattern bit.
constexpr int bit_position[8] = {0, 1, 2, 3, 5, 6, 7, 8};

// The rule of each destination pixel for each pattern: the pattern seen
// through the pixel's mirror, looked up in the grid.
constexpr std::array<std::array<uint8_t, 256>, 4> BuildRules()
{
    std::array<std::array<uint8_t, 256>, 4> rules{};
    for (int o = 0; o < 4; o++)
        for (int pattern = 0; pattern < 256; pattern++) {
            int mirrored = 0;
            for (int b = 0; b < 8; b++) {
                int position = frames[o][bit_position[b]];
                for (int s = 0; s < 8; s++)
                    if (bit_position[s] == position && (pattern >> s & 1))
                        mirrored |= 1 << b;
            }
            rules[o][pattern] = uint8_t(rule_grid[mirrored >> 4][mirrored & 15] - 'a');
        }
    return rules;
}
constexpr std::array<std::array<uint8_t, 256>, 4> rules = BuildRules();

// Luma and the two chroma values of a pixel on channels scaled to 8 bits,
// before any rounding, so that differences of them are those of the
// channels' differences.
struct yuv_t {
    int y, u, v;
};

inline yuv_t Yuv(int r, int g, int b)
{
    return {r + g + b, r - b, 2 * g - r - b};
}

inline yuv_t Yuv16(uint32_t p)
{
    return Yuv(int(p >> 11 & 0x1F) * 8, int(p >> 5 & 0x3F) * 4, int(p & 0x1F) * 8);
}

inline yuv_t Yuv32(uint32_t p)
{
    return Yuv(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
}

inline bool YuvDiffer(const yuv_t &p, const yuv_t &q)
{
    return std::abs(p.y - q.y) > 0xC0 || std::abs(p.u - q.u) > 0x1C || std::abs(p.v - q.v) > 0x30;
}

// The pixel formats: lane masks and the colour distance.
struct format16_t {
    typedef uint16_t pixel;
    static constexpr uint32_t redblue = 0xF81F, green = 0x07E0;
    static yuv_t Convert(uint32_t p) { return Yuv16(p); }
};
struct format32_t {
    typedef uint32_t pixel;
    static constexpr uint32_t redblue = 0xFF00FF, green = 0x00FF00;
    static yuv_t Convert(uint32_t p) { return Yuv32(p); }
};

// (wc*c + wx*x + wy*y) >> shift on each channel, two lanes at a time.
template <typename format>
inline uint32_t Mix(uint32_t c, uint32_t wc, uint32_t x, uint32_t wx, uint32_t y, uint32_t wy,
                    int shift)
{
    constexpr uint32_t rb = format::redblue, g = format::green;
    uint32_t lane1 = ((c & rb) * wc + (x & rb) * wx + (y & rb) * wy) >> shift;
    uint32_t lane2 = ((c & g) * wc + (x & g) * wx + (y & g) * wy) >> shift;
    return (lane1 & rb) | (lane2 & g);
}

// The nine pixels around C, with their colour distances for hq2x.
struct window_t {
    uint32_t p[9];
    yuv_t yuv[9];
};

template <bool hq> inline bool Differ(const window_t &w, int a, int b)
{
    if (hq)
        return YuvDiffer(w.yuv[a], w.yuv[b]);
    return w.p[a] != w.p[b];
}

// One destination pixel: the rule applied in its frame f, which names the
// window positions of its TL, T, TR, L, C, R, BL, B and BR.
template <typename format, bool hq> inline uint32_t Apply(int rule, const window_t &w, const int *f)
{
    const uint32_t c = w.p[4], tl = w.p[f[0]], t = w.p[f[1]], l = w.p[f[3]];
    switch (rule) {
    case RA:
        return Mix<format>(c, 2, t, 1, l, 1, 2);
    case RB:
        return Mix<format>(c, 3, tl, 1, 0, 0, 2);
    case RC:
        return Mix<format>(c, 3, t, 1, 0, 0, 2);
    case RD:
        return Mix<format>(c, 3, l, 1, 0, 0, 2);
    case RE:
        if (Differ<hq>(w, f[7], f[3]))
            return Mix<format>(c, 3, t, 1, 0, 0, 2);
        return Mix<format>(c, 5, l, 2, t, 1, 3);
    case RF:
        if (Differ<hq>(w, f[1], f[5]))
            return Mix<format>(c, 3, l, 1, 0, 0, 2);
        return Mix<format>(c, 5, t, 2, l, 1, 3);
    case RG:
        if (Differ<hq>(w, f[1], f[3]))
            return Mix<format>(c, 3, tl, 1, 0, 0, 2);
        return Mix<format>(c, 6, t, 1, l, 1, 3);
    case RH:
        if (Differ<hq>(w, f[1], f[3]))
            return Mix<format>(c, 3, tl, 1, 0, 0, 2);
        return Mix<format>(c, 2, t, 1, l, 1, 2);
    case RI:
        if (Differ<hq>(w, f[1], f[3]))
            return Mix<format>(c, 3, tl, 1, 0, 0, 2);
        return Mix<format>(c, 2, t, 3, l, 3, 3);
    case RJ:
        if (Differ<hq>(w, f[1], f[3]))
            return c;
        return Mix<format>(c, 2, t, 1, l, 1, 2);
    case RK:
        if (Differ<hq>(w, f[1], f[3]))
            return c;
        return Mix<format>(c, 2, t, 3, l, 3, 3);
    default: // RL
        if (Differ<hq>(w, f[1], f[3]))
            return c;
        return Mix<format>(c, 14, t, 1, l, 1, 4);
    }
}

// Loads one column of the window (above, row, below at column x) into
// window positions column, column + 3 and column + 6.
template <typename format, bool hq>
inline void LoadColumn(window_t &w, int column, const typename format::pixel *above,
                       const typename format::pixel *row, const typename format::pixel *below,
                       int x)
{
    w.p[column] = above[x];
    w.p[column + 3] = row[x];
    w.p[column + 6] = below[x];
    if (hq) {
        w.yuv[column] = format::Convert(above[x]);
        w.yuv[column + 3] = format::Convert(row[x]);
        w.yuv[column + 6] = format::Convert(below[x]);
    }
}

inline void ShiftColumns(window_t &w, bool hq)
{
    for (int r = 0; r < 9; r += 3) {
        w.p[r] = w.p[r + 1];
        w.p[r + 1] = w.p[r + 2];
        if (hq) {
            w.yuv[r] = w.yuv[r + 1];
            w.yuv[r + 1] = w.yuv[r + 2];
        }
    }
}

template <typename format, bool hq>
void Rows(typename format::pixel *top, typename format::pixel *bottom,
          const typename format::pixel *above, const typename format::pixel *row,
          const typename format::pixel *below, int width)
{
    typedef typename format::pixel pixel;
    window_t w;
    // Column 0 stands in for the column before it.
    LoadColumn<format, hq>(w, 1, above, row, below, 0);
    LoadColumn<format, hq>(w, 2, above, row, below, 0);
    for (int x = 0; x < width; x++) {
        ShiftColumns(w, hq);
        LoadColumn<format, hq>(w, 2, above, row, below, x + 1 < width ? x + 1 : width - 1);
        const uint32_t c = w.p[4];
        bool flat = true;
        for (int i = 0; i < 9; i++)
            flat &= w.p[i] == c;
        if (flat) {
            // Pattern 0 everywhere, and its blend of equal pixels is C with
            // the top byte cleared.
            pixel same = pixel(c & (format::redblue | format::green));
            top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = same;
            continue;
        }
        int pattern = 0;
        for (int b = 0; b < 8; b++)
            pattern |= int(Differ<hq>(w, bit_position[b], 4)) << b;
        top[2 * x] = pixel(Apply<format, hq>(rules[0][pattern], w, frames[0]));
        top[2 * x + 1] = pixel(Apply<format, hq>(rules[1][pattern], w, frames[1]));
        bottom[2 * x] = pixel(Apply<format, hq>(rules[2][pattern], w, frames[2]));
        bottom[2 * x + 1] = pixel(Apply<format, hq>(rules[3][pattern], w, frames[3]));
    }
}

// The frame driver: every source row with the rows around it, the first and
// last rows standing in for the rows beyond the picture.
template <typename format, bool hq>
void Frame(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
           int width, int height)
{
    typedef typename format::pixel pixel;
    auto source_row = [&](int y) {
        return (const pixel *)(source + ptrdiff_t(y) * ptrdiff_t(sourcepitch));
    };
    for (int y = 0; y < height; y++) {
        pixel *top = (pixel *)(destination + ptrdiff_t(2 * y) * ptrdiff_t(destpitch));
        pixel *bottom = (pixel *)(destination + ptrdiff_t(2 * y + 1) * ptrdiff_t(destpitch));
        Rows<format, hq>(top, bottom, source_row(y > 0 ? y - 1 : 0), source_row(y),
                         source_row(y + 1 < height ? y + 1 : height - 1), width);
    }
}

} // namespace

int FLT_Differ16(uint32_t p, uint32_t q)
{
    if (p == q)
        return 0;
    return YuvDiffer(Yuv16(p), Yuv16(q));
}

int FLT_Differ32(uint32_t p, uint32_t q)
{
    // The top five bits of every channel agree: too close to pass any limit.
    if (((p ^ q) & 0xF8F8F8) == 0)
        return 0;
    return YuvDiffer(Yuv32(p), Yuv32(q));
}

void FLT_Hq2xRows16(uint16_t *top, uint16_t *bottom, const uint16_t *above, const uint16_t *row,
                    const uint16_t *below, int width)
{
    Rows<format16_t, true>(top, bottom, above, row, below, width);
}

void FLT_Hq2xRows32(uint32_t *top, uint32_t *bottom, const uint32_t *above, const uint32_t *row,
                    const uint32_t *below, int width)
{
    Rows<format32_t, true>(top, bottom, above, row, below, width);
}

void FLT_Lq2xRows16(uint16_t *top, uint16_t *bottom, const uint16_t *above, const uint16_t *row,
                    const uint16_t *below, int width)
{
    Rows<format16_t, false>(top, bottom, above, row, below, width);
}

void FLT_Lq2xRows32(uint32_t *top, uint32_t *bottom, const uint32_t *above, const uint32_t *row,
                    const uint32_t *below, int width)
{
    Rows<format32_t, false>(top, bottom, above, row, below, width);
}

void FLT_Hq2x16(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height)
{
    Frame<format16_t, true>(source, sourcepitch, destination, destpitch, width, height);
}

void FLT_Hq2x32(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height)
{
    Frame<format32_t, true>(source, sourcepitch, destination, destpitch, width, height);
}

void FLT_Lq2x16(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height)
{
    Frame<format16_t, false>(source, sourcepitch, destination, destpitch, width, height);
}

void FLT_Lq2x32(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height)
{
    Frame<format32_t, false>(source, sourcepitch, destination, destpitch, width, height);
}
