// The generated palettes, colour tables, fonts and pictures of "velk.wad".
#include "render/v_video.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// Parses the generated main archive into a static map once, then checks its palettes, colour
// tables and pictures against the palette indices that drawing relies on. Lump hands the tests
// references into that map and records a failure for a missing name. The picture tests run
// V_CheckPatch on a lump before PicturePixels flattens its posts, because that walk does no bounds
// checks of its own. Index 247, the transparent one, must stay out of the pixels and, apart from
// COLORMAP's identity row, out of the tables.
uint32_t LE32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int LES16(const uint8_t *p)
{
    // The cast to int16_t restores the sign, so bytes FF FF give -1 and not 65535.
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

// The lumps of the generated main archive by name.
const std::map<std::string, std::vector<uint8_t>> &MainLumps()
{
    static std::map<std::string, std::vector<uint8_t>> lumps;
    // An empty map means "not loaded yet", so a failed read is tried again on the next call.
    if (!lumps.empty())
        return lumps;
    std::string bytes = T_ReadFile(std::string(VELK_DATA_DIR) + "/velk.wad");
    const uint8_t *w = reinterpret_cast<const uint8_t *>(bytes.data());
    if (bytes.size() < 12)
        return lumps;
    uint32_t count = LE32(w + 4), dir = LE32(w + 8);
    // A directory entry is 16 bytes: position, size, then an eight-byte name. The loop stops at
    // the first entry that would run past the file.
    for (uint32_t i = 0; i < count && dir + 16 * (i + 1) <= bytes.size(); i++) {
        const uint8_t *e = w + dir + 16 * i;
        // The ninth byte stays zero, so a name that fills all eight bytes still ends properly.
        char name[9] = {};
        std::memcpy(name, e + 8, 8);
        uint32_t pos = LE32(e), size = LE32(e + 4);
        // A lump whose data passes the end of the file is left out, so Lump reports it as missing.
        // When a name occurs twice, the later entry replaces the earlier one.
        if (pos + size <= bytes.size())
            lumps[name] = std::vector<uint8_t>(w + pos, w + pos + size);
    }
    return lumps;
}

const std::vector<uint8_t> &Lump(const std::string &name)
{
    // Static, so the reference returned for a missing lump stays valid after the call.
    static const std::vector<uint8_t> none;
    auto it = MainLumps().find(name);
    EXPECT_NE(it, MainLumps().end()) << name;
    return it == MainLumps().end() ? none : it->second;
}

// Every opaque pixel of a picture lump.
std::vector<uint8_t> PicturePixels(const std::vector<uint8_t> &lump)
{
    std::vector<uint8_t> out;
    int width = LES16(lump.data());
    for (int c = 0; c < width; c++) {
        // The column offsets start after the 8-byte header, four bytes each: column 2's is at byte
        // 16.
        size_t pos = LE32(lump.data() + 8 + 4 * c);
        while (lump[pos] != 255) {
            int length = lump[pos + 1];
            out.insert(out.end(), lump.begin() + long(pos) + 3,
                       lump.begin() + long(pos) + 3 + length);
            // A post is top, length and a pad byte, then the pixels and another pad byte. One of 5
            // pixels therefore takes 9 bytes.
            pos += length + 4;
        }
    }
    return out;
}

TEST(BaseDataPalettes, SizesOfThePaletteLumpsAndTables)
{
    EXPECT_EQ(Lump("PLAYPAL").size(), 14u * 768);
    EXPECT_GE(Lump("FLASHPAL").size(), 13u * 768);
    EXPECT_EQ(Lump("FLASHPAL").size() % 768, 0u);
    EXPECT_EQ(Lump("COLORMAP").size(), 34u * 256);
    for (const char *t : {"TRANSMED", "TRANSMOR", "TRANSHI", "TRANSFIR", "TRANSFX1"}) {
        EXPECT_EQ(Lump(t).size(), 65536u) << t;
    }
}

TEST(BaseDataPalettes, FixedIndices)
{
    const std::vector<uint8_t> &pal = Lump("PLAYPAL");
    // Stops the test here if the lump is missing, since Lump would then have returned an empty
    // vector that the lines below index.
    ASSERT_GE(pal.size(), 768u);
    // Bytes are promoted to int before adding, so the brightness runs from 0 to 765 without
    // wrapping.
    auto sum = [&](int i) { return pal[3 * i] + pal[3 * i + 1] + pal[3 * i + 2]; };
    EXPECT_EQ(sum(0), 0);        // black
    EXPECT_GT(sum(2), 500);      // bright menu text
    EXPECT_LT(sum(4), 100);      // dark fill
    EXPECT_GT(sum(82), sum(90)); // font light over shade
    // Each ramp runs from brightest to darkest.
    for (int ramp = 16; ramp < 240; ramp += 16)
        for (int k = 1; k < 16; k++) {
            EXPECT_LE(sum(ramp + k), sum(ramp + k - 1)) << ramp + k;
        }
    // No other colour equals the transparent index's.
    for (int i = 0; i < 256; i++) {
        if (i == 247)
            continue;
        EXPECT_FALSE(pal[3 * i] == pal[3 * 247] && pal[3 * i + 1] == pal[3 * 247 + 1] &&
                     pal[3 * i + 2] == pal[3 * 247 + 2])
            << i;
    }
    // FLASHPAL: palettes 0..9 are PLAYPAL's palette 0; 10..12 differ and brighten.
    const std::vector<uint8_t> &flash = Lump("FLASHPAL");
    ASSERT_GE(flash.size(), 13u * 768);
    for (int p = 0; p < 10; p++) {
        EXPECT_TRUE(std::equal(pal.begin(), pal.begin() + 768, flash.begin() + 768 * p)) << p;
    }
    // Total brightness of one whole palette. The strict order below also proves that palettes 10
    // to 12 differ from one another.
    auto flashsum = [&](int p) {
        long s = 0;
        for (int i = 0; i < 768; i++)
            s += flash[768 * p + i];
        return s;
    };
    EXPECT_LT(flashsum(9), flashsum(10));
    EXPECT_LT(flashsum(10), flashsum(11));
    EXPECT_LT(flashsum(11), flashsum(12));
}

TEST(BaseDataPalettes, TablesNeverYieldTheTransparentIndex)
{
    const std::vector<uint8_t> &cmap = Lump("COLORMAP");
    ASSERT_EQ(cmap.size(), 34u * 256);
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(cmap[i], i); // row 0 is the identity
    // Starts at row 1, because the identity row rightly maps 247 to itself.
    for (size_t i = 256; i < cmap.size(); i++) {
        EXPECT_NE(cmap[i], 247) << "row " << i / 256;
    }
    // The darkest light row is nearly black.
    const std::vector<uint8_t> &pal = Lump("PLAYPAL");
    for (int i = 0; i < 256; i++) {
        // Row 31 begins at entry 7936. Its entries are palette indices, so they go through PLAYPAL
        // before their brightness can be judged.
        int c = cmap[31 * 256 + i];
        EXPECT_LT(pal[3 * c] + pal[3 * c + 1] + pal[3 * c + 2], 60) << i;
    }
    for (const char *t : {"TRANSMED", "TRANSMOR", "TRANSHI", "TRANSFIR", "TRANSFX1"}) {
        const std::vector<uint8_t> &tab = Lump(t);
        size_t found = 0;
        for (uint8_t b : tab)
            found += b == 247;
        EXPECT_EQ(found, 0u) << t;
    }
    // Half and half of white (80) over black (0) is a middle grey.
    const std::vector<uint8_t> &med = Lump("TRANSMED");
    // The row is one colour and the column the other: entry 80 * 256 + 0 = 20480. Half of full
    // white sums to about 382 over three channels, and the bounds leave room for the nearest
    // palette match.
    int mid = med[80 * 256 + 0];
    int s = pal[3 * mid] + pal[3 * mid + 1] + pal[3 * mid + 2];
    EXPECT_GT(s, 300);
    EXPECT_LT(s, 460);
}

TEST(BaseDataPictures, FontsAreWellFormedAndUseTheFontIndices)
{
    char name[16];
    std::vector<int> hud;
    for (int c = 33; c <= 96; c++)
        hud.push_back(c);
    hud.push_back(126);
    for (int c : hud) {
        // The precision pads the number to three digits, so 33 gives "STCFN033", exactly eight
        // characters.
        std::snprintf(name, sizeof name, "STCFN%.3d", c);
        const std::vector<uint8_t> &lump = Lump(name);
        ASSERT_TRUE(V_CheckPatch(lump.data(), lump.size())) << name;
        EXPECT_LE(LES16(lump.data()), 8) << name;
        std::vector<uint8_t> px = PicturePixels(lump);
        EXPECT_FALSE(px.empty()) << name;
        for (uint8_t p : px) {
            EXPECT_TRUE(p == 82 || p == 90) << name << " pixel " << int(p);
        }
    }
    for (const char *font : {"LTFNT", "CRFNT"})
        for (int c = 39; c <= 90; c++) {
            // Keeps the apostrophe, the digits and A to Z, 37 glyphs for each font.
            if (!(c == 39 || (c >= 48 && c <= 57) || c >= 65))
                continue;
            std::snprintf(name, sizeof name, "%s%.3d", font, c);
            const std::vector<uint8_t> &lump = Lump(name);
            ASSERT_TRUE(V_CheckPatch(lump.data(), lump.size())) << name;
            for (uint8_t p : PicturePixels(lump)) {
                EXPECT_NE(p, 247) << name;
            }
        }
    // The height is the second 16-bit field of the header, two bytes in.
    EXPECT_EQ(LES16(Lump("LTFNT065").data() + 2), 16);
}

TEST(BaseDataPictures, ConsoleBorderAndPausePictures)
{
    struct {
        const char *name;
        int width, height; // 0: any
    } cases[] = {
        {"CONSBACK", 320, 200}, {"BRDR_MM", 8, 8}, {"M_PAUSE", 0, 0}, {"BRDR_T", 8, 8},
        {"BRDR_B", 8, 8},       {"BRDR_L", 8, 8},  {"BRDR_R", 8, 8},  {"BRDR_TL", 8, 8},
        {"BRDR_TR", 8, 8},      {"BRDR_BL", 8, 8}, {"BRDR_BR", 8, 8},
    };
    for (auto &c : cases) {
        const std::vector<uint8_t> &lump = Lump(c.name);
        ASSERT_TRUE(V_CheckPatch(lump.data(), lump.size())) << c.name;
        // A zero width skips both size checks, as for M_PAUSE, which still has its pixels checked.
        if (c.width) {
            EXPECT_EQ(LES16(lump.data()), c.width) << c.name;
            EXPECT_EQ(LES16(lump.data() + 2), c.height) << c.name;
        }
        for (uint8_t p : PicturePixels(lump)) {
            EXPECT_NE(p, 247) << c.name;
        }
    }
    // The console background covers its whole picture.
    EXPECT_EQ(PicturePixels(Lump("CONSBACK")).size(), 320u * 200);
}

} // namespace
