// Text measuring and drawing in the three fonts, and the gamma rows.
#include "core/con_console.h"
#include "core/m_flags.h"
#include "platform/i_video.h"
#include "render/v_text.h"
#include "render/v_video.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace
{

// A glyph of the given width and height whose only pixel, at its top-left
// corner, is `mark`.
std::vector<uint8_t> Glyph(int width, int height, uint8_t mark)
{
    std::vector<uint8_t> out(8 + 4 * size_t(width));
    out[0] = uint8_t(width);
    out[2] = uint8_t(height);
    for (int c = 0; c < width; c++) {
        uint32_t at = uint32_t(out.size());
        std::memcpy(&out[8 + 4 * c], &at, 4); // the test runs little-endian
        if (c == 0) {
            const uint8_t post[] = {0, 1, 0, mark, 0};
            out.insert(out.end(), post, post + 5);
        }
        out.push_back(255);
    }
    return out;
}

struct Fonts {
    std::map<int, std::vector<uint8_t>> store;
    std::vector<uint8_t> screen;

    Fonts(int width = 320, int height = 200)
    {
        render_system = 1;
        vidstate.width = width;
        vidstate.height = height;
        vidstate.bpp = 1;
        vidstate.dupx = width / 320 ? width / 320 : 1;
        vidstate.dupy = height / 200 ? height / 200 : 1;
        vidstate.fdupx = float(vidstate.dupx);
        vidstate.fdupy = float(vidstate.dupy);
        screen.assign(size_t(width) * size_t(height), 0);
        screen_buffers[0] = screen.data();
        std::memset(hud_font, 0, sizeof hud_font);
        std::memset(title_font, 0, sizeof title_font);
        std::memset(credit_font, 0, sizeof credit_font);
    }
    ~Fonts()
    {
        std::memset(hud_font, 0, sizeof hud_font);
        std::memset(title_font, 0, sizeof title_font);
        std::memset(credit_font, 0, sizeof credit_font);
        screen_buffers[0] = nullptr;
    }
    patch_t *Make(int key, int width, int height, uint8_t mark)
    {
        store[key] = Glyph(width, height, mark);
        return reinterpret_cast<patch_t *>(store[key].data());
    }
    void Hud(int c, int width, uint8_t mark = 1) { hud_font[c - 33] = Make(c, width, 8, mark); }
    void Title(int c, int width, int height = 16, uint8_t mark = 1)
    {
        title_font[c - 39] = Make(1000 + c, width, height, mark);
    }
    void Credit(int c, int width, uint8_t mark = 1)
    {
        credit_font[c - 39] = Make(2000 + c, width, 14, mark);
    }
    uint8_t At(int x, int y) const { return screen[size_t(y) * vidstate.width + size_t(x)]; }
    int Marked() const
    {
        int n = 0;
        for (uint8_t b : screen)
            n += b != 0;
        return n;
    }
};

TEST(Text, HudWidthFoldsCaseAndCountsMissingGlyphsAsFour)
{
    Fonts f;
    f.Hud('A', 3);
    f.Hud('B', 5);
    f.Hud('C', 6);
    f.Hud('`', 2);
    f.Hud('~', 7);
    struct {
        const char *text;
        int width;
    } cases[] = {
        {"ABC", 14}, {"abc", 14}, {"{", 4}, {"`", 2}, {"~", 7}, {" A", 7}, {"", 0},
    };
    for (auto &c : cases) {
        EXPECT_EQ(V_HudTextWidth(c.text), c.width) << c.text;
    }
}

TEST(Text, TitleAndCreditWidths)
{
    Fonts f;
    f.Title('A', 11, 16);
    f.Title('1', 5, 18);
    f.Title('\'', 4, 6);
    f.Credit('A', 9);
    // Digits count 16 in the title width even though they have glyphs.
    EXPECT_EQ(V_TitleTextWidth("A1"), 11 + 16);
    EXPECT_EQ(V_TitleTextWidth("a'"), 11 + 4);
    EXPECT_EQ(V_TitleTextHeight("A1'"), 18);
    EXPECT_EQ(V_TitleTextHeight("?"), 0);
    EXPECT_EQ(V_CreditTextWidth(" "), 8);
    EXPECT_EQ(V_CreditTextWidth("aA"), 18);
}

TEST(Text, HudTextEndsWhereAGlyphPassesTheLimit)
{
    Fonts f;
    f.Hud('A', 3, 7);
    f.Hud('B', 5, 8);
    // A at 314 ends at 317; B would end at 322, past the virtual 320.
    V_DrawHudText(314, 10, 0, "AB");
    EXPECT_EQ(f.At(314, 10), 7);
    EXPECT_EQ(f.Marked(), 1);
}

TEST(Text, HudTextNewlinesAndSmallLines)
{
    Fonts f;
    f.Hud('A', 3, 7);
    V_DrawHudText(5, 10, 0, "A\nA");
    V_DrawHudText(100, 10, VF_SMALLLINES, "A\n A");
    EXPECT_EQ(f.At(5, 10), 7);
    EXPECT_EQ(f.At(5, 22), 7);
    EXPECT_EQ(f.At(100, 10), 7);
    EXPECT_EQ(f.At(104, 18), 7); // the blank advances 4
    EXPECT_EQ(f.Marked(), 4);
}

TEST(Text, WordWrapMovesWholeWordsAndEndsOverlongOnes)
{
    Fonts f;
    f.Hud('A', 100, 7);
    // "AA" fills 0..199; the blank moves to 204; "AAAA" (400 wide) does not
    // fit, moves to the next line at 0, and its fourth glyph (300..399)
    // passes the limit and ends the text.
    V_DrawHudText(0, 0, VF_WORDWRAP, "AA AAAA A");
    EXPECT_EQ(f.At(0, 0), 7);
    EXPECT_EQ(f.At(100, 0), 7);
    EXPECT_EQ(f.At(0, 12), 7);
    EXPECT_EQ(f.At(100, 12), 7);
    EXPECT_EQ(f.At(200, 12), 7);
    EXPECT_EQ(f.Marked(), 5);
}

TEST(Text, HudTextColourRemapAndTranslucency)
{
    Fonts f;
    f.Hud('A', 3, 82);
    std::vector<uint8_t> remap2(256);
    for (int i = 0; i < 256; i++)
        remap2[i] = uint8_t(i);
    remap2[82] = 231;
    text_remaps[1] = remap2.data();
    V_DrawHudText(0, 0, VF_REMAP, "A");
    EXPECT_EQ(f.At(0, 0), 231);
    text_remaps[1] = nullptr;
}

TEST(Text, HudCharColourCodes)
{
    Fonts f;
    f.Hud('A', 3, 82);
    std::vector<uint8_t> code1(256);
    for (int i = 0; i < 256; i++)
        code1[i] = uint8_t(i);
    code1[82] = 252;
    text_remaps[0] = code1.data();
    struct {
        uint32_t word;
        int x;
        uint8_t want;
    } cases[] = {
        {'a', 0, 82},              // folded, no code
        {'A' | (1 << 8), 10, 252}, // code 1
        {'A' | (6 << 8), 20, 82},  // code 6 is no colour
        {'A' | 0x90000, 30, 82},   // real position, no scaling
    };
    for (auto &c : cases) {
        V_DrawHudChar(c.x, 0, c.word);
        EXPECT_EQ(f.At(c.x, 0), c.want) << c.word;
    }
    // A glyph that would pass the real screen's width is not drawn.
    V_DrawHudChar(318, 0, 'A' | 0x90000);
    EXPECT_EQ(f.At(318, 0), 0);
    text_remaps[0] = nullptr;
}

TEST(Text, TitleTextDrawsDigitsWithTheirOwnWidth)
{
    Fonts f;
    f.Title('A', 11, 16, 5);
    f.Title('1', 6, 16, 6);
    V_DrawTitleText(0, 0, 0, "A1a");
    EXPECT_EQ(f.At(0, 0), 5);
    EXPECT_EQ(f.At(11, 0), 6);
    EXPECT_EQ(f.At(17, 0), 5);
    EXPECT_EQ(f.Marked(), 3);
}

TEST(Text, CreditTextAdvancesSixteenForABlank)
{
    Fonts f;
    f.Credit('A', 9, 5);
    V_DrawCreditText(0, 0, 0, "A A");
    EXPECT_EQ(f.At(0, 0), 5);
    EXPECT_EQ(f.At(25, 0), 5);
    EXPECT_EQ(f.Marked(), 2);
}

TEST(Gamma, RowsHoldTheTellingEntries)
{
    struct {
        int in;
        int out[5];
    } cases[] = {
        {0, {1, 2, 4, 8, 16}},
        {1, {2, 4, 7, 12, 23}},
        {16, {17, 24, 33, 47, 66}},
        {32, {33, 42, 55, 71, 92}},
        {64, {65, 77, 91, 108, 128}},
        {128, {128, 140, 153, 166, 181}},
        {192, {192, 199, 206, 214, 221}},
        {254, {254, 254, 254, 254, 255}},
        {255, {255, 255, 255, 255, 255}},
    };
    for (auto &c : cases)
        for (int row = 0; row < 5; row++) {
            EXPECT_EQ(gamma_table[row][c.in], c.out[row]) << "row " << row << " in " << c.in;
        }
    // Row 0 lifts the dark half by one and keeps the bright half.
    EXPECT_EQ(gamma_table[0][100], 101);
    EXPECT_EQ(gamma_table[0][200], 200);
    // Every row brightens monotonically.
    for (int row = 0; row < 5; row++)
        for (int i = 1; i < 256; i++) {
            EXPECT_GE(gamma_table[row][i], gamma_table[row][i - 1]);
        }
}

} // namespace

#include "game/d_main.h"
#include "tests/render/render_fixture.h"

namespace
{

TEST(Palette, GammaRowAppliedAndPaletteNumbersOutsideTheLumpRefused)
{
    T_LoadRenderArchive();
    render_system = 1;
    cv_gamma.value = 0;
    V_ApplyPaletteLump("PLAYPAL");
    ASSERT_EQ(game_palette_count, 2);
    // Row 0 lifts 10 to 11; alpha is 255.
    EXPECT_EQ(game_palette[4 * 10], 11);
    EXPECT_EQ(game_palette[4 * 10 + 3], 255);
    // Palette 0 went to the drawers: grey 255 is white in 15 bits.
    EXPECT_EQ(v_highcolor[255], 0x7FFF);
    EXPECT_EQ(v_highcolor[0], 0);

    V_SelectPalette(1); // the inverse ramp
    EXPECT_EQ(v_highcolor[0], 0x7FFF);
    T_StartCapture(T_STDERR);
    V_SelectPalette(2);
    V_SelectPalette(-1);
    std::string out = T_StopCapture();
    EXPECT_NE(out.find("palette 2 is not in the palette lump"), std::string::npos) << out;
    EXPECT_NE(out.find("palette -1 is not in the palette lump"), std::string::npos) << out;
    EXPECT_EQ(v_highcolor[0], 0x7FFF); // unchanged

    // Gamma 4 turns black into (16, 16, 16).
    cv_gamma.value = 4;
    V_BuildGammaPalette("PLAYPAL");
    EXPECT_EQ(game_palette[0], 16);
    EXPECT_EQ(game_palette[1], 16);
    EXPECT_EQ(game_palette[2], 16);
    cv_gamma.value = 0;
}

} // namespace

#include "render/opengl/hwr_texture.h"

namespace
{

TEST(Text, OpenGlModeMeasuresTheHardwareRecord)
{
    // In OpenGL mode the loader hands out hardware records, whose size
    // fields are native; the text routines read those.
    hwrpatch_t record{};
    record.width = 9;
    record.height = 13;
    std::memset(hud_font, 0, sizeof hud_font);
    std::memset(title_font, 0, sizeof title_font);
    hud_font['A' - 33] = reinterpret_cast<patch_t *>(&record);
    title_font['A' - 39] = reinterpret_cast<patch_t *>(&record);
    render_system = 4;
    EXPECT_EQ(V_HudTextWidth("aA"), 18);
    EXPECT_EQ(V_TitleTextHeight("A"), 13);
    render_system = 1;
    std::memset(hud_font, 0, sizeof hud_font);
    std::memset(title_font, 0, sizeof title_font);
}

} // namespace
