// 2xSaI, Super2xSaI and SuperEagle. The window around the current pixel f:
//   a b c d    row y-1
//   e f g h    row y
//   i j k l    row y+1
//   m n o p    row y+2
// with f at column x; the destination pixels of f are tl, tr (row 2y) and
// bl, br (row 2y+1).
#include "filters/flt_sai.h"

#include <cstddef>

#include "filters/flt_filter.h"

// Scales RGB565 pictures to twice their size, with three kernels that share one driver. RunSai
// copies the blend masks once, loads a window for each source pixel, calls the kernel and stores
// its four results as a two-by-two block. Each kernel first compares the diagonals f-k and g-j,
// because a matching diagonal marks an edge the new pixels should follow. Where both diagonals
// match in different colours, FLT_SaiVote on pairs of outer pixels settles the tie; where neither
// does, the kernels mostly blend. Nothing is carried from one pixel to the next.
int FLT_SaiVote(uint32_t p, uint32_t q, uint32_t r1, uint32_t r2)
{
    int same = (r1 == p) + (r2 == p);
    // The r1 != p and r2 != p tests matter when p equals q: a match then counts for p alone, so
    // the result can be -1 or 0 but not +1.
    int other = (r1 != p && r1 == q) + (r2 != p && r2 == q);
    return (same <= 1 ? 1 : 0) - (other <= 1 ? 1 : 0);
}

// The members are declared in reading order, row by row, and RunSai fills them by position, so
// reordering them would silently feed the kernels the wrong pixels. They are 32 bits wide to suit
// the blend functions.
struct saiwindow_t {
    uint32_t a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p;
};

static inline const uint16_t *SourceRow(const uint8_t *source, uint32_t pitch, int y)
{
    // The pitch is in bytes, so the offset is applied before the cast to pixels. Both factors are
    // made signed because y starts at -1: with a pitch of 640 that must step back 640 bytes,
    // whereas unsigned 32-bit arithmetic would wrap to a huge forward offset.
    return (const uint16_t *)(source + ptrdiff_t(y) * ptrdiff_t(pitch));
}

static inline uint16_t *DestRow(uint8_t *destination, uint32_t pitch, int y)
{
    return (uint16_t *)(destination + ptrdiff_t(y) * ptrdiff_t(pitch));
}

// The four destination pixels of one window.
typedef void (*saikernel_t)(const saiwindow_t &w, const filtermasks_t &m, uint32_t out[4]);

// The top left output is always f itself; the kernel only decides the other three. tr lies between
// f and g, bl between f and j, and br in the middle of f, g, j and k.
static inline void Sai2xPixel(const saiwindow_t &w, const filtermasks_t &m, uint32_t out[4])
{
    const uint32_t a = w.a, b = w.b, c = w.c, d = w.d, e = w.e, f = w.f, g = w.g, h = w.h;
    const uint32_t i = w.i, j = w.j, k = w.k, l = w.l, n = w.n, o = w.o;
    const uint32_t mm = w.m;
    uint32_t tr, bl, br;
    if (f == k && g != j) {
        // Only the f-k diagonal matches here. tr stays a pure f when the outer pixels show the f
        // colour running on past g, and is otherwise the blend of f and g; bl is decided the same
        // way between f and j.
        tr =
            (f == b && g == l) || (f == j && f == c && g != b && g == d) ? f : FLT_Average(f, g, m);
        bl = (f == e && j == o) || (f == g && f == i && e != j && j == mm) ? f
                                                                           : FLT_Average(f, j, m);
        br = f;
    } else if (g == j && f != k) {
        tr =
            (g == c && f == i) || (g == b && g == k && f != c && f == a) ? g : FLT_Average(f, g, m);
        bl =
            (j == i && f == c) || (j == e && j == k && f != i && f == a) ? j : FLT_Average(f, j, m);
        // The g-j diagonal runs through the centre of the four pixels, so br takes its colour
        // unblended, as it takes f in the branch above.
        br = g;
    } else if (f == k && g == j) {
        if (f == g) {
            tr = bl = br = f;
        } else {
            tr = FLT_Average(f, g, m);
            bl = FLT_Average(f, j, m);
            // Each term is +1 when its outer pair is entirely g and -1 when it is entirely f. If
            // all eight outer pixels equal g, r is 4 and br becomes f: the rarer colour wins,
            // which keeps a thin diagonal line connected across a plain background.
            int r = FLT_SaiVote(f, g, e, b) - FLT_SaiVote(g, f, h, c) - FLT_SaiVote(g, f, i, n) +
                    FLT_SaiVote(f, g, l, o);
            br = r > 0 ? f : r < 0 ? g : FLT_Average4(f, g, j, k, m);
        }
    } else {
        // Neither diagonal matches, so the centre is a blend of all four, while tr and bl may
        // still keep a pure colour if a longer run of equal pixels supports it.
        br = FLT_Average4(f, g, j, k, m);
        if (f == j && f == c && g != b && g == d)
            tr = f;
        else if (g == b && g == k && f != c && f == a)
            tr = g;
        else
            tr = FLT_Average(f, g, m);
        if (f == g && f == i && e != j && j == mm)
            bl = f;
        else if (j == e && j == k && f != i && f == a)
            bl = j;
        else
            bl = FLT_Average(f, j, m);
    }
    // The order top left, top right, bottom left, bottom right is what RunSai expects from every
    // kernel.
    out[0] = f;
    out[1] = tr;
    out[2] = bl;
    out[3] = br;
}

// Unlike Sai2xPixel, this kernel may also blend the top left pixel, and its bottom left starts
// from j, not from a mix of f and j. The right-hand pair is chosen by the diagonals, the left-hand
// pair by separate tests further down.
static inline void SuperSai2xPixel(const saiwindow_t &w, const filtermasks_t &m, uint32_t out[4])
{
    const uint32_t a = w.a, b = w.b, c = w.c, d = w.d, e = w.e, f = w.f, g = w.g, h = w.h;
    const uint32_t i = w.i, j = w.j, k = w.k, l = w.l, n = w.n, o = w.o, p = w.p;
    const uint32_t mm = w.m;
    uint32_t tl, tr, bl, br;
    if (j == g && f != k) {
        tr = br = j;
    } else if (f == k && j != g) {
        tr = br = f;
    } else if (f == k && j == g) {
        // With the arguments in this order a pair that is entirely f votes +1, so a positive sum
        // means f is the surrounding colour and g, the rarer one, is drawn.
        int r = FLT_SaiVote(g, f, i, n) + FLT_SaiVote(g, f, e, b) + FLT_SaiVote(g, f, o, l) +
                FLT_SaiVote(g, f, c, h);
        tr = br = r > 0 ? g : r < 0 ? f : FLT_Average(f, g, m);
    } else {
        if (g == k && k == n && j != o && k != mm)
            br = FLT_Average4(k, k, k, j, m);
        else if (f == j && j == o && n != k && j != p)
            br = FLT_Average4(j, j, j, k, m);
        else
            br = FLT_Average(j, k, m);
        if (g == k && g == b && f != c && g != a)
            tr = FLT_Average4(g, g, g, f, m);
        else if (f == j && f == c && b != g && f != d)
            tr = FLT_Average4(g, f, f, f, m);
        else
            tr = FLT_Average(f, g, m);
    }
    // bl is j unless the f colour forms an edge reaching past it, in which case it is softened
    // halfway towards f. The test for tl below mirrors this with the roles of f and j exchanged.
    if ((f == k && j != g && e == f && f != o) || (f == i && g == f && e != j && f != mm))
        bl = FLT_Average(j, f, m);
    else
        bl = j;
    if ((j == g && f != k && i == j && j != c) || (e == j && k == j && i != f && j != a))
        tl = FLT_Average(j, f, m);
    else
        tl = f;
    out[0] = tl;
    out[1] = tr;
    out[2] = bl;
    out[3] = br;
}

// The corners a, d, m and p of the window play no part in this kernel.
static inline void SuperEaglePixel(const saiwindow_t &w, const filtermasks_t &m, uint32_t out[4])
{
    const uint32_t b = w.b, c = w.c, e = w.e, f = w.f, g = w.g, h = w.h;
    const uint32_t i = w.i, j = w.j, k = w.k, l = w.l, n = w.n, o = w.o;
    uint32_t tl, tr, bl, br;
    if (j == g && f != k) {
        tr = bl = j;
        // The nested average gives about three parts j to one part f, used when i or c shows the
        // j-g edge continuing; otherwise tl is an even blend.
        tl = i == j || g == c ? FLT_Average(j, FLT_Average(j, f, m), m) : FLT_Average(f, g, m);
        br = g == h || j == n ? FLT_Average(j, FLT_Average(j, k, m), m) : FLT_Average(j, k, m);
    } else if (f == k && j != g) {
        tl = br = f;
        tr = b == f || k == l ? FLT_Average(f, FLT_Average(f, g, m), m) : FLT_Average(f, g, m);
        bl = k == o || e == f ? FLT_Average(f, FLT_Average(f, j, m), m) : FLT_Average(j, k, m);
    } else if (f == k && j == g) {
        int r = FLT_SaiVote(g, f, i, n) + FLT_SaiVote(g, f, e, b) + FLT_SaiVote(g, f, o, l) +
                FLT_SaiVote(g, f, c, h);
        if (r > 0) {
            tr = bl = j;
            tl = br = FLT_Average(f, g, m);
        } else if (r < 0) {
            tl = br = f;
            tr = bl = FLT_Average(f, g, m);
        } else {
            tl = br = f;
            // On a tied vote each diagonal keeps its own colour, giving a small checker instead of
            // favouring either line.
            tr = bl = j;
        }
    } else {
        // Each output is three parts its nearest source pixel and one part the mean of the
        // opposite diagonal: tl is about 6/8 f, 1/8 j and 1/8 g.
        uint32_t jg = FLT_Average(j, g, m), fk = FLT_Average(f, k, m);
        tl = FLT_Average4(f, f, f, jg, m);
        br = FLT_Average4(k, k, k, jg, m);
        bl = FLT_Average4(j, j, j, fk, m);
        tr = FLT_Average4(g, g, g, fk, m);
    }
    out[0] = tl;
    out[1] = tr;
    out[2] = bl;
    out[3] = br;
}

// Walks the rows top to bottom and each row left to right, loading the
// sixteen window pixels of every source pixel fresh.
static inline void RunSai(const saikernel_t kernel, const uint8_t *source, uint32_t sourcepitch,
                          uint8_t *destination, uint32_t destpitch, int width, int height)
{
    const filtermasks_t m = filter_masks;
    for (int y = 0; y < height; y++) {
        // The rows are not clamped to the picture: at y = 0 this points before the first row, and
        // at the last y the fourth pointer lies two rows past it, so the caller must provide
        // readable pixels there.
        const uint16_t *r0 = SourceRow(source, sourcepitch, y - 1);
        const uint16_t *r1 = SourceRow(source, sourcepitch, y);
        const uint16_t *r2 = SourceRow(source, sourcepitch, y + 1);
        const uint16_t *r3 = SourceRow(source, sourcepitch, y + 2);
        uint16_t *d0 = DestRow(destination, destpitch, 2 * y);
        uint16_t *d1 = DestRow(destination, destpitch, 2 * y + 1);
        for (int x = 0; x < width; x++) {
            saiwindow_t w = {r0[x - 1], r0[x],     r0[x + 1], r0[x + 2], r1[x - 1], r1[x],
                             r1[x + 1], r1[x + 2], r2[x - 1], r2[x],     r2[x + 1], r2[x + 2],
                             r3[x - 1], r3[x],     r3[x + 1], r3[x + 2]};
            uint32_t out[4];
            kernel(w, m, out);
            d0[2 * x] = uint16_t(out[0]);
            d0[2 * x + 1] = uint16_t(out[1]);
            d1[2 * x] = uint16_t(out[2]);
            d1[2 * x + 1] = uint16_t(out[3]);
        }
    }
}

// The destination needs 2 * width pixels in each of 2 * height rows and must not overlap the
// source, since later windows read source rows again after output has been written.
void FLT_Sai2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
               int width, int height)
{
    RunSai(Sai2xPixel, source, sourcepitch, destination, destpitch, width, height);
}

void FLT_SuperSai2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                    int width, int height)
{
    RunSai(SuperSai2xPixel, source, sourcepitch, destination, destpitch, width, height);
}

void FLT_SuperEagle(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                    int width, int height)
{
    RunSai(SuperEaglePixel, source, sourcepitch, destination, destpitch, width, height);
}
