// Textures, flats and colormaps against small archives built here: the
// texture table and its composites, the checks of untrusted TEXTURE1 data,
// odd flat sizes, colormap lumps between C_START and C_END and created
// colormaps.
#include "tests/core/con_test_support.h"
#include "tests/play/map_fixture.h"
#include "tests/render/render_fixture.h"

#include "core/m_bytes.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_setup.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Builds small archives byte by byte, opens them over the render fixture and checks what the
// render data code makes of them. The helpers write little-endian pictures, PNAMES and TEXTURE1
// lumps, and LoadTextureArchive puts them together and opens the result, or returns at once when
// the tables it wants are still in place. The tests share global state such as the texture table,
// the colormap slots and the map's sidedefs, so those that expect certain slot numbers reset the
// slots first. Calls that stop the program run in a child process and are judged by exit code and
// message.
void Put16(std::vector<uint8_t> &v, int x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(unsigned(x) >> 8));
}
// Writes the low byte first whatever the byte order of the host: 0x108 becomes 08 01 00 00.
void Put32(std::vector<uint8_t> &v, uint32_t x)
{
    for (int i = 0; i < 4; i++)
        v.push_back(uint8_t(x >> (8 * i)));
}
// Fills exactly eight bytes, because the fields behind a name sit at fixed offsets. A short name
// is padded with zeros, an eight-letter one gets no terminator and a longer one is cut.
void PutName(std::vector<uint8_t> &v, const char *name)
{
    size_t n = std::strlen(name);
    for (size_t i = 0; i < 8; i++)
        v.push_back(i < n ? uint8_t(name[i]) : 0);
}

// A w x h picture of one full post a column; texel (x, y) = base + x + 3y.
std::vector<uint8_t> Patch(int w, int h, int base)
{
    std::vector<uint8_t> p;
    Put16(p, w);
    Put16(p, h);
    Put32(p, 0);
    // The header before the column offsets is 8 bytes: two sizes and four bytes of zero.
    size_t table = p.size();
    // Room for all offsets is made before the first column, since each offset is known only when
    // its column starts.
    p.resize(table + 4 * size_t(w));
    for (int x = 0; x < w; x++) {
        // Offsets count from the start of the picture. With 8 columns of 8 rows the first column
        // starts at 8 + 32 = 40 and the next at 53, as each takes 3 + 8 + 2 bytes. data() is
        // fetched anew in each pass because push_back may have moved the buffer.
        WRITE_LE32(p.data() + table + 4 * size_t(x), uint32_t(p.size()));
        // A post opens with its top row, its length and an unused byte. The length is a single
        // byte, so h must stay below 256.
        p.push_back(0);
        p.push_back(uint8_t(h));
        p.push_back(0);
        for (int y = 0; y < h; y++)
            p.push_back(uint8_t(base + x + 3 * y));
        // One unused byte closes the post; the 255, where the next top row would stand, ends the
        // column.
        p.push_back(0);
        p.push_back(255);
    }
    return p;
}

// Input for one TEXTURE1 entry. Nothing compares width and height with the patches, so a test can
// declare a texture wider than its patch or a patch that hangs over the edge.
struct texdef_t {
    const char *name;
    int width, height;
    std::vector<std::array<int, 3>> patches; // origin x, origin y, PNAMES index
};

// Writes the count, then one offset per texture, then the entries. The offsets come before the
// data they point to, so a first pass works out the entry sizes and a second writes the entries in
// the same order.
std::vector<uint8_t> Texture1(const std::vector<texdef_t> &defs)
{
    std::vector<uint8_t> t;
    Put32(t, uint32_t(defs.size()));
    // The first entry follows the count and the offsets: for six textures at 4 + 24 = 28.
    uint32_t at = uint32_t(4 + 4 * defs.size());
    for (const texdef_t &d : defs) {
        Put32(t, at);
        // Has to match what the loop below writes: 8 + 4 + 2 + 2 + 4 + 2 = 22 bytes for the entry
        // and 2 + 2 + 2 + 4 = 10 for each patch. A field added there without a change here would
        // shift every later offset.
        at += uint32_t(22 + 10 * d.patches.size());
    }
    for (const texdef_t &d : defs) {
        PutName(t, d.name);
        Put32(t, 0);
        Put16(t, d.width);
        Put16(t, d.height);
        Put32(t, 0);
        Put16(t, int(d.patches.size()));
        for (const auto &p : d.patches) {
            // Origins may be negative; -4 is stored as FC FF in two's complement.
            Put16(t, p[0]);
            Put16(t, p[1]);
            Put16(t, p[2]);
            Put32(t, 0);
        }
    }
    return t;
}

// A count and then eight bytes a name. The position in the list is the index that texdef_t patches
// refer to, so reordering the names changes which picture a texture shows.
std::vector<uint8_t> Pnames(const std::vector<const char *> &names)
{
    std::vector<uint8_t> p;
    Put32(p, uint32_t(names.size()));
    for (const char *n : names)
        PutName(p, n);
    return p;
}

// The textures of the fixture archive, by number.
enum { T_DUMMY, T_REDWALL, T_WIDE, T_TALL, T_MULTI, T_NARROWPATCH };

// A failed write is recorded as a test failure and the path is returned all the same. ASSERT_TRUE
// cannot be used here, since it returns without a value.
std::string WriteArchive(const std::string &name, const wadwriter_t &wad)
{
    std::string path = T_ScratchFolder() + "/" + name;
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

// The archive the tests share, opened over the render fixture (its grey-ramp
// PLAYPAL and flats) by the first test that needs it.
void LoadTextureArchive()
{
    // Opened again when a test closed the archives, and from the start when
    // one left other texture tables behind.
    if (W_FindLumpByName("CMOUTSID") >= 0) {
        // The lump only tells that the archive is open. The table is judged apart from it, by its
        // count and two numbers, because a test may have loaded another TEXTURE1 on top.
        if (numtextures == 6 && R_CheckTextureNumForName("NARROW") == T_NARROWPATCH &&
            R_CheckTextureNumForName("REDWALL") == T_REDWALL)
            return;
        T_CloseArchives();
    }
    T_LoadRenderArchive();
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "PNAMES", Pnames({"PA", "PB", "PWIDE"}));
    // The order must follow the T_ numbers above. WIDE96 has a width that is no power of two,
    // MULTI has patches over its edges with a gap between them, and NARROW is twice as wide as its
    // only patch.
    WW_AddLump(wad, "TEXTURE1",
               Texture1({{"DUMMY", 8, 8, {{0, 0, 0}}},
                         {"REDWALL", 8, 8, {{0, 0, 0}}},
                         {"WIDE96", 96, 8, {{0, 0, 2}}},
                         {"TALL", 8, 16, {{0, 0, 1}}},
                         {"MULTI", 16, 8, {{-4, -2, 0}, {12, 4, 1}}},
                         {"NARROW", 16, 8, {{0, 0, 0}}}}));
    WW_AddLump(wad, "PA", Patch(8, 8, 10));
    WW_AddLump(wad, "PB", Patch(8, 16, 100));
    WW_AddLump(wad, "PWIDE", Patch(96, 8, 1));
    // The index is cut to a byte, so each row of 256 maps every colour to itself.
    std::vector<uint8_t> colormap(static_cast<size_t>(COLORMAP_BYTES));
    for (size_t i = 0; i < colormap.size(); i++)
        colormap[i] = uint8_t(i);
    WW_AddLump(wad, "COLORMAP", colormap);
    for (const char *n : {"TRANSMED", "TRANSMOR", "TRANSHI", "TRANSFIR", "TRANSFX1"})
        WW_AddLump(wad, n, std::vector<uint8_t>(65536, 1));
    // CMGOOD and CMSHORT lie between the markers. CMOUTSID comes after them with the right size,
    // so only its place can get it refused.
    WW_AddMarker(wad, "C_START");
    WW_AddLump(wad, "CMGOOD", std::vector<uint8_t>(size_t(COLORMAP_BYTES), 7));
    WW_AddLump(wad, "CMSHORT", std::vector<uint8_t>(100, 7));
    WW_AddMarker(wad, "C_END");
    WW_AddLump(wad, "CMOUTSID", std::vector<uint8_t>(size_t(COLORMAP_BYTES), 7));
    WW_AddLump(wad, "FLAT3000", std::vector<uint8_t>(3000, 9));
    ASSERT_GE(W_OpenArchive(WriteArchive("textures.wad", wad).c_str()), 0);
    // Has to run after the archive is open, as the table the tests read is built from its lumps.
    R_InitData();
}

TEST(Textures, TableHoldsEveryEntryWithItsMaskAndHeight)
{
    LoadTextureArchive();
    ASSERT_EQ(numtextures, 6);
    EXPECT_EQ(R_CheckTextureNumForName("wide96"), T_WIDE) << "names compare in any case";
    // The mask is the largest power of two not above the width, less one: 96 gives 64 - 1 = 63.
    EXPECT_EQ(texturewidthmask[T_WIDE], 63);
    EXPECT_EQ(texturewidthmask[T_REDWALL], 7);
    EXPECT_EQ(textureheight[T_TALL], 16 * FRACUNIT);
    // The loop includes numtextures itself, so the translation table must hold one entry more than
    // there are textures.
    for (int i = 0; i <= numtextures; i++) {
        EXPECT_EQ(texturetranslation[i], i);
    }
}

TEST(Textures, NinetySixWideShowsItsFirstSixtyFourColumnsRepeated)
{
    LoadTextureArchive();
    // Texel (x, 0) of PWIDE is 1 + x; column 70 wraps to 6.
    EXPECT_EQ(R_TextureColumn(T_WIDE, 70)[0], 1 + 6);
    // Compares addresses, not texels: 70 & 63 = 6, so both calls must give the very same column.
    EXPECT_EQ(R_TextureColumn(T_WIDE, 70), R_TextureColumn(T_WIDE, 6));
}

TEST(Textures, MultiPatchCompositeClipsAndZeroFillsAndIsStable)
{
    LoadTextureArchive();
    // Emptied so that the next fetch composes the texture anew, even if another test has already
    // had it built.
    texturecache[T_MULTI] = nullptr;
    const uint8_t *first = R_TextureColumn(T_MULTI, 0);
    // PA at (-4, -2): texture column 0 is patch column 4, row 0 its row 2.
    EXPECT_EQ(first[0], 10 + 4 + 3 * 2);
    // Row 5 is the patch's row 7, its last one; two of its 8 rows were cut off at the top.
    EXPECT_EQ(first[5], 10 + 4 + 3 * 7);
    EXPECT_EQ(first[6], 0) << "below the clipped patch no pixel: zero";
    // Column 8 lies between the two patches: all zero.
    const uint8_t *gap = R_TextureColumn(T_MULTI, 8);
    for (int y = 0; y < 8; y++) {
        EXPECT_EQ(gap[y], 0);
    }
    // PB at (12, 4): column 13 is its column 1 from row 4, clipped at 8 rows.
    const uint8_t *right = R_TextureColumn(T_MULTI, 13);
    // Row 3 lies just above the second patch, whose row 0 falls on texture row 4. Row 7 therefore
    // shows patch row 3, and the other 12 of its 16 rows fall below the texture.
    EXPECT_EQ(right[3], 0);
    EXPECT_EQ(right[4], 100 + 1);
    EXPECT_EQ(right[7], 100 + 1 + 3 * 3);
    // Address equality again: fetching columns 8 and 13 in between must not have rebuilt or moved
    // the composite, or a pointer held by a caller would go stale.
    EXPECT_EQ(R_TextureColumn(T_MULTI, 0), first) << "the same column on a later fetch";
    EXPECT_EQ(first[0], 10 + 4 + 3 * 2);
}

TEST(Textures, OnePatchTextureWiderThanItsPatchIsComposed)
{
    LoadTextureArchive();
    // The patch has 8 column offsets; columns 8..15 come from no patch.
    const uint8_t *in = R_TextureColumn(T_NARROWPATCH, 3);
    EXPECT_EQ(in[1], 10 + 3 + 3);
    // The texture has one patch but cannot be read straight from it: column 12 would look for an
    // offset past the patch's table of 8.
    const uint8_t *out = R_TextureColumn(T_NARROWPATCH, 12);
    for (int y = 0; y < 8; y++) {
        EXPECT_EQ(out[y], 0);
    }
    // A plain one-patch texture points into the copy of its patch.
    EXPECT_EQ(R_TextureColumn(T_TALL, 2)[15], 100 + 2 + 3 * 15);
}

TEST(Textures, NamesFallBackWithTheirWarnings)
{
    LoadTextureArchive();
    T_SetupConsole();
    T_Capture out(T_DEBUGLOG);
    EXPECT_EQ(R_LookupTextureNum("-"), 0);
    EXPECT_EQ(R_LookupTextureNum("-ANYTHING"), 0) << "only the first character counts";
    EXPECT_EQ(out.Log(), "");
    // The fallback is a usable texture number, here 1, and it comes with a warning. The check
    // function further down gives -1 for the same name and leaves the choice to its caller.
    EXPECT_EQ(R_LookupTextureNum("NOSUCHTX"), T_REDWALL);
    EXPECT_EQ(out.Log(),
              "WARNING: R_TextureNumForName: NOSUCHTX not found.\nDefaulting to REDWALL.\n");
    EXPECT_EQ(R_CheckTextureNumForName("NOSUCHTX"), -1);
}

TEST(Textures, FixtureSidedefWithAnUnknownTextureWarns)
{
    LoadTextureArchive();
    T_SetupConsole();
    mapsource_t m = T_FixtureSource();
    for (mapside_t &s : m.sides)
        s.middle = s.middle == "-" ? "-" : "NOSUCHTX";
    std::vector<wadlump_t> lumps = T_BuildLumps(m);
    T_Capture out(T_DEBUGLOG);
    T_LoadLumps(lumps);
    EXPECT_NE(out.Log().find("WARNING: R_TextureNumForName: NOSUCHTX not found.\n"
                             "Defaulting to REDWALL."),
              std::string::npos);
    // On its own this loop would also pass if every middle texture were 0. The warning looked for
    // before it shows that an unknown name was really met.
    for (int i = 0; i < num_sidedefs; i++) {
        if (map_sidedefs[i].midtexture) {
            EXPECT_EQ(map_sidedefs[i].midtexture, T_REDWALL);
        }
    }
}

// A TEXTURE1 whose bytes are cut or altered by `mutate`, loaded over the
// fixture: every check stops the program with its message, and nothing is
// read outside the lump (the sanitizers would end the child otherwise).
TEST(TexturesDeath, CorruptedTexture1IsRefusedWithoutReadingOutside)
{
    // In this style the child starts the test program afresh and runs up to the statement, so it
    // cannot rely on what earlier tests loaded. That is why each statement calls
    // LoadTextureArchive itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The offsets below fit a lump with one texture of one patch: the count at 0, the entry's
    // offset at 4 and the entry at 8, which ends the lump at byte 40. Inside the entry the width
    // is at 12, the patch count at 20 and the first patch at 22, with its PNAMES index 4 bytes
    // further on. The width 0xFFF0 is -16 when read as a signed 16-bit number, and 300 patches
    // would need 3000 bytes.
    struct {
        const char *what;
        void (*mutate)(std::vector<uint8_t> &);
        const char *message;
    } cases[] = {
        {"count beyond the offsets", [](std::vector<uint8_t> &t) { WRITE_LE32(t.data(), 1000); },
         "bad texture directory"},
        {"offset past the end",
         [](std::vector<uint8_t> &t) { WRITE_LE32(t.data() + 4, uint32_t(t.size() + 1)); },
         "bad texture directory"},
        {"entry cut short", [](std::vector<uint8_t> &t) { t.resize(8 + 32 - 5); },
         "bad texture directory"},
        {"negative width", [](std::vector<uint8_t> &t) { WRITE_LE16(t.data() + 8 + 12, 0xFFF0); },
         "bad texture directory"},
        {"patch count past the end",
         [](std::vector<uint8_t> &t) { WRITE_LE16(t.data() + 8 + 20, 300); },
         "bad texture directory"},
        {"PNAMES index out of range",
         [](std::vector<uint8_t> &t) { WRITE_LE16(t.data() + 8 + 22 + 4, 77); },
         "Missing patch in texture GOOD"},
    };
    for (auto &c : cases) {
        // The added archive holds only TEXTURE1, so PNAMES still comes from the shared one and its
        // three names make index 77 too high. If R_LoadTextures returned, the child would exit
        // with 0 and the case would fail.
        EXPECT_EXIT(
            {
                LoadTextureArchive();
                std::vector<uint8_t> t = Texture1({{"GOOD", 8, 8, {{0, 0, 0}}}});
                c.mutate(t);
                wadwriter_t wad = WW_Begin("PWAD");
                WW_AddLump(wad, "TEXTURE1", t);
                W_OpenArchive(WriteArchive("bad.wad", wad).c_str());
                R_LoadTextures();
                std::exit(0);
            },
            testing::ExitedWithCode(255), std::string("Error: R_LoadTextures: ") + c.message)
            << c.what;
    }
}

TEST(Flats, OddSizesArePaddedIntoSixtyFourSquare)
{
    LoadTextureArchive();
    int side = 0;
    // 3000 bytes make no square, so the texels come back as 64x64 = 4096 bytes, the last 1096 of
    // them zero.
    const uint8_t *t = R_FlatTexels(W_GetNumForName("FLAT3000"), &side);
    EXPECT_EQ(side, 64);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[2999], 9);
    EXPECT_EQ(t[3000], 0) << "past the lump: zeros";
    EXPECT_EQ(t[4095], 0);
    // Spans over every row read the whole 64x64 without leaving the copy.
    std::vector<uint8_t> frame(64 * 64);
    for (int y = 0; y < 64; y++)
        ylookup1[y] = frame.data() + 64 * y;
    for (int x = 0; x < 64; x++)
        columnofs[x] = x;
    ylookup = ylookup1;
    // With a light map that changes nothing the frame shows the flat's own bytes.
    std::vector<uint8_t> identity(256);
    for (int i = 0; i < 256; i++)
        identity[size_t(i)] = uint8_t(i);
    ds_source = t;
    ds_colormap = identity.data();
    // The three values describe one size and must agree: 64 is 1 << 6, and the mask 63 * 64 = 4032
    // keeps the row part of a texel index.
    ds_flatwidth = 64;
    ds_flatbits = 6;
    ds_flatmask = 63 * 64;
    // Screen row y reads flat row y at one texel a pixel, so the frame ends up as a copy of the
    // flat and can be compared byte by byte.
    for (int y = 0; y < 64; y++) {
        ds_y = y;
        ds_x1 = 0;
        ds_x2 = 63;
        ds_xfrac = 0;
        ds_yfrac = y << FRACBITS;
        ds_xstep = FRACUNIT;
        ds_ystep = 0;
        R_Span8();
    }
    EXPECT_EQ(frame[46 * 64 + 55], 9) << "byte 2999 sits at row 46, column 55";
    // Row 47 starts at byte 3008, already past the 3000 bytes of the lump.
    EXPECT_EQ(frame[47 * 64], 0);
    // Flat sizes of a real geometry are used as they are.
    EXPECT_NE(R_FlatTexels(W_GetNumForName("FLAT32"), &side), nullptr);
    EXPECT_EQ(side, 32);
}

TEST(Flats, UnknownFlatWarnsUnlessItIsTheSkyMarker)
{
    LoadTextureArchive();
    T_SetupConsole();
    T_Capture out(T_DEBUGLOG);
    R_GetFlatNumForName("F_SKY1");
    EXPECT_EQ(out.Log(), "");
    // The sky marker is matched in its exact case, unlike texture names, so the lower-case
    // spelling is reported like any unknown flat.
    R_GetFlatNumForName("f_sky1");
    EXPECT_EQ(out.Log(), "R_GetFlatNumForName: Could not find flat f_sky1\n");
}

TEST(Colormaps, LumpSlotsComeOnlyFromInsideTheRanges)
{
    LoadTextureArchive();
    // Needed for the slot numbers below: without the reset, slots taken by other tests would come
    // first.
    R_ResetColormapSlots();
    int slot = R_ColormapNumForName("CMGOOD");
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(R_ColormapNumForName("cmgood"), 0) << "the same lump, the same slot";
    // A lump carries no fade or mask of its own, so these are the values a lump slot starts with.
    EXPECT_EQ(extra_colormaps[0].fadeend, 33);
    EXPECT_EQ(extra_colormaps[0].maskcolor, 0xFFFF);
    ASSERT_NE(extra_colormaps[0].colormap, nullptr);
    // The last byte of the table: 34 rows of 256 are 8704 bytes.
    EXPECT_EQ(extra_colormaps[0].colormap[8703], 7);
    EXPECT_STREQ(R_ColormapNameForNum(0), "CMGOOD");
    // -1 is accepted and stands for no colormap; it is not an invalid number.
    EXPECT_STREQ(R_ColormapNameForNum(-1), "NONE");
}

TEST(ColormapsDeath, LumpOutsideTheRangesOrOfTheWrongSizeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoadTextureArchive();
            R_ColormapNumForName("CMOUTSID");
        },
        testing::ExitedWithCode(255),
        "Error: R_ColormapNumForName: Cannot find colormap lump CMOUTSID");
    // C_END itself lies just past the range.
    EXPECT_EXIT(
        {
            LoadTextureArchive();
            R_ColormapNumForName("C_END");
        },
        testing::ExitedWithCode(255), "Cannot find colormap lump C_END");
    // CMSHORT lies inside the range and so passes the lookup; its 100 bytes are what stops the
    // program.
    EXPECT_EXIT(
        {
            LoadTextureArchive();
            R_ColormapNumForName("CMSHORT");
        },
        testing::ExitedWithCode(255), "is not 8704 bytes");
}

TEST(Colormaps, CreatedCodesParseAndShareSlots)
{
    LoadTextureArchive();
    R_ResetColormapSlots();
    // The second code reads as one fog digit, two digits of fade start and two of fade end: 1, 00,
    // 33.
    int a = R_CreateColormap("#10033", "#10033", "");
    EXPECT_EQ(extra_colormaps[a].fog, 1);
    EXPECT_EQ(extra_colormaps[a].fadestart, 0);
    EXPECT_EQ(extra_colormaps[a].fadeend, 33);
    // Here the code gives start 50 and end 40. Both are out of range, and each is replaced on its
    // own.
    int b = R_CreateColormap("#ff0000a", "#15040", "");
    EXPECT_EQ(extra_colormaps[b].fadestart, 0) << "start above 32 becomes 0";
    EXPECT_EQ(extra_colormaps[b].fadeend, 33) << "end above 33 becomes 33";
    // Full red in 5-6-5 bits: the top five bits of ff, shifted up by 11.
    EXPECT_EQ(extra_colormaps[b].maskcolor, 0xF800);
    EXPECT_EQ(R_CreateColormap("#ff0000a", "#15040", ""), b) << "same codes, same slot";
    // Colour, start and end are the same as in slot b, so only the fog digit can keep the two
    // apart.
    EXPECT_NE(R_CreateColormap("#ff0000a", "#05040", ""), b) << "another fog digit";
    EXPECT_STREQ(R_ColormapNameForNum(b), "INLEVEL");
}

TEST(Colormaps, TablesAreBuiltForCreatedSlotsOnlyAndSurviveForLumps)
{
    LoadTextureArchive();
    int saved = render_system;
    render_system = 1;
    R_ResetColormapSlots();
    int lump = R_ColormapNumForName("CMGOOD");
    // Kept to show later that building the level's tables neither replaces nor rewrites the one
    // read from the lump.
    uint8_t *table = extra_colormaps[lump].colormap;
    // No tint: row 0 of the grey palette is the palette itself, fading to
    // black (index 0) by row 33.
    int made = R_CreateColormap("#000000a", "", "");
    // A fade over no distance is one row, not a division by zero.
    int flat = R_CreateColormap("#000000a", "#01010", "");
    // The tables of created slots are looked at only after this call, which builds them.
    R_BuildLevelColormaps();
    EXPECT_EQ(extra_colormaps[lump].colormap, table) << "the lump slot keeps its table";
    EXPECT_EQ(table[100], 7);
    const uint8_t *m = extra_colormaps[made].colormap;
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(m[i], i) << "row 0 is the palette";
    }
    EXPECT_EQ(m[33 * 256 + 200], 0) << "row 33 is black";
    // On a grey ramp a lower index is a darker colour, so row 16 must lie strictly between black
    // and the 200 it started from. No exact value is asked for.
    EXPECT_GT(m[16 * 256 + 200], 0);
    EXPECT_LT(m[16 * 256 + 200], 200);
    const uint8_t *f = extra_colormaps[flat].colormap;
    ASSERT_NE(f, nullptr);
    // Start and end are both 10: row 10 still shows the colour unchanged and row 12 is already
    // black.
    EXPECT_EQ(f[10 * 256 + 200], 200) << "until the fade starts";
    EXPECT_EQ(f[12 * 256 + 200], 0) << "then at once";
    render_system = saved;
}

TEST(ColormapsDeath, ThirtyOneCreatedColormapsAreTooMany)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoadTextureArchive();
            R_ResetColormapSlots();
            // Fade starts 0..30 make 31 distinct colormaps.
            char code[16];
            for (int i = 0; i < 31; i++) {
                // Two digits keep the fields in place: 7 gives "#00733". The starts stay below the
                // limit of 32; a start above it would become 0 and share the slot of the first
                // code.
                std::snprintf(code, sizeof code, "#0%02d33", i);
                R_CreateColormap("", code, "");
            }
            std::exit(0);
        },
        testing::ExitedWithCode(255), "Error: R_CreateColormap: Too many colormaps!");
    // The slots are numbered 0 to 29, so 30 is the first number past them.
    EXPECT_EXIT(
        {
            LoadTextureArchive();
            R_ColormapNameForNum(30);
        },
        testing::ExitedWithCode(255), "R_ColormapNameForNum: num is invalid!");
}

TEST(Textures, ReloadClampsNumbersOfLiveSidedefsToTheNewTable)
{
    LoadTextureArchive();
    // The other texture numbers start at 0, which is valid in any table.
    sidedef_t sides[2] = {};
    sides[0].toptexture = T_MULTI;
    sides[0].midtexture = 500; // of a table that had more textures
    sides[1].bottomtexture = -3;
    sidedef_t *saved = map_sidedefs;
    int32_t saved_count = num_sidedefs;
    map_sidedefs = sides;
    num_sidedefs = 2;
    // The reload reads the same six textures, so 4 is kept, while 500 and -3 lie outside 0..5 and
    // become 0.
    R_LoadTextures();
    // Put back before the function ends, because sides is a local array that the globals must not
    // outlive.
    map_sidedefs = saved;
    num_sidedefs = saved_count;
    EXPECT_EQ(sides[0].toptexture, T_MULTI);
    EXPECT_EQ(sides[0].midtexture, 0);
    EXPECT_EQ(sides[1].bottomtexture, 0);
}

} // namespace

#include "core/m_flags.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "render/r_things.h"

namespace
{

// The precache takes every rotation picture of the sprites the level's
// objects show, and no other sprite's; verbose mode sums their sizes.
TEST(Precache, SpritesOfTheLevelsObjectsAreCountedEveryRotation)
{
    // The texture archive goes first, since it holds the FLAT3000 lump used as a picture below.
    LoadTextureArchive();
    T_SetupConsole();
    T_LoadLumps(T_FixtureLumps());
    // Any lump of known size will do as a picture here, because the test looks only at the sum of
    // the sizes.
    const int lump = W_FindLumpByName("FLAT3000");
    ASSERT_GE(lump, 0);
    ASSERT_NE(sprites, nullptr);
    constexpr int SHOWN = NUMSPRITES - 1, UNSEEN = NUMSPRITES - 2;
    // Copies of the two entries, needed because the new ones point to frames, which is gone when
    // the test returns.
    const sprite_t kept_shown = sprites[SHOWN], kept_unseen = sprites[UNSEEN];
    spriterotations_t frames[2] = {};
    // The same lump fills every rotation, so the sum grows only if each rotation is counted even
    // when its picture repeats.
    for (spriterotations_t &f : frames)
        for (int32_t &l : f.lump)
            l = lump;
    frames[1].lump[7] = -1; // a rotation without a picture
    sprites[SHOWN] = {2, frames};
    sprites[UNSEEN] = {2, frames};
    // Removes the objects the fixture map placed, whose sprites would add to the sum.
    P_ClearThinkerList();
    mobj_t *mo = P_NewObject(64 << 16, 64 << 16, 0, MT_PLAYER);
    // Set by hand after the object is made, so that it shows the replaced entry and not the sprite
    // of its type.
    mo->sprite = SHOWN;
    const int render_kept = render_system, dev_kept = devmode;
    render_system = RENDER_SOFTWARE;
    devmode = 1;
    demo_playback = false;
    std::string log;
    {
        // The capture ends with this block, before the check below prints anything.
        T_Capture out(T_DEBUGLOG);
        R_PreloadLevelGraphics();
        log = out.Log();
    }
    // 15 pictures of 3000 bytes: 45000 / 1024 = 43 k.
    EXPECT_NE(log.find("spritememory:  43 k\n"), std::string::npos) << log;
    render_system = render_kept;
    devmode = dev_kept;
    sprites[SHOWN] = kept_shown;
    sprites[UNSEEN] = kept_unseen;
    // The object was given a sprite number for this test only, so it goes together with the
    // replaced entries.
    P_ClearThinkerList();
}

} // namespace
