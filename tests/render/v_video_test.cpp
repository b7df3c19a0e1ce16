// The 2D drawers on small screens, with the pixels worked out by hand.
#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "platform/i_video.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/v_video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

constexpr uint8_t BG = 0xEE;     // what the screen holds before a draw
constexpr uint8_t CANARY = 0xC5; // bytes around the screen that must stay
// On the 8-pixel-wide test screens 64 bytes are eight full rows, so a draw that is a row or a few
// columns out still lands in the canaries.
constexpr size_t GUARD = 64;

// Both the top row and the pixel count are stored in a single byte. A top of 255 cannot be used,
// because that value marks the end of a column.
struct post_t {
    int top;
    std::vector<uint8_t> pixels;
};
using column_t = std::vector<post_t>;

// A picture lump from its columns (each a list of posts).
std::vector<uint8_t> MakePicture(int height, const std::vector<column_t> &columns, int left = 0,
                                 int top = 0)
{
    int width = int(columns.size());
    // The lump opens with four 16-bit fields and one 32-bit offset per column. Column data is
    // appended behind this table, whose entries are filled in as each column's start becomes
    // known.
    std::vector<uint8_t> out(8 + 4 * columns.size());
    // Values are split into bytes, low byte first, so the lump comes out the same whatever the
    // byte order of the host. Negative offsets are kept as two's complement.
    auto put16 = [&](size_t at, int v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    put16(0, width);
    put16(2, height);
    put16(4, left);
    put16(6, top);
    for (int c = 0; c < width; c++) {
        // The size before the posts are added is the column's offset from the start of the lump.
        // For SmallPicture the table ends at 20, column 0 takes 7 bytes, column 1 starts at 27 and
        // the empty column 2 is the single byte at 33.
        uint32_t at = uint32_t(out.size());
        for (int i = 0; i < 4; i++)
            out[8 + 4 * c + i] = uint8_t(at >> (8 * i));
        for (const post_t &p : columns[c]) {
            out.push_back(uint8_t(p.top));
            out.push_back(uint8_t(p.pixels.size()));
            // One unused byte goes before the pixels and one after them, so a post takes its
            // length plus 4 bytes.
            out.push_back(0);
            out.insert(out.end(), p.pixels.begin(), p.pixels.end());
            out.push_back(0);
        }
        // Written for an empty column too, which then consists of this byte alone.
        out.push_back(255);
    }
    return out;
}

// The result points into the vector's own storage, so the lump must outlive each use of the
// picture and must not grow meanwhile.
const patch_t *AsPicture(const std::vector<uint8_t> &lump)
{
    return reinterpret_cast<const patch_t *>(lump.data());
}

// Three columns: 10 over 11 from row 0; 12 at row 1; nothing.
std::vector<uint8_t> SmallPicture()
{
    return MakePicture(2, {{{0, {10, 11}}}, {{1, {12}}}, {}});
}

// A software screen 0 of w x h inside canary bytes.
struct Screen {
    int w, h;
    std::vector<uint8_t> mem;

    // The drawers reach the screen through globals, so the Screen built last is the one drawn on,
    // and destroying either of two unhooks both. A test that builds a second one must finish
    // checking the first before it does so.
    Screen(int width, int height, int dupx = 1, int dupy = 1, int bpp = 1)
        : w(width), h(height), mem(2 * GUARD + size_t(width) * size_t(height) * size_t(bpp), CANARY)
    {
        render_system = 1;
        vidstate.width = width;
        vidstate.height = height;
        vidstate.bpp = bpp;
        vidstate.rowbytes = width * bpp;
        vidstate.dupx = dupx;
        vidstate.dupy = dupy;
        vidstate.fdupx = float(width) / 320.0f;
        vidstate.fdupy = float(height) / 200.0f;
        // Small test screens count as exact multiples unless set otherwise.
        if (width < 320)
            vidstate.fdupx = float(dupx);
        // Each axis is decided by itself. A 320 x 300 screen keeps the true vertical factor 1.5,
        // which differs from dupy 1 and so leaves spare rows to centre in, while an 8 x 6 one gets
        // its dup values and has none.
        if (height < 200)
            vidstate.fdupy = float(dupy);
        std::memset(Pixels(), BG, size_t(width) * size_t(height) * size_t(bpp));
        // Screens 1 to 3 stay null unless a test hooks up a buffer of its own.
        for (auto &s : screen_buffers)
            s = nullptr;
        screen_buffers[0] = Pixels();
    }
    // This runs before mem is freed, so no global is left pointing at released memory. It also
    // unhooks buffers a test has placed in the other screens.
    ~Screen()
    {
        for (auto &s : screen_buffers)
            s = nullptr;
    }
    uint8_t *Pixels() { return mem.data() + GUARD; }
    // Takes one byte per pixel; tests with 2-byte pixels read the memory themselves.
    uint8_t At(int x, int y) { return Pixels()[y * w + x]; }
    bool CanariesIntact() const
    {
        // One loop checks both ends: i counts forward through the front guard and back from the
        // last byte through the rear one.
        for (size_t i = 0; i < GUARD; i++)
            if (mem[i] != CANARY || mem[mem.size() - 1 - i] != CANARY)
                return false;
        return true;
    }
    // Every pixel not listed holds BG.
    void Expect(const std::vector<std::tuple<int, int, uint8_t>> &want)
    {
        // A complete picture of the screen is built and compared, so a stray pixel fails as surely
        // as a missing one. It fits 8-bit screens only.
        std::vector<uint8_t> expect(size_t(w) * size_t(h), BG);
        // Coordinates are not checked here, so a listed pixel must lie on the screen; if a place
        // is listed twice, the later value counts.
        for (auto [x, y, v] : want)
            expect[size_t(y) * size_t(w) + size_t(x)] = v;
        // Both sides are turned into int so that a mismatch prints as numbers and not as
        // characters.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                EXPECT_EQ(int(At(x, y)), int(expect[size_t(y) * size_t(w) + size_t(x)]))
                    << "pixel " << x << "," << y;
        EXPECT_TRUE(CanariesIntact());
    }
};

TEST(Draw, PicturePlacementClipsAtEveryEdge)
{
    struct {
        const char *what;
        int x, y;
        std::vector<std::tuple<int, int, uint8_t>> want;
    } cases[] = {
        {"inside", 2, 2, {{2, 2, 10}, {2, 3, 11}, {3, 3, 12}}},
        // Column 0 lies left of the screen, column 1's post starts on row 0.
        {"negative position", -1, -1, {{0, 0, 12}}},
        // Column 1 would land at x 8: clipped, never wrapped into row 1 or 2.
        {"past the right edge", 7, 0, {{7, 0, 10}, {7, 1, 11}}},
        // Row 6 is below a 6-row screen.
        {"past the bottom edge", 0, 5, {{0, 5, 10}}},
        {"wholly outside", 100, -50, {}},
    };
    std::vector<uint8_t> pic = SmallPicture();
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new screen, so pixels left by an earlier case can neither satisfy nor
        // spoil this one.
        Screen s(8, 6);
        V_DrawPatchWithFlags(c.x, c.y, 0, AsPicture(pic));
        s.Expect(c.want);
    }
}

TEST(Draw, PictureOffsetsShiftThePicture)
{
    // Left offset 1, top offset 2: drawn at (3, 4) the first column sits at (2, 2).
    std::vector<uint8_t> pic = MakePicture(2, {{{0, {10, 11}}}, {{1, {12}}}, {}}, 1, 2);
    Screen s(8, 6);
    V_DrawPatchWithFlags(3, 4, 0, AsPicture(pic));
    // The offsets are subtracted for all columns alike: column 1 comes to x = 3 - 1 + 1 = 3, and
    // its post, starting on row 1, to y = 4 - 2 + 1 = 3.
    s.Expect({{2, 2, 10}, {2, 3, 11}, {3, 3, 12}});
}

TEST(Draw, ScaledPictureCoversDupBlocks)
{
    // dupx = dupy = 2: virtual (1, 1) is real (2, 2); each pixel a 2x2 block.
    std::vector<uint8_t> pic = SmallPicture();
    Screen s(12, 8, 2, 2);
    // The step between columns and rows is scaled as well: the 12, at column 1 and row 1 of the
    // picture, starts at real 2 + 1 x 2 = 4 on both axes.
    V_DrawPatchWithFlags(1, 1, 0, AsPicture(pic));
    s.Expect({{2, 2, 10},
              {3, 2, 10},
              {2, 3, 10},
              {3, 3, 10},
              {2, 4, 11},
              {3, 4, 11},
              {2, 5, 11},
              {3, 5, 11},
              {4, 4, 12},
              {5, 4, 12},
              {4, 5, 12},
              {5, 5, 12}});
}

TEST(Draw, NoScaleAndRealPositionsBypassTheVirtualScreen)
{
    std::vector<uint8_t> pic = SmallPicture();
    {
        SCOPED_TRACE("VF_NOSCALE: 1:1 at the real pixel");
        Screen s(12, 8, 2, 2);
        V_DrawPatchWithFlags(5, 1, VF_NOSCALE, AsPicture(pic));
        s.Expect({{5, 1, 10}, {5, 2, 11}, {6, 2, 12}});
    }
    {
        SCOPED_TRACE("VF_REALPOS: real pixel, still scaled");
        Screen s(12, 8, 2, 2);
        // Only the position is taken as it stands. The 12 starts at x = 5 + 2 = 7 and y = 1 + 2 =
        // 3; a scaled position would have put the picture's corner at (10, 2).
        V_DrawPatchWithFlags(5, 1, VF_REALPOS, AsPicture(pic));
        s.Expect({{5, 1, 10},
                  {6, 1, 10},
                  {5, 2, 10},
                  {6, 2, 10},
                  {5, 3, 11},
                  {6, 3, 11},
                  {5, 4, 11},
                  {6, 4, 11},
                  {7, 3, 12},
                  {8, 3, 12},
                  {7, 4, 12},
                  {8, 4, 12}});
    }
}

TEST(Draw, RemappedPicture)
{
    std::vector<uint8_t> remap(256);
    // All entries but two map to themselves, so the 11 that comes through unchanged shows that
    // pixels are looked up one by one.
    for (int i = 0; i < 256; i++)
        remap[i] = uint8_t(i);
    remap[10] = 200;
    remap[12] = 201;
    std::vector<uint8_t> pic = SmallPicture();
    Screen s(8, 6);
    V_DrawPatchThroughMap(2, 2, 0, AsPicture(pic), remap.data());
    s.Expect({{2, 2, 200}, {2, 3, 11}, {3, 3, 201}});
    // Clipped like the main drawer.
    Screen t(8, 6);
    V_DrawPatchThroughMap(-1, -1, 0, AsPicture(pic), remap.data());
    t.Expect({{0, 0, 201}});
}

TEST(Draw, TranslucentPictureMixesWithTheScreen)
{
    // Table 1 holds (a + b) & 255, table 2 holds a ^ b, table 3 holds a.
    std::vector<uint8_t> tables(5 * 65536);
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++) {
            // The row is the picture's pixel and the column the pixel already on the screen. Table
            // 2 could not tell the two apart, since a ^ b is symmetric; table 3 can, because it
            // returns a.
            tables[a * 256 + b] = uint8_t(a + b);
            tables[65536 + a * 256 + b] = uint8_t(a ^ b);
            tables[2 * 65536 + a * 256 + b] = uint8_t(a);
        }
    transtables = tables.data();
    std::vector<uint8_t> pic = SmallPicture();
    // Flags of 0 select the first table, not an opaque draw: 10 over 0xEE, which is 238, gives
    // 248.
    struct {
        uint32_t flags;
        uint8_t p10, p11, p12;
    } cases[] = {
        {0, uint8_t(10 + BG), uint8_t(11 + BG), uint8_t(12 + BG)},
        {VF_TRANS2, uint8_t(10 ^ BG), uint8_t(11 ^ BG), uint8_t(12 ^ BG)},
        {VF_TRANS3, 10, 11, 12},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.flags);
        Screen s(8, 6);
        V_DrawPatchBlended(2, 2, c.flags, AsPicture(pic));
        s.Expect({{2, 2, c.p10}, {2, 3, c.p11}, {3, 3, c.p12}});
    }
    Screen s(8, 6);
    // Aimed at the last pixel of the 8 x 6 screen, where just the first pixel of column 0 still
    // fits; blending must neither read nor write past it.
    V_DrawPatchBlended(7, 5, 0, AsPicture(pic));
    s.Expect({{7, 5, uint8_t(10 + BG)}});
    // The global would otherwise point into a vector that is about to be destroyed.
    transtables = nullptr;
}

TEST(Draw, SnappingMovesAcrossTheHorizontalSpare)
{
    // 700 wide, dupx 2: spare 60 columns; virtual x 300 is real column 600.
    std::vector<uint8_t> dot = MakePicture(1, {{{0, {9}}}});
    struct {
        uint32_t flags;
        int column;
    } cases[] = {{VF_SNAPRIGHT, 660}, {VF_SNAPLEFT, 600}, {0, 630}};
    // The spare is 700 - 2 x 320 = 60 columns. Snapping right adds all of it to 600, snapping left
    // none, and without a flag half of it is added, giving 630.
    for (auto &c : cases) {
        SCOPED_TRACE(c.flags);
        Screen s(700, 400, 2, 2);
        V_DrawPatchWithFlags(300, 0, c.flags, AsPicture(dot));
        s.Expect({{c.column, 0, 9}, {c.column + 1, 0, 9}, {c.column, 1, 9}, {c.column + 1, 1, 9}});
    }
}

TEST(Draw, FullScreenPictureOnInexactScreenGetsBlackBars)
{
    // A 320x200 picture whose only pixel is at (0, 0).
    std::vector<column_t> columns(320);
    columns[0] = {{0, {9}}};
    std::vector<uint8_t> pic = MakePicture(200, columns);
    {
        // 400x300, dupx = dupy = 1: centred by 40 columns and 50 rows.
        Screen s(400, 300, 1, 1);
        V_DrawPatchWithFlags(0, 0, 0, AsPicture(pic));
        // The spare is 400 - 320 = 80 columns and 300 - 200 = 100 rows, half of each going before
        // the picture. Since the 9 survives, the clearing has to come before the picture's own
        // pixels.
        EXPECT_EQ(s.At(40, 50), 9);
        EXPECT_EQ(s.At(0, 0), 0);
        EXPECT_EQ(s.At(399, 299), 0);
        EXPECT_TRUE(s.CanariesIntact());
    }
    {
        // 640x400 has exact factors: nothing is cleared.
        Screen s(640, 400, 2, 2);
        V_DrawPatchWithFlags(0, 0, 0, AsPicture(pic));
        EXPECT_EQ(s.At(0, 0), 9);
        // The picture has no pixel in this corner, so the old background still shows through.
        EXPECT_EQ(s.At(639, 399), BG);
    }
}

TEST(Draw, EmptyColumnAndOddPosts)
{
    // Column 0 ends at once; column 1 has two posts, the second of length 3.
    std::vector<uint8_t> pic = MakePicture(6, {{}, {{0, {1}}, {3, {2, 3, 4}}}});
    Screen s(4, 6);
    V_DrawPatchWithFlags(0, 0, 0, AsPicture(pic));
    // Rows 1 and 2 lie between the two posts and keep the background, as does the whole of column
    // 0: gaps are transparent, not drawn as 0.
    s.Expect({{1, 0, 1}, {1, 3, 2}, {1, 4, 3}, {1, 5, 4}});
}

TEST(Draw, RawPictureInAnotherScreen)
{
    std::vector<uint8_t> pic = MakePicture(2, {{{0, {10, 11}}}, {{1, {12}}}, {}}, 1, 0);
    Screen s(12, 8, 2, 2);
    // As large as screen 0, because the clipping limits come from the shared screen size. The
    // destructor of s takes the pointer out again.
    std::vector<uint8_t> screen1(12 * 8, BG);
    screen_buffers[1] = screen1.data();
    V_DrawRawPatch(12, 7, 1, AsPicture(pic)); // clipped: column 11 rows 7 only
    V_DrawRawPatch(1, 0, 1, AsPicture(pic));  // 1:1 at (0, 0), not scaled
    // The left offset of 1 turns x = 1 into column 0. At a scale of 2 the 10 would have filled row
    // 1 as well, where the 11 is expected.
    EXPECT_EQ(screen1[0 * 12 + 0], 10);
    EXPECT_EQ(screen1[1 * 12 + 0], 11);
    EXPECT_EQ(screen1[1 * 12 + 1], 12);
    EXPECT_EQ(screen1[7 * 12 + 11], 10);
    EXPECT_EQ(screen1[2 * 12 + 0], BG);
    s.Expect({}); // screen 0 untouched
    // A screen number past the four draws nothing.
    V_DrawRawPatch(0, 0, 9, AsPicture(pic));
    // In this drawer the screen number travels in the low part of the flags, so 200 asks for a
    // screen that does not exist.
    V_DrawPatchWithFlags(0, 0, 200, AsPicture(pic));
    s.Expect({});
}

TEST(Draw, HalfSizeOnUnscaledScreenSkipsEveryOtherColumnAndRow)
{
    // Column c holds pixels 10c + r for rows 0..3.
    std::vector<column_t> columns;
    for (int c = 0; c < 4; c++)
        columns.push_back(
            {{0,
              {uint8_t(10 * c), uint8_t(10 * c + 1), uint8_t(10 * c + 2), uint8_t(10 * c + 3)}}});
    std::vector<uint8_t> pic = MakePicture(4, columns);
    Screen s(320, 200, 1, 1);
    V_DrawPatchHalfSize(0, 0, 0, AsPicture(pic));
    // The 4 x 4 picture shrinks to 2 x 2 from source columns and rows 0 and 2. Screen pixel (1, 1)
    // is therefore source column 2, row 2, which holds 22.
    EXPECT_EQ(s.At(0, 0), 0);
    EXPECT_EQ(s.At(1, 0), 20);
    EXPECT_EQ(s.At(0, 1), 2);
    EXPECT_EQ(s.At(1, 1), 22);
    // The first column and row beyond the halved size must stay untouched, which catches a drawer
    // that halves the step but not the extent.
    EXPECT_EQ(s.At(2, 0), BG);
    EXPECT_EQ(s.At(0, 2), BG);
}

TEST(Draw, HalfSizeWithOneUnscaledAxisCoversHalfTheVerticalFactor)
{
    // Column 0 holds 1..4 from row 2; column 1 is skipped by the half width.
    std::vector<uint8_t> pic = MakePicture(6, {{{2, {1, 2, 3, 4}}}, {{0, {9}}}});
    struct {
        int dupx, dupy;
        int col, row;                // where the post's first pixel lands
        std::vector<uint8_t> pixels; // down the column from there
    } cases[] = {
        // Every other row: 4 x 1 / 2 rows from row 2 x 1 / 2.
        {1, 1, 1, 1, {1, 3}},
        {2, 1, 2, 1, {1, 3}},
        // 4 x 2 / 2 rows from row 2: scale 1 down the post.
        {1, 2, 1, 2, {1, 2, 3, 4}},
        // 4 x 4 / 2 rows from row 4: each pixel twice.
        {1, 4, 1, 4, {1, 1, 2, 2, 3, 3, 4, 4}},
    };
    // One axis at factor 1 is enough for source columns to be skipped, even with dupx 2, so the 9
    // of column 1 must not show up in any case. The position still uses the full factor: virtual x
    // 1 is real column 2 when dupx is 2.
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dupx << "x" << c.dupy);
        Screen s(8, 20, c.dupx, c.dupy);
        V_DrawPatchHalfSize(1, 0, 0, AsPicture(pic));
        std::vector<std::tuple<int, int, uint8_t>> want;
        for (size_t i = 0; i < c.pixels.size(); i++)
            want.emplace_back(c.col, c.row + int(i), c.pixels[i]);
        s.Expect(want);
    }
}

TEST(Draw, FillBoxClipsAndCentres)
{
    {
        Screen s(8, 6);
        // The part beyond the edge is cut off, not moved inside: 4 x 4 from (-2, -2) leaves 2 x 2
        // at the corner. The second box likewise keeps columns 6 and 7 of rows 4 and 5.
        V_FillBox(-2, -2, 4, 4, 7);
        V_FillBox(6, 4, 10, 10, 0x100 | 8); // only the low byte is the colour
        s.Expect({{0, 0, 7},
                  {1, 0, 7},
                  {0, 1, 7},
                  {1, 1, 7},
                  {6, 4, 8},
                  {7, 4, 8},
                  {6, 5, 8},
                  {7, 5, 8}});
    }
    {
        // 400x300: a box away from the virtual edges is centred (40, 50);
        // one touching the top-left corner is not.
        Screen s(400, 300, 1, 1);
        V_FillBox(10, 10, 1, 1, 5);
        V_FillBox(0, 0, 1, 1, 6);
        // Snap flags share the argument with the colour in the low byte. With both of them set the
        // 40 columns and 50 rows of centring are left out, and the box stays at (10, 10).
        V_FillBox(10, 10, 1, 1, 7 | VF_SNAPLEFT | VF_SNAPTOP);
        EXPECT_EQ(s.At(50, 60), 5);
        EXPECT_EQ(s.At(0, 0), 6);
        EXPECT_EQ(s.At(10, 10), 7);
        EXPECT_TRUE(s.CanariesIntact());
    }
}

TEST(Draw, TintRectWorksInWholeGroupsOfFour)
{
    std::vector<uint8_t> tint(256);
    // Inverting changes every value, so a pixel that was tinted twice or not at all would show:
    // 238 becomes 17 once and 238 again if repeated.
    for (int i = 0; i < 256; i++)
        tint[i] = uint8_t(255 - i);
    console_tints[2] = tint.data();
    Screen s(12, 3);
    // x1 = 3, x2 = 9: pixels 0..7 of rows 1 and 2; rows outside are clipped.
    V_TintRect(3, 1, 9, 40, 2);
    std::vector<std::tuple<int, int, uint8_t>> want;
    for (int y = 1; y < 3; y++)
        for (int x = 0; x < 8; x++)
            want.push_back({x, y, uint8_t(255 - BG)});
    s.Expect(want);
    // Negative corners and a right edge past the screen stay inside.
    Screen t(12, 3);
    // The bottom edge is exclusive: y2 = 1 leaves row 0 alone. The right edge of 100 is cut to the
    // screen's 12 columns.
    V_TintRect(-5, -5, 100, 1, 2);
    want.clear();
    for (int x = 0; x < 12; x++)
        want.push_back({x, 0, uint8_t(255 - BG)});
    t.Expect(want);
    console_tints[2] = nullptr;
}

TEST(Draw, TintRectInHighColour)
{
    Screen s(4, 2, 1, 1, 2);
    uint16_t white = 0x7FFF;
    // The screen memory is an array of bytes, so 16-bit pixels go in and out through memcpy rather
    // than a cast pointer.
    std::memcpy(s.Pixels(), &white, 2);
    V_TintRect(0, 0, 1, 1, 0);
    uint16_t got;
    std::memcpy(&got, s.Pixels(), 2);
    // ((0x7FFF & 0x7BDE) + 0x1E0) >> 1
    EXPECT_EQ(got, (0x7BDE + 0x1E0) >> 1);
    std::memcpy(&got, s.Pixels() + 2, 2);
    // The second pixel keeps its background, so 2-byte screens do not widen the rectangle to
    // groups of four as 8-bit ones do.
    EXPECT_EQ(got, 0xEEEE);
    EXPECT_TRUE(s.CanariesIntact());
}

TEST(Draw, DarkenThroughColormapRow16)
{
    std::vector<uint8_t> maps(34 * 256, 0);
    // Only row 16 is filled. Any other of these rows would turn the background into 0 instead of
    // 238 / 2 = 119.
    for (int i = 0; i < 256; i++)
        maps[16 * 256 + i] = uint8_t(i / 2);
    colormaps = maps.data();
    Screen s(4, 2);
    V_DarkenScreenMenu();
    std::vector<std::tuple<int, int, uint8_t>> want;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            want.push_back({x, y, uint8_t(BG / 2)});
    s.Expect(want);
    colormaps = nullptr;
}

TEST(Draw, CopyScreenRectClipsToTheScreen)
{
    Screen s(4, 3);
    const uint8_t block[] = {1, 2, 3, 4, 5, 6}; // 3 bytes x 2 rows
    // Clipping must also move the read position. The first copy keeps 1 and 2 and drops 3 and the
    // whole second row; the next one has to skip the first row and the 4 before it reads 5 and 6.
    V_CopyScreenRect(2, 2, 0, 3, 2, block);     // only (2,2), (3,2) fit
    V_CopyScreenRect(-1, -1, 0, 3, 2, block);   // only 5, 6 at (0,0), (1,0)
    s.Expect({{2, 2, 1}, {3, 2, 2}, {0, 0, 5}, {1, 0, 6}});
}

TEST(Draw, TilerCoversTheScreen)
{
    // A 2x2 tile: 1 2 / 3 4, on a 5x3 screen.
    std::vector<uint8_t> tile = MakePicture(2, {{{0, {1, 3}}}, {{0, {2, 4}}}});
    Screen s(5, 3);
    V_TileScreenWithPatch(AsPicture(tile));
    // The tile starts again at columns 2 and 4 and at row 2; the last column and the last row show
    // just half a tile.
    const uint8_t want[3][5] = {{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(s.At(x, y), want[y][x]) << x << "," << y;
        }
    EXPECT_TRUE(s.CanariesIntact());
}

TEST(Draw, NothingOutsideSoftwareModeOrWithoutScreen)
{
    std::vector<uint8_t> pic = SmallPicture();
    Screen s(8, 6);
    // Both the picture drawer and the box filler have to check the mode themselves, since the
    // screen pointer is still valid at this point.
    render_system = 4;
    V_DrawPatchWithFlags(2, 2, 0, AsPicture(pic));
    V_FillBox(0, 0, 8, 6, 1);
    render_system = 1;
    // The mode is right again but there is no memory to draw on, as before the screens have been
    // carved.
    screen_buffers[0] = nullptr;
    V_DrawPatchWithFlags(2, 2, 0, AsPicture(pic));
    screen_buffers[0] = s.Pixels();
    s.Expect({});
}

TEST(Picture, CheckRefusesMalformedLumps)
{
    std::vector<uint8_t> good = SmallPicture();
    // The intact lump is accepted first, so that each refusal below can be put down to the one
    // change made to it.
    EXPECT_TRUE(V_CheckPatch(good.data(), good.size()));

    struct {
        const char *what;
        size_t at;
        uint8_t value;
        size_t size;
    } cases[] = {
        {"header cut short", 0, 3, 6},
        {"column table cut short", 0, 3, 12},
        {"zero width", 0, 0, 0},
        {"column offset past the end", 8, 0xF0, 0},
        {"post longer than the lump", 20 + 1, 200, 0},
        {"missing end of column", 0, 3, 0},
    };
    // A size of 0 means the full 34 bytes with the byte at `at` replaced; any other size cuts the
    // lump short and leaves its bytes alone. Offset 20 is where column 0 starts, so 20 + 1 is the
    // length byte of its first post.
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        size_t size = c.size ? c.size : bad.size();
        // Without its final byte the lump is 33 bytes long, and the offset of the empty last
        // column points exactly at the end, where nothing is left to read.
        if (std::string(c.what) == "missing end of column")
            size = bad.size() - 1; // drop the last column's 255
        else if (!c.size || std::string(c.what) == "zero width")
            bad[c.at] = c.value;
        EXPECT_FALSE(V_CheckPatch(bad.data(), size));
    }
}

// A picture whose columns all point into one chain of posts, each post of
// length pixels from the top row (an empty post when 0); column c starts at
// post first[c] of the chain, or at its first post past the end of first.
std::vector<uint8_t> ChainPicture(int width, int height, int posts, int length,
                                  std::vector<int> first = {})
{
    std::vector<uint8_t> pic(8 + 4 * size_t(width), 0);
    WRITE_LE16(&pic[0], uint16_t(width));
    WRITE_LE16(&pic[2], uint16_t(height));
    size_t chain = pic.size();
    for (int p = 0; p < posts; p++) {
        // With the byte appended below the loop body's pixels, a post is length + 4 bytes long,
        // even when it holds no pixels.
        pic.insert(pic.end(), {0, uint8_t(length), 0});
        pic.insert(pic.end(), size_t(length), 7);
        pic.push_back(0);
    }
    // One end mark serves all columns, since each of them runs on to the end of the same chain.
    pic.push_back(255);
    for (int c = 0; c < width; c++) {
        int post = c < int(first.size()) ? first[size_t(c)] : 0;
        // Posts have equal length, so a start can be computed: with 2 columns the chain begins at
        // 16, and post 1 of an empty-post chain lies at 16 + 1 x 4 = 20.
        WRITE_LE32(&pic[8 + 4 * size_t(c)], uint32_t(chain + size_t(post) * size_t(length + 4)));
    }
    return pic;
}

TEST(Picture, CheckBoundsThePostsOfAColumnByItsRows)
{
    // A column of 3 rows may hold 4 posts, counted from where it starts in
    // a chain that columns share.
    struct {
        const char *what;
        int width, height, posts, length;
        std::vector<int> first;
        bool want;
    } cases[] = {
        {"rows + 1 empty posts", 1, 3, 4, 0, {}, true},
        {"rows + 2 empty posts", 1, 3, 5, 0, {}, false},
        {"no rows, one empty post", 1, 0, 1, 0, {}, true},
        {"no rows, two empty posts", 1, 0, 2, 0, {}, false},
        {"later column starts one post into the chain", 2, 3, 5, 0, {1, 0}, false},
        {"every column one post into the chain", 2, 3, 5, 0, {1, 1}, true},
        {"every column shares one post of its rows", 32767, 4, 1, 4, {}, true},
        {"every column shares rows + 1 posts", 32767, 2, 3, 1, {}, true},
    };
    // In the case with first {1, 0}, column 0 passes with 4 posts while column 1 enters the same
    // chain one post earlier and counts 5. A check that remembers places it has already walked
    // must therefore not take over the verdict of the column before.
    for (const auto &c : cases) {
        std::vector<uint8_t> pic = ChainPicture(c.width, c.height, c.posts, c.length, c.first);
        EXPECT_EQ(V_CheckPatch(pic.data(), pic.size()), c.want) << c.what;
    }
}

TEST(Picture, CheckRefusesALongChainThatEveryColumnShares)
{
    // About 1 MB: 32767 columns of one row over 200000 empty posts. Walking
    // the chain once a column would take some 6.5e9 steps.
    std::vector<uint8_t> pic = ChainPicture(32767, 1, 200000, 0);
    // The sum is 8 + 4 x 32767 bytes of header and table, 200000 x 4 of posts and one end mark:
    // 931077 bytes.
    EXPECT_GT(pic.size(), size_t(900000));
    // One row allows two posts, so the chain is refused as too long, and this should be found
    // without walking it anew for each column.
    EXPECT_FALSE(V_CheckPatch(pic.data(), pic.size()));
}

} // namespace

namespace
{

TEST(Draw, HighColourScreensGetTheFifteenBitColours)
{
    // Adding the index to 0x1000 keeps it readable in the result: colour 7 must arrive as 0x1007,
    // which a raw byte copied to the screen could not produce.
    for (int i = 0; i < 256; i++)
        v_highcolor[i] = uint16_t(0x1000 + i);
    Screen s(4, 3, 1, 1, 2);
    std::vector<uint8_t> pic = SmallPicture();
    V_DrawPatchWithFlags(2, 1, 0, AsPicture(pic));
    V_FillBox(0, 0, 1, 1, 7);
    // Pixel (x, y) starts at byte 2 x (y x 4 + x), the 4 being the width of this screen.
    auto at = [&](int x, int y) {
        uint16_t v;
        std::memcpy(&v, s.Pixels() + 2 * (y * 4 + x), 2);
        return v;
    };
    EXPECT_EQ(at(0, 0), 0x1007);
    EXPECT_EQ(at(2, 1), 0x1000 + 10);
    EXPECT_EQ(at(2, 2), 0x1000 + 11);
    EXPECT_EQ(at(3, 2), 0x1000 + 12);
    EXPECT_EQ(at(1, 0), 0xEEEE);
    EXPECT_TRUE(s.CanariesIntact());
    // The table is a global that other tests read too, so the made-up colours are taken out again.
    for (auto &c : v_highcolor)
        c = 0;
}

TEST(Draw, HalfSizeOnScaledScreenUsesHalfTheFactors)
{
    // dupx = dupy = 4: drawn at scale 2 from real (4, 4) for virtual (1, 1).
    std::vector<uint8_t> pic = MakePicture(1, {{{0, {9}}}});
    // Every entry is 3, so a 9 on the screen would mean the remap was passed over.
    std::vector<uint8_t> remap(256, 3);
    Screen s(12, 12, 4, 4);
    V_DrawPatchHalfSizeRemapped(1, 1, 0, AsPicture(pic), remap.data());
    s.Expect({{4, 4, 3}, {5, 4, 3}, {4, 5, 3}, {5, 5, 3}});
}

TEST(Draw, SnapBottomTakesTheWholeVerticalSpare)
{
    // 320x300: dupy 1, 100 spare rows.
    std::vector<uint8_t> dot = MakePicture(1, {{{0, {9}}}});
    struct {
        uint32_t flags;
        int row;
    } cases[] = {{VF_SNAPBOTTOM, 110}, {VF_SNAPTOP, 10}, {0, 60}};
    // The spare is 300 - 200 = 100 rows: row 10 goes to 110 with all of it, stays at 10 with none
    // and moves to 60 with half. The width is an exact 320, so column 5 never moves.
    for (auto &c : cases) {
        SCOPED_TRACE(c.flags);
        Screen s(320, 300, 1, 1);
        V_DrawPatchWithFlags(5, 10, c.flags, AsPicture(dot));
        s.Expect({{5, c.row, 9}});
    }
}

} // namespace

#include "core/w_wad.h"
#include "tests/render/render_fixture.h"
#include "tests/support/capture.h"

namespace
{

TEST(Flat, TiledFromTheRectangleCorner)
{
    T_LoadRenderArchive();
    {
        SCOPED_TRACE("4096 bytes: 64x64");
        Screen s(8, 6);
        V_TileFlat(0, 0, 8, 6, W_GetNumForName("FLAT64"));
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++) {
                EXPECT_EQ(s.At(x, y), T_FlatTexel(y, x, 64)) << x << "," << y;
            }
        EXPECT_TRUE(s.CanariesIntact());
    }
    {
        SCOPED_TRACE("5000 bytes: also 64x64");
        Screen s(8, 6);
        V_TileFlat(0, 0, 8, 6, W_GetNumForName("FLAT5000"));
        // The side is not the root of the size: 5000 bytes would give 70. With rows of 64 this
        // texel is number 5 x 64 + 7 = 327, with rows of 70 it would be 357, which holds another
        // value.
        EXPECT_EQ(s.At(7, 5), T_FlatTexel(5, 7, 64));
    }
    {
        SCOPED_TRACE("1024 bytes: 32x32, repeating after 32 columns");
        Screen s(40, 2);
        // The rectangle is two columns wider than the flat, so columns 32 and 33 repeat its first
        // two, and column 34 lies just outside.
        V_TileFlat(0, 0, 34, 1, W_GetNumForName("FLAT32"));
        EXPECT_EQ(s.At(31, 0), T_FlatTexel(0, 31, 32));
        EXPECT_EQ(s.At(32, 0), T_FlatTexel(0, 0, 32));
        EXPECT_EQ(s.At(33, 0), T_FlatTexel(0, 1, 32));
        EXPECT_EQ(s.At(34, 0), BG);
    }
    {
        SCOPED_TRACE("scaled by 2, clipped at the left and the bottom");
        Screen s(8, 6, 2, 2);
        V_TileFlat(-1, 2, 3, 5, W_GetNumForName("FLAT64"));
        // Real columns -2..3 and rows 4..13: j = 2 is the first on screen.
        std::vector<std::tuple<int, int, uint8_t>> want;
        // The pattern hangs on the corner as it was before clipping. Real column 0 is two columns
        // into the rectangle and shows texel (0 + 2) / 2 = 1, not texel 0.
        for (int y = 4; y < 6; y++)
            for (int x = 0; x < 4; x++)
                want.push_back({x, y, T_FlatTexel((y - 4) / 2, (x + 2) / 2, 64)});
        s.Expect(want);
    }
}

TEST(Flat, ShortFlatsAndBadLumpsAreRefused)
{
    T_LoadRenderArchive();
    Screen s(8, 6);
    T_StartCapture(T_STDERR);
    // 4000 bytes are fewer than the 4096 of a 64 x 64 flat, so drawing it would read past the end
    // of the lump.
    V_TileFlat(0, 0, 8, 6, W_GetNumForName("FLAT4000"));
    std::string out = T_StopCapture();
    EXPECT_NE(out.find("too short"), std::string::npos) << out;
    // A negative lump number, as a failed lookup would give, must be turned away before the lump
    // is read.
    V_TileFlat(0, 0, 8, 6, -1);
    s.Expect({});
}

} // namespace

namespace
{

TEST(Draw, EveryDrawerStaysInsideItsScreenWhereverItIsAimed)
{
    T_LoadRenderArchive();
    // A 12x12 picture of solid 7, and tables for the blended and remapped drawers.
    std::vector<column_t> columns(12, column_t{{0, std::vector<uint8_t>(12, 7)}});
    std::vector<uint8_t> big = MakePicture(12, columns, 3, 2);
    std::vector<uint8_t> tables(5 * 65536, 9);
    std::vector<uint8_t> remap(256, 8);
    std::vector<uint8_t> tint(256, 6);
    transtables = tables.data();
    console_tints[0] = tint.data();
    // The extremes aim at the arithmetic: INT32_MAX / 3 still fits in an int after doubling but
    // INT32_MAX does not, and INT32_MIN has no positive counterpart. The small values put the 12 x
    // 12 picture across each edge of the 10 x 8 screen.
    const int positions[] = {INT32_MIN, INT32_MIN / 3, -100000,       -1000,    -11, -5, 0, 3, 7, 9,
                             1000,      100000,        INT32_MAX / 3, INT32_MAX};
    for (int dup : {1, 2}) {
        for (int x : positions)
            for (int y : positions) {
                SCOPED_TRACE(testing::Message() << "dup " << dup << " at " << x << "," << y);
                // A new screen for each position ties a damaged canary to the position named in
                // the trace. What the drawers leave on the screen itself is not checked here.
                Screen s(10, 8, dup, dup);
                std::vector<uint8_t> screen1(10 * 8, BG);
                const patch_t *p = AsPicture(big);
                V_DrawPatchWithFlags(x, y, 0, p);
                V_DrawPatchWithFlags(x, y, VF_REALPOS, p);
                V_DrawPatchWithFlags(x, y, VF_NOSCALE, p);
                V_DrawRawPatch(x, y, 0, p);
                V_DrawPatchBlended(x, y, 0, p);
                V_DrawPatchBlended(x, y, VF_REALPOS | VF_RAWOFFSETS, p);
                V_DrawPatchThroughMap(x, y, 0, p, remap.data());
                V_DrawPatchHalfSize(x, y, 0, p);
                V_DrawPatchHalfSizeRemapped(x, y, 0, p, remap.data());
                V_FillBox(x, y, 20, 20, 5);
                V_TileFlat(x, y, 20, 20, W_GetNumForName("FLAT64"));
                // The sums are formed in 64 bits and then clamped, because adding 20 to INT32_MAX
                // as an int would overflow in the test itself.
                auto sat = [](int64_t v) {
                    return int(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
                };
                V_TintRect(x, y, sat(int64_t(x) + 20), sat(int64_t(y) + 20), 0);
                // The second corner mirrors the first, so for positive positions the rectangle is
                // inside out. Negating INT32_MIN gives 2147483648, which is clamped to INT32_MAX.
                V_TintRect(x, y, sat(-int64_t(x)), sat(-int64_t(y)), 0);
                const uint8_t block[16 * 4] = {};
                // The block is 16 bytes wide, more than the screen's 10 columns, so it has to be
                // clipped even at position 0.
                V_CopyScreenRect(x, y, 0, 16, 4, block);
                // The text drawers run with the large picture as their letter A. The cast is
                // needed because the font tables hold pointers to non-const pictures.
                hud_font['A' - HU_FONTSTART] = const_cast<patch_t *>(p);
                title_font['A' - LT_FONTSTART] = const_cast<patch_t *>(p);
                V_DrawHudText(x, y, VF_WORDWRAP, "AA A\nA");
                V_DrawHudText(x, y, VF_REALPOS, "AA A\nA");
                V_DrawHudTextRight(x, y, 0, "AAA");
                V_DrawHudTextCentred(x, y, 0, "AAA");
                V_DrawHudChar(x, y, 'A' | VF_REALPOS | VF_NOSCALE);
                V_DrawTitleText(x, y, 0, "A\nA");
                // The picture is local to this test, so the font entries are cleared before it
                // goes out of scope.
                hud_font['A' - HU_FONTSTART] = nullptr;
                title_font['A' - LT_FONTSTART] = nullptr;
                EXPECT_TRUE(s.CanariesIntact());
            }
    }
    transtables = nullptr;
    console_tints[0] = nullptr;
}

} // namespace

namespace
{

TEST(Draw, WidestPictureStepsWithoutOverflow)
{
    // 32767 columns, each empty but the last, drawn scaled by 2 far to the left.
    std::vector<column_t> columns(32767);
    columns.back() = {{0, {4}}};
    // 32767 is the largest width a signed 16-bit field can hold, and just the last column has
    // anything to draw.
    std::vector<uint8_t> pic = MakePicture(1, columns);
    Screen s(8, 6, 2, 2);
    // The last column lies 32766 x 2 = 65532 real pixels from the picture's left edge. That is
    // more than the whole part of a signed 16.16 number can hold, so stepping in such a number
    // would wrap and lose the pixel.
    V_DrawPatchWithFlags(-32766, 0, 0, AsPicture(pic));
    // Virtual column -32766 + 32766 = 0: real columns 0 and 1, rows 0 and 1.
    s.Expect({{0, 0, 4}, {1, 0, 4}, {0, 1, 4}, {1, 1, 4}});
}

} // namespace
