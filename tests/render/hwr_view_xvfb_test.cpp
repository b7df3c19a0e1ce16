// The OpenGL view's sprites on a real OpenGL surface (Xvfb with Mesa's
// software OpenGL): an object straight ahead of the viewer shows its picture
// at the middle of the screen, and nothing is drawn beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_md2.h"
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

void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t FloatBits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// A model of one square across the view axis: file corners at bytes y, z of
// 0 and 255, scaled by 0.25 and moved by -32, so that at the driver's half
// size the square spans 16 units each way; one frame, one strip command.
std::vector<uint8_t> SquareModel()
{
    const uint32_t frame_size = 40 + 4 * 4, ofs_frames = 68 + 64,
                   ofs_cmds = ofs_frames + frame_size;
    const uint32_t words = 1 + 4 * 3 + 1, end = ofs_cmds + 4 * words;
    std::vector<uint8_t> b(end, 0);
    const uint32_t header[17] = {0x32504449, 8,          4,          4,        frame_size, 1,
                                 4,          0,          0,          words,    1,          68,
                                 ofs_frames, ofs_frames, ofs_frames, ofs_cmds, end};
    for (int i = 0; i < 17; i++)
        Put32(b, size_t(4 * i), header[i]);
    for (int k = 0; k < 3; k++) {
        Put32(b, ofs_frames + size_t(4 * k), FloatBits(k == 0 ? 1.0f : 0.25f));
        Put32(b, ofs_frames + 12 + size_t(4 * k), FloatBits(k == 0 ? 0.0f : -32.0f));
    }
    const uint8_t corners[4][2] = {{0, 0}, {0, 255}, {255, 0}, {255, 255}};
    for (int v = 0; v < 4; v++) {
        b[ofs_frames + 40 + size_t(4 * v) + 1] = corners[v][0];
        b[ofs_frames + 40 + size_t(4 * v) + 2] = corners[v][1];
    }
    Put32(b, ofs_cmds, 4);
    for (int v = 0; v < 4; v++) {
        Put32(b, ofs_cmds + 4 + size_t(12 * v), FloatBits(0.5f));
        Put32(b, ofs_cmds + 8 + size_t(12 * v), FloatBits(0.5f));
        Put32(b, ofs_cmds + 12 + size_t(12 * v), uint32_t(v));
    }
    return b;
}

// A 4x4 PCX skin of one colour, 10, 20, 30.
std::vector<uint8_t> SkinPcx()
{
    std::vector<uint8_t> b(128, 0);
    b[0] = 10;
    b[2] = 1;
    b[3] = 8;
    b[8] = 3;
    b[10] = 3;
    b.push_back(0xC0 + 16);
    b.push_back(1);
    b.push_back(12);
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 10;
    palette[4] = 20;
    palette[5] = 30;
    b.insert(b.end(), palette.begin(), palette.end());
    return b;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

mobj_t sprite_object;

// In the child: the graphics started, a palette whose index i is Pixel565(i),
// and sprite_object 64 units straight ahead of the view at the origin.
void SetUpSpriteAhead()
{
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
    sprite_object.x = 64 << 16;
    sprite_object.sprite = 3;
    sprite_object.subsector = &sub;
}

TEST(HwrViewWindow, AnObjectAheadShowsItsSpriteAtTheScreenCentre)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        SetUpSpriteAhead();
        if (testing::Test::HasFatalFailure())
            return;

        render_driver.GClipRect(0, 0, 640, 480, 0.9f);
        const float black[4] = {0, 0, 0, 1};
        render_driver.ClearBuffer(1, 1, black);
        HWR_ResetSprites();
        HWR_ProjectSprite(&sprite_object);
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
        for (const auto &c : cases) {
            EXPECT_EQ(at(c.x, c.y), c.pixel) << c.what;
        }
    });
    X_StopWindow(window);
}

// With gr_md2 On and a model listed for the sprite, the view's order (models
// with the view transform, then the sprites without) shows the model in its
// skin's colour where the sprite would be; Off shows the sprite.
TEST(HwrViewWindow, AListedModelReplacesTheSpriteWithItsSkinColour)
{
    mkdir("md2", 0755);
    WriteFile("md2/square.md2", SquareModel());
    WriteFile("md2/square.pcx", SkinPcx());
    FILE *list = std::fopen("rmd2.dat", "w");
    ASSERT_TRUE(list);
    std::fprintf(list, "%s square.md2 1 0\n", sprite_names[3]);
    std::fclose(list);
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        SetUpSpriteAhead();
        if (testing::Test::HasFatalFailure())
            return;
        InitMD2();
        viewtransform_t transform{};
        transform.scalex = transform.scalez = 1.0f;
        transform.scaley = 1.6f;
        transform.fovxangle = transform.fovyangle = 90.0f;
        transform.angley = 0.0f;
        const struct {
            int md2;
            uint16_t centre;
        } cases[] = {{1, uint16_t(10 >> 3 << 11 | 20 >> 2 << 5 | 30 >> 3)}, {0, Pixel565(40)}};
        for (const auto &c : cases) {
            cv_gr_md2.value = c.md2;
            render_driver.GClipRect(0, 0, 640, 480, 0.9f);
            const float black[4] = {0, 0, 0, 1};
            render_driver.ClearBuffer(1, 1, black);
            HWR_ResetSprites();
            HWR_ProjectSprite(&sprite_object);
            hwrsprite_t *sorted = HWR_SortSprites();
            render_driver.SetTransform(&transform);
            for (hwrsprite_t *s = sorted; s; s = s->next)
                HWR_DrawModel(s);
            render_driver.SetTransform(nullptr);
            for (hwrsprite_t *s = sorted; s; s = s->next)
                HWR_DrawSprite(s);
            std::vector<uint16_t> pixels(640 * 480);
            render_driver.ReadRect(0, 0, 640, 480, 640 * 2, pixels.data());
            EXPECT_EQ(pixels[240 * 640 + 320], c.centre) << "gr_md2 " << c.md2;
        }
        cv_gr_md2.value = 0;
    });
    X_StopWindow(window);
}

} // namespace
