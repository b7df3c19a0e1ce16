// The OpenGL driver on a real OpenGL surface (Xvfb with Mesa's software
// OpenGL): equal polygon states cost no GL calls, and what a polygon draws
// reads back as 5-6-5 pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/m_argv.h"
#include "core/m_flags.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_texture.h"
#include "tests/support/xvfb_window.h"

namespace
{

class GlDriver : public ::testing::Test
{
  protected:
    xwindow_t window;

    void SetUp() override
    {
        window.args_text = {"velk", "-win", "-opengl"};
        ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    }
    void TearDown() override { X_StopWindow(window); }
    // The GL work runs in a child, on the surface the child starts.
    template <typename F> void InChild(F checks)
    {
        X_InChild([&] {
            I_StartupGraphics();
            if (render_system == RENDER_OPENGL && render_driver.DrawPolygon)
                checks();
            else
                ADD_FAILURE() << "no OpenGL surface";
        });
    }
};

// A quadrilateral over the whole 2D space.
void FullQuad(polyvertex_t v[4])
{
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int i = 0; i < 4; i++)
        v[i] = {corners[i][0], corners[i][1], 1.0f, 0.0f, float(i == 1 || i == 2), float(i >= 2)};
}

TEST_F(GlDriver, EqualFlagsIssueNoSecondBlendFunctionOrTextureBind)
{
    InChild([] {
        render_driver.SetTransform(nullptr);
        uint8_t texels[4 * 4 * 4];
        std::memset(texels, 200, sizeof texels);
        mipmap_t m{};
        m.format = 6;
        m.texels = texels;
        m.width = m.height = 4;
        polyvertex_t quad[4];
        FullQuad(quad);
        const uint32_t flags = PF_TRANSLUCENT | PF_NODEPTHTEST;

        render_driver.SetTexture(&m);
        render_driver.DrawPolygon(nullptr, quad, 4, flags);
        gldcalls_t first = gld_calls;
        render_driver.SetTexture(&m);
        render_driver.DrawPolygon(nullptr, quad, 4, flags);
        EXPECT_EQ(gld_calls.blend_func, first.blend_func);
        EXPECT_EQ(gld_calls.bind_texture, first.bind_texture);

        // Another blend mode changes the function once; back again once more.
        render_driver.DrawPolygon(nullptr, quad, 4, PF_ADDITIVE | PF_NODEPTHTEST);
        render_driver.DrawPolygon(nullptr, quad, 4, flags);
        EXPECT_EQ(gld_calls.blend_func, first.blend_func + 2);

        // The blank texture is bound when its bit turns on, not again while it stays.
        render_driver.SetBlend(flags | PF_NOTEXTURE);
        int binds = gld_calls.bind_texture;
        EXPECT_EQ(binds, first.bind_texture + 1);
        render_driver.SetBlend(flags | PF_NOTEXTURE);
        EXPECT_EQ(gld_calls.bind_texture, binds);
        render_driver.ClearMipMapCache();
        EXPECT_EQ(m.gl_name, 0u);
    });
}

TEST_F(GlDriver, ModulatedBlankPolygonReadsBackInItsColourWithinThePitch)
{
    InChild([] {
        render_driver.SetTransform(nullptr);
        const float black[4] = {0, 0, 0, 1};
        render_driver.ClearBuffer(1, 1, black);
        polyvertex_t quad[4];
        FullQuad(quad);
        // Opaque red through the blank texture: the colour alone.
        polysurface_t red{};
        red.rgba[0] = 255;
        red.rgba[3] = 255;
        render_driver.DrawPolygon(&red, quad, 4, PF_NOTEXTURE | PF_MODULATED | PF_NODEPTHTEST);

        // Rows 8 bytes apart for 2 pixels: the two words between stay as they were.
        uint16_t pixels[3 * 4];
        for (uint16_t &p : pixels)
            p = 0x1234;
        render_driver.ReadRect(10, 10, 2, 3, 8, pixels);
        for (int row = 0; row < 3; row++) {
            EXPECT_EQ(pixels[row * 4 + 0], 0xF800) << row;
            EXPECT_EQ(pixels[row * 4 + 1], 0xF800) << row;
            EXPECT_EQ(pixels[row * 4 + 2], 0x1234) << row;
            EXPECT_EQ(pixels[row * 4 + 3], 0x1234) << row;
        }
    });
}

TEST_F(GlDriver, PaletteTexturesUploadThroughTheDriverPaletteWith247Clear)
{
    InChild([] {
        render_driver.SetTransform(nullptr);
        uint8_t palette[256 * 4];
        for (int i = 0; i < 256; i++) {
            palette[4 * i + 0] = 0;
            palette[4 * i + 1] = uint8_t(i);
            palette[4 * i + 2] = 0;
            palette[4 * i + 3] = 255;
        }
        const uint8_t neutral[4] = {127, 127, 127, 127};
        render_driver.SetPalette(palette, neutral);
        const float blue[4] = {0, 0, 1, 1};
        render_driver.ClearBuffer(1, 1, blue);
        // Left half index 252, right half index 247, transparent by the texture's flag.
        uint8_t texels[2 * 2] = {252, 247, 252, 247};
        mipmap_t m{};
        m.format = 5;
        m.flags = TF_TRANSPARENT;
        m.texels = texels;
        m.width = m.height = 2;
        render_driver.SetSpecialState(8, 0); // nearest: the halves stay sharp
        render_driver.SetTexture(&m);
        polyvertex_t quad[4];
        FullQuad(quad);
        render_driver.DrawPolygon(nullptr, quad, 4, PF_TRANSLUCENT | PF_NODEPTHTEST);
        uint16_t left = 0, right = 0;
        render_driver.ReadRect(100, 100, 1, 1, 2, &left);
        render_driver.ReadRect(540, 100, 1, 1, 2, &right);
        EXPECT_EQ(left, (252 >> 2) << 5);
        EXPECT_EQ(right, 0x001F);
    });
}

} // namespace
