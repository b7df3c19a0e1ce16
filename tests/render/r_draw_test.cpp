// The column and span drawers on a 32x32 frame of their own, and the colour
// ramps of the translation tables.
#include "render/r_data.h"
#include "render/r_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

// Runs the drawers on a small frame and reads the pixels back. The drawers take no arguments: a
// test sets the dc_ or ds_ globals, calls the drawer and looks at the frame. A frame32_t must
// exist before the call, because its constructor points the global row and column tables at its
// own pixels. Most source texels equal or follow from their index, so a pixel tells which texel
// was read. The last two tests check colour numbers of the translation tables without drawing.
constexpr fixed_t U = FRACUNIT;
// Marks a pixel nobody wrote. A drawer that wrote this very value would be counted as not having
// drawn.
constexpr uint8_t EMPTY = 0xEE;

// The global tables keep pointers into px, so the object has to stay where it was made: a copy
// would leave the drawers writing into the first one. Making another frame moves the drawers over
// to it.
struct frame32_t {
    std::array<uint8_t, 32 * 32> px;
    frame32_t()
    {
        px.fill(EMPTY);
        for (int y = 0; y < 32; y++)
            ylookup1[y] = px.data() + 32 * y;
        for (int x = 0; x < 32; x++)
            columnofs[x] = x;
        ylookup = ylookup1;
        // The drawers compare their range with this size, which is what the refused cases below
        // rely on.
        r_screenwidth = r_screenheight = 32;
        // With the centre at 0 a pixel's texel row is simply mid + y x iscale.
        centery = 0;
    }
    // Does no range check: x = 32 would read the first pixel of the next row.
    uint8_t At(int x, int y) const { return px[size_t(32 * y + x)]; }
    int Drawn() const
    {
        int n = 0;
        for (uint8_t p : px)
            n += p != EMPTY;
        return n;
    }
};

// The light map of the cases: every index one brighter, so a test sees it.
std::array<uint8_t, 256> PlusOne()
{
    std::array<uint8_t, 256> m;
    // The last entry wraps: 255 maps to 0.
    for (int i = 0; i < 256; i++)
        m[size_t(i)] = uint8_t(i + 1);
    return m;
}

TEST(Drawers, ColumnCasesOnA32x32Frame)
{
    std::vector<uint8_t> source(256);
    // Each texel is its own row number, so a pixel less the one added by the light map names the
    // row that was read.
    for (int i = 0; i < 256; i++)
        source[size_t(i)] = uint8_t(i);
    std::array<uint8_t, 256> map = PlusOne();
    struct {
        const char *what;
        int yl, yh, x;
        fixed_t mid, iscale;
        int height;
        int row;   // a row to look at
        int want;  // its texel before the light map, -1 untouched
        int drawn; // pixels drawn in all
    } cases[] = {
        // Power of two: texel row = (mid + (y - centery) x iscale) & (height - 1).
        {"power of two", 2, 9, 5, 0, U, 16, 9, 9, 8},
        {"power of two wraps", 0, 31, 3, 0, U, 16, 20, 4, 32},
        {"odd count draws the last pixel", 0, 4, 0, 0, U, 16, 4, 4, 5},
        // 100 rows high wraps at 100, not at 128: row 11 at 10 texels a row is 110 -> 10.
        {"100 high wraps at 100", 0, 12, 7, 0, 10 * U, 100, 11, 10, 13},
        // A texture shifted down starts inside the texture: -3 -> 97.
        {"negative start wraps first", 0, 3, 8, -3 * U, U, 100, 0, 97, 4},
        // Height 0 reads straight down the source.
        {"height 0 does not wrap", 0, 31, 9, 200 * U, U, 0, 31, 231, 32},
        {"nothing when yl < 0", -1, 5, 1, 0, U, 16, 3, -1, 0},
        {"nothing when yh is off the frame", 0, 32, 1, 0, U, 16, 3, -1, 0},
        {"nothing past the last column", 0, 5, 32, 0, U, 16, 0, -1, 0},
        {"nothing for an empty range", 6, 5, 1, 0, U, 16, 5, -1, 0},
    };
    for (auto &c : cases) {
        // A new frame for each case, so the pixel count starts from nothing.
        frame32_t f;
        dc_yl = c.yl;
        dc_yh = c.yh;
        dc_x = c.x;
        dc_texturemid = c.mid;
        dc_iscale = c.iscale;
        dc_texheight = c.height;
        dc_source = source.data();
        dc_colormap = map.data();
        R_Column8();
        EXPECT_EQ(f.Drawn(), c.drawn) << c.what;
        // Cases that draw nothing carry -1 and are judged by the count alone, which must be 0.
        if (c.want >= 0 && c.x < 32) {
            EXPECT_EQ(f.At(c.x, c.row), uint8_t(c.want + 1)) << c.what;
        }
    }
}

TEST(Drawers, SpanCasesOnA32x32Frame)
{
    // Large enough for the 256 x 256 case; the 64 x 64 cases use its first 4096 bytes.
    std::vector<uint8_t> flat(256 * 256);
    // The second term tells rows apart: 256 x 7 is a multiple of 256, so without it all rows of
    // the 256-wide flat would be the same and a wrong row would go unseen.
    for (size_t i = 0; i < flat.size(); i++)
        flat[i] = uint8_t(i * 7 + i / 256);
    std::array<uint8_t, 256> map = PlusOne();
    struct {
        const char *what;
        int x1, x2, side;
        fixed_t xfrac, yfrac, xstep;
        int look;    // column to look at
        // SIZE_MAX marks an untouched pixel because 0 is a valid flat index.
        size_t want; // flat index it shows, or SIZE_MAX untouched
        int drawn;
    } cases[] = {
        {"one pixel", 4, 4, 64, 3 * U, 5 * U, U, 4, 5 * 64 + 3, 1},
        {"x2 before x1 draws nothing", 5, 4, 64, 0, 0, U, 4, SIZE_MAX, 0},
        {"64 x 64 addressing", 0, 31, 64, 3 * U, 5 * U, U, 10, 5 * 64 + 13, 32},
        {"x wraps at the flat width", 0, 31, 64, 60 * U, 0, U, 10, 6, 32},
        {"256 x 256 addressing", 0, 31, 256, 3 * U, 5 * U, U, 10, 5 * 256 + 13, 32},
    };
    for (auto &c : cases) {
        frame32_t f;
        ds_y = 7;
        ds_x1 = c.x1;
        ds_x2 = c.x2;
        // The start belongs to column x1, not to column 0: the one-pixel case shows texel 3 at
        // column 4. When x wraps, column 10 reads 60 + 10 = 70, which is texel 6.
        ds_xfrac = c.xfrac;
        ds_yfrac = c.yfrac;
        ds_xstep = c.xstep;
        ds_ystep = 0;
        ds_source = flat.data();
        ds_colormap = map.data();
        ds_flatwidth = c.side;
        // Bits and mask must follow the side: 64 gives 6 and 4032, 256 gives 8 and 65280.
        ds_flatbits = c.side == 64 ? 6 : 8;
        ds_flatmask = (c.side - 1) * c.side;
        R_Span8();
        EXPECT_EQ(f.Drawn(), c.drawn) << c.what;
        if (c.want != SIZE_MAX) {
            EXPECT_EQ(f.At(c.look, 7), uint8_t(flat[c.want] + 1)) << c.what;
        }
    }
}

TEST(Drawers, BlendFogAndDarkenRecolourWhatIsThere)
{
    std::vector<uint8_t> trans(65536), darkmaps(34 * 256);
    // The average is the same both ways round, so this test does not tell which of the two colours
    // selects the row.
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            trans[size_t(a * 256 + b)] = uint8_t((a + b) / 2);
    // Each row is filled with its own number, so a darkened pixel shows which row was used.
    for (int r = 0; r < 34; r++)
        for (int i = 0; i < 256; i++)
            darkmaps[size_t(r * 256 + i)] = uint8_t(r);
    std::array<uint8_t, 256> identity;
    for (int i = 0; i < 256; i++)
        identity[size_t(i)] = uint8_t(i);
    std::array<uint8_t, 256> map = PlusOne();
    std::vector<uint8_t> source(64, 40);
    source[0] = 200; // a darkness texel past the 34 rows

    frame32_t f;
    // Replaces the empty mark by a real colour, as these drawers work on what is already in the
    // frame.
    f.px.fill(100);
    dc_x = 2;
    dc_yl = 0;
    dc_yh = 3;
    dc_texturemid = 0;
    dc_iscale = U;
    dc_texheight = 64;
    dc_source = source.data();
    dc_colormap = identity.data();
    dc_transmap = trans.data();
    R_BlendColumn8();
    EXPECT_EQ(f.At(2, 1), (40 + 100) / 2) << "source over what is there";

    dc_colormap = map.data();
    dc_x = 3;
    R_FogColumn8();
    // The light map is applied to the 100 in the frame; had the source texel 40 been used, the
    // pixel would be 41.
    EXPECT_EQ(f.At(3, 3), 101) << "fog recolours the pixel only";

    // The darkening rows are read from this global, so it is set for one call and then put back.
    uint8_t *saved = colormaps;
    colormaps = darkmaps.data();
    dc_x = 4;
    R_DarkenColumn8();
    EXPECT_EQ(f.At(4, 0), 33) << "the texel's row is clamped to the last one";
    // The texel here is 40, also past row 33, so it is clamped as well.
    EXPECT_EQ(f.At(4, 1), 33);
    colormaps = saved;

    ds_y = 9;
    ds_x1 = 0;
    ds_x2 = 5;
    ds_colormap = map.data();
    R_FogSpan8();
    EXPECT_EQ(f.At(5, 9), 101);
    // x2 is the last pixel drawn, so column 6 keeps its colour.
    EXPECT_EQ(f.At(6, 9), 100);
}

TEST(Translations, RampRowsFollowTheirRule)
{
    // Several cases sit on both sides of a jump: row 7 goes from 207 at b = 8 to 240 at b = 9. Row
    // 14 at b = 15 is asked for twice, as the player flag changes the answer from 167 to 165.
    struct {
        int row, b;
        bool player;
        int want;
    } cases[] = {
        {0, 3, false, 99},   {1, 0, false, 48},   {7, 8, false, 207},   {7, 9, false, 240},
        {10, 2, false, 250}, {10, 3, false, 251}, {10, 15, false, 254}, {12, 5, false, 48},
        {12, 12, false, 81}, {13, 1, false, 160}, {13, 15, false, 167}, {14, 15, false, 167},
        {14, 0, true, 225},  {14, 4, true, 160},  {14, 11, true, 163},  {14, 15, true, 165},
    };
    for (auto &c : cases) {
        EXPECT_EQ(R_RampValue(c.row, c.b, c.player), c.want) << c.row << " " << c.b;
    }
}

TEST(Translations, PlayerTableMapsOnlyTheSkinRamp)
{
    // Has to come first, since the player table is built in the memory it sets up.
    R_AllocTranslationTables();
    R_BuildPlayerTranslation(3, 192, 207);
    // One block of 256 entries a colour, with colour n at (n - 1) x 256. Entry 200 is 8 past the
    // ramp start of 192, so in colour 6 it becomes 176 + 8 = 184.
    const uint8_t *t = player_translations[3];
    EXPECT_EQ(t[0 * 256 + 192], 96);      // colour 1, ramp start
    EXPECT_EQ(t[5 * 256 + 200], 176 + 8); // colour 6, eighth of the ramp
    EXPECT_EQ(t[5 * 256 + 10], 10);       // outside the ramp
}

} // namespace
