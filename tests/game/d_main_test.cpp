#include "core/m_flags.h"
#include "game/d_main.h"

#include "core/m_argv.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "frontend/in_inter.h"
#include "frontend/menu/m_menu.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "platform/i_video.h"
#include "play/p_header.h"
#include "render/v_video.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

TEST(AdminPassword, GivenTextIsCutOrPaddedToEight)
{
    struct {
        const char *text;
        const char *want;
    } cases[] = {
        {"ab", "abaaaaaa"},
        {"0123456789", "01234567"},
        {"exactly8", "exactly8"},
        {"", "aaaaaaaa"},
    };
    for (const auto &c : cases) {
        D_SetAdminPassword(c.text);
        EXPECT_STREQ(admin_password, c.want) << c.text;
        EXPECT_TRUE(admin_password_set);
    }
}

TEST(AdminPassword, NoneGivenIsRandomSevenBitAndRefusesLogins)
{
    D_SetAdminPassword(nullptr);
    EXPECT_FALSE(admin_password_set);
    EXPECT_EQ(admin_password[8], '\0');
    std::string first(admin_password, 8);
    for (char c : first) {
        EXPECT_LT(uint8_t(c), 128);
    }
    // Two draws of 56 random bits agree with a chance of one in 2^56.
    D_SetAdminPassword(nullptr);
    EXPECT_NE(std::string(admin_password, 8), first);
    // Not even the password's own bytes log in.
    EXPECT_FALSE(D_AdminPasswordMatches(admin_password, 9));
}

TEST(AdminPassword, LoginComparesEightCharacters)
{
    D_SetAdminPassword("ab");
    EXPECT_TRUE(D_AdminPasswordMatches("abaaaaaa", 9));
    EXPECT_FALSE(D_AdminPasswordMatches("abaaaaab", 9));
    EXPECT_FALSE(D_AdminPasswordMatches("abaaaaa", 7)); // short record
}

TEST(StartupSwitches, GametypeByNameOrNumber)
{
    // (racetype is a network variable: its change travels as a net text
    // command, so only the chosen game type is seen here.)
    struct {
        const char *value;
        int want_type;
    } cases[] = {
        {"race", 2}, // any case; the menu's Race is the race game type
        {"RACE", 2}, {"Match", 1}, {"ctf", 4},
        {"2", 2},    {"4", 4},     {"7", 0}, // neither a name nor 1..4: nothing changes
        {"0", 0},    {"tagx", 0},
    };
    for (const auto &c : cases) {
        current_gametype = 0;
        std::vector<std::string> words = {"velk", "-gametype", c.value};
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        arg_count = int(words.size());
        arg_values = argv.data();
        D_ApplyGametypeSwitch();
        EXPECT_EQ(current_gametype, c.want_type) << c.value;
    }
    arg_count = 0;
    arg_values = nullptr;
}

// One software frame on a 320x200 8-bit screen memory of our own; the frame
// selects the normal palette on a state change, so an archive holds one.
static std::vector<uint8_t> FrameAfterEntering(int state, const char *interscreen, int from = 1)
{
    static bool palette_loaded;
    if (!palette_loaded) {
        wadwriter_t wad = WW_Begin("PWAD");
        WW_AddLump(wad, "PLAYPAL", std::vector<uint8_t>(768, 0x20));
        // A 2x1 picture of colour 0x55: header, two column offsets, and per
        // column one post {top 0, length 1, pad, pixel, pad} and the end byte.
        std::vector<uint8_t> pause = {2, 0, 1, 0, 0, 0,    0, 0,   16, 0, 0, 0,    22, 0,
                                      0, 0, 0, 1, 0, 0x55, 0, 255, 0,  1, 0, 0x55, 0,  255};
        WW_AddLump(wad, "M_PAUSE", pause);
        std::string path = T_ScratchFolder() + "/frame_palette.wad";
        EXPECT_TRUE(WW_WriteFile(wad, path));
        EXPECT_GE(W_OpenArchive(path.c_str()), 0);
        palette_loaded = true;
    }
    static std::vector<uint8_t> memory;
    memory.assign(320 * 200 * 4, 0);
    vidstate.buffer = memory.data();
    vidstate.width = 320;
    vidstate.height = 200;
    vidstate.rowbytes = 320;
    vidstate.bpp = 1;
    vidstate.dupx = vidstate.dupy = 1;
    // A mode change that a start-up earlier in the process left asked for
    // would replace (and free) the screen memory above.
    pending_video_mode = 0;
    // Nor is an intermission that an earlier test began still shown.
    intermission.kind = IK_NONE;
    int old_render = render_system;
    render_system = RENDER_SOFTWARE;
    for (int i = 0; i < NUMSCREENS; i++)
        screen_buffers[i] = memory.data() + size_t(i) * 320 * 200;
    std::memset(screen_buffers[0], 7, 320 * 200);
    current_map = 1;
    levelheader_t *header = P_MapHeader(1);
    std::snprintf(header->interscreen, sizeof header->interscreen, "%s", interscreen);
    drawn_gamestate = from;
    last_frame_gamestate = from;
    gamestate = gamestate_t(state);
    D_DrawFrame();
    std::vector<uint8_t> shown(screen_buffers[0], screen_buffers[0] + 320 * 200);
    render_system = old_render;
    vidstate.buffer = nullptr;
    for (int i = 0; i < NUMSCREENS; i++)
        screen_buffers[i] = nullptr;
    return shown;
}

TEST(FrameDisplay, WipeStartsFromBlackUnlessTheIntermissionHasNoPicture)
{
    std::vector<uint8_t> black(320 * 200, 0), kept(320 * 200, 7);
    // A level's intermission with its own picture, and any other new state,
    // melt from a black screen.
    EXPECT_TRUE(FrameAfterEntering(2, "INTERPIC") == black);
    EXPECT_TRUE(FrameAfterEntering(15, "#") == black);
    // An intermission without a picture melts from the level's last frame.
    EXPECT_TRUE(FrameAfterEntering(2, "#") == kept);
    EXPECT_EQ(drawn_gamestate, 2);
}

TEST(FrameDisplay, PausePictureUnderTheMenuOnlyInANetGame)
{
    struct {
        bool menu;
        bool net;
        bool shown;
    } cases[] = {
        {false, false, true},
        {true, false, false},
        {true, true, true},
        {false, true, true},
    };
    for (const auto &c : cases) {
        paused = true;
        menu_open = c.menu;
        netgame = c.net;
        std::vector<uint8_t> frame = FrameAfterEntering(15, "#", 15);
        // Centred: x = (320 - 2) / 2 = 159, four rows below the view's top.
        uint8_t want = c.shown ? 0x55 : 7;
        EXPECT_EQ(frame[4 * 320 + 159], want) << c.menu << c.net;
        EXPECT_EQ(frame[4 * 320 + 160], want) << c.menu << c.net;
        EXPECT_EQ(frame[4 * 320 + 161], 7) << c.menu << c.net;
    }
    paused = false;
    menu_open = 0;
    netgame = false;
}

// An earlier test's archive, its name index and a cached lump all sit in the
// zone that start-up would make anew; starting the game after them must
// neither touch a freed zone nor keep the old archive. The started game runs
// in a child process, so the tests after this one keep their own state.
TEST(StartUp, InProcessStartAfterAnotherTestOpenedAnArchive)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "EARLIER", std::vector<uint8_t>(16, 0x11));
    std::string path = T_ScratchFolder() + "/earlier.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
    int lump = W_FindLumpByName("EARLIER");
    ASSERT_GE(lump, 0);
    ASSERT_NE(W_LoadLumpTagged(lump, ZT_STATIC), nullptr);
    // The start-up takes stderr over, so the child answers in its exit code.
    EXPECT_EXIT(
        {
            if (!T_StartGame({"-nosound", "-server", "-warp", "1"}))
                std::_Exit(1);
            if (W_FindLumpByName("EARLIER") != -1 || W_FindLumpByName("PLAYPAL") < 0)
                std::_Exit(2);
            if (!T_RunUntilState(GS_LEVEL, 3) || current_map != 1)
                std::_Exit(3);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}
