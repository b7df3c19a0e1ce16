// The window on a real X server (Xvfb): caption, mode switches, the OpenGL
// surface, a screenshot of the presented frame and key presses from xdotool.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/cmd_buffer.h"
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "game/d_event.h"
#include "game/d_main.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "platform/i_video_local.h"
#include "render/scr_screen.h"
#include "tests/support/fresh_state.h"
#include "tests/support/poll.h"
#include "tests/support/xvfb_window.h"

namespace
{

class XWindow : public ::testing::Test
{
  protected:
    xwindow_t window;
    xserver_t &server = window.server;

    void StartX(const std::vector<std::string> &extra, const std::vector<std::string> &switches)
    {
        window.args_text = {"velk"};
        window.args_text.insert(window.args_text.end(), switches.begin(), switches.end());
        ASSERT_TRUE(X_StartWindow(window, extra)) << "Xvfb did not start";
    }
    void TearDown() override
    {
        I_ShutdownGraphics();
        SDL_Quit();
        X_StopWindow(window);
    }
    // Shutting SDL down unloads the GL driver library, after which the leak
    // checker can no longer tell its few kept allocations from ours, and a
    // graphics start-up left running would reach the next test.
    template <typename F> void InChild(F checks) { X_InChild(checks); }
    std::string WindowByName(const std::string &name)
    {
        std::string out = X_Run(server, "xdotool search --name '^" + name + "$'");
        return out.substr(0, out.find('\n'));
    }
    std::string Geometry(const std::string &id)
    {
        std::string out = X_Run(server, "xdotool getwindowgeometry " + id);
        size_t at = out.find("Geometry: ");
        return at == std::string::npos ? "" : out.substr(at + 10, out.find('\n', at) - at - 10);
    }
};

TEST_F(XWindow, SoftwareWindowTakesTheChosenModeCaptionAndFrameColour)
{
    // Without GLX the OpenGL surface fails and the software screen is used.
    StartX({"-extension", "GLX"}, {"-win"});
    I_StartupGraphics();
    ASSERT_TRUE(graphics_started);
    EXPECT_EQ(render_system, RENDER_SOFTWARE);
    std::string id = WindowByName("VELK: Starting up");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Geometry(id), "320x200");

    I_ApplyVideoMode(9);
    id = WindowByName("VELK OS4 Mod PLORNS  Plorns v1.46.4 OS4");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Geometry(id), "640x480");
    I_ApplyVideoMode(11);
    EXPECT_EQ(Geometry(id), "512x384");
    EXPECT_EQ(vidstate.modenum, 11);

    uint8_t pal[256 * 4] = {};
    pal[37 * 4 + 0] = 10;
    pal[37 * 4 + 1] = 200;
    pal[37 * 4 + 2] = 30;
    pal[38 * 4 + 0] = 255;
    I_SetSoftwarePalette(pal);
    std::memset(vidstate.buffer, 37, size_t(vidstate.rowbytes) * vidstate.height);
    std::memset(vidstate.buffer + size_t(vidstate.rowbytes) * 10, 38, size_t(vidstate.rowbytes));
    I_PresentFrame();

    // The server shows the frame a moment after the present.
    xshot_t shot;
    int wrong = -1;
    T_PollUntil([&] {
        if (!X_Screenshot(server, id, shot) || shot.width != 512 || shot.height != 384)
            return false;
        wrong = 0;
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++) {
                uint32_t want = y == 10 ? 0xFF0000 : 0x0AC81E;
                wrong += shot.rgb[size_t(y) * shot.width + x] != want;
            }
        return wrong == 0;
    });
    ASSERT_EQ(shot.width, 512);
    ASSERT_EQ(shot.height, 384);
    EXPECT_EQ(wrong, 0);
}

TEST_F(XWindow, FilterDoublesTheSoftwareFrameIntoTwoByTwoBlocks)
{
    StartX({"-extension", "GLX"}, {"-win"});
    T_ResetCommands();
    I_StartupGraphics();
    ASSERT_TRUE(graphics_started);
    ASSERT_EQ(render_system, RENDER_SOFTWARE);
    CMD_RunNow("filter 2xNormal");
    CMD_RunNow("vid_mode 10"); // 640x400
    ASSERT_EQ(pending_video_mode, 11);
    I_ApplyVideoMode(pending_video_mode - 1);
    pending_video_mode = 0;
    std::string id = WindowByName("VELK OS4 Mod PLORNS  Plorns v1.46.4 OS4");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Geometry(id), "640x400");
    ASSERT_EQ(active_filter, filter_table[1].func);
    ASSERT_EQ(vidstate.width, 320);
    ASSERT_EQ(vidstate.height, 200);

    // Four colours that RGB565 holds exactly, in a pattern in which every
    // pixel differs from its right and lower neighbours.
    const uint8_t colours[4][3] = {{0xF8, 0, 0}, {0, 0xFC, 0}, {0, 0, 0xF8}, {0xF8, 0xFC, 0xF8}};
    uint8_t pal[256 * 4] = {};
    for (int i = 0; i < 4; i++)
        for (int c = 0; c < 3; c++)
            pal[(40 + i) * 4 + c] = colours[i][c];
    I_SetSoftwarePalette(pal);
    auto index = [](int x, int y) { return (x + 2 * y) % 4; };
    for (int y = 0; y < vidstate.height; y++)
        for (int x = 0; x < vidstate.width; x++)
            vidstate.buffer[size_t(y) * vidstate.rowbytes + x] = uint8_t(40 + index(x, y));

    // Each screen pixel (x, y) shows game pixel (x / 2, y / 2), near enough
    // in colour for the widening of 5 and 6 bits to 8.
    auto wrong_pixels = [&](const xshot_t &shot) {
        int wrong = 0;
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++) {
                uint32_t got = shot.rgb[size_t(y) * shot.width + x];
                const uint8_t *want = colours[index(x / 2, y / 2)];
                for (int c = 0; c < 3; c++) {
                    int channel = int(got >> (16 - 8 * c) & 0xFF);
                    wrong += channel < want[c] || channel > want[c] + 7;
                }
            }
        return wrong;
    };
    xshot_t shot;
    int wrong = -1;
    for (int tries = 0; tries < 200 && wrong != 0; tries++) {
        I_PresentFrame();
        ASSERT_TRUE(X_Screenshot(server, id, shot));
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 400);
        wrong = wrong_pixels(shot);
    }
    EXPECT_EQ(wrong, 0);
    // The blocks are uniform: each pixel equals the top-left one of its block.
    int uneven = 0;
    for (int y = 0; y < shot.height; y++)
        for (int x = 0; x < shot.width; x++)
            uneven += shot.rgb[size_t(y) * shot.width + x] !=
                      shot.rgb[size_t(y & ~1) * shot.width + (x & ~1)];
    EXPECT_EQ(uneven, 0);

    // Between filters of the same depth the change is at once; a filter of
    // another depth waits for the next mode set.
    CMD_RunNow("filter 16HQ2x");
    EXPECT_EQ(active_filter, filter_table[7].func);
    CMD_RunNow("filter 2xSAI");
    EXPECT_EQ(active_filter, filter_table[10].func);
    CMD_RunNow("filter 32HQ2x");
    EXPECT_EQ(active_filter, filter_table[10].func);
    CMD_RunNow("filter None");
    EXPECT_EQ(active_filter, filter_table[10].func);
    I_PresentFrame();
    I_ApplyVideoMode(10);
    EXPECT_EQ(active_filter, nullptr);
    EXPECT_EQ(vidstate.width, 640);
}

TEST_F(XWindow, OpenGlSwitchGetsAnOpenGlSurface)
{
    StartX({}, {"-win", "-opengl"});
    InChild([&] {
        I_StartupGraphics();
        ASSERT_TRUE(graphics_started);
        EXPECT_EQ(render_system, RENDER_OPENGL);
        ASSERT_NE(screen_surface, nullptr);
        EXPECT_NE(screen_surface->flags & SDL_OPENGL, 0u);
        EXPECT_EQ(vidstate.buffer, nullptr);
        std::string id = WindowByName("VELK: Starting up");
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(Geometry(id), "640x480");
        I_PresentFrame(); // the buffer swap

        // A resize outside a mode change puts the window back, still OpenGL.
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_VIDEORESIZE;
        e.resize.w = 700;
        e.resize.h = 500;
        SDL_PushEvent(&e);
        I_PumpSdlEvents();
        ASSERT_NE(screen_surface, nullptr);
        EXPECT_NE(screen_surface->flags & SDL_OPENGL, 0u);
        EXPECT_EQ(screen_surface->w, 640);
        EXPECT_EQ(Geometry(id), "640x480");
    });
}

TEST_F(XWindow, KeyPressAndReleaseReachTheRing)
{
    StartX({"-extension", "GLX"}, {"-win"});
    I_StartupGraphics();
    ASSERT_TRUE(graphics_started);
    std::string id = WindowByName("VELK: Starting up");
    ASSERT_FALSE(id.empty());
    I_PumpSdlEvents();
    while (event_read_index != event_write_index)
        event_read_index = (event_read_index + 1) % EVENT_RING_SIZE;
    int status = -1;
    X_Run(server, "xdotool windowfocus --sync " + id + " keydown Up keyup Up keydown q keyup q",
          &status);
    ASSERT_EQ(status, 0);
    std::vector<event_t> keys;
    T_PollUntil([&] {
        I_PumpSdlEvents();
        while (event_read_index != event_write_index) {
            const event_t &e = event_ring[event_read_index];
            if (e.kind == 0 || e.kind == 1)
                keys.push_back(e);
            event_read_index = (event_read_index + 1) % EVENT_RING_SIZE;
        }
        return keys.size() >= 4;
    });
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].kind, 0);
    EXPECT_EQ(keys[0].data1, 230);
    EXPECT_EQ(keys[1].kind, 1);
    EXPECT_EQ(keys[1].data1, 230);
    EXPECT_EQ(keys[2].kind, 0);
    EXPECT_EQ(keys[2].data1, 'q');
    EXPECT_EQ(keys[3].kind, 1);
    EXPECT_EQ(keys[3].data1, 'q');
}

} // namespace
