// The automap through the real start-up in this process: Tab through the
// event ring and the responders, a drawn frame and the `screenshot` command.
// With developer mode the shot shows the level's lines where the map's
// projection puts them and the centre dot; without it Tab changes nothing.
#include "tests/support/capture.h"
#include "tests/support/png_read.h"
#include "tests/support/tic_harness.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "game/d_event.h"
#include "game/d_main.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/am_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

bool StartMap01()
{
    if (!T_StartGame({"-server", "-warp", "1", "-nosound"}))
        return false;
    if (!T_RunUntilState(GS_LEVEL, 3) || current_map != 1) {
        T_StartGame({"-warp", "1"});
        T_RunUntilState(GS_LEVEL, 3);
    }
    return gamestate == GS_LEVEL && current_map == 1 && player_slots[consoleplayer].mo &&
           render_system == RENDER_SOFTWARE && vidstate.bpp == 1;
}

// Tab pressed and let go, through the responders as the event pump posts it.
void TapTab()
{
    event_t down{EV_KEYDOWN, KEY_TAB, 0, 0}, up{EV_KEYUP, KEY_TAB, 0, 0};
    D_QueueEvent(&down);
    D_QueueEvent(&up);
    D_DispatchEvents();
}

std::vector<uint8_t> Screen()
{
    return {screen_buffers[0], screen_buffers[0] + size_t(vidstate.width) * vidstate.height};
}

// Takes a screenshot with the console command and reads its colour indexes.
bool Shoot(int &width, int &height, std::vector<uint8_t> &pixels)
{
    T_Capture capture(T_DEBUGLOG);
    CMD_RunNow("screenshot");
    std::string log = capture.Log();
    // "screen shot NAME saved in FOLDER"
    size_t at = log.find("screen shot ");
    size_t in = log.find(" saved in ", at);
    if (at == std::string::npos || in == std::string::npos)
        return false;
    std::string name = log.substr(at + 12, in - at - 12);
    std::string folder = log.substr(in + 10, log.find('\n', in) - in - 10);
    return T_ReadPngIndexed(folder + "/" + name, width, height, pixels);
}

struct devmodeguard_t {
    int saved_devmode = devmode;
    bool saved_verbose = verbose;
    ~devmodeguard_t()
    {
        AM_Close();
        devmode = saved_devmode;
        verbose = saved_verbose;
    }
};

TEST(AutomapProgram, TabThenScreenshotShowsTheProjectedLinesAndTheCentreDot)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    devmodeguard_t guard;
    devmode = 1;
    // A first frame applies the start-up's screen mode, which closes the map.
    // The start-up leaves the console dropped over the whole screen.
    D_DrawFrame();
    CON_CloseNow();
    TapTab();
    ASSERT_EQ(automap_active, 1);
    // The ticker keeps it open in developer mode.
    T_RunTic(ticcmd_t{});
    ASSERT_EQ(automap_active, 1);
    D_DrawFrame();
    ASSERT_EQ(automap_active, 1);
    int w = 0, h = 0;
    std::vector<uint8_t> shot;
    ASSERT_TRUE(Shoot(w, h, shot));
    ASSERT_EQ(w, vidstate.width);
    ASSERT_EQ(h, vidstate.height);
    EXPECT_EQ(shot[size_t(w) * size_t(h + 1) / 2], 96);

    // The level's lines in frame pixels by the map's projection.
    struct seg_t {
        double ax, ay, bx, by;
    };
    std::vector<seg_t> segs;
    auto px = [&](fixed_t x) {
        return std::floor(double(int64_t(x) - am_window.x) * am_scale / 4294967296.0);
    };
    auto py = [&](fixed_t y) {
        return h - std::floor(double(int64_t(y) - am_window.y) * am_scale / 4294967296.0);
    };
    for (int i = 0; i < num_linedefs; i++) {
        const linedef_t &l = map_linedefs[i];
        segs.push_back({px(l.v1->x), py(l.v1->y), px(l.v2->x), py(l.v2->y)});
    }
    auto on_a_line = [&](int x, int y) {
        for (const seg_t &s : segs) {
            double dx = s.bx - s.ax, dy = s.by - s.ay, len2 = dx * dx + dy * dy;
            double t =
                len2 > 0 ? std::clamp(((x - s.ax) * dx + (y - s.ay) * dy) / len2, 0.0, 1.0) : 0.0;
            if (std::hypot(x - s.ax - t * dx, y - s.ay - t * dy) <= 1.5)
                return true;
        }
        return false;
    };
    // The heads-up pictures are drawn over the map; away from them, every
    // index-99 pixel is on a line, and most lines' pixels are 99.
    int lit = 0, off = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (shot[size_t(y) * size_t(w) + size_t(x)] == 99) {
                lit++;
                off += !on_a_line(x, y);
            }
    EXPECT_GT(lit, w);
    EXPECT_LE(off, lit / 50) << off << " of " << lit << " off the lines";
    int sampled = 0, hit = 0;
    for (const seg_t &s : segs)
        for (int step = 0; step <= 8; step++) {
            double t = step / 8.0;
            int x = int(std::lround(s.ax + t * (s.bx - s.ax)));
            int y = int(std::lround(s.ay + t * (s.by - s.ay)));
            if (x < 1 || x > w - 2 || y < 1 || y > h - 2)
                continue;
            sampled++;
            bool near = false;
            for (int yy = y - 1; yy <= y + 1; yy++)
                for (int xx = x - 1; xx <= x + 1; xx++)
                    near = near || shot[size_t(yy) * size_t(w) + size_t(xx)] == 99;
            hit += near;
        }
    ASSERT_GT(sampled, 20);
    EXPECT_GE(hit, sampled * 9 / 10) << hit << " of " << sampled;
}

TEST(AutomapProgram, WithoutDeveloperModeTabChangesNothing)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    devmodeguard_t guard;
    devmode = 0;
    verbose = false;
    // The first frames after the level start may still melt or repaint the
    // border; the console dropped at start-up would hide the view.
    D_DrawFrame();
    CON_CloseNow();
    D_DrawFrame();
    D_DrawFrame();
    std::vector<uint8_t> before = Screen();
    TapTab();
    EXPECT_EQ(automap_active, 0);
    D_DrawFrame();
    EXPECT_TRUE(before == Screen()) << "the frame changed";
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(automap_active, 0);
    // -debug alone opens it for the rest of the tic only.
    verbose = true;
    TapTab();
    EXPECT_EQ(automap_active, 1);
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(automap_active, 0);
}

TEST(AutomapProgram, TheConsolePlayersDeathClosesTheMap)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    devmodeguard_t guard;
    devmode = 1;
    D_DrawFrame();
    TapTab();
    ASSERT_EQ(automap_active, 1);
    player_t &p = player_slots[consoleplayer];
    int32_t lives = p.lives;
    P_ObjectDies(p.mo, nullptr, nullptr);
    EXPECT_EQ(p.playerstate, PST_DEAD);
    EXPECT_EQ(automap_active, 0);
    EXPECT_EQ(am_stopped, 1);
    // The level starts again for the tests after this one.
    p.lives = lives;
    T_StartGame({"-warp", "1"});
    T_RunUntilState(GS_LEVEL, 3);
}

} // namespace
