// OpenGL 2D drawing: pictures, fills, flats, fades and lines as quadrilaterals
// in the driver's 2D space, the view border and the screenshot.
#include "render/opengl/hwr_draw.h"

#include <cstdlib>

#include "core/m_screenshot.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_main.h"
#include "render/v_text.h"
#include "render/v_video.h"

// Turns 2D drawing requests into quads in the driver's space, where x runs from -1 at the left to
// 1 at the right and y from 1 at the top to -1 at the bottom. Pictures pass through DrawPicture,
// while fills and flats are placed by VirtualQuad on a 320x200 grid, whatever the real screen
// size. These quads are drawn without a depth test, so a later call covers an earlier one. A
// request is ignored while the driver function it tests for is not set. The size helpers return at
// least 1, because their results are used as divisors.
static float ScreenW()
{
    return float(vidstate.width > 0 ? vidstate.width : 1);
}
static float ScreenH()
{
    return float(vidstate.height > 0 ? vidstate.height : 1);
}

// The current palette's colour of an index as a polygon colour.
static polysurface_t PaletteColour(int index)
{
    polysurface_t s{};
    // The index is cut to 0-255 before it selects a four-byte entry. Without a palette the colour
    // is black, and alpha is 255 in either case.
    if (game_palette)
        for (int i = 0; i < 4; i++)
            s.rgba[i] = game_palette[(index & 0xFF) * 4 + i];
    s.rgba[3] = 255;
    return s;
}

// Corners top-left, top-right, bottom-right, bottom-left.
static void Quad(polyvertex_t v[4], float left, float top, float right, float bottom, float s0,
                 float t0, float s1, float t1)
{
    v[0] = {left, top, 1.0f, 0.0f, s0, t0};
    v[1] = {right, top, 1.0f, 0.0f, s1, t0};
    v[2] = {right, bottom, 1.0f, 0.0f, s1, t1};
    v[3] = {left, bottom, 1.0f, 0.0f, s0, t1};
}

// Virtual (80, 50) becomes (-80 / 160, -50 / -100) = (-0.5, 0.5); the negative divisor turns y
// upwards.
static void VirtualQuad(polyvertex_t v[4], float x, float y, float w, float h, float s0, float t0,
                        float s1, float t1)
{
    Quad(v, (x - 160.0f) / 160.0f, (y - 100.0f) / -100.0f, (x + w - 160.0f) / 160.0f,
         (y + h - 100.0f) / -100.0f, s0, t0, s1, t1);
}

static uint32_t RepeatBits(uint32_t flags)
{
    return (flags & VF_REPEATX ? PF_REPEAT_S : 0) | (flags & VF_REPEATY ? PF_REPEAT_T : 0);
}

// Draws a bound picture at virtual (x, y) with the size factors sx, sy.
static void DrawPicture(const hwrpatch_t *p, int x, int y, uint32_t flags, float sx, float sy,
                        uint32_t polyflags, polysurface_t *surface)
{
    // The factors include a 2 because the driver's range is 2 wide: at 640 pixels with fdupx 2, sx
    // is 4 and x = 160 lands at 640 / 640 - 1 = 0, the centre. VF_NOSCALE draws one screen pixel
    // per picture pixel, and VF_REALPOS takes x and y as real pixels. ox and oy are set before sx
    // and sy change, so VF_REALPOS moves a picture without resizing it.
    float ox = sx, oy = sy;
    if (flags & VF_NOSCALE)
        ox = oy = 2.0f;
    if (flags & VF_REALPOS)
        sx = sy = 2.0f;
    float w = ScreenW(), h = ScreenH();
    float left = (x * sx - p->left_offset * ox) / w - 1.0f;
    float right = (x * sx + (p->width - p->left_offset) * ox) / w - 1.0f;
    float top = 1.0f - (y * sy - p->top_offset * oy) / h;
    float bottom = 1.0f - (y * sy + (p->height - p->top_offset) * oy) / h;
    polyvertex_t v[4];
    Quad(v, left, top, right, bottom, 0.0f, 0.0f, p->max_s, p->max_t);
    render_driver.DrawPolygon(surface, v, 4, polyflags | RepeatBits(flags));
}

// A null remap binds the plain picture. Only VF_TRANS passes a surface: white, with the HUD
// translucency setting as alpha.
static void DrawPatchScaled(const hwrpatch_t *picture, int x, int y, uint32_t flags,
                            const uint8_t *remap, float scale)
{
    if (!picture || !render_driver.DrawPolygon)
        return;
    hwrpatch_t *p = const_cast<hwrpatch_t *>(picture);
    if (remap)
        HWR_BindPatchRemapped(p, remap);
    else
        HWR_BindPatch(p);
    polysurface_t surface{};
    polysurface_t *s = nullptr;
    uint32_t polyflags = 0x60000000 | PF_NODEPTHTEST | PF_TRANSLUCENT;
    if (flags & VF_TRANS) {
        surface.rgba[0] = surface.rgba[1] = surface.rgba[2] = 255;
        surface.rgba[3] = uint8_t(cv_gr_translucenthud.value);
        polyflags |= PF_MODULATED;
        s = &surface;
    }
    DrawPicture(p, x, y, flags, scale * vidstate.fdupx, scale * vidstate.fdupy, polyflags, s);
}

void HWR_DrawPatch2D(const hwrpatch_t *picture, int x, int y, uint32_t flags)
{
    DrawPatchScaled(picture, x, y, flags, nullptr, 2.0f);
}

void HWR_DrawTilePatch(const hwrpatch_t *picture, int x, int y, uint32_t flags)
{
    HWR_DrawPatch2D(picture, x, y, flags);
}

void HWR_DrawPatchRemapped(const hwrpatch_t *picture, int x, int y, uint32_t flags,
                           const uint8_t *remap)
{
    DrawPatchScaled(picture, x, y, flags, remap, 2.0f);
}

// The factor 1 halves positions as well as sizes: at 640 pixels with fdupx 2, x = 320 is the
// centre, so callers count in 640x400 units.
void HWR_DrawPatchHalfSizeRemapped(const hwrpatch_t *picture, int x, int y, uint32_t flags,
                                   const uint8_t *remap)
{
    DrawPatchScaled(picture, x, y, flags, remap, 1.0f);
}

void HWR_DrawPatchBlended(const hwrpatch_t *picture, int x, int y, uint32_t flags)
{
    if (!picture || !render_driver.DrawPolygon)
        return;
    hwrpatch_t *p = const_cast<hwrpatch_t *>(picture);
    HWR_BindPatch(p);
    polysurface_t surface{};
    surface.rgba[0] = surface.rgba[1] = surface.rgba[2] = 255;
    surface.rgba[3] = 127;
    // The HUD setting is halved for the blend: 200 gives an alpha of 100.
    if ((flags & VF_TRANS) && cv_gr_translucenthud.value != 255)
        surface.rgba[3] = uint8_t(cv_gr_translucenthud.value / 2);
    DrawPicture(p, x, y, flags, 2.0f * vidstate.fdupx, 2.0f * vidstate.fdupy,
                0x60000000 | PF_MODULATED | PF_NODEPTHTEST | PF_TRANSLUCENT, &surface);
}

void HWR_FillBox(int x, int y, int w, int h, uint32_t colour)
{
    if (!render_driver.DrawPolygon)
        return;
    polyvertex_t v[4];
    VirtualQuad(v, float(x), float(y), float(w), float(h), 0.0f, 0.0f, 1.0f, 1.0f);
    polysurface_t s = PaletteColour(int(colour));
    render_driver.DrawPolygon(&s, v, 4, PF_NOTEXTURE | PF_MODULATED | PF_NODEPTHTEST);
}

void HWR_TileFlat(int x, int y, int w, int h, int flatlump)
{
    if (!render_driver.DrawPolygon || !W_LumpRecord(flatlump))
        return;
    int side = HWR_FlatSide(W_LumpSize(flatlump));
    // The mask needs a side that is a power of two. The texture start follows the screen position,
    // so neighbouring areas join up: x = 70 with side 64 starts at 6 / 64. Ends beyond 1 count on
    // the flat repeating.
    float s0 = float(x & (side - 1)) / float(side), t0 = float(y & (side - 1)) / float(side);
    polyvertex_t v[4];
    VirtualQuad(v, float(x), float(y), float(w), float(h), s0, t0, s0 + float(w) / float(side),
                t0 + float(h) / float(side));
    HWR_BindFlat(flatlump);
    render_driver.DrawPolygon(nullptr, v, 4, PF_NODEPTHTEST);
}

void HWR_FadeArea(uint32_t colour, int lines)
{
    if (!render_driver.DrawPolygon)
        return;
    float h = ScreenH();
    if (lines <= 0)
        lines = int(h);
    polyvertex_t v[4];
    // lines counts real pixel rows, not virtual ones: 100 of 400 put the lower edge at 1 - 2 *
    // 0.25 = 0.5. The alpha set below is then int(31.75) = 31 and replaces the last byte of the
    // colour word.
    Quad(v, -1.0f, 1.0f, 1.0f, 1.0f - 2.0f * float(lines) / h, 0.0f, 0.0f, 1.0f, 1.0f);
    polysurface_t s{};
    // The callers write the word as 0xRRGGBBAA: red is the top byte.
    for (int i = 0; i < 4; i++)
        s.rgba[i] = uint8_t(colour >> (24 - 8 * i));
    // The deeper the faded area, the darker.
    s.rgba[3] = uint8_t(int(float(lines) / h * 127.0f));
    render_driver.DrawPolygon(&s, v, 4,
                              PF_NOTEXTURE | PF_MODULATED | PF_NODEPTHTEST | PF_TRANSLUCENT);
}

void HWR_ClearAutomapBack()
{
    if (!render_driver.ClearBuffer)
        return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    render_driver.GClipRect(0, 0, vidstate.width, vidstate.height, 0.9f);
    render_driver.ClearBuffer(1, 1, black);
    render_driver.GClipRect(0, 0, vidstate.width, vidstate.height, 0.9f);
}

void HWR_DrawLine2D(int x1, int y1, int x2, int y2, int colour)
{
    if (!render_driver.Draw2DLine)
        return;
    float w = ScreenW(), h = ScreenH();
    // Row 0 maps to -1 here, whereas the quads have their top at 1, so the two conversions cannot
    // be exchanged.
    float a[2] = {(x1 - w / 2) * 2 / w, (y1 - h / 2) * 2 / h};
    float b[2] = {(x2 - w / 2) * 2 / w, (y2 - h / 2) * 2 / h};
    polysurface_t s = PaletteColour(colour);
    // Red goes into the lowest byte, the reverse of the word that HWR_FadeArea takes.
    uint32_t word = uint32_t(s.rgba[0]) | uint32_t(s.rgba[1]) << 8 | uint32_t(s.rgba[2]) << 16 |
                    uint32_t(s.rgba[3]) << 24;
    render_driver.Draw2DLine(a, b, &word);
}

// The cast holds only while W_LoadPatchByName hands out OpenGL pictures. A null result draws
// nothing.
static void BorderPicture(const char *name, int x, int y)
{
    HWR_DrawPatch2D(static_cast<const hwrpatch_t *>(W_LoadPatchByName(name, ZT_CACHE)), x, y, 0);
}

void HWR_PaintViewBorder(int limit)
{
    if (limit == 0)
        limit = 200;
    // Brings the view's real pixels back to virtual units: a width of 512 at fdupx 2 is 256, which
    // puts x0 at (320 - 256) / 2 = 32. The fallback of 1 avoids a division by zero.
    float fx = vidstate.fdupx > 0 ? vidstate.fdupx : 1.0f;
    float fy = vidstate.fdupy > 0 ? vidstate.fdupy : 1.0f;
    int vw = int(float(scaledviewwidth) / fx), vh = int(float(viewwindowheight) / fy);
    int vx = int(float(viewwindowx) / fx), vy = int(float(viewwindowy) / fy);
    int flat = W_FindLumpByName("FLOOR0_3");
    if (flat >= 0) {
        // The flat goes down first because the border pictures are drawn over it. The right strip
        // reuses vx as its width, which fits a centred view.
        HWR_TileFlat(0, 0, 320, vy < limit ? vy : limit, flat);
        if (vy < limit) {
            int h = limit - vy < vh ? limit - vy : vh;
            HWR_TileFlat(0, vy, vx, h, flat);
            HWR_TileFlat(vx + vw, vy, vx, h, flat);
        }
        if (vy + vh < limit)
            HWR_TileFlat(0, vy + vh, 320, 200, flat);
    }
    // The frame lies 8 units outside the view, hence the offsets and steps of 8. The corners come
    // last and cover the ends of the sides.
    int x0 = (320 - vw) / 2;
    int y0 = vw == 320 ? 0 : vy;
    if (y0 - 8 < limit)
        for (int x = 0; x < vw; x += 8)
            BorderPicture("brdr_t", x0 + x, y0 - 8);
    if (y0 + vh < limit)
        for (int x = 0; x < vw; x += 8)
            BorderPicture("brdr_b", x0 + x, y0 + vh);
    if (y0 < limit)
        for (int y = y0; y < y0 + vh && y < limit; y += 8) {
            BorderPicture("brdr_l", x0 - 8, y);
            BorderPicture("brdr_r", x0 + vw, y);
        }
    if (y0 - 8 < limit) {
        BorderPicture("brdr_tl", x0 - 8, y0 - 8);
        BorderPicture("brdr_tr", x0 + vw, y0 - 8);
    }
    if (y0 + vh < limit) {
        BorderPicture("brdr_bl", x0 - 8, y0 + vh);
        BorderPicture("brdr_br", x0 + vw, y0 + vh);
    }
}

int HWR_WriteScreenshot(const char *name)
{
    int w = vidstate.width, h = vidstate.height;
    if (w <= 0 || h <= 0 || !render_driver.ReadRect)
        return 0;
    // size_t comes first so that the product is not computed in int.
    uint16_t *rect = static_cast<uint16_t *>(std::malloc(size_t(w) * h * 2));
    uint8_t *pixels = static_cast<uint8_t *>(std::malloc(size_t(w) * h * 3));
    if (!rect || !pixels) {
        std::free(rect);
        std::free(pixels);
        return 0;
    }
    render_driver.ReadRect(0, 0, w, h, w * 2, rect);
    // Blue, green, red; the bits 5-6-5 cannot carry stay 0.
    for (size_t i = 0; i < size_t(w) * h; i++) {
        // Widens 5-6-5 bits to bytes: 0xFFFF becomes 0xF8, 0xFC, 0xF8, and 0xF800 sets red alone
        // to 0xF8.
        uint16_t p = rect[i];
        pixels[3 * i + 0] = uint8_t((p << 3) & 0xF8);
        pixels[3 * i + 1] = uint8_t((p >> 3) & 0xFC);
        pixels[3 * i + 2] = uint8_t((p >> 8) & 0xF8);
    }
    std::free(rect);
    int ok = M_SavePNG(name, pixels, w, h, nullptr) ? 1 : 0;
    std::free(pixels);
    return ok;
}
