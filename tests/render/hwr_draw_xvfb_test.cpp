// The OpenGL view border on a real OpenGL surface (Xvfb with Mesa's software
// OpenGL): around a reduced view the back-screen flat repeats every 64
// virtual pixels and the eight border pictures frame the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_draw.h"
#include "render/r_main.h"
#include "render/v_text.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb_window.h"
#include "tools/ww_wadwriter.h"

namespace
{

// Palette index i is red (i & 31) << 3 and green ((i >> 5) & 7) << 5: colours
// a 5-6-5 frame holds exactly.
uint16_t Pixel565(int i)
{
    return uint16_t((i & 31) << 11 | (((i >> 5) & 7) << 3) << 5);
}

int FlatTexel(int row, int column)
{
    return (row * 3 + column * 5) % 240;
}

// An 8x8 picture of one colour, offsets 0.
std::vector<uint8_t> SolidPicture(uint8_t colour)
{
    std::vector<uint8_t> p(8 + 8 * 4, 0);
    p[0] = 8;
    p[2] = 8;
    for (int c = 0; c < 8; c++) {
        uint32_t at = uint32_t(p.size());
        std::memcpy(&p[8 + 4 * c], &at, 4); // little-endian hosts only, as the lump format
        const uint8_t post[] = {0, 8, 0};
        p.insert(p.end(), post, post + 3);
        p.insert(p.end(), 8, colour);
        p.push_back(0);
        p.push_back(0xFF);
    }
    return p;
}

const char *const border_names[8] = {"BRDR_T",  "BRDR_B",  "BRDR_L",  "BRDR_R",
                                     "BRDR_TL", "BRDR_TR", "BRDR_BL", "BRDR_BR"};

void OpenBorderArchive()
{
    wadwriter_t wad = WW_Begin("PWAD");
    std::vector<uint8_t> flat(64 * 64);
    for (int r = 0; r < 64; r++)
        for (int c = 0; c < 64; c++)
            flat[size_t(r * 64 + c)] = uint8_t(FlatTexel(r, c));
    WW_AddLump(wad, "FLOOR0_3", flat);
    for (int i = 0; i < 8; i++)
        WW_AddLump(wad, border_names[i], SolidPicture(uint8_t(100 + i)));
    std::string path = T_ScratchFolder() + "/border.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
}

TEST(HwrDrawWindow, ReducedViewShowsTheTiledFlatAndTheBorderPictures)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        OpenBorderArchive();
        I_StartupGraphics();
        ASSERT_TRUE(render_system == RENDER_OPENGL && render_driver.DrawPolygon);
        ASSERT_EQ(vidstate.width, 640);
        ASSERT_EQ(vidstate.height, 480);
        vidstate.fdupx = 2.0f;
        vidstate.fdupy = 2.4f;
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
        render_driver.SetSpecialState(8, 0); // nearest: texels stay sharp
        render_driver.SetTransform(nullptr);
        // The view: 240x120 virtual pixels at (40, 30).
        scaledviewwidth = 480;
        viewwindowheight = 288;
        viewwindowx = 80;
        viewwindowy = 72;
        HWR_PaintViewBorder(0);
        std::vector<uint16_t> frame(640 * 480);
        render_driver.ReadRect(0, 0, 640, 480, 640 * 2, frame.data());

        // Points in the middle of a virtual pixel: real x = 2 vx + 1, y = 2.4 vy + 1.
        auto at = [&](int vx, int vy) {
            return frame[size_t(int(2.4f * float(vy) + 1.2f)) * 640 + size_t(2 * vx + 1)];
        };
        const struct {
            const char *what;
            int vx, vy;
            int index;
        } cases[] = {
            {"flat above", 3, 5, FlatTexel(5, 3)},
            {"flat one repeat on", 67, 5, FlatTexel(5, 3)},
            {"flat left of the view", 20, 60, FlatTexel(60, 20)},
            {"flat right of the view", 300, 100, FlatTexel(100 & 63, 300 & 63)},
            {"flat below", 10, 180, FlatTexel(180 & 63, 10)},
            {"top", 100, 26, 100},
            {"bottom", 100, 154, 101},
            {"left", 36, 60, 102},
            {"right", 284, 60, 103},
            {"top left", 36, 26, 104},
            {"top right", 284, 26, 105},
            {"bottom left", 36, 154, 106},
            {"bottom right", 284, 154, 107},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(at(c.vx, c.vy), Pixel565(c.index)) << c.what;
        }
    });
    X_StopWindow(window);
}

} // namespace
