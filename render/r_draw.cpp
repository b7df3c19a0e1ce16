/*
 * Writes vertical columns and horizontal spans of texels straight into the screen, and builds the
 * blend and translation tables used for recolouring. The drawers take no drawing arguments: a
 * caller fills the shared dc_ globals for a column or the ds_ globals for a span, then calls a
 * drawer, which finds its first pixel through ylookup and columnofs. The 8-bit drawers write
 * palette indices looked up in colormaps. The 16-bit ones go through hicolortable or hicolormap
 * and draw nothing while the table they need is null. Blend tables must be loaded, and player
 * tables allocated and then filled, before a drawer is pointed at them.
 */
#include "render/r_draw.h"

#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "render/r_data.h"

#include <cstring>

drawfunc_t colfunc, basecolfunc, wallcolfunc, basewallcolfunc, spanfunc, basespanfunc, transcolfunc,
    fuzzcolfunc, transtransfunc, darkencolfunc;

int dc_x, dc_yl, dc_yh;
fixed_t dc_iscale, dc_texturemid;
const uint8_t *dc_source;
const uint8_t *dc_colormap;
const uint8_t *dc_translation;
const uint8_t *dc_transmap;
int dc_texheight;
r_lightpiece_t *dc_lightlist;
int dc_numlights;
int dc_fromtop;
int centery;

int ds_y, ds_x1, ds_x2;
fixed_t ds_xfrac, ds_yfrac, ds_xstep, ds_ystep;
const uint8_t *ds_colormap;
const uint8_t *ds_source;
const uint8_t *ds_transmap;
// These three describe one flat size and must change together: width 64 is 1 << 6, and the mask
// keeps the row part of a texel index. A flat 128 wide would need 7 bits and a mask of 127 * 128 =
// 16256.
int ds_flatwidth = 64, ds_flatbits = 6, ds_flatmask = 63 * 64;

// Row start pointers, picked through ylookup. The drawers index these tables directly, so the
// screen may not exceed 1200 rows, or the 1920 columns of columnofs.
uint8_t *ylookup1[1200];
uint8_t *ylookup2[1200];
uint8_t **ylookup = ylookup1;
// Offsets in bytes, also for 16-bit pixels, because the drawers add them to a uint8_t row pointer
// before casting it.
int columnofs[1920];
int r_screenwidth, r_screenheight;

uint8_t *transtables;
uint8_t *translationtables;
uint8_t *spritetranslation;
uint8_t *player_translations[32];
uint16_t *hicolortable;
uint16_t *hicolormap;

// The row range of a column that the range checks allow.
static bool R_ColumnInScreen()
{
    // Testing the top row against 0 and the bottom row against the height covers the whole column,
    // since the callers have already rejected columns with yl below yh reversed.
    return dc_x < r_screenwidth && dc_yl >= 0 && dc_yh < r_screenheight;
}

// The plain column loop shared by the column and wall drawers.
static void R_DrawColumnLoop()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0 || !R_ColumnInScreen())
        return;
    uint8_t *dest = ylookup[dc_yl] + columnofs[dc_x];
    const int step = r_screenwidth;
    const fixed_t iscale = dc_iscale;
    // Texture row at the first pixel, in 16.16 fixed point: dc_texturemid is the row that falls on
    // centery, and each screen row away from it adds one iscale.
    fixed_t frac = dc_texturemid + (dc_yl - centery) * iscale;
    const uint8_t *source = dc_source, *colormap = dc_colormap;
    int height = dc_texheight;
    // Zero just for powers of two (and 0): 128 & 127 is 0, while 96 & 95 is 64, so a height of 96
    // takes this branch.
    if (height & (height - 1)) {
        // Not a power of two: keep frac inside the texture and wrap by hand.
        fixed_t limit = fixed_t(height) << FRACBITS;
        // Brings frac into 0 up to limit first, because the loop below subtracts limit at most
        // once per pixel. With height 96, a start at row -10 becomes row 86. This also relies on
        // iscale not exceeding limit.
        if (frac < 0)
            while ((frac += limit) < 0) {
            }
        else
            while (frac >= limit)
                frac -= limit;
        do {
            *dest = colormap[source[frac >> FRACBITS]];
            dest += step;
            if ((frac += iscale) >= limit)
                frac -= limit;
        } while (--count);
        return;
    }
    // A power of two (or 0, all bits): two pixels a step.
    int mask = height - 1;
    while ((count -= 2) >= 0) {
        *dest = colormap[source[(frac >> FRACBITS) & mask]];
        dest += step;
        frac += iscale;
        *dest = colormap[source[(frac >> FRACBITS) & mask]];
        dest += step;
        frac += iscale;
    }
    // An odd count leaves the loop at -1, whose low bit is set, so one pixel remains; an even
    // count ends at -2. For 5 rows the count goes 3, 1, -1: two passes draw four pixels and this
    // draws the fifth.
    if (count & 1)
        *dest = colormap[source[(frac >> FRACBITS) & mask]];
}

void R_Column8()
{
    R_DrawColumnLoop();
}

void R_WallColumn8()
{
    R_DrawColumnLoop();
}

// Blends each texel with the pixel already on screen, so whatever lies behind must be drawn first.
// The blend table is indexed by texel * 256 + pixel: texel 5 over pixel 20 reads entry 1300. The
// row mask wraps correctly just for power-of-two heights, and the caller must have clipped the
// column to the screen.
void R_BlendColumn8()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0)
        return;
    uint8_t *dest = ylookup[dc_yl] + columnofs[dc_x];
    fixed_t frac = dc_texturemid + (dc_yl - centery) * dc_iscale;
    int mask = dc_texheight - 1;
    do {
        *dest = dc_colormap[dc_transmap[(dc_source[(frac >> FRACBITS) & mask] << 8) + *dest]];
        dest += r_screenwidth;
        frac += dc_iscale;
    } while (--count);
}

void R_BlendTranslatedColumn8()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0)
        return;
    uint8_t *dest = ylookup[dc_yl] + columnofs[dc_x];
    fixed_t frac = dc_texturemid + (dc_yl - centery) * dc_iscale;
    int mask = dc_texheight - 1;
    do {
        // Translation comes first because its table is indexed by raw texels; the recoloured, lit
        // texel is then what gets blended.
        uint8_t texel = dc_colormap[dc_translation[dc_source[(frac >> FRACBITS) & mask]]];
        *dest = dc_colormap[dc_transmap[(texel << 8) + *dest]];
        dest += r_screenwidth;
        frac += dc_iscale;
    } while (--count);
}

void R_TranslatedColumn8()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0)
        return;
    uint8_t *dest = ylookup[dc_yl] + columnofs[dc_x];
    // With dc_fromtop set, drawing starts at the first texel whatever the screen position. The row
    // is not wrapped here, so dc_source must hold texels for the full length of the column.
    fixed_t frac = dc_fromtop ? 0 : dc_texturemid + (dc_yl - centery) * dc_iscale;
    do {
        *dest = dc_colormap[dc_translation[dc_source[frac >> FRACBITS]]];
        dest += r_screenwidth;
        frac += dc_iscale;
    } while (--count);
}

// The texture is never shown: its texels say how strongly to darken the pixels already on screen.
// Rows come from the global COLORMAP, not from dc_colormap.
void R_DarkenColumn8()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0 || dc_yl < 0 || dc_x >= r_screenwidth)
        return;
    uint8_t *dest = ylookup[dc_yl] + columnofs[dc_x];
    fixed_t frac = dc_texturemid + (dc_yl - centery) * dc_iscale;
    do {
        // The texel picks a darkness row; COLORMAP holds 34 rows.
        int row = dc_source[frac >> FRACBITS];
        // A texel of 40 is held at row 33, so screen pixel 7 reads entry 33 * 256 + 7 = 8455,
        // still inside the table.
        if (row > 33)
            row = 33;
        *dest = colormaps[(row << 8) + *dest];
        dest += r_screenwidth;
        frac += dc_iscale;
    } while (--count);
}

// Uses no texture: it remaps the pixels already there through dc_colormap, so it has to run after
// the things seen through it.
void R_FogColumn8()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0 || !R_ColumnInScreen())
        return;
    uint8_t *dest = ylookup[dc_yl] + columnofs[dc_x];
    do {
        *dest = dc_colormap[*dest];
        dest += r_screenwidth;
    } while (--count);
}

// Draws one column in sections, each with the colormap of the light above it. The pieces must be
// ordered from top to bottom. On return dc_yh is restored, but dc_yl and dc_colormap stay changed,
// so the caller must set them again for the next column.
void R_ColumnByLightList8()
{
    int bottom_saved = dc_yh;
    for (int i = 0; i < dc_numlights; i++) {
        const r_lightpiece_t &piece = dc_lightlist[i];
        // Piece heights carry 12 fraction bits; the shift gives a screen row.
        int height = piece.height >> 12;
        bool solid = piece.flags & 0x40;
        int bottom = solid ? piece.botheight >> 12 : 0;
        // The piece starts at or above the current top, so there is nothing to draw before it; its
        // light simply takes over, and a solid piece also hides the rows down to its bottom.
        if (dc_yl >= height) {
            dc_colormap = piece.rcolormap;
            if (solid && dc_yl < bottom)
                dc_yl = bottom;
            continue;
        }
        // Draws down to the piece with the previous light, then switches. For a column from 10 to
        // 100 and a non-solid piece at 50, rows 10 to 50 use the old colormap and drawing resumes
        // at 51. A solid piece resumes at its bottom instead, leaving a gap.
        dc_yh = height < bottom_saved ? height : bottom_saved;
        R_Column8();
        dc_yl = solid ? bottom : dc_yh + 1;
        dc_colormap = piece.rcolormap;
    }
    dc_yh = bottom_saved;
    if (dc_yh >= dc_yl)
        R_Column8();
}

void R_Span8()
{
    // A span ending left of its start draws nothing.
    if (ds_x2 < ds_x1)
        return;
    int count = ds_x2 - ds_x1 + 1;
    uint8_t *dest = ylookup[ds_y] + columnofs[ds_x1];
    // Keeps the column inside the flat by masking the fixed-point value, which needs a
    // power-of-two width. The coordinates are unsigned so that stepping past the range wraps with
    // defined results.
    const uint32_t xmask = (uint32_t(ds_flatwidth) << FRACBITS) - 1;
    const int yshift = FRACBITS - ds_flatbits;
    const uint32_t ymask = uint32_t(ds_flatmask);
    uint32_t xfrac = uint32_t(ds_xfrac) & xmask, yfrac = uint32_t(ds_yfrac);
    const uint32_t xstep = uint32_t(ds_xstep), ystep = uint32_t(ds_ystep);
    const uint8_t *source = ds_source, *colormap = ds_colormap;
    do {
        // Shifting by 16 minus the flat bits yields row * width in one step, and the mask drops
        // the fraction and wraps the row. On a 64-wide flat, x = 5 and y = 2 give 128 | 5 = 133.
        uint32_t index = ((yfrac >> yshift) & ymask) | (xfrac >> FRACBITS);
        *dest++ = colormap[source[index]];
        yfrac += ystep;
        xfrac = (xfrac + xstep) & xmask;
    } while (--count);
}

void R_BlendSpan8()
{
    if (ds_x2 < ds_x1)
        return;
    int count = ds_x2 - ds_x1 + 1;
    uint8_t *dest = ylookup[ds_y] + columnofs[ds_x1];
    const uint32_t xmask = (uint32_t(ds_flatwidth) << FRACBITS) - 1;
    uint32_t xfrac = uint32_t(ds_xfrac) & xmask, yfrac = uint32_t(ds_yfrac);
    do {
        uint32_t index =
            ((yfrac >> (FRACBITS - ds_flatbits)) & uint32_t(ds_flatmask)) | (xfrac >> FRACBITS);
        *dest = ds_colormap[ds_transmap[(ds_source[index] << 8) + *dest]];
        dest++;
        yfrac += uint32_t(ds_ystep);
        xfrac = (xfrac + uint32_t(ds_xstep)) & xmask;
    } while (--count);
}

void R_FogSpan8()
{
    if (ds_x2 < ds_x1)
        return;
    int count = ds_x2 - ds_x1 + 1;
    uint8_t *dest = ylookup[ds_y] + columnofs[ds_x1];
    // Four pixels a pass, with the rest done below: a span of 10 takes two passes and leaves 2.
    while (count >= 4) {
        dest[0] = ds_colormap[dest[0]];
        dest[1] = ds_colormap[dest[1]];
        dest[2] = ds_colormap[dest[2]];
        dest[3] = ds_colormap[dest[3]];
        dest += 4;
        count -= 4;
    }
    while (count-- > 0) {
        *dest = ds_colormap[*dest];
        dest++;
    }
}

// The 16-bit set draws 15-bit pixels through the high-colour tables.
static void R_Column16Rows(int rowmask)
{
    // Texels are 16 bits wide here. Their low 14 bits index hicolormap, and the lowest bit of the
    // result is cleared. The rowmask sets where the texture repeats: 128 rows for R_Column16, 256
    // for R_WallColumn16.
    int count = dc_yh - dc_yl + 1;
    if (count <= 0 || !hicolormap)
        return;
    uint16_t *dest = reinterpret_cast<uint16_t *>(ylookup[dc_yl] + columnofs[dc_x]);
    const uint16_t *source = reinterpret_cast<const uint16_t *>(dc_source);
    fixed_t frac = dc_texturemid + (dc_yl - centery) * dc_iscale;
    do {
        *dest = uint16_t(hicolormap[source[(frac >> FRACBITS) & rowmask] & 0x3FFF] & ~1u);
        dest += r_screenwidth;
        frac += dc_iscale;
    } while (--count);
}

void R_Column16()
{
    R_Column16Rows(127);
}

void R_WallColumn16()
{
    R_Column16Rows(255);
}

void R_Span16()
{
    if (ds_x2 < ds_x1 || !hicolormap)
        return;
    int count = ds_x2 - ds_x1 + 1;
    uint16_t *dest = reinterpret_cast<uint16_t *>(ylookup[ds_y] + columnofs[ds_x1]);
    const uint16_t *source = reinterpret_cast<const uint16_t *>(ds_source);
    fixed_t xfrac = ds_xfrac, yfrac = ds_yfrac;
    do {
        // Fixed to 64x64 flats: 4032 is 63 * 64, and the ds_flat size globals are not consulted.
        int index = ((yfrac >> 10) & 4032) | ((xfrac >> FRACBITS) & 63);
        *dest++ = hicolormap[source[index] & 0x3FFF];
        xfrac += ds_xstep;
        yfrac += ds_ystep;
    } while (--count);
}

void R_TranslatedColumn16()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0 || !hicolortable)
        return;
    uint16_t *dest = reinterpret_cast<uint16_t *>(ylookup[dc_yl] + columnofs[dc_x]);
    fixed_t frac = dc_texturemid + (dc_yl - centery) * dc_iscale;
    // Translation and light work on palette indices, so the conversion to a high-colour pixel
    // comes last.
    do {
        *dest = hicolortable[dc_colormap[dc_translation[dc_source[frac >> FRACBITS]]]];
        dest += r_screenwidth;
        frac += dc_iscale;
    } while (--count);
}

void R_BlendColumn16()
{
    int count = dc_yh - dc_yl + 1;
    if (count <= 0 || dc_yl < 0 || dc_x >= r_screenwidth || !hicolortable)
        return;
    uint16_t *dest = reinterpret_cast<uint16_t *>(ylookup[dc_yl] + columnofs[dc_x]);
    fixed_t frac = dc_texturemid + (dc_yl - centery) * dc_iscale;
    do {
        *dest = uint16_t((*dest & 0x7BDE) +
                         ((hicolortable[dc_source[frac >> FRACBITS]] >> 1) & 0x39CE));
        dest += r_screenwidth;
        frac += dc_iscale;
    } while (--count);
}

// Gives the 64 KB table of one kind, 0 to 4 in the order of the names in R_InitTranslationTables,
// or null before that has run.
const uint8_t *R_TransTable(int kind)
{
    return transtables ? transtables + size_t(kind) * 65536 : nullptr;
}

// Palette index for shade b (0 to 15) of a translation row. The player flag matters just for rows
// from 14 up, which otherwise repeat row 13.
uint8_t R_RampValue(int row, int b, bool player)
{
    static const uint8_t row10[5] = {250, 251, 252, 253, 254};
    static const uint8_t row12[5] = {4, 48, 80, 49, 81};
    static const uint8_t row14[16] = {225, 226, 227, 228, 160, 229, 230, 231,
                                      161, 161, 162, 163, 163, 163, 164, 165};
    // Spreads 16 shades over five entries; the cap is needed because b = 15 gives 5, one past the
    // end.
    int third = b / 3 < 4 ? b / 3 : 4;
    switch (row) {
    case 0:
        return uint8_t(96 + b);
    case 1:
        return uint8_t(48 + b);
    case 2:
        return uint8_t(32 + b);
    case 3:
        return uint8_t(80 + b);
    case 4:
        return uint8_t(208 + b);
    case 5:
        return uint8_t(176 + b);
    case 6:
        return uint8_t(192 + b);
    case 7:
        // This ramp is split in the palette: shades 0 to 8 give 199 to 207, and shades 9 to 15 go
        // on at 240 to 246.
        return uint8_t(b <= 8 ? 199 + b : 231 + b);
    case 8:
        return uint8_t(16 + b);
    case 9:
        return uint8_t(128 + b);
    case 10:
        return row10[third];
    case 11:
        return uint8_t(112 + b);
    case 12:
        return row12[third];
    case 13:
        return uint8_t(160 + b / 2);
    default:
        return player ? row14[b] : uint8_t(160 + b / 2);
    }
}

// Fills empty slots only, so it can be called again without losing tables. The contents are not
// set here; R_BuildPlayerTranslation does that.
void R_AllocTranslationTables()
{
    for (uint8_t *&t : player_translations)
        if (!t)
            t = static_cast<uint8_t *>(Z_AllocBlock(15 * 256, ZT_STATIC, nullptr, 3));
}

void R_BuildPlayerTranslation(int table, int startcolour, int endcolour)
{
    // Does nothing for a slot that has not been allocated, so R_AllocTranslationTables has to come
    // first.
    if (table < 0 || table >= 32 || !player_translations[table])
        return;
    uint8_t *t = player_translations[table];
    for (int i = 0; i < 256; i++) {
        bool inside = i >= startcolour && i <= endcolour;
        // Shade within the player's range, repeating every 16 colours. With startcolour 112,
        // colour 120 is shade 8, which row 0 turns into 104. Colours outside the range map to
        // themselves.
        int b = (i - startcolour) & 15;
        for (int row = 0; row < 15; row++)
            t[row * 256 + i] = inside ? R_RampValue(row, b, true) : uint8_t(i);
    }
}

void R_InitTranslationTables()
{
    static const char *const names[5] = {"TRANSMED", "TRANSMOR", "TRANSHI", "TRANSFIR", "TRANSFX1"};
    if (!transtables)
        transtables = static_cast<uint8_t *>(Z_AllocBlock(5 * 65536, ZT_STATIC, nullptr, 3));
    for (int k = 0; k < 5; k++) {
        int lump = W_GetNumForName(names[k]);
        // Every pair of colours is looked up: anything but 64 KB would be over-read.
        if (W_LumpSize(lump) != 65536)
            I_FatalError("R_InitTranslationTables: %s is not 65536 bytes\n", names[k]);
        W_ReadLumpData(lump, transtables + size_t(k) * 65536);
    }
    if (!translationtables)
        translationtables = static_cast<uint8_t *>(Z_AllocBlock(16 * 256, ZT_STATIC, nullptr, 3));
    // The clearing matters: row 15 skips colours 112 to 127 below, so those entries stay 0.
    std::memset(translationtables, 0, 16 * 256);
    for (int i = 0; i < 256; i++) {
        bool inside = i >= 112 && i <= 127;
        for (int row = 0; row < 16; row++) {
            if (row == 15 && inside)
                continue;
            // Colour 115 is shade 3 and becomes 99 in row 0; row 11 maps the range onto itself.
            translationtables[row * 256 + i] =
                inside ? R_RampValue(row, (i - 112) & 15, false) : uint8_t(i);
        }
    }
    if (!spritetranslation)
        spritetranslation = static_cast<uint8_t *>(Z_AllocBlock(256, ZT_STATIC, nullptr, 3));
    std::memset(spritetranslation, 0, 256);
}
