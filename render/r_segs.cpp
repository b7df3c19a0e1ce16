// Wall segments: each visible column range of a seg gets its scale at both
// ends, its upper, middle and lower textures and the plane rows it uncovers;
// the solid parts are drawn at once and a record is kept for the masked pass.
#include "render/r_local.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_setup.h"
#include "render/r_data.h"
#include "render/r_draw.h"

#include <climits>
#include <vector>

// R_RenderWallRange turns one visible column range of curline into scales, row positions and
// texture offsets held in file variables, splits the planes it will write to, and lets
// R_DrawWallColumns step through the columns. That step draws the solid parts, fills the plane
// rows and narrows ceilingclip and floorclip for the walls that come after. What the later pass
// needs stays in a drawnwall_t record, whose clip rows and texture columns sit in the openings
// pool. R_DrawMaskedRange and R_DrawThickSideRange read that record back to draw see-through
// middles and 3D-floor sides. R_ResetDrawnWalls empties records and pool together, so no record
// may be used after it.
constexpr uint16_t ML_DONTPEGTOP = 0x8;
constexpr uint16_t ML_DONTPEGBOTTOM = 0x10;
constexpr int16_t MASKED_DONE = 0x7FFF; // a masked column already drawn

int rw_x, rw_stopx;
angle_t rw_normalangle;
fixed_t rw_distance;
fixed_t rw_offset;
angle_t rw_centerangle;
fixed_t rw_scale, rw_scalestep;
fixed_t rw_midtexturemid, rw_toptexturemid, rw_bottomtexturemid;
// Heights relative to the eye. R_RenderWallRange shifts them right by 4 before projecting, so the
// row positions derived from them carry 12 fraction bits and not 16.
static fixed_t worldtop, worldbottom, worldhigh, worldlow;
static fixed_t topfrac, topstep, bottomfrac, bottomstep;
static fixed_t pixhigh, pixhighstep, pixlow, pixlowstep;
static int32_t midtexture, toptexture, bottomtexture;
static int maskedtexture, markfloor, markceiling, segtextured;
static const uint8_t *const *walllights;
static int16_t *maskedtexturecol; // of the current range, indexed from rw_x's start
static int16_t *thicksidecol;     // the same for its 3D-floor sides
// Light pieces of the current wall, from its front sector's light list.
static std::vector<r_lightpiece_t> lightpieces;
static int numlightpieces;
static bool lightpiece_contrast_up, lightpiece_contrast_down;
// First column of the current range. rw_x moves on while drawing, so the saved texture columns are
// indexed by x - rangefirst.
static int rangefirst;

drawnwall_t *drawnwalls;
int numdrawnwalls, maxdrawnwalls;
// Owns the records; drawnwalls is only its data pointer. Growth moves them, so a drawnwall_t
// pointer does not outlive a later R_RenderWallRange that has to grow the store.
static std::vector<drawnwall_t> drawnwall_store;

// The openings pool: saved clip rows and masked columns of this frame.
static std::vector<int16_t> openings;
// First free entry of the pool. Space is handed out in order and comes back only as a whole at the
// reset, apart from the reservation in R_RenderWallRange.
static size_t lastopening;

void R_ResetDrawnWalls()
{
    // Only the counters go back to zero; both vectors keep their size, so later frames seldom have
    // to allocate.
    numdrawnwalls = 0;
    lastopening = 0;
}

// Re-points every record's pool pointers after the pool moved.
static void R_RebaseOpenings()
{
    for (int i = 0; i < numdrawnwalls; i++) {
        drawnwall_t &d = drawnwalls[i];
        // An offset of -1 means the pointer is null or leads to one of the constant clip arrays,
        // which do not move with the pool, so it is left alone.
        if (d.topclip_at >= 0)
            d.sprtopclip = openings.data() + d.topclip_at;
        if (d.bottomclip_at >= 0)
            d.sprbottomclip = openings.data() + d.bottomclip_at;
        if (d.masked_at >= 0)
            d.maskedtexturecol = openings.data() + d.masked_at;
        if (d.thickcol_at >= 0)
            d.thicksidecol = openings.data() + d.thickcol_at;
    }
}

// Returns an offset and not a pointer, because a later call may move the pool. Growth doubles the
// size: with 16000 of 16384 entries used, a request for 1000 needs 17000 and gives a pool of
// 32768. The entries are not cleared, so the caller must fill what it reads back.
static int32_t R_TakeOpenings(int count)
{
    if (lastopening + size_t(count) > openings.size()) {
        size_t size = openings.empty() ? 16384 : openings.size();
        while (lastopening + size_t(count) > size)
            size *= 2;
        openings.resize(size);
        R_RebaseOpenings();
    }
    int32_t at = int32_t(lastopening);
    lastopening += size_t(count);
    return at;
}

static const uint8_t *R_ExtraRow(const uint8_t *row, const void *extra)
{
    const colormap_t *map = static_cast<const colormap_t *>(extra);
    // row points into colormaps; its distance from the start picks the same light row in the
    // sector's own map.
    if (map && map->colormap)
        return map->colormap + (row - colormaps);
    return row;
}

// The light row set of a sector's light level with the fixed contrast of
// horizontal (darker) and vertical (lighter) walls.
static const uint8_t *const *R_WallLights(const sector_t *sector, const seg_t *seg, bool bright)
{
    // Light 160 gives row set 10, a wall along the x axis 9 and one along the y axis 11. The clamp
    // below matters at both ends, where the contrast would step outside 0 to 15.
    int lightnum = bright ? LIGHTLEVELS - 1 : sector->lightlevel >> LIGHTSEGSHIFT;
    if (!bright) {
        if (seg->v1->y == seg->v2->y)
            lightnum--;
        else if (seg->v1->x == seg->v2->x)
            lightnum++;
    }
    lightnum = lightnum < 0 ? 0 : lightnum >= LIGHTLEVELS ? LIGHTLEVELS - 1 : lightnum;
    return scalelight[lightnum];
}

// Works on the state R_RenderWallRange has prepared and leaves rw_x at rw_stopx. Within a column
// the order counts: plane rows are taken from the clips as earlier walls left them, and only then
// do the wall parts narrow those clips.
void R_DrawWallColumns()
{
    const colormap_t *extra = static_cast<const colormap_t *>(frontsector->extra_colormap);
    int texturecolumn = 0;
    for (; rw_x < rw_stopx; rw_x++) {
        int x = rw_x;
        // The top edge rounds up and the bottom edge rounds down, so a wall only takes rows that
        // lie inside it. A top at row 36.25 is 148480 and starts the wall at row 37; row 36 goes
        // to the ceiling.
        int yl = (topfrac + 0xFFF) >> 12;
        if (yl < ceilingclip[x] + 1)
            yl = ceilingclip[x] + 1;
        if (markceiling) {
            int top = ceilingclip[x] + 1, bottom = yl - 1;
            if (bottom >= floorclip[x])
                bottom = floorclip[x] - 1;
            // An empty run is not written, so the column keeps the 0xFFFF and 0 that mark it as
            // untouched for R_SplitPlane and the span drawing.
            if (top <= bottom) {
                ceilingplane->top[x] = uint16_t(top);
                ceilingplane->bottom[x] = uint16_t(bottom);
            }
        }
        int yh = bottomfrac >> 12;
        if (yh >= floorclip[x])
            yh = floorclip[x] - 1;
        if (markfloor) {
            int top = yh + 1, bottom = floorclip[x] - 1;
            // When the wall ends above the open rows, the floor still may not start above the
            // first open one.
            if (top <= ceilingclip[x])
                top = ceilingclip[x] + 1;
            if (top <= bottom) {
                floorplane->top[x] = uint16_t(top);
                floorplane->bottom[x] = uint16_t(bottom);
            }
        }
        for (int i = 0; i < numffloors; i++) {
            visffloor_t &v = ffloor[i];
            // A plane exactly at eye height is seen edge-on and covers no rows.
            if (!v.plane || v.height == viewz)
                continue;
            int top, bottom;
            // Below the eye the surface fills the rows under its edge on this wall, down to the
            // clip an earlier wall left. Above the eye it fills the rows from that clip down to
            // the edge. Both runs are then cut to the rows still open in this column.
            if (v.height < viewz) {
                top = (v.f_frac >> 12) + 1;
                bottom = v.f_clip[x];
            } else {
                top = v.c_clip[x] + 1;
                bottom = v.f_frac >> 12;
            }
            if (top < ceilingclip[x] + 1)
                top = ceilingclip[x] + 1;
            if (bottom > floorclip[x] - 1)
                bottom = floorclip[x] - 1;
            // The column test keeps writes inside the range the plane was split or widened to.
            if (top <= bottom && x >= v.plane->minx && x <= v.plane->maxx) {
                v.plane->top[x] = uint16_t(top);
                v.plane->bottom[x] = uint16_t(bottom);
            }
        }
        if (segtextured) {
            unsigned angle =
                ((rw_centerangle + xtoviewangle[x]) >> ANGLETOFINESHIFT) & (FINEANGLES / 2 - 1);
            // The tangent of the column's angle to the wall's normal, times the distance, gives
            // the place along the wall. The column is thus worked out afresh for each x and not
            // stepped, which keeps the texture in perspective.
            texturecolumn =
                (rw_offset - FixedProduct(fine_tangent[angle], rw_distance)) >> FRACBITS;
            unsigned index = unsigned(rw_scale) >> LIGHTSCALESHIFT;
            if (index >= MAXLIGHTSCALE)
                index = MAXLIGHTSCALE - 1;
            dc_colormap = R_ExtraRow(walllights[index], extra);
            dc_x = x;
            // Texture step per screen row, the reciprocal of the scale: at scale 2.0 (0x20000) it
            // is 0x7FFF, about half a texel a row.
            dc_iscale = fixed_t(0xFFFFFFFFu / unsigned(rw_scale));
            for (int i = 0; i < numlightpieces; i++) {
                r_lightpiece_t &p = lightpieces[size_t(i)];
                const colormap_t *map = static_cast<const colormap_t *>(p.extra_colormap);
                int level = p.lightlevel >> LIGHTSEGSHIFT;
                // Pieces with a colormap of their own skip the contrast for walls that run along
                // an axis.
                if (!(map && map->colormap))
                    level += lightpiece_contrast_up ? 1 : lightpiece_contrast_down ? -1 : 0;
                level = level < 0 ? 0 : level >= LIGHTLEVELS ? LIGHTLEVELS - 1 : level;
                p.rcolormap = const_cast<uint8_t *>(R_ExtraRow(scalelight[level][index], map));
            }
        }
        frontscale[x] = rw_scale;

        if (midtexture) {
            dc_yl = yl;
            dc_yh = yh;
            dc_texturemid = rw_midtexturemid;
            dc_source = R_TextureColumn(midtexture, texturecolumn);
            dc_texheight = textureheight[midtexture] >> FRACBITS;
            wallcolfunc();
            // A one-sided wall closes the column: with these two values no row lies between the
            // clips, so nothing behind it can draw here.
            ceilingclip[x] = int16_t(viewwindowheight);
            floorclip[x] = -1;
        } else {
            if (toptexture) {
                int mid = pixhigh >> 12;
                // The edge steps on even where the clips hide the upper wall; otherwise the
                // columns after it would use a lagging height.
                pixhigh += pixhighstep;
                if (mid >= floorclip[x])
                    mid = floorclip[x] - 1;
                if (mid >= yl) {
                    dc_yl = yl;
                    dc_yh = mid;
                    dc_texturemid = rw_toptexturemid;
                    dc_source = R_TextureColumn(toptexture, texturecolumn);
                    dc_texheight = textureheight[toptexture] >> FRACBITS;
                    wallcolfunc();
                    // The last row drawn becomes the new exclusive bound. If no row of the upper
                    // wall was open, the bound goes to just above yl instead, which still takes
                    // away the ceiling rows.
                    ceilingclip[x] = int16_t(mid);
                } else {
                    ceilingclip[x] = int16_t(yl - 1);
                }
            } else if (markceiling) {
                ceilingclip[x] = int16_t(yl - 1);
            }
            if (bottomtexture) {
                // Mirror of the upper wall: the edge rounds up to the first row inside the lower
                // wall, and that row becomes the new floor clip.
                int mid = (pixlow + 0xFFF) >> 12;
                pixlow += pixlowstep;
                if (mid <= ceilingclip[x])
                    mid = ceilingclip[x] + 1;
                if (mid <= yh) {
                    dc_yl = mid;
                    dc_yh = yh;
                    dc_texturemid = rw_bottomtexturemid;
                    dc_source = R_TextureColumn(bottomtexture, texturecolumn);
                    dc_texheight = textureheight[bottomtexture] >> FRACBITS;
                    wallcolfunc();
                    floorclip[x] = int16_t(mid);
                } else {
                    floorclip[x] = int16_t(yh + 1);
                }
            } else if (markfloor) {
                floorclip[x] = int16_t(yh + 1);
            }
            // Middle textures and 3D-floor sides are not drawn here. Their texture columns are
            // kept, so the later pass need not work out the wall's angles again.
            if (maskedtexture)
                maskedtexturecol[x - rangefirst] = int16_t(texturecolumn);
            if (thicksidecol)
                thicksidecol[x - rangefirst] = int16_t(texturecolumn);
        }
        rw_scale += rw_scalestep;
        topfrac += topstep;
        bottomfrac += bottomstep;
        for (int i = 0; i < numlightpieces; i++) {
            lightpieces[size_t(i)].height += lightpieces[size_t(i)].heightstep;
            lightpieces[size_t(i)].botheight += lightpieces[size_t(i)].botheightstep;
        }
        for (int i = 0; i < numffloors; i++) {
            visffloor_t &v = ffloor[i];
            v.f_frac += v.f_step;
            // The clip takes the projected edge of a surface beyond this wall. Whichever wall
            // covers this column next starts or ends its 3D-floor rows there, which joins the two
            // ranges without a gap.
            if (v.validmark) {
                int16_t row = int16_t(v.b_frac >> 12);
                v.f_clip[x] = v.c_clip[x] = row;
                v.b_frac += v.b_step;
            }
        }
    }
}

// A floor or ceiling shows nothing new across the line when both sides agree.
static bool R_SameFloor(const sector_t *f, const sector_t *b)
{
    // Any difference that would show forces a new plane range. A floor also counts as different as
    // soon as the front sector has a heightsec, and differing 3D-floor lists are accepted only
    // when both sectors carry the same tag.
    return b->floorheight == f->floorheight && b->floorpic == f->floorpic &&
           b->lightlevel == f->lightlevel && b->floor_xoffs == f->floor_xoffs &&
           b->floor_yoffs == f->floor_yoffs && b->floorlight_sector == f->floorlight_sector &&
           b->extra_colormap == f->extra_colormap && f->heightsec == -1 &&
           (b->ffloors == f->ffloors || f->tag == b->tag);
}

static bool R_SameCeiling(const sector_t *f, const sector_t *b)
{
    return b->ceilingheight == f->ceilingheight && b->ceilingpic == f->ceilingpic &&
           b->lightlevel == f->lightlevel && b->ceiling_xoffs == f->ceiling_xoffs &&
           b->ceiling_yoffs == f->ceiling_yoffs &&
           b->ceilinglight_sector == f->ceilinglight_sector &&
           b->extra_colormap == f->extra_colormap &&
           (f->heightsec == -1 || b->ceilingpic == sky_flat) &&
           (b->ffloors == f->ffloors || f->tag == b->tag);
}

// Whether a front 3D floor hides a back one's side: it covers at least the
// same heights and is of the same solid kind.
static bool R_SideHiddenBy(const fof_t *back, const fof_t *front)
{
    if (*front->top_height < *back->top_height || *front->bottom_height > *back->bottom_height)
        return false;
    if (!(back->flags & 0x400))
        return (front->flags & 0x40) != 0;
    if (!(front->flags & 0x80))
        return false;
    // Two floors that both carry 0x400 must also agree in the 0x1800 bits: 0x800 behind and 0x1000
    // in front differ, so the side behind stays visible.
    return !(front->flags & 0x400) || (front->flags & 0x1800) == (back->flags & 0x1800);
}

// The 3D floors whose sides show on the current two-sided range.
static void R_GatherThickSides(drawnwall_t *ds, int width)
{
    const sector_t *f = frontsector, *b = backsector;
    // Equal tags are taken to mean the same 3D floors on both sides, so no side can show between
    // them.
    if (f->tag == b->tag || (!f->ffloors && !b->ffloors))
        return;
    // The opening between the sectors: the higher of the two floors up to the lower of the two
    // ceilings. A 3D floor wholly outside it has no side to show.
    fixed_t low = f->floorheight > b->floorheight ? f->floorheight : b->floorheight;
    fixed_t high = f->ceilingheight < b->ceilingheight ? f->ceilingheight : b->ceilingheight;
    auto inside = [](const fof_t *x, fixed_t lo, fixed_t hi) {
        return (x->flags & FOF_EXISTS) && (x->flags & FOF_SIDES) && *x->top_height > lo &&
               *x->bottom_height < hi;
    };
    auto take = [ds](fof_t *x) {
        // A full list drops further sides quietly.
        if (ds->numthicksides < MAXFFLOORS)
            ds->thicksides[ds->numthicksides++] = x;
    };
    if (f->ffloors && b->ffloors) {
        for (fof_t *x = b->ffloors; x; x = x->next) {
            if (!inside(x, low, high) || (x->flags & FOF_NOBACKSIDES))
                continue;
            bool hidden = false;
            for (const fof_t *y = f->ffloors; y && !hidden; y = y->next)
                hidden = inside(y, low, high) && R_SideHiddenBy(x, y);
            if (!hidden)
                take(x);
        }
        // Floors of the front sector are seen from within, so they need FOF_SIDESINSIDE, and a
        // floor behind the line may hide them in turn.
        for (fof_t *x = f->ffloors; x; x = x->next) {
            if (!inside(x, low, high) || !(x->flags & FOF_SIDESINSIDE))
                continue;
            bool hidden = false;
            for (const fof_t *y = b->ffloors; y && !hidden; y = y->next)
                hidden = inside(y, low, high) && R_SideHiddenBy(x, y);
            if (!hidden)
                take(x);
        }
    } else if (b->ffloors) {
        for (fof_t *x = b->ffloors; x; x = x->next)
            if ((x->flags & 0x8005) == 5 && inside(x, f->floorheight, f->ceilingheight))
                take(x);
    } else {
        for (fof_t *x = f->ffloors; x; x = x->next)
            if ((x->flags & FOF_SIDESINSIDE) && inside(x, low, high))
                take(x);
    }
    if (ds->numthicksides) {
        // One set of texture columns serves all sides of the range, since they lie on the same
        // seg. A non-null thicksidecol is what makes R_DrawWallColumns fill it.
        ds->thickcol_at = R_TakeOpenings(width);
        ds->thicksidecol = thicksidecol = openings.data() + ds->thickcol_at;
    }
}

// start and stop are both included. curline, frontsector, backsector, rw_angle1, doorclosed and
// the current floor and ceiling planes must already describe this seg.
void R_RenderWallRange(int start, int stop)
{
    if (start > stop || start < 0 || stop >= viewwidth)
        return;
    // The store must grow before the record's address is taken below; a later resize would leave
    // ds dangling.
    if (numdrawnwalls == maxdrawnwalls) {
        maxdrawnwalls = maxdrawnwalls ? maxdrawnwalls * 2 : 128;
        drawnwall_store.resize(size_t(maxdrawnwalls));
        drawnwalls = drawnwall_store.data();
    }
    const sidedef_t *sidedef = curline->sidedef;
    const linedef_t *linedef = curline->linedef;

    rw_normalangle = curline->angle + ANG90;
    angle_t offsetangle = rw_normalangle - rw_angle1;
    // Angles wrap as unsigned numbers, so a value above ANG180 is a negative one and is turned
    // positive. At 90 degrees or more the distance comes out as zero.
    if (offsetangle > ANG180)
        offsetangle = angle_t(0) - offsetangle;
    if (offsetangle > ANG90)
        offsetangle = ANG90;
    fixed_t hyp = R_ViewDistanceTo(curline->v1->x, curline->v1->y);
    // Distance to the wall's line, measured at a right angle. With the first vertex 100 units away
    // and 60 degrees off the normal, it is 100 * sin(30) = 50.
    rw_distance = FixedProduct(hyp, fine_sine[(ANG90 - offsetangle) >> ANGLETOFINESHIFT]);

    drawnwall_t *ds = &drawnwalls[numdrawnwalls++];
    *ds = drawnwall_t{};
    ds->topclip_at = ds->bottomclip_at = ds->masked_at = ds->thickcol_at = -1;
    ds->x1 = rw_x = rangefirst = start;
    ds->x2 = stop;
    ds->curline = curline;
    rw_stopx = stop + 1;
    int width = stop - start + 1;
    // Room for the saved clips, the masked and the 3D-side columns.
    R_TakeOpenings(4 * width);
    // Giving the room straight back leaves the pool large enough for the four requests of one
    // width that this range can make. None of them moves the pool, so maskedtexturecol and
    // thicksidecol stay valid through the drawing.
    lastopening -= size_t(4 * width);

    ds->scale1 = rw_scale = R_ScaleForViewAngle(viewangle + xtoviewangle[start]);
    // The scale is worked out at both ends and stepped evenly between them. A single column takes
    // the other branch, because stop - start would be a zero divisor.
    if (stop > start) {
        ds->scale2 = R_ScaleForViewAngle(viewangle + xtoviewangle[stop]);
        ds->scalestep = rw_scalestep = (ds->scale2 - rw_scale) / (stop - start);
    } else {
        ds->scale2 = ds->scale1;
        ds->scalestep = rw_scalestep = 0;
    }

    worldtop = frontsector->ceilingheight - viewz;
    worldbottom = frontsector->floorheight - viewz;
    midtexture = toptexture = bottomtexture = maskedtexture = 0;
    maskedtexturecol = thicksidecol = nullptr;

    if (!backsector) {
        midtexture = texturetranslation[sidedef->midtexture];
        markfloor = markceiling = 1;
        // Pegged at the bottom, the texture's last row meets the floor: floor 0, height 128 and
        // eye 41 put its top 87 above the eye. Otherwise its top hangs from the ceiling.
        if (linedef->flags & ML_DONTPEGBOTTOM)
            rw_midtexturemid =
                frontsector->floorheight + textureheight[sidedef->midtexture] - viewz;
        else
            rw_midtexturemid = worldtop;
        rw_midtexturemid += sidedef->rowoffset;
        ds->silhouette = SIL_BOTH;
        // A solid wall needs no saved clips. The constant arrays stand in for them, offset by
        // start so that index 0 is the first column, as in the pool copies.
        ds->sprtopclip = screenheightarray + start;
        ds->sprbottomclip = negonearray + start;
        ds->bsilheight = INT_MAX;
        ds->tsilheight = INT_MIN;
    } else {
        // The silhouette tells which edges of this range can hide things behind it. A height of
        // INT_MAX for the bottom or INT_MIN for the top drops the limit, so that edge counts at
        // any height.
        if (frontsector->floorheight > backsector->floorheight) {
            ds->silhouette = SIL_BOTTOM;
            ds->bsilheight = frontsector->floorheight;
        } else if (backsector->floorheight > viewz) {
            ds->silhouette = SIL_BOTTOM;
            ds->bsilheight = INT_MAX;
        }
        if (frontsector->ceilingheight < backsector->ceilingheight) {
            ds->silhouette |= SIL_TOP;
            ds->tsilheight = frontsector->ceilingheight;
        } else if (backsector->ceilingheight < viewz) {
            ds->silhouette |= SIL_TOP;
            ds->tsilheight = INT_MIN;
        }
        // With no opening left, this range hides like a solid wall and takes the constant clips.
        // The two tests below use separate conditions because either sector may close the gap.
        if (backsector->ceilingheight <= frontsector->floorheight || doorclosed) {
            ds->sprbottomclip = negonearray + start;
            ds->bsilheight = INT_MAX;
            ds->silhouette |= SIL_BOTTOM;
        }
        if (backsector->floorheight >= frontsector->ceilingheight || doorclosed) {
            ds->sprtopclip = screenheightarray + start;
            ds->tsilheight = INT_MIN;
            ds->silhouette |= SIL_TOP;
        }

        worldhigh = backsector->ceilingheight - viewz;
        worldlow = backsector->floorheight - viewz;
        // Between two sky ceilings the upper wall is dropped: once worldtop equals worldhigh, the
        // test for a top texture fails and the sky runs on unbroken.
        if (frontsector->ceilingpic == sky_flat && backsector->ceilingpic == sky_flat)
            worldtop = worldhigh;

        markfloor = !R_SameFloor(frontsector, backsector);
        markceiling = !R_SameCeiling(frontsector, backsector);
        // A closed opening lets nothing behind it draw, so this range must mark both planes even
        // if the sectors look alike.
        if (backsector->ceilingheight <= frontsector->floorheight ||
            backsector->floorheight >= frontsector->ceilingheight)
            markceiling = markfloor = 1;

        if (worldhigh < worldtop) {
            toptexture = texturetranslation[sidedef->toptexture];
            // Without the flag the texture's last row sits on the edge of the ceiling behind, so
            // it moves with that ceiling when it opens or closes.
            rw_toptexturemid = (linedef->flags & ML_DONTPEGTOP)
                                   ? worldtop
                                   : worldhigh + textureheight[sidedef->toptexture];
        }
        if (worldlow > worldbottom) {
            bottomtexture = texturetranslation[sidedef->bottomtexture];
            // With the flag the lower texture is aligned to the front ceiling, so it lines up with
            // the wall beside it while the floor moves.
            rw_bottomtexturemid = (linedef->flags & ML_DONTPEGBOTTOM) ? worldtop : worldlow;
        }
        rw_toptexturemid += sidedef->rowoffset;
        rw_bottomtexturemid += sidedef->rowoffset;

        R_GatherThickSides(ds, width);
        if (sidedef->midtexture) {
            maskedtexture = 1;
            ds->masked_at = R_TakeOpenings(width);
            ds->maskedtexturecol = maskedtexturecol = openings.data() + ds->masked_at;
        }
    }

    segtextured = midtexture || toptexture || bottomtexture || maskedtexture || ds->numthicksides;
    // Splats need the wall's offsets even on a wall without textures.
    if (segtextured || (linedef->splats && cv_splats.value)) {
        angle_t angle = rw_normalangle - rw_angle1;
        if (angle > ANG180)
            angle = angle_t(0) - angle;
        if (angle > ANG90)
            angle = ANG90;
        // Distance along the wall from its first vertex to the point nearest the eye. The sign
        // depends on which side of the vertex that point lies, and the side's and the seg's own
        // offsets are added on top.
        rw_offset = FixedProduct(hyp, fine_sine[angle >> ANGLETOFINESHIFT]);
        if (rw_normalangle - rw_angle1 < ANG180)
            rw_offset = -rw_offset;
        rw_offset += sidedef->textureoffset + curline->offset;
        rw_centerangle = ANG90 + viewangle - rw_normalangle;
        walllights = R_WallLights(frontsector, curline, false);
    }

    // A floor at or above the eye and a ceiling at or below it cannot be seen, so their rows are
    // not marked. Sky is the exception, and sectors with a heightsec skip the test.
    if (frontsector->heightsec == -1) {
        if (frontsector->floorheight >= viewz)
            markfloor = 0;
        if (frontsector->ceilingheight <= viewz && frontsector->ceilingpic != sky_flat)
            markceiling = 0;
    }

    worldtop >>= 4;
    worldbottom >>= 4;
    topstep = -FixedProduct(rw_scalestep, worldtop);
    // Screen row of an edge: the centre row minus height times scale. With the centre at row 100,
    // a top 64 units above the eye and scale 1.0, this is 409600 - 262144 = 147456, which is row
    // 36. The step has the opposite sign of the height, so edges above the eye rise as the wall
    // comes nearer.
    topfrac = (centeryfrac >> 4) - FixedProduct(worldtop, rw_scale);
    bottomstep = -FixedProduct(rw_scalestep, worldbottom);
    bottomfrac = (centeryfrac >> 4) - FixedProduct(worldbottom, rw_scale);
    if (backsector) {
        worldhigh >>= 4;
        worldlow >>= 4;
        if (worldhigh < worldtop) {
            pixhigh = (centeryfrac >> 4) - FixedProduct(worldhigh, rw_scale);
            pixhighstep = -FixedProduct(rw_scalestep, worldhigh);
        }
        if (worldlow > worldbottom) {
            pixlow = (centeryfrac >> 4) - FixedProduct(worldlow, rw_scale);
            pixlowstep = -FixedProduct(rw_scalestep, worldlow);
        }
    }

    // Light pieces where the front sector's 3D floors change the light.
    numlightpieces = 0;
    lightpiece_contrast_down = curline->v1->y == curline->v2->y;
    lightpiece_contrast_up = !lightpiece_contrast_down && curline->v1->x == curline->v2->x;
    if (frontsector->lightlist && frontsector->numlights > 1) {
        // The light list is read from the seg's own sector, while the height limits come from
        // frontsector, which the caller may have set to another one.
        const sector_t *real = curline->frontsector;
        if (lightpieces.size() < size_t(real->numlights))
            lightpieces.resize(size_t(real->numlights));
        for (int i = 0; i < real->numlights; i++) {
            const sectorlight_t &e = real->lightlist[i];
            // The first entry is kept whatever its height, so numlightpieces is at least 1 when
            // the list has entries.
            if (i > 0 &&
                (e.height < frontsector->floorheight || e.height > frontsector->ceilingheight))
                continue;
            r_lightpiece_t &p = lightpieces[size_t(numlightpieces++)];
            fixed_t rel = (e.height - viewz) >> 4;
            p.height = (centeryfrac >> 4) - FixedProduct(rel, rw_scale);
            p.heightstep = -FixedProduct(rw_scalestep, rel);
            p.botheight = p.botheightstep = 0;
            // Only a light boundary cast by a solid 3D floor gets a lower edge as well; the others
            // keep botheight at zero.
            if (e.caster && (e.caster->flags & FOF_SOLID)) {
                fixed_t brel = (*e.caster->bottom_height - viewz) >> 4;
                p.botheight = (centeryfrac >> 4) - FixedProduct(brel, rw_scale);
                p.botheightstep = -FixedProduct(rw_scalestep, brel);
            }
            p.lightlevel = e.lightlevel ? *e.lightlevel : frontsector->lightlevel;
            p.extra_colormap = e.extra_colormap;
            p.flags = e.flags;
        }
    }

    // Each visible 3D-floor plane's edge on this wall, and the clip edges
    // that the surfaces of the sector behind (or this one) leave.
    for (int i = 0; i < numffloors; i++) {
        visffloor_t &v = ffloor[i];
        v.validmark = 0;
        v.f_pos = (v.height - viewz) >> 4;
        v.f_frac = (centeryfrac >> 4) - FixedProduct(v.f_pos, rw_scale);
        v.f_step = -FixedProduct(rw_scalestep, v.f_pos);
        // These columns may already hold rows from another wall. The split gives this range a
        // clean plane and stores it back, so the walls after it carry on with that one.
        if (v.plane)
            v.plane = R_SplitPlane(v.plane, rw_x, rw_stopx - 1);
    }
    {
        // A one-sided wall has nothing behind it, so its own sector's surfaces supply the edges.
        // Shown planes are numbered in list order, bottom before top, and the n-th one sets the
        // back edge of entry n. Entries past the last keep validmark 0 and leave their clips
        // alone.
        const sector_t *edges = backsector ? backsector : frontsector;
        int n = 0;
        for (const fof_t *f = edges->ffloors; f && n < numffloors; f = f->next) {
            if (!(f->flags & FOF_EXISTS) || !(f->flags & FOF_PLANES))
                continue;
            for (int top = 0; top < 2 && n < numffloors; top++) {
                fixed_t h = top ? *f->top_height : *f->bottom_height;
                if (!R_FofPlaneShows(f, top, h, edges))
                    continue;
                visffloor_t &v = ffloor[n++];
                v.validmark = 1;
                v.b_pos = (h - viewz) >> 4;
                v.b_frac = (centeryfrac >> 4) - FixedProduct(v.b_pos, rw_scale);
                v.b_step = -FixedProduct(rw_scalestep, v.b_pos);
            }
        }
    }

    if (markceiling) {
        // R_DrawWallColumns writes through the plane pointer without a test, so a mark without a
        // plane has to be cleared here.
        if (ceilingplane)
            ceilingplane = R_SplitPlane(ceilingplane, rw_x, rw_stopx - 1);
        else
            markceiling = 0;
    }
    if (markfloor) {
        if (floorplane)
            floorplane = R_SplitPlane(floorplane, rw_x, rw_stopx - 1);
        else
            markfloor = 0;
    }

    // A wall crossed by light boundaries draws piece by piece.
    drawfunc_t plainwall = wallcolfunc;
    // The pieces are passed by pointer and R_DrawWallColumns updates them for each column, so the
    // list must not grow until the range is drawn. The plain function is put back afterwards.
    if (numlightpieces > 1) {
        wallcolfunc = R_ColumnByLightList8;
        dc_lightlist = lightpieces.data();
        dc_numlights = numlightpieces;
    }
    if (linedef->splats && cv_splats.value) {
        // The splats clip against the rows open before the wall was drawn.
        std::vector<int16_t> top(ceilingclip + start, ceilingclip + stop + 1);
        std::vector<int16_t> bottom(floorclip + start, floorclip + stop + 1);
        R_DrawWallColumns();
        R_DrawLineSplats(ds, top.data(), bottom.data());
    } else {
        R_DrawWallColumns();
    }
    wallcolfunc = plainwall;
    colfunc = basecolfunc;

    // Copied after the drawing, so the saved rows include what this wall closed. A constant array
    // set above is kept, as its pointer is not null. A middle texture or a 3D-floor side needs
    // both clips even without a silhouette.
    if (((ds->silhouette & SIL_TOP) || maskedtexture || ds->numthicksides) && !ds->sprtopclip) {
        ds->topclip_at = R_TakeOpenings(width);
        int16_t *save = openings.data() + ds->topclip_at;
        for (int i = 0; i < width; i++)
            save[i] = ceilingclip[start + i];
        ds->sprtopclip = save;
    }
    if (((ds->silhouette & SIL_BOTTOM) || maskedtexture || ds->numthicksides) &&
        !ds->sprbottomclip) {
        ds->bottomclip_at = R_TakeOpenings(width);
        int16_t *save = openings.data() + ds->bottomclip_at;
        for (int i = 0; i < width; i++)
            save[i] = floorclip[start + i];
        ds->sprbottomclip = save;
    }
    R_RebaseOpenings();
}

// Cuts dc_yl and dc_yh to the open rows and tells whether any are left. The clips are exclusive:
// rows 5 to 60 between clips 10 and 50 become 11 to 49.
bool R_ClipColumnRows(int cliptop, int clipbottom)
{
    if (dc_yl <= cliptop)
        dc_yl = cliptop + 1;
    if (dc_yh >= clipbottom)
        dc_yh = clipbottom - 1;
    if (dc_yl < 0)
        dc_yl = 0;
    if (dc_yh >= viewwindowheight)
        dc_yh = viewwindowheight - 1;
    return dc_yl <= dc_yh;
}

// The posts of one picture column inside a lump of `size` bytes, from
// `at`; each drawn from its top row, clipped to the given open rows.
static void R_DrawPostsClipped(const uint8_t *lump, size_t size, size_t at, fixed_t texturemid,
                               fixed_t scale, fixed_t topscreen_base, int clipbottom, int cliptop)
{
    while (at + 3 <= size && lump[at] != 0xFF) {
        int topdelta = lump[at], length = lump[at + 1];
        // A length that would run past the lump ends the column, so no pixel is read outside it.
        if (at + 3 + size_t(length) > size)
            break;
        fixed_t topscreen = topscreen_base + scale * topdelta;
        fixed_t bottomscreen = topscreen + scale * length;
        dc_yl = (topscreen + FRACUNIT - 1) >> FRACBITS;
        dc_yh = (bottomscreen - 1) >> FRACBITS;
        if (R_ClipColumnRows(cliptop, clipbottom)) {
            dc_source = lump + at + 3;
            // The texture origin moves down by the post's start, because dc_source points at the
            // post's first pixel and not at the top of the picture.
            dc_texturemid = texturemid - (topdelta << FRACBITS);
            dc_texheight = 0;
            colfunc();
        }
        // A post has three bytes before its pixels and one after them. With length 10 at offset
        // 20, the pixels are 23 to 32 and the next post starts at 34.
        at += size_t(length) + 4;
    }
}

void R_MultiPatchColumn(const uint8_t *column, fixed_t topscreen, fixed_t scale, int height,
                        int cliptop, int clipbottom)
{
    // A composed column is one run of the whole texture height (its bytes
    // start 3 on, as a post's pixels do).
    dc_yl = int((int64_t(topscreen) + 0xFFFF) >> FRACBITS);
    dc_yh = int((int64_t(topscreen) + int64_t(height) * scale - 1) >> FRACBITS);
    if (!R_ClipColumnRows(cliptop, clipbottom))
        return;
    dc_source = column + 3;
    dc_texheight = height;
    colfunc();
}

// x1 to x2 must lie inside the record's range. The call sets curline, frontsector and backsector
// anew, since the walk has long moved on to other segs.
void R_DrawMaskedRange(drawnwall_t *ds, int x1, int x2)
{
    curline = ds->curline;
    frontsector = curline->frontsector;
    backsector = curline->backsector;
    if (!backsector || !ds->maskedtexturecol)
        return;
    int32_t texnum = texturetranslation[curline->sidedef->midtexture];
    if (texnum <= 0 || texnum >= numtextures)
        return;

    bool translucent = false;
    int special = curline->linedef->special;
    if (special == 283) {
        colfunc = R_FogColumn8;
    } else if (special >= 284 && special <= 289 && transtables) {
        static const int kinds[6] = {TR_MOR, TR_HI, TR_FIR, TR_FX1, TR_FX1, TR_MED};
        dc_transmap = R_TransTable(kinds[special - 284]);
        colfunc = fuzzcolfunc;
        translucent = true;
    } else {
        colfunc = basecolfunc;
    }
    // Translucent middles take the brightest row set, without the contrast for walls along an
    // axis.
    const uint8_t *const *lights = R_WallLights(frontsector, curline, translucent);
    const colormap_t *extra = static_cast<const colormap_t *>(frontsector->extra_colormap);

    const texture_t *tex = textures[texnum];
    fixed_t texheight = textureheight[texnum];
    fixed_t mid;
    if (curline->linedef->flags & ML_DONTPEGBOTTOM) {
        // The texture stands on the higher floor when pegged at the bottom and otherwise hangs
        // from the lower ceiling, which keeps it in the opening.
        mid = frontsector->floorheight > backsector->floorheight ? frontsector->floorheight
                                                                 : backsector->floorheight;
        mid = mid + texheight - viewz;
    } else {
        mid = frontsector->ceilingheight < backsector->ceilingheight ? frontsector->ceilingheight
                                                                     : backsector->ceilingheight;
        mid = mid - viewz;
    }
    mid += curline->sidedef->rowoffset;

    // A one-patch texture is drawn post by post from its patch, so its gaps
    // stay open; a composed one whole.
    const uint8_t *patch = nullptr;
    size_t patchsize = 0;
    int patchwidth = 0;
    if (tex->patchcount == 1 && tex->patches[0].lump >= 0) {
        patch = static_cast<const uint8_t *>(W_LoadLumpTagged(tex->patches[0].lump, ZT_CACHE));
        patchsize = W_LumpSize(tex->patches[0].lump);
        patchwidth = patch && patchsize >= 8 ? READ_LES16(patch) : 0;
        // The width read from the lump is believed only if its column table fits: after the 8-byte
        // header, a lump of 1000 bytes has room for at most 248 offsets of 4 bytes. A width of 0
        // makes every column fail the test below, so nothing is drawn.
        if (patchwidth < 0 || size_t(patchwidth) > (patchsize - 8) / 4)
            patchwidth = 0;
    }

    // The range may start inside the record, so the scale is moved on from the record's first
    // column.
    fixed_t scale = ds->scale1 + (x1 - ds->x1) * ds->scalestep;
    for (int x = x1; x <= x2; x++, scale += ds->scalestep) {
        int16_t &column = ds->maskedtexturecol[x - ds->x1];
        // The reference lets the mark at the end of the loop reach the pool, so a second call over
        // the same columns does not blend them twice.
        if (column == MASKED_DONE)
            continue;
        unsigned index = unsigned(scale) >> LIGHTSCALESHIFT;
        if (index >= MAXLIGHTSCALE)
            index = MAXLIGHTSCALE - 1;
        dc_colormap = R_ExtraRow(lights[index], extra);
        if (special == 283)
            dc_colormap = extra && extra->colormap ? extra->colormap : colormaps;
        dc_x = x;
        fixed_t topscreen = centeryfrac - FixedProduct(mid, scale);
        dc_iscale = fixed_t(0xFFFFFFFFu / unsigned(scale));
        int clipbottom = ds->sprbottomclip[x - ds->x1];
        int cliptop = ds->sprtopclip[x - ds->x1];
        // The mask wraps the column into the texture, also for negative values.
        int c = column & texturewidthmask[texnum];
        if (patch && c < patchwidth) {
            uint32_t at = READ_LE32(patch + 8 + 4 * size_t(c));
            if (at < patchsize)
                R_DrawPostsClipped(patch, patchsize, at, mid, scale, topscreen, clipbottom,
                                   cliptop);
        } else if (!patch) {
            dc_texturemid = mid;
            // The 3 taken off here is added again in R_MultiPatchColumn.
            R_MultiPatchColumn(R_TextureColumn(texnum, c) - 3, topscreen, scale, tex->height,
                               cliptop, clipbottom);
        }
        column = MASKED_DONE;
    }
    colfunc = basecolfunc;
}

void R_DrawThickSideRange(drawnwall_t *ds, int x1, int x2, fof_t *side)
{
    // The texture comes from the first side of the floor's master line. A missing line, or a side
    // number outside the map's table, draws nothing.
    if (!ds->thicksidecol || !side->master_line || side->master_line->sidenum[0] < 0 ||
        side->master_line->sidenum[0] >= num_sidedefs)
        return;
    const sidedef_t *master = &map_sidedefs[side->master_line->sidenum[0]];
    int32_t texnum = master->midtexture;
    if (texnum <= 0 || texnum >= numtextures)
        return;
    texnum = texturetranslation[texnum];
    curline = ds->curline;
    frontsector = curline->frontsector;

    bool translucent = false;
    if ((side->flags & FOF_TRANSLUCENT) && transtables) {
        // Alpha 100 blends with TR_MOR, while 192 and above is drawn solid with the normal wall
        // light.
        int kind = side->alpha < 64    ? TR_HI
                   : side->alpha < 128 ? TR_MOR
                   : side->alpha < 192 ? TR_MED
                                       : -1;
        if (kind >= 0) {
            dc_transmap = R_TransTable(kind);
            colfunc = fuzzcolfunc;
            translucent = true;
        } else {
            colfunc = basecolfunc;
        }
    } else if (side->flags & FOF_FOGBIT) {
        colfunc = R_FogColumn8;
    } else {
        colfunc = basecolfunc;
    }
    const uint8_t *const *lights = R_WallLights(frontsector, curline, translucent);
    const colormap_t *extra = static_cast<const colormap_t *>(frontsector->extra_colormap);
    fixed_t top = *side->top_height, bottom = *side->bottom_height;
    // The texture hangs from the top of the 3D floor and moves with it.
    fixed_t mid = top - viewz + master->rowoffset;
    int height = textures[texnum]->height;

    fixed_t scale = ds->scale1 + (x1 - ds->x1) * ds->scalestep;
    for (int x = x1; x <= x2; x++, scale += ds->scalestep) {
        unsigned index = unsigned(scale) >> LIGHTSCALESHIFT;
        if (index >= MAXLIGHTSCALE)
            index = MAXLIGHTSCALE - 1;
        dc_colormap = R_ExtraRow(lights[index], extra);
        if (side->flags & FOF_FOGBIT)
            dc_colormap = extra && extra->colormap ? extra->colormap : colormaps;
        dc_x = x;
        dc_iscale = fixed_t(0xFFFFFFFFu / unsigned(scale));
        // The side's window: from the floor's top to its bottom on screen.
        int64_t wtop = int64_t(centeryfrac) - (int64_t(top - viewz) * scale >> FRACBITS);
        int64_t wbottom = int64_t(centeryfrac) - (int64_t(bottom - viewz) * scale >> FRACBITS);
        dc_yl = int((wtop + 0xFFFF) >> FRACBITS);
        dc_yh = int((wbottom - 1) >> FRACBITS);
        // Without saved clips the whole height of the view counts as open.
        int cliptop = ds->sprtopclip ? ds->sprtopclip[x - ds->x1] : -1;
        int clipbottom = ds->sprbottomclip ? ds->sprbottomclip[x - ds->x1] : viewwindowheight;
        if (!R_ClipColumnRows(cliptop, clipbottom))
            continue;
        // The saved column is not marked as drawn, because several sides of one range share it.
        dc_source = R_TextureColumn(texnum, ds->thicksidecol[x - ds->x1]);
        dc_texturemid = mid;
        dc_texheight = height;
        colfunc();
    }
    colfunc = basecolfunc;
}
