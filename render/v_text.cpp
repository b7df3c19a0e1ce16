// Text in the heads-up, title and credits fonts; palette lumps through the
// gamma rows into the RGBA palette of the display.
#include "render/v_text.h"
#include "core/m_flags.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "render/opengl/hwr_texture.h"

#include <array>
#include <cctype>
#include <cstdio>

// Turns strings into rows of font pictures, and palette lumps into the gamma-corrected colours the
// display uses. Text is folded to capitals, each character is looked up in one of three glyph
// tables, and a null glyph becomes a fixed gap; V_LoadFonts must fill the tables first, or text
// measures and draws as gaps. Palettes run from lump through gamma row into game_palette, and from
// there one palette at a time to the display and to v_highcolor. Gamma is baked in while building,
// so a new level needs a rebuild.
patch_t *hud_font[HU_FONTSIZE];
patch_t *title_font[LT_FONTSIZE];
patch_t *credit_font[LT_FONTSIZE];

uint8_t *game_palette;
int game_palette_count;

// Rows 1..4 run straight between these points of the brightening curve.
struct gammapoint_t {
    int in;
    uint8_t out[4];
};
// The `in` values must rise strictly from 0 to 255: a repeated one would make a zero span to
// divide by, and a gap at either end would leave table entries at 0.
static constexpr gammapoint_t gamma_points[] = {
    {0, {2, 4, 8, 16}},          {1, {4, 7, 12, 23}},         {16, {24, 33, 47, 66}},
    {32, {42, 55, 71, 92}},      {64, {77, 91, 108, 128}},    {128, {140, 153, 166, 181}},
    {192, {199, 206, 214, 221}}, {254, {254, 254, 254, 255}}, {255, {255, 255, 255, 255}},
};

static constexpr std::array<std::array<uint8_t, 256>, 5> BuildGammaTable()
{
    std::array<std::array<uint8_t, 256>, 5> t{};
    // Row 0 is nearly the identity: the dark half is lifted by one.
    for (int i = 0; i < 256; i++)
        t[0][i] = uint8_t(i < 128 ? i + 1 : i);
    for (int row = 1; row < 5; row++) {
        for (size_t p = 0; p + 1 < std::size(gamma_points); p++) {
            // Neighbouring segments share an end point, which both write with the same value. Half
            // the span is added to round to nearest: row 1 at input 8 lies between (1, 4) and (16,
            // 24), so it is 4 + (20 * 7 + 7) / 15 = 13.
            const gammapoint_t &a = gamma_points[p];
            const gammapoint_t &b = gamma_points[p + 1];
            int span = b.in - a.in;
            for (int i = a.in; i <= b.in; i++) {
                int lo = a.out[row - 1], hi = b.out[row - 1];
                t[row][i] = uint8_t(lo + ((hi - lo) * (i - a.in) + span / 2) / span);
            }
        }
    }
    return t;
}

// The extern declaration in the header gives this constexpr table external linkage; without it the
// table would be local to this file.
constexpr std::array<std::array<uint8_t, 256>, 5> gamma_table = BuildGammaTable();

static const cvchoice_t gamma_range[] = {{0, "MIN"}, {4, "MAX"}, {0, nullptr}};
cvar_t cv_gamma = {"gamma", "0", CVF_AUTOSAVE | CVF_ACTION, gamma_range, V_OnGammaChange};

void V_RegisterGammaVariable()
{
    CVAR_Register(&cv_gamma);
}

int V_GammaLevel()
{
    // The result indexes gamma_table directly, so it is clamped whatever the variable holds: -1
    // gives row 0 and 9 gives row 4.
    int g = cv_gamma.value;
    return g < 0 ? 0 : g > 4 ? 4 : g;
}

// Lower-case letters are drawn as capitals: no font has lower case.
static int Fold(int c)
{
    // std::islower is undefined for negative values other than EOF and for values above 255, hence
    // the range test before it. Text callers cast to uint8_t first, so a signed char never arrives
    // negative.
    if (c >= 0 && c < 256 && std::islower(c))
        return c - 32;
    return c;
}

static bool InHudSet(int c)
{
    // Codes 97 to 125 have no heads-up picture: letters arrive here already folded, and braces and
    // the bar become gaps. Code 126 lands in slot 93, the last one.
    return (c >= 33 && c <= 96) || c == 126;
}

static patch_t *HudGlyph(int c)
{
    return InHudSet(c) ? hud_font[c - HU_FONTSTART] : nullptr;
}

static patch_t *LtGlyph(patch_t *const *font, int c)
{
    return (c >= LT_FONTSTART && c < LT_FONTSTART + LT_FONTSIZE) ? font[c - LT_FONTSTART] : nullptr;
}

// A glyph by name. In software modes the drawers walk the raw lump, so one
// whose columns or posts leave the lump is replaced by the fallback picture.
static patch_t *LoadGlyph(const char *name)
{
    void *picture = W_LoadPatchByName(name, ZT_STATIC);
    int lump = W_FindLumpByName(name);
    // The check applies only where the loader returns the raw lump; in OpenGL modes the pointer is
    // a hardware record, whose bytes are no column table.
    if ((render_system == RENDER_SOFTWARE || render_system == RENDER_NONE) && lump >= 0 &&
        !V_CheckPatch(static_cast<const uint8_t *>(picture), W_LumpSize(lump))) {
        CON_Output("Font picture %s is damaged; using BRDR_MM\n", name);
        picture = W_LoadPatchByName("BRDR_MM", ZT_STATIC);
    }
    return static_cast<patch_t *>(picture);
}

void V_LoadFonts()
{
    char name[16];
    for (int c = 33; c <= 126; c++) {
        if (!InHudSet(c))
            continue;
        std::snprintf(name, sizeof name, "STCFN%.3d", c);
        hud_font[c - HU_FONTSTART] = LoadGlyph(name);
    }
    for (int c = LT_FONTSTART; c < LT_FONTSTART + LT_FONTSIZE; c++) {
        // Slots skipped here stay null from static initialisation, and the drawers rely on that to
        // leave a gap for them.
        if (!(c == '\'' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            continue;
        std::snprintf(name, sizeof name, "LTFNT%.3d", c);
        title_font[c - LT_FONTSTART] = LoadGlyph(name);
        std::snprintf(name, sizeof name, "CRFNT%.3d", c);
        credit_font[c - LT_FONTSTART] = LoadGlyph(name);
    }
}

int V_HudTextWidth(const char *text)
{
    // The text is measured as a single line in unscaled picture pixels; a line break has no glyph
    // and so adds 4 like a space.
    int w = 0;
    for (const char *p = text; *p; p++) {
        patch_t *g = HudGlyph(Fold(uint8_t(*p)));
        w += g ? V_PatchWidth(g) : 4;
    }
    return w;
}

int V_TitleTextWidth(const char *text)
{
    int w = 0;
    for (const char *p = text; *p; p++) {
        int c = Fold(uint8_t(*p));
        patch_t *g = (c == '\'' || (c >= 'A' && c <= 'Z')) ? LtGlyph(title_font, c) : nullptr;
        w += g ? V_PatchWidth(g) : 16;
    }
    return w;
}

int V_TitleTextHeight(const char *text)
{
    // The tallest glyph decides, not the number of lines; text without any glyph, or empty text,
    // gives 0.
    int h = 0;
    for (const char *p = text; *p; p++) {
        patch_t *g = LtGlyph(title_font, Fold(uint8_t(*p)));
        if (g && V_PatchHeight(g) > h)
            h = V_PatchHeight(g);
    }
    return h;
}

int V_CreditTextWidth(const char *text)
{
    int w = 0;
    for (const char *p = text; *p; p++) {
        patch_t *g = LtGlyph(credit_font, Fold(uint8_t(*p)));
        w += g ? V_PatchWidth(g) : 8;
    }
    return w;
}

static bool FitsInt(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Scale and right limit of the text routines: real pixels with VF_REALPOS,
// else virtual ones that the picture drawer scales.
static void TextScale(uint32_t flags, int &dupx, int &dupy, int &limit)
{
    if (flags & VF_REALPOS) {
        // A screen smaller than 320x200 has a factor of 0, which would stop the pen from
        // advancing, so 1 is the least.
        dupx = vidstate.dupx > 0 ? vidstate.dupx : 1;
        dupy = vidstate.dupy > 0 ? vidstate.dupy : 1;
        limit = vidstate.width;
    } else {
        dupx = dupy = 1;
        limit = 320;
    }
}

void V_DrawHudText(int x, int y, uint32_t flags, const char *text)
{
    int dupx, dupy, limit;
    TextScale(flags, dupx, dupy, limit);
    int linestep = ((flags & VF_SMALLLINES) ? 8 : 12) * dupy;
    // 64 bits: positions from scripts and net text may be anything.
    int64_t cx = x, cy = y;
    for (const char *p = text; *p; p++) {
        if (*p == '\n') {
            cx = x;
            cy += linestep;
            continue;
        }
        patch_t *g = HudGlyph(Fold(uint8_t(*p)));
        if (!g) {
            cx += 4 * dupx;
            continue;
        }
        int w = V_PatchWidth(g) * dupx;
        // The estimate is made where a word starts: the word moves whole to
        // the next line, and one longer than a line then ends the text at
        // the limit instead of being cut into one glyph per line.
        bool wordstart = p == text || p[-1] == ' ' || p[-1] == '\n';
        // The word's width is estimated as its letter count times its first glyph's width. With x
        // 0, limit 320, glyph width 8 and the pen at 290, a five-letter word needs 330 and wraps.
        // A word already at the line start stays, since wrapping would only add an empty line.
        if ((flags & VF_WORDWRAP) && wordstart && cx != x) {
            int64_t n = 0;
            for (const char *q = p; *q && *q != ' '; q++)
                n++;
            if (cx + n * w > limit) {
                cx = x;
                cy += linestep;
            }
        }
        // This ends the whole text, not just the line: anything after a later line break is not
        // drawn either. The range tests must precede the casts to int below.
        if (cx + w > limit || !FitsInt(cx) || !FitsInt(cy))
            return;
        if (flags & VF_REMAP)
            V_DrawPatchThroughMap(int(cx), int(cy), flags, g, text_remaps[1]);
        else if (flags & (VF_TRANS | VF_TRANS2 | VF_TRANS3))
            V_DrawPatchBlended(int(cx), int(cy), flags & ~uint32_t(VF_TRANS), g);
        else
            V_DrawPatchWithFlags(int(cx), int(cy), flags, g);
        cx += w;
    }
}

void V_DrawHudTextRight(int x, int y, uint32_t flags, const char *text)
{
    // Subtracting in 64 bits keeps an extreme x from overflowing; a start that does not fit an int
    // draws nothing.
    int64_t at = int64_t(x) - V_HudTextWidth(text);
    if (FitsInt(at))
        V_DrawHudText(int(at), y, flags, text);
}

void V_DrawHudTextCentred(int x, int y, uint32_t flags, const char *text)
{
    int64_t at = int64_t(x) - V_HudTextWidth(text) / 2;
    if (FitsInt(at))
        V_DrawHudText(int(at), y, flags, text);
}

void V_DrawHudChar(int x, int y, uint32_t character)
{
    patch_t *g = HudGlyph(Fold(int(character & 0x7F)));
    if (!g || vidstate.width < int64_t(x) + V_PatchWidth(g))
        return;
    // For example 0x0241 is "A" with code 2, drawn through text_remaps[1]. Code 0, a code above 5
    // or a null remap draws the glyph in its own colours.
    int code = int((character >> 8) & 0xFF);
    uint32_t flags = character & 0xFFFF0000u;
    if (code >= 1 && code <= 5 && text_remaps[code - 1])
        V_DrawPatchThroughMap(x, y, flags, g, text_remaps[code - 1]);
    else
        V_DrawPatchWithFlags(x, y, flags, g);
}

static void DrawLtText(int x, int y, uint32_t flags, const char *text, patch_t *const *font,
                       bool digits_and_capitals)
{
    int dupx, dupy, limit;
    TextScale(flags, dupx, dupy, limit);
    int64_t cx = x, cy = y;
    for (const char *p = text; *p; p++) {
        if (*p == '\n') {
            cx = x;
            cy += 12 * dupy;
            continue;
        }
        int c = Fold(uint8_t(*p));
        // The wider test admits punctuation from 39 to 90, but slots that V_LoadFonts left null
        // still end as a 16-pixel gap.
        bool glyph = digits_and_capitals
                         ? (c == '\'' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
                         : (c >= 39 && c <= 90);
        patch_t *g = glyph ? LtGlyph(font, c) : nullptr;
        if (!g) {
            cx += 16 * dupx;
            continue;
        }
        int w = V_PatchWidth(g) * dupx;
        if (cx + w > limit || !FitsInt(cx) || !FitsInt(cy))
            return;
        V_DrawPatchWithFlags(int(cx), int(cy), flags, g);
        cx += w;
    }
}

void V_DrawTitleText(int x, int y, uint32_t flags, const char *text)
{
    DrawLtText(x, y, flags, text, title_font, true);
}

void V_DrawCreditText(int x, int y, uint32_t flags, const char *text)
{
    DrawLtText(x, y, flags, text, credit_font, false);
}

void V_BuildGammaPalette(const char *name)
{
    int lump = W_GetNumForName(name);
    const uint8_t *src = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    // Three bytes make a colour and a trailing remainder is dropped: 10752 bytes give 3584
    // colours, hence 14 palettes.
    size_t colours = src ? W_LumpSize(lump) / 3 : 0;
    if (game_palette)
        Z_ReleaseBlock(game_palette);
    // Cleared before the early return, so an empty lump leaves null and a count of 0 rather than a
    // pointer to the released block.
    game_palette = nullptr;
    game_palette_count = 0;
    if (!colours)
        return;
    game_palette = static_cast<uint8_t *>(Z_AllocBlock(colours * 4, ZT_STATIC, nullptr, 0));
    const uint8_t *g = gamma_table[V_GammaLevel()].data();
    for (size_t i = 0; i < colours; i++) {
        game_palette[4 * i] = g[src[3 * i]];
        game_palette[4 * i + 1] = g[src[3 * i + 1]];
        game_palette[4 * i + 2] = g[src[3 * i + 2]];
        game_palette[4 * i + 3] = 255;
    }
    // Only whole palettes count. A lump of under 256 colours gives 0, which makes V_SelectPalette
    // refuse it instead of reading past the block.
    game_palette_count = int(colours / 256);
}

// Hands palette p to the display and keeps its 15-bit colours for the
// drawers of 16-bit screens.
static void SendPalette(int p)
{
    // p must be below game_palette_count, which both callers ensure. Each channel keeps its top
    // five bits, red highest: (255, 128, 0) packs to 0x7E00.
    const uint8_t *pal = game_palette + size_t(p) * 256 * 4;
    for (int i = 0; i < 256; i++)
        v_highcolor[i] = uint16_t(((pal[4 * i] >> 3) << 10) | ((pal[4 * i + 1] >> 3) << 5) |
                                  (pal[4 * i + 2] >> 3));
    if (render_system == RENDER_SOFTWARE)
        I_SetSoftwarePalette(pal);
    else if (render_system != RENDER_NONE)
        HWR_SendPalette(pal); // mode 5 shows nothing
}

void V_SelectPalette(int palette)
{
    // Loads PLAYPAL only when nothing is held; after V_ApplyPaletteLump, numbers select from that
    // lump until the next build. If the load yields nothing, the count of 0 fails the range test
    // below.
    if (!game_palette)
        V_BuildGammaPalette("PLAYPAL");
    if (palette < 0 || palette >= game_palette_count) {
        CON_Output("V_SelectPalette: palette %d is not in the palette lump\n", palette);
        return;
    }
    SendPalette(palette);
}

void V_ApplyPaletteLump(const char *name)
{
    V_BuildGammaPalette(name);
    // With no whole palette in the lump, the display keeps the colours it had.
    if (game_palette_count > 0)
        SendPalette(0);
}

void V_OnGammaChange()
{
    // The old gamma is baked into game_palette, so selecting again would change nothing without
    // this rebuild. It also returns to PLAYPAL if another lump was in use.
    V_BuildGammaPalette("PLAYPAL");
    V_SelectPalette(0);
}

void V_OnGlGammaChange()
{
    // Only resends palette 0 to the OpenGL renderer; an existing game_palette is not rebuilt.
    if (render_system != RENDER_SOFTWARE && render_system != RENDER_NONE)
        V_SelectPalette(0);
}
