// The console on a 320x200 software screen: each glyph of the test font is
// one pixel holding its character's code, so the drawn text can be read
// back from the screen.
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/hu_stuff.h"
#include "game/g_game.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "render/con_draw.h"
#include "render/v_video.h"
#include "tests/core/con_test_support.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<std::vector<uint8_t>> glyphs;
std::vector<uint8_t> screen;
std::vector<uint8_t> tint;
uint8_t *saved_tint, *saved_remap;

void SetUpScreen()
{
    screen.assign(320 * 200, 0);
    T_SetupConsoleOnScreen(screen.data());
    glyphs.clear();
    glyphs.reserve(HU_FONTSIZE);
    for (int c = 33; c <= 126; c++) {
        // 8 wide, one pixel at the top-left corner.
        std::vector<uint8_t> g(8 + 32);
        g[0] = 8;
        g[2] = 8;
        for (int col = 0; col < 8; col++) {
            uint32_t at = uint32_t(g.size());
            std::memcpy(&g[8 + 4 * col], &at, 4);
            if (col == 0) {
                const uint8_t post[] = {0, 1, 0, uint8_t(c), 0};
                g.insert(g.end(), post, post + 5);
            }
            g.push_back(255);
        }
        glyphs.push_back(g);
        hud_font[c - 33] = reinterpret_cast<patch_t *>(glyphs.back().data());
    }
    // The Green tint (kind 3) turns every colour into 1.
    tint.assign(256, 1);
    saved_tint = console_tints[3];
    saved_remap = text_remaps[1];
    console_tints[3] = tint.data();
    graphics_started = true;
    con_ready = true;
    con_startup_refresh = false;
}

void TearDownScreen()
{
    std::memset(hud_font, 0, sizeof hud_font);
    screen_buffers[0] = nullptr;
    graphics_started = false;
    console_tints[3] = saved_tint;
    text_remaps[1] = saved_remap;
}

// The characters found on one pixel row, read 8 columns apart from x.
std::string Row(int x, int y, int count)
{
    std::string s;
    for (int i = 0; i < count; i++) {
        // A cell's glyph pixel is at its left edge, or 2 further for the 'I'.
        char c = ' ';
        for (int dx = 0; dx <= 2; dx += 2) {
            uint8_t v = screen[size_t(y) * 320 + size_t(x + 8 * i + dx)];
            if (v >= 33 && v <= 126) {
                c = char(v);
                break;
            }
        }
        s += c;
    }
    return s;
}

TEST(ConsoleDraw, PanelShowsTextInputLineAndCursor)
{
    SetUpScreen();
    T_Run("con_backpic translucent");
    T_Run("con_backcolor Green");
    CON_AddText("hello world\n");
    std::strcpy(con_input_history[con_input_index], ">echo hi");
    con_cur_height = con_target_lines = 100;
    con_scroll = 0;
    con_blink = 0;
    CON_Render();
    // The tint covers the panel's rows, not below it.
    EXPECT_EQ(screen[0], 1);
    EXPECT_EQ(screen[99 * 320 + 319], 1);
    EXPECT_EQ(screen[100 * 320], 0);
    // The newest line sits on the lowest text row, 28 pixels above the
    // bottom (the empty current line is skipped); characters from x 8.
    EXPECT_EQ(Row(8, 72, 11), "HELLO WORLD");
    // The input line 12 pixels above the bottom, the cursor after it.
    EXPECT_EQ(Row(8, 88, 9), ">ECHO HI_");
    // The 'I' stood 2 pixels to the right; its offset is back to 0.
    EXPECT_EQ(screen[88 * 320 + 8 + 8 * 7 + 2], 'I');
    EXPECT_EQ(V_PatchLeftOffset(hud_font['I' - 33]), 0);

    // The cursor blinks off in the second half of the cycle, and the input
    // line waits while the console is still sliding.
    screen.assign(320 * 200, 0);
    con_blink = 5;
    CON_Render();
    EXPECT_EQ(Row(8, 88, 9), ">ECHO HI ");
    screen.assign(320 * 200, 0);
    con_target_lines = 150;
    CON_Render();
    EXPECT_EQ(Row(8, 88, 9), "         ");
    TearDownScreen();
}

TEST(ConsoleDraw, ColourCodesReachTheRemapsAndHoldIntoLaterLines)
{
    SetUpScreen();
    std::vector<uint8_t> code2(256);
    for (int i = 0; i < 256; i++)
        code2[i] = uint8_t(i);
    code2['B'] = 'Z'; // what colour code 2 makes of the glyph pixel 'B'
    text_remaps[1] = code2.data();
    CON_AddText("a\x82"
                "b\n");
    CON_AddText("\x80"
                "c\n");
    // A word longer than a line wraps; its continuation keeps the colour.
    CON_AddText(("\x82" + std::string(45, 'b') + "\n").c_str());
    con_cur_height = con_target_lines = 100;
    CON_Render();
    EXPECT_EQ(Row(8, 48, 2), "AZ");
    EXPECT_EQ(Row(8, 56, 1), "C");
    EXPECT_EQ(Row(8, 64, 3), "ZZZ");
    EXPECT_EQ(Row(8, 72, 1), "Z");
    TearDownScreen();
}

TEST(ConsoleDraw, ClosedConsoleShowsRecentLinesInLevels)
{
    SetUpScreen();
    CON_ClearNotifyTimers();
    CON_AddText("first\n");
    CON_AddText("second\n");
    con_cur_height = con_target_lines = 0;
    gamestate = GS_LEVEL;
    CON_Render();
    EXPECT_EQ(Row(0, 0, 5), "FIRST");
    EXPECT_EQ(Row(0, 8, 6), "SECOND");
    EXPECT_EQ(hu_overlay_bottom, 16);
    // Outside the level-like states nothing is drawn.
    screen.assign(320 * 200, 0);
    gamestate = GS_ACTTEXT;
    CON_Render();
    EXPECT_EQ(Row(0, 0, 5), "     ");
    gamestate = GS_NONE;
    TearDownScreen();
}

TEST(ConsoleDraw, PictureBackgroundInsteadOfTheTint)
{
    SetUpScreen();
    // CONSBACK: 320x200 of colour 9 in one post per column.
    std::vector<uint8_t> back(8 + 4 * 320);
    back[0] = 320 & 255;
    back[1] = 320 >> 8;
    back[2] = 200;
    for (int c = 0; c < 320; c++) {
        uint32_t at = uint32_t(back.size());
        std::memcpy(&back[8 + 4 * c], &at, 4);
        back.push_back(0);
        back.push_back(200);
        back.push_back(0);
        back.insert(back.end(), 200, 9);
        back.push_back(0);
        back.push_back(255);
    }
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "CONSBACK", back);
    std::string path = T_ScratchFolder() + "/consback.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    T_CloseArchives();
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
    // The console loads its picture at set-up, before this archive was open.
    con_backpic = W_LoadPatchByName("CONSBACK", ZT_STATIC);

    T_Run("con_backpic picture");
    con_cur_height = con_target_lines = 60;
    CON_Render();
    // The whole picture, not only the panel, and no tint over it.
    EXPECT_EQ(screen[0], 9);
    EXPECT_EQ(screen[59 * 320 + 100], 9);
    EXPECT_EQ(screen[199 * 320 + 319], 9);
    T_Run("con_backpic translucent");
    TearDownScreen();
}

} // namespace
