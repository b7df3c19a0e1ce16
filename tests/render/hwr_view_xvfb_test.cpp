// The OpenGL view's sprites on a real OpenGL surface (Xvfb with Mesa's
// software OpenGL): an object straight ahead of the viewer shows its picture
// at the middle of the screen, and nothing is drawn beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_sprites.h"
#include "render/r_things.h"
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

// A 16x16 picture of one colour, offsets 0.
std::vector<uint8_t> SolidPicture(uint8_t colour)
{
    std::vector<uint8_t> p(8 + 16 * 4, 0);
    p[0] = 16;
    p[2] = 16;
    for (int c = 0; c < 16; c++) {
        uint32_t at = uint32_t(p.size());
        std::memcpy(&p[8 + 4 * c], &at, 4); // little-endian hosts only, as the lump format
        const uint8_t post[] = {0, 16, 0};
        p.insert(p.end(), post, post + 3);
        p.insert(p.end(), 16, colour);
        p.push_back(0);
        p.push_back(0xFF);
    }
    return p;
}

TEST(HwrViewWindow, AnObjectAheadShowsItsSpriteAtTheScreenCentre)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        wadwriter_t wad = WW_Begin("PWAD");
        WW_AddLump(wad, "THNGA0", SolidPicture(40));
        std::string path = T_ScratchFolder() + "/thing.wad";
        ASSERT_TRUE(WW_WriteFile(wad, path));
        ASSERT_GE(W_OpenArchive(path.c_str()), 0);
        I_StartupGraphics();
        ASSERT_TRUE(render_system == RENDER_OPENGL && render_driver.DrawPolygon);
        ASSERT_EQ(vidstate.width, 640);
        ASSERT_EQ(vidstate.height, 480);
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

        // Sprite 3: one frame of the picture, 16 wide with its left offset 8
        // (centred) and top offset 8; the view at the origin looking along +x.
        static std::vector<sprite_t> defs(NUMSPRITES);
        static spriterotations_t frame = {};
        for (int r = 0; r < 8; r++) {
            frame.lump[r] = W_FindLumpByName("THNGA0");
            frame.spritelump[r] = 0;
        }
        defs[3] = {1, &frame};
        sprites = defs.data();
        static fixed_t width = 16 << 16, offset = 8 << 16, top = 8 << 16, height = 16 << 16;
        sprite_width = &width;
        sprite_offset = &offset;
        sprite_top_offset = &top;
        sprite_height = &height;
        sprite_lump_count = 1;
        cv_gr_fov.value = 90 << 16;
        HWR_SetViewValues(0, 0, 0, 0, 0);
        static sector_t sector = {};
        sector.lightlevel = 255;
        static subsector_t sub = {};
        sub.sector = &sector;
        static mobj_t object = {};
        object.x = 64 << 16;
        object.sprite = 3;
        object.subsector = &sub;

        render_driver.GClipRect(0, 0, 640, 480, 0.9f);
        const float black[4] = {0, 0, 0, 1};
        render_driver.ClearBuffer(1, 1, black);
        HWR_ResetSprites();
        HWR_ProjectSprite(&object);
        render_driver.SetTransform(nullptr);
        for (hwrsprite_t *s = HWR_SortSprites(); s; s = s->next)
            HWR_DrawSprite(s);
        std::vector<uint16_t> frame_pixels(640 * 480);
        render_driver.ReadRect(0, 0, 640, 480, 640 * 2, frame_pixels.data());

        // The picture spans -8..8 across and -8..8 up at depth 64; on a
        // quarter-turn view 8 / 64 of half the width is 40 columns each side
        // of the middle, and with the 1.6 aspect 8 x 1.6 / 64 of half the
        // height is 48 rows above and below.
        auto at = [&](int x, int y) { return frame_pixels[size_t(y) * 640 + size_t(x)]; };
        const struct {
            const char *what;
            int x, y;
            uint16_t pixel;
        } cases[] = {
            {"centre", 320, 240, Pixel565(40)},
            {"left part", 285, 240, Pixel565(40)},
            {"right part", 355, 220, Pixel565(40)},
            {"upper part", 320, 195, Pixel565(40)},
            {"left of it", 275, 240, 0},
            {"right of it", 365, 240, 0},
            {"above it", 320, 186, 0},
            {"below it", 320, 294, 0},
        };
        for (const auto &c : cases)
            EXPECT_EQ(at(c.x, c.y), c.pixel) << c.what;
    });
    X_StopWindow(window);
}

} // namespace
