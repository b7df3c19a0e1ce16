// The automap on a real OpenGL surface (Xvfb with Mesa's software OpenGL):
// the back cleared to black and every line drawn through the 2D line drawer
// in the palette colour of the walls, where the software rule puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/m_flags.h"
#include "core/m_keys.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "render/v_text.h"
#include "tests/support/xvfb_window.h"

namespace
{

constexpr fixed_t U = FRACUNIT;

// Palette index i is red (i & 31) << 3 and green ((i >> 5) & 7) << 5: colours
// a 5-6-5 frame holds exactly.
uint16_t Pixel565(int i)
{
    return uint16_t((i & 31) << 11 | (((i >> 5) & 7) << 3) << 5);
}

TEST(AutomapWindow, LinesOfTheLevelInTheWallColour)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        X_OpenCoronaArchive();
        I_StartupGraphics();
        ASSERT_TRUE(render_system == RENDER_OPENGL && render_driver.Draw2DLine);
        const int w = vidstate.width, h = vidstate.height;
        static uint8_t palette[256 * 4];
        for (int i = 0; i < 256; i++) {
            palette[4 * i + 0] = uint8_t((i & 31) << 3);
            palette[4 * i + 1] = uint8_t(((i >> 5) & 7) << 5);
            palette[4 * i + 2] = 0;
            palette[4 * i + 3] = 255;
        }
        game_palette = palette;
        const uint8_t neutral[4] = {127, 127, 127, 127};
        render_driver.SetPalette(palette, neutral);
        render_driver.SetTransform(nullptr);

        // A triangle room of 512 x 256 units, its player in the middle
        // facing up, so that his arrow is off the walls.
        static vertex_t v[3] = {{0, 0, 0}, {256 * U, 256 * U, 0}, {512 * U, 0, 0}};
        static linedef_t l[3] = {};
        for (int i = 0; i < 3; i++) {
            l[i].v1 = &v[i];
            l[i].v2 = &v[(i + 1) % 3];
        }
        map_vertexes = v;
        num_vertexes = 3;
        map_linedefs = l;
        num_linedefs = 3;
        static mobj_t body{};
        body.x = 256 * U;
        body.y = 100 * U;
        body.angle = ANG90;
        player_slots[0].mo = &body;
        std::fill(std::begin(player_in_game), std::end(player_in_game), false);
        player_in_game[0] = true;
        consoleplayer = 0;
        multiplayer = false;
        devmode = 1;
        // Whatever this process did with the map before, this surface is new.
        AM_Close();
        am_rescale_needed = 1;
        am_grid = 0;
        automap_cheat = 0;
        key_down[KEY_ALT] = 0;
        event_t tab{EV_KEYDOWN, KEY_TAB, 0, 0};
        ASSERT_TRUE(AM_HandleEvent(&tab));
        event_t whole{EV_KEYDOWN, '0', 0, 0};
        ASSERT_TRUE(AM_HandleEvent(&whole));
        AM_Draw();
        std::vector<uint16_t> frame(size_t(w) * size_t(h));
        render_driver.ReadRect(0, 0, w, h, w * 2, frame.data());

        auto px = [&](fixed_t x) {
            return std::floor(double(int64_t(x) - am_window.x) * am_scale / 4294967296.0);
        };
        auto py = [&](fixed_t y) {
            return h - std::floor(double(int64_t(y) - am_window.y) * am_scale / 4294967296.0);
        };
        // Along each wall inside the frame, a wall-coloured pixel within one.
        int sampled = 0, hit = 0;
        for (const linedef_t &line : l) {
            double ax = px(line.v1->x), ay = py(line.v1->y);
            double bx = px(line.v2->x), by = py(line.v2->y);
            for (int step = 1; step < 16; step++) {
                double t = step / 16.0;
                int x = int(std::lround(ax + t * (bx - ax))),
                    y = int(std::lround(ay + t * (by - ay)));
                if (x < 1 || x > w - 2 || y < 1 || y > h - 2)
                    continue;
                sampled++;
                bool near = false;
                for (int yy = y - 1; yy <= y + 1; yy++)
                    for (int xx = x - 1; xx <= x + 1; xx++)
                        near = near || frame[size_t(yy) * size_t(w) + size_t(xx)] == Pixel565(99);
                hit += near;
            }
        }
        EXPECT_GE(sampled, 30);
        EXPECT_EQ(hit, sampled);
        // The back is black, the arrow in the player colour, no centre dot.
        size_t black = size_t(std::count(frame.begin(), frame.end(), Pixel565(0)));
        EXPECT_GT(black, frame.size() * 9 / 10);
        EXPECT_GT(std::count(frame.begin(), frame.end(), Pixel565(209)), 10);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), Pixel565(96)), 0);
    });
    X_StopWindow(window);
}

} // namespace
