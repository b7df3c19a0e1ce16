// hq2x and lq2x. The neighbourhood of the centre C is kept as a window of
// nine: 0 TL, 1 T, 2 TR, 3 L, 4 C, 5 R, 6 BL, 7 B, 8 BR. The pattern has bit 0
// for TL, 1 T, 2 TR, 3 L, 4 R, 5 BL, 6 B, 7 BR, set when that neighbour
// differs from C. The grid gives the rule of the top-left destination pixel;
// the other three use it through the left-right and top-bottom mirrors.
#include "filters/flt_hq2x.h"

#include <array>
#include <cstddef>

namespace
{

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

// A blend of C and two window pixels: (wc*C + w1*p1 + w2*p2) >> shift on each
// channel, or a plain copy of C.
struct blend_t {
    uint8_t wc, p1, w1, p2, w2, shift, copy;
};

// The edge pairs a rule may test, by window position: T-L, T-R, B-L, B-R.
enum edgepair_t : uint8_t { NO_EDGE, EDGE_TL, EDGE_TR, EDGE_BL, EDGE_BR };

// What one destination pixel does for one pattern: the edge pair it tests
// (none: both blends are the same) and its blend when that pair differs and
// when it is similar.
struct choice_t {
    uint8_t edge;
    blend_t blend[2]; // when the pair is similar, when it differs
};

// The rules in the top-left frame, window positions as in that frame.
struct rule_t {
    char test; // 'n' none, 'l' T against L, 'b' B against L, 'r' T against R
    blend_t differ, similar;
};
constexpr blend_t COPY = {1, 4, 0, 4, 0, 0, 1};
constexpr rule_t rule_table[12] = {
    {'n', {2, 1, 1, 3, 1, 2, 0}, {2, 1, 1, 3, 1, 2, 0}}, // a: (2C + T + L) / 4
    {'n', {3, 0, 1, 4, 0, 2, 0}, {3, 0, 1, 4, 0, 2, 0}}, // b: (3C + TL) / 4
    {'n', {3, 1, 1, 4, 0, 2, 0}, {3, 1, 1, 4, 0, 2, 0}}, // c: (3C + T) / 4
    {'n', {3, 3, 1, 4, 0, 2, 0}, {3, 3, 1, 4, 0, 2, 0}}, // d: (3C + L) / 4
    {'b', {3, 1, 1, 4, 0, 2, 0}, {5, 3, 2, 1, 1, 3, 0}}, // e: (3C + T) / 4, (5C + 2L + T) / 8
    {'r', {3, 3, 1, 4, 0, 2, 0}, {5, 1, 2, 3, 1, 3, 0}}, // f: (3C + L) / 4, (5C + 2T + L) / 8
    {'l', {3, 0, 1, 4, 0, 2, 0}, {6, 1, 1, 3, 1, 3, 0}}, // g: (3C + TL) / 4, (6C + T + L) / 8
    {'l', {3, 0, 1, 4, 0, 2, 0}, {2, 1, 1, 3, 1, 2, 0}}, // h: (3C + TL) / 4, (2C + T + L) / 4
    {'l', {3, 0, 1, 4, 0, 2, 0}, {2, 1, 3, 3, 3, 3, 0}}, // i: (3C + TL) / 4, (2C + 3T + 3L) / 8
    {'l', COPY, {2, 1, 1, 3, 1, 2, 0}},                  // j: C, (2C + T + L) / 4
    {'l', COPY, {2, 1, 3, 3, 3, 3, 0}},                  // k: C, (2C + 3T + 3L) / 8
    {'l', COPY, {14, 1, 1, 3, 1, 4, 0}},                 // l: C, (14C + T + L) / 16
};

constexpr uint8_t EdgeOf(int a, int b)
{
    // a is T (1) or B (7), b is L (3) or R (5).
    return a == 1 ? (b == 3 ? EDGE_TL : EDGE_TR) : (b == 3 ? EDGE_BL : EDGE_BR);
}

constexpr blend_t InFrame(blend_t b, const int *f)
{
    b.p1 = uint8_t(f[b.p1]);
    b.p2 = uint8_t(f[b.p2]);
    return b;
}

// For each destination pixel and pattern: the pattern seen through the
// pixel's mirror, its rule from the grid, and that rule carried back into
// window positions.
constexpr std::array<std::array<choice_t, 256>, 4> BuildChoices()
{
    std::array<std::array<choice_t, 256>, 4> choices{};
    for (int o = 0; o < 4; o++)
        for (int pattern = 0; pattern < 256; pattern++) {
            int mirrored = 0;
            for (int b = 0; b < 8; b++) {
                int position = frames[o][bit_position[b]];
                for (int s = 0; s < 8; s++)
                    if (bit_position[s] == position && (pattern >> s & 1))
                        mirrored |= 1 << b;
            }
            const rule_t &r = rule_table[rule_grid[mirrored >> 4][mirrored & 15] - 'a'];
            const int *f = frames[o];
            choice_t &c = choices[o][pattern];
            c.edge = r.test == 'l'   ? EdgeOf(f[1], f[3])
                     : r.test == 'b' ? EdgeOf(f[7], f[3])
                     : r.test == 'r' ? EdgeOf(f[1], f[5])
                                     : uint8_t(NO_EDGE);
            c.blend[0] = InFrame(r.similar, f);
            c.blend[1] = InFrame(r.differ, f);
        }
    return choices;
}
constexpr std::array<std::array<choice_t, 256>, 4> choices = BuildChoices();

// Luma and the two chroma values of a pixel on channels scaled to 8 bits,
// before any rounding, so that differences of them are those of the
// channels' differences: y = r + g + b, u = r - b, v = 2g - r - b.
// Packed in three 21-bit lanes of a 64-bit word, each biased by 1024 so that
// it lies in 0..2047: y in bits 42..62, u in 21..41, v in 0..20.
constexpr int LANE_U = 21, LANE_Y = 42;
constexpr uint64_t Lanes(uint64_t y, uint64_t u, uint64_t v)
{
    return y << LANE_Y | u << LANE_U | v;
}
// The packing is linear in r, g and b: r adds 1 to y, 1 to u and -1 to v; g
// 1 to y and 2 to v; b 1 to y, -1 to u and -1 to v. So a pixel's packed value
// is a sum of parts looked up by its bytes.
constexpr uint64_t PackLinear(uint64_t r, uint64_t g, uint64_t b)
{
    return r * ((1ull << LANE_Y) + (1ull << LANE_U) - 1) + g * ((1ull << LANE_Y) + 2) +
           b * ((1ull << LANE_Y) - (1ull << LANE_U) - 1);
}
constexpr uint64_t BIAS = Lanes(1024, 1024, 1024);

typedef std::array<uint64_t, 256> bytetable_t;
// RGB565: the high byte holds red and the top three bits of green, the low
// byte the low three bits of green and blue; channels widened to 8 bits.
constexpr bytetable_t BuildHigh16()
{
    bytetable_t t{};
    for (uint64_t v = 0; v < 256; v++)
        t[v] = PackLinear(v & 0xF8, (v & 7) << 5, 0) + BIAS;
    return t;
}
constexpr bytetable_t BuildLow16()
{
    bytetable_t t{};
    for (uint64_t v = 0; v < 256; v++)
        t[v] = PackLinear(0, (v >> 5) << 2, (v & 0x1F) << 3);
    return t;
}
// 0x00RRGGBB: one table a channel.
constexpr bytetable_t BuildChannel32(int channel)
{
    bytetable_t t{};
    for (uint64_t v = 0; v < 256; v++)
        t[v] = PackLinear(channel == 0 ? v : 0, channel == 1 ? v : 0, channel == 2 ? v : 0) +
               (channel == 0 ? BIAS : 0);
    return t;
}
constexpr bytetable_t yuv16_high = BuildHigh16(), yuv16_low = BuildLow16();
constexpr bytetable_t yuv32_red = BuildChannel32(0), yuv32_green = BuildChannel32(1),
                      yuv32_blue = BuildChannel32(2);

inline uint64_t Yuv16(uint32_t p)
{
    return yuv16_high[p >> 8 & 0xFF] + yuv16_low[p & 0xFF];
}

inline uint64_t Yuv32(uint32_t p)
{
    return yuv32_red[p >> 16 & 0xFF] + yuv32_green[p >> 8 & 0xFF] + yuv32_blue[p & 0xFF];
}

// The limits on |dy|, |du| and |dv|.
constexpr uint64_t LIMIT_Y = 0xC0, LIMIT_U = 0x1C, LIMIT_V = 0x30;
// Added before the difference: each lane becomes d + limit + 2^19, never
// below 0 nor past 2^20, so no lane borrows from the next.
constexpr uint64_t RAISE = Lanes(LIMIT_Y + (1 << 19), LIMIT_U + (1 << 19), LIMIT_V + (1 << 19));
// Added after: a lane past 2^19 + 2 * limit, that is d > limit, reaches 2^20.
constexpr uint64_t OVER =
    Lanes((1 << 19) - 2 * LIMIT_Y - 1, (1 << 19) - 2 * LIMIT_U - 1, (1 << 19) - 2 * LIMIT_V - 1);
constexpr uint64_t BIT19 = Lanes(1 << 19, 1 << 19, 1 << 19);
constexpr uint64_t BIT20 = Lanes(1 << 20, 1 << 20, 1 << 20);

// 1 when any of |dy| > 0xC0, |du| > 0x1C, |dv| > 0x30.
inline bool YuvDiffer(uint64_t p, uint64_t q)
{
    uint64_t lanes = p + RAISE - q; // d + limit + 2^19 in each lane
    // Below 2^19: d < -limit. Reaching 2^20 once raised: d > limit.
    return (((lanes + OVER) & BIT20) | (~lanes & BIT19)) != 0;
}

// The pixel formats: lane masks and the colour distance.
struct format16_t {
    typedef uint16_t pixel;
    static constexpr uint32_t redblue = 0xF81F, green = 0x07E0;
    static uint64_t Convert(uint32_t p) { return Yuv16(p); }
};
struct format32_t {
    typedef uint32_t pixel;
    static constexpr uint32_t redblue = 0xFF00FF, green = 0x00FF00;
    static uint64_t Convert(uint32_t p) { return Yuv32(p); }
};

// The nine pixels around C; each also with its two lanes spread apart (the
// green lane moved up by 32 bits) so that one multiply weighs both, and with
// its packed luma and chroma for hq2x.
struct window_t {
    uint32_t p[9];
    uint64_t lanes[9];
    uint64_t yuv[9];
};

template <bool hq> inline bool Differ(const window_t &w, int a, int b)
{
    if (hq)
        return YuvDiffer(w.yuv[a], w.yuv[b]);
    return w.p[a] != w.p[b];
}

// One destination pixel from its blend, two lanes at a time.
template <typename format> inline uint32_t Blend(const blend_t &b, const window_t &w)
{
    const uint64_t sum =
        (w.lanes[4] * b.wc + w.lanes[b.p1] * b.w1 + w.lanes[b.p2] * b.w2) >> b.shift;
    const uint32_t c = w.p[4];
    uint32_t mixed = (uint32_t(sum) & format::redblue) | (uint32_t(sum >> 32) & format::green);
    // Selected without a branch: the rules vary from pixel to pixel.
    return mixed ^ ((mixed ^ c) & (0u - b.copy));
}

// Loads one column of the window's pixels (above, row, below at column x)
// into window positions column, column + 3 and column + 6.
template <typename format>
inline void LoadColumn(window_t &w, int column, const typename format::pixel *above,
                       const typename format::pixel *row, const typename format::pixel *below,
                       int x)
{
    w.p[column] = above[x];
    w.p[column + 3] = row[x];
    w.p[column + 6] = below[x];
}

// Spreads the lanes of window position i and packs its luma and chroma.
template <typename format, bool hq> inline void Describe(window_t &w, int i)
{
    w.lanes[i] = (w.p[i] & format::redblue) | uint64_t(w.p[i] & format::green) << 32;
    if (hq)
        w.yuv[i] = format::Convert(w.p[i]);
}

// The pattern bits and edge pairs that one pixel shares with the next: at
// column x + 1, L is this C, TL and BL pair with this T and B, and the edge
// pairs T-L and B-L are this pixel's TR and BR against C.
struct carried_t {
    bool l, tl, bl, edge_tl, edge_bl;
};

template <typename format, bool hq>
void Rows(typename format::pixel *top, typename format::pixel *bottom,
          const typename format::pixel *above, const typename format::pixel *row,
          const typename format::pixel *below, int width)
{
    typedef typename format::pixel pixel;
    window_t w;
    // Column 0 stands in for the column before it.
    LoadColumn<format>(w, 1, above, row, below, 0);
    LoadColumn<format>(w, 2, above, row, below, 0);
    // Whether the lanes and luma of columns 1 and 2 are up to date: flat
    // pixels use neither and leave them behind.
    bool described = false;
    carried_t next = {false, false, false, false, false};
    for (int x = 0; x < width; x++) {
        for (int i = 0; i < 9; i += 3) {
            w.p[i] = w.p[i + 1];
            w.p[i + 1] = w.p[i + 2];
        }
        LoadColumn<format>(w, 2, above, row, below, x + 1 < width ? x + 1 : width - 1);
        const uint32_t c = w.p[4];
        uint32_t unlike = 0;
        for (int i = 0; i < 9; i++)
            unlike |= w.p[i] ^ c;
        if (unlike == 0) {
            // Pattern 0 everywhere, and its blend of equal pixels is C with
            // the top byte cleared. Every pair handed on is a pair of equals.
            pixel same = pixel(c & (format::redblue | format::green));
            top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = same;
            next = {false, false, false, false, false};
            described = false;
            continue;
        }
        for (int i = 0; i < 9; i += 3) {
            if (described) {
                w.lanes[i] = w.lanes[i + 1];
                w.lanes[i + 1] = w.lanes[i + 2];
                if (hq) {
                    w.yuv[i] = w.yuv[i + 1];
                    w.yuv[i + 1] = w.yuv[i + 2];
                }
            } else {
                Describe<format, hq>(w, i);
                Describe<format, hq>(w, i + 1);
            }
            Describe<format, hq>(w, i + 2);
        }
        described = true;
        const carried_t here =
            x == 0 ? carried_t{Differ<hq>(w, 3, 4), Differ<hq>(w, 0, 4), Differ<hq>(w, 6, 4),
                               Differ<hq>(w, 1, 3), Differ<hq>(w, 7, 3)}
                   : next;
        const bool t = Differ<hq>(w, 1, 4), tr = Differ<hq>(w, 2, 4), r = Differ<hq>(w, 5, 4);
        const bool b = Differ<hq>(w, 7, 4), br = Differ<hq>(w, 8, 4);
        const bool edge_tr = Differ<hq>(w, 1, 5), edge_br = Differ<hq>(w, 7, 5);
        const int pattern =
            here.tl | t << 1 | tr << 2 | here.l << 3 | r << 4 | here.bl << 5 | b << 6 | br << 7;
        next = {r, edge_tr, edge_br, tr, br};
        // Whether each edge pair differs, by edgepair_t; NO_EDGE never does.
        const bool edges[5] = {false, here.edge_tl, edge_tr, here.edge_bl, edge_br};
        pixel *out[4] = {&top[2 * x], &top[2 * x + 1], &bottom[2 * x], &bottom[2 * x + 1]};
        for (int o = 0; o < 4; o++) {
            const choice_t &ch = choices[o][pattern];
            *out[o] = pixel(Blend<format>(ch.blend[edges[ch.edge]], w));
        }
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
