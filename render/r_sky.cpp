/*
 * Tiles a fill and draws a frame around a reduced view on the back screen, copies parts of it to
 * the visible one, sets the sky's scale and middle row, and puts pictures on walls.
 * R_LoadBorderPatches has to run before R_PaintBackScreen, which has to run before the span copies
 * have anything to show. Wall splats share a fixed ring: R_AddWallSplat takes the next record,
 * detaches it from its old line and links it to the new one. R_DrawLineSplats then walks a line's
 * list while the wall renderer's rw_ values still describe that line.
 */
#include "render/r_sky.h"

#include "core/m_bytes.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "play/p_addons.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "render/opengl/hwr_draw.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_local.h"
#include "render/r_main.h"
#include "render/v_video.h"

#include <algorithm>
#include <cmath>
#include <cstring>

fixed_t skytexturemid = 64 * FRACUNIT;
fixed_t skyscale = FRACUNIT;

wallsplat_t wallsplats[MAXWALLSPLATS];
int freewallsplat;

// Four edges (top, bottom, left, right), then four corners. Index 5 is bottom left and 6 is top
// right, so the corner calls in R_PaintBackScreen depend on this order.
static const char *const border_names[8] = {"BRDR_T",  "BRDR_B",  "BRDR_L",  "BRDR_R",
                                            "BRDR_TL", "BRDR_BL", "BRDR_TR", "BRDR_BR"};
static int border_lumps[8];
// The 128x128 back fill, padded with zeros when the lump is shorter.
static uint8_t *backfill;

void R_SetSkyScale()
{
    fixed_t half = FRACUNIT / 2;
    // Yields 1 / pspriteyscale by dividing one half and doubling the quotient, with a cap where
    // doubling would overflow. At a pspriteyscale of 2.0 the quotient is 16384 (0.25) and skyscale
    // becomes 32768 (0.5).
    fixed_t d = R_SafeDiv(half, pspriteyscale);
    skyscale = d > INT32_MAX / 2 ? INT32_MAX : 2 * d;
}

void R_SetupLevelSky()
{
    // Halves the height in whole texels, so a 128-high texture gives 64.0. A sky_texture out of
    // range leaves the previous middle in place.
    if (sky_texture >= 0 && sky_texture < numtextures)
        skytexturemid = (textureheight[sky_texture] >> FRACBITS) / 2 * FRACUNIT;
    wallcolfunc = basewallcolfunc;
    R_SetSkyScale();
}

void R_LoadBorderPatches()
{
    for (int i = 0; i < 8; i++)
        border_lumps[i] = W_GetNumForName(border_names[i]);
}

static const uint8_t *R_BackFill()
{
    // The block is built once and kept. If the lump's data can't be loaded, the zeroed block is
    // still cached and used from then on.
    if (backfill)
        return backfill;
    int lump = W_FindLumpByName("FLOOR0_3");
    if (lump == -1)
        return nullptr;
    backfill = static_cast<uint8_t *>(Z_AllocBlock(16384, ZT_STATIC, nullptr, 3));
    std::memset(backfill, 0, 16384);
    size_t size = W_LumpSize(lump);
    const uint8_t *data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    if (data)
        std::memcpy(backfill, data, size < 16384 ? size : 16384);
    return backfill;
}

void R_PaintBackScreen()
{
    if (render_system != RENDER_SOFTWARE || !screen_buffers[1])
        return;
    int width = vidstate.width, height = vidstate.height;
    if (viewwidth >= width && viewwindowheight >= height)
        return;
    const uint8_t *flat = R_BackFill();
    if (!flat)
        return;
    uint8_t *dest = screen_buffers[1];
    for (int y = 0; y < height; y++) {
        // The fill repeats every 128 rows: screen row 130 takes tile row 2, at byte 256.
        const uint8_t *row = flat + (y & 127) * 128;
        uint8_t *out = dest + size_t(y) * size_t(width);
        int x = 0;
        for (; x + 128 <= width; x += 128)
            std::memcpy(out + x, row, 128);
        // Copies the remainder of the row. A width of 320 takes two whole tiles and then 64 bytes;
        // a multiple of 128 leaves zero bytes here.
        std::memcpy(out + x, row, size_t(width - x));
    }
    // A view of full width but reduced height has fill above and below it, but gets no frame.
    if (viewwidth >= width)
        return;
    auto patch = [](int i) {
        return static_cast<const patch_t *>(W_LoadLumpTagged(border_lumps[i], ZT_CACHE));
    };
    int wx = viewwindowx, wy = viewwindowy, vw = viewwidth, vh = viewwindowheight;
    // Edge patches start every 8 pixels, so with vw at 100 the last one starts at 96. The corners
    // are drawn after the edges and cover what runs over there.
    for (int i = 0; i < vw; i += 8) {
        V_DrawRawPatch(wx + i, wy - 8, 1, patch(0));
        V_DrawRawPatch(wx + i, wy + vh, 1, patch(1));
    }
    for (int i = 0; i < vh; i += 8) {
        V_DrawRawPatch(wx - 8, wy + i, 1, patch(2));
        V_DrawRawPatch(wx + vw, wy + i, 1, patch(3));
    }
    V_DrawRawPatch(wx - 8, wy - 8, 1, patch(4));
    V_DrawRawPatch(wx + vw, wy - 8, 1, patch(6));
    V_DrawRawPatch(wx - 8, wy + vh, 1, patch(5));
    V_DrawRawPatch(wx + vw, wy + vh, 1, patch(7));
}

void R_CopyBackScreenSpan(int offset, int count)
{
    // Offsets and counts are bytes, one per pixel. The count is cut at the end of the screen: at
    // 320x200, offset 63900 with count 200 copies 100 bytes. A count of zero or less copies
    // nothing, so callers may pass an empty strip.
    size_t total = size_t(vidstate.width) * size_t(vidstate.height);
    if (!screen_buffers[0] || !screen_buffers[1] || offset < 0 || count <= 0 ||
        size_t(offset) >= total)
        return;
    size_t n = size_t(count) < total - size_t(offset) ? size_t(count) : total - size_t(offset);
    std::memcpy(screen_buffers[0] + offset, screen_buffers[1] + offset, n);
}

void R_RepaintTopBorderRows(int rows)
{
    if (render_system == RENDER_NONE || rows <= 0 || viewwidth >= vidstate.width)
        return;
    if (render_system != RENDER_SOFTWARE) {
        // The rows are converted to unscaled ones and kept at 1 or more, because 0 is the argument
        // R_RestoreViewBorder uses for its full repaint. With dupy at 2, 5 rows become 2 and 1 row
        // stays 1.
        HWR_PaintViewBorder(std::max(1, rows / std::max(1, vidstate.dupy)));
        return;
    }
    int width = vidstate.width;
    int right = viewwindowx + viewwidth;
    rows = std::min(rows, vidstate.height);
    for (int y = 0; y < rows; y++) {
        if (y < viewwindowy || y >= viewwindowy + viewwindowheight) {
            R_CopyBackScreenSpan(y * width, width);
        } else {
            R_CopyBackScreenSpan(y * width, viewwindowx);
            R_CopyBackScreenSpan(y * width + right, width - right);
        }
    }
}

void R_RestoreViewBorder()
{
    if (render_system == RENDER_NONE)
        return;
    if (render_system != RENDER_SOFTWARE) {
        HWR_PaintViewBorder(0);
        return;
    }
    int width = vidstate.width, height = vidstate.height;
    if (viewwidth >= width)
        return;
    // Takes the view as centred. For a 256x160 view on 320x200, side is 32 and top is 20: the
    // first copy takes 6432 bytes, the 20 top rows plus the left strip of the first view row. The
    // second starts at 57568, the right strip of the last view row, and runs to the screen's end.
    int side = (width - viewwidth) / 2;
    int top = (height - viewwindowheight) / 2;
    R_CopyBackScreenSpan(0, top * width + side);
    int below = width * (top + viewwindowheight) - side;
    R_CopyBackScreenSpan(below, side + top * width);
    // Each row's right border joined with the next row's left border.
    int run = (width - viewwidth) & ~1;
    for (int y = 1; y < viewwindowheight; y++)
        R_CopyBackScreenSpan((top + y) * width - side, run);
}

void R_ResetWallSplats()
{
    // The linedefs' own splats pointers are not touched, so this belongs with freshly loaded
    // lines.
    freewallsplat = 0;
    std::memset(wallsplats, 0, sizeof wallsplats);
}

static void R_UnlinkSplat(wallsplat_t *splat)
{
    if (!splat->line)
        return;
    // Walks the links rather than the records, so the head needs no special case. A record that
    // was kept unlinked is simply not found.
    for (wallsplat_t **link = &splat->line->splats; *link; link = &(*link)->next)
        if (*link == splat) {
            *link = splat->next;
            break;
        }
}

int R_AddWallSplat(linedef_t *line, int side, const char *picture, fixed_t top, fixed_t fraction,
                   int flags)
{
    int lump = W_FindLumpByName(picture);
    if (lump == -1 || !line)
        return -1;
    // Worked out in double because the squares of 16.16 lengths don't fit 32 bits.
    double length = std::sqrt(double(line->dx) * line->dx + double(line->dy) * line->dy);
    // A line of no length has no place for a splat (and nothing to divide by).
    if (length < 1.0)
        return -1;
    int used = freewallsplat;
    wallsplat_t *splat = &wallsplats[used];
    // Has to come before the record is cleared, since it needs the old line and next. Without it
    // the old line's list would run into the new line's.
    R_UnlinkSplat(splat);
    *splat = wallsplat_t{};
    freewallsplat = (freewallsplat + 1) % MAXWALLSPLATS;

    splat->patch = lump;
    const sector_t *anchorsector = nullptr;
    // Looks at the sector across the line. A top below its floor or above its ceiling is stored
    // relative to that height, so the splat moves with it: floor 64 and top 40 store -24, and
    // after the floor rises to 80 it is drawn at 56.
    int other = side ^ 1;
    if (line->sidenum[other] != -1) {
        sector_t *s = map_sidedefs[line->sidenum[other]].sector;
        if (top < s->floorheight) {
            splat->anchor = &s->floorheight;
            top -= s->floorheight;
            anchorsector = s;
        } else if (top > s->ceilingheight) {
            splat->anchor = &s->ceilingheight;
            top -= s->ceilingheight;
            anchorsector = s;
        }
    }
    splat->flags = flags;
    splat->top = top;
    splat->line = line;

    const uint8_t *pic = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    int picwidth = pic && W_LumpSize(lump) >= 8 ? READ_LES16(pic) : 0;
    fixed_t len = length >= 2147483647.0 ? INT32_MAX : fixed_t(length);
    splat->offset = FixedProduct(fraction, len) - (picwidth / 2) * FRACUNIT;
    // Half the picture's width as a fraction of the line. For a 32-wide picture at 0.5 on a
    // 256-unit line, offset is 112 and half is 0.0625, so the ends lie at 0.4375 and 0.5625.
    fixed_t half = R_SafeDiv((picwidth / 2) * FRACUNIT, len);
    if (int64_t(FRACUNIT) < int64_t(fraction) - half)
        return used; // centred beyond the line's end: kept unlinked
    fixed_t f1 = fraction - half, f2 = fraction + half;
    splat->v1x = line->v1->x + FixedProduct(line->dx, f1);
    splat->v1y = line->v1->y + FixedProduct(line->dy, f1);
    if (int64_t(fraction) + half < 0)
        return used;
    splat->v2x = line->v1->x + FixedProduct(line->dx, f2);
    splat->v2y = line->v1->y + FixedProduct(line->dy, f2);
    if (anchorsector && anchorsector == line->frontsector)
        return used;
    // Appended at the tail, so newer splats are drawn over older ones.
    wallsplat_t **tail = &line->splats;
    while (*tail)
        tail = &(*tail)->next;
    *tail = splat;
    return used;
}

void R_DrawLineSplats(const drawnwall_t *ds, const int16_t *topclip, const int16_t *bottomclip)
{
    const seg_t *seg = ds->curline;
    const uint8_t *const *lights = scalelight[0];
    {
        int lightnum = seg->frontsector->lightlevel >> LIGHTSEGSHIFT;
        lightnum = lightnum < 0 ? 0 : lightnum >= LIGHTLEVELS ? LIGHTLEVELS - 1 : lightnum;
        lights = scalelight[lightnum];
    }
    const colormap_t *extra = static_cast<const colormap_t *>(seg->frontsector->extra_colormap);
    for (const wallsplat_t *splat = seg->linedef->splats; splat; splat = splat->next) {
        // Turned so that straight ahead is ANG90. The angles are unsigned, so a point behind the
        // eye wraps to ANG180 or more.
        angle_t a1 = R_ViewAngleTo(splat->v1x, splat->v1y) - viewangle + ANG90;
        angle_t a2 = R_ViewAngleTo(splat->v2x, splat->v2y) - viewangle + ANG90;
        // Outside the half circle in front there is no column for it.
        if (a1 >= ANG180 || a2 >= ANG180)
            continue;
        int x1 = viewangletox[a1 >> ANGLETOFINESHIFT], x2 = viewangletox[a2 >> ANGLETOFINESHIFT];
        if (x1 >= x2)
            continue;
        if (x1 < ds->x1)
            x1 = ds->x1;
        if (x2 > ds->x2)
            x2 = ds->x2;
        if (x1 > x2)
            continue;
        const uint8_t *pic = static_cast<const uint8_t *>(W_LoadLumpTagged(splat->patch, ZT_CACHE));
        size_t size = W_LumpSize(splat->patch);
        if (!pic || size < 8)
            continue;
        int width = READ_LES16(pic), height = READ_LES16(pic + 2);
        // The 8-byte header and a 4-byte offset per column have to fit in the lump; a width of 16
        // needs 72 bytes.
        if (width <= 0 || size_t(width) > (size - 8) / 4)
            continue;
        // The stored top is the height of the picture's centre, so half its height is added to
        // reach the upper edge.
        fixed_t mid = splat->top + (height / 2) * FRACUNIT - viewz;
        if (splat->anchor)
            mid += *splat->anchor;
        switch (splat->flags & 3) {
        case SPLAT_DARKEN:
            colfunc = darkencolfunc ? darkencolfunc : basecolfunc;
            break;
        case SPLAT_TRANSLUCENT:
            if (cv_translucency.value && transtables) {
                colfunc = fuzzcolfunc;
                dc_transmap = R_TransTable(TR_MED);
            } else {
                colfunc = basecolfunc;
            }
            break;
        default:
            colfunc = basecolfunc;
            break;
        }
        dc_texheight = 0;
        fixed_t scale = ds->scale1 + (x1 - ds->x1) * ds->scalestep;
        for (int x = x1; x <= x2; x++, scale += ds->scalestep) {
            unsigned index = unsigned(scale) >> LIGHTSCALESHIFT;
            if (index >= MAXLIGHTSCALE)
                index = MAXLIGHTSCALE - 1;
            dc_colormap = lights[index];
            if (extra && extra->colormap)
                dc_colormap = extra->colormap + (dc_colormap - colormaps);
            unsigned angle =
                ((rw_centerangle + xtoviewangle[x]) >> ANGLETOFINESHIFT) & (FINEANGLES / 2 - 1);
            // Along the line from its start: the wall's offset without the
            // side's texture offset.
            fixed_t along = rw_offset - seg->sidedef->textureoffset;
            // Where this screen column meets the line, measured from the splat's left edge. The
            // column range came from rounded angles, so results outside the picture are skipped.
            fixed_t column =
                (along - splat->offset - FixedProduct(fine_tangent[angle], rw_distance)) >>
                FRACBITS;
            if (column < 0 || column >= width)
                continue;
            uint32_t at = READ_LE32(pic + 8 + 4 * size_t(column));
            fixed_t topscreen = centeryfrac - FixedProduct(mid, scale);
            dc_iscale = fixed_t(0xFFFFFFFFu / unsigned(scale));
            dc_x = x;
            while (at + 3 <= size && pic[at] != 0xFF) {
                int delta = pic[at], length = pic[at + 1];
                if (at + 3 + size_t(length) > size)
                    break;
                // The top row rounds up and the bottom row stops one unit short, so stacked posts
                // don't share a row.
                dc_yl = int((int64_t(delta) * scale + topscreen + 0xFFFF) >> FRACBITS);
                dc_yh = int((int64_t(delta + length) * scale + topscreen - 1) >> FRACBITS);
                if (R_ClipColumnRows(topclip[x - ds->x1], bottomclip[x - ds->x1])) {
                    dc_source = pic + at + 3;
                    dc_texturemid = mid - (delta << FRACBITS);
                    colfunc();
                }
                at += size_t(length) + 4;
            }
        }
        colfunc = basecolfunc;
    }
}
