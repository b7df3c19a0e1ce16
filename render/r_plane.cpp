// Visible planes: every distinct floor or ceiling surface seen in a frame
// collects the open rows of its columns while the walls are walked, and is
// drawn afterwards as horizontal spans (sky planes as sky columns).
#include "render/r_local.h"

#include "core/con_console.h"
#include "core/w_wad.h"
#include "platform/i_system.h"
#include "play/p_addons.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_setup.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_sky.h"

#include <cstdlib>
#include <cstring>

// Planes live in hash chains for one frame and go back to a free list at the next reset, so their
// memory is reused. R_ResetPlanes opens the clip rows, R_FindPlane or R_SplitPlane hands out a
// plane, and the wall code writes one top and bottom row per column into it. R_DrawPlane then
// compares neighbouring columns to turn them into horizontal runs for spanfunc. R_DrawPlanes skips
// planes that carry a 3D floor; R_DrawFofPlanes draws those and R_CollectFofPlanes lists them,
// both leaving out sky.
visffloor_t ffloor[MAXFFLOORS];
int numffloors;
// Entries that may hold clip rows of an earlier subsector this frame.
static int ffloors_dirty = MAXFFLOORS;

// Both clips are exclusive: the open rows of a column run from ceilingclip + 1 to floorclip - 1.
// With 10 and 50 in them, rows 11 to 49 can still be drawn.
int16_t floorclip[MAXVIEWWIDTH];
int16_t ceilingclip[MAXVIEWWIDTH];
fixed_t frontscale[MAXVIEWWIDTH];

// Must stay a power of two, since R_PlaneBucket masks with PLANEHASH - 1.
constexpr int PLANEHASH = 512;
static plane_t *planehash[PLANEHASH];
static plane_t *freeplanes;
// Address of the link that ends the free list, so a whole chain can be appended without walking
// that list.
static plane_t **freetail = &freeplanes;

static int spanstart[MAXVIEWHEIGHT];
// The cached rows are keyed by plane height alone, so they must be cleared whenever the angle
// behind basexscale and baseyscale changes.
static fixed_t cachedheight[MAXVIEWHEIGHT];
static fixed_t cacheddistance[MAXVIEWHEIGHT];
static fixed_t cachedxstep[MAXVIEWHEIGHT];
static fixed_t cachedystep[MAXVIEWHEIGHT];
static fixed_t basexscale, baseyscale;

static plane_t *currentplane;
static fixed_t planeheight;
static const uint8_t *const *planezlight;

static unsigned R_PlaneBucket(int32_t picnum, fixed_t height, int32_t light)
{
    return (uint32_t(picnum) * 3 + uint32_t(height) * 7 + uint32_t(light)) & (PLANEHASH - 1);
}

void R_InitPlanes() {}

static void R_SetBaseScales(angle_t angle)
{
    unsigned a = (angle - ANG90) >> ANGLETOFINESHIFT;
    basexscale = R_SafeDiv(fine_cosine[a], centerxfrac);
    baseyscale = -R_SafeDiv(fine_sine[a], centerxfrac);
}

void R_ResetPlanes()
{
    for (int i = 0; i < viewwidth; i++) {
        floorclip[i] = int16_t(viewwindowheight);
        ceilingclip[i] = int16_t(view_clip_top);
        frontscale[i] = 0x7FFFFFFF;
    }
    // Only entries a 3D floor used since the last reset hold other rows.
    for (int k = 0; k < ffloors_dirty; k++)
        for (int i = 0; i < viewwidth; i++) {
            ffloor[k].f_clip[i] = int16_t(viewwindowheight);
            ffloor[k].c_clip[i] = int16_t(view_clip_top);
        }
    ffloors_dirty = 0;
    numffloors = 0;
    for (plane_t *&chain : planehash) {
        if (!chain)
            continue;
        *freetail = chain;
        // Only the chain just appended is walked; freetail ends on its last null link.
        while (*freetail)
            freetail = &(*freetail)->next;
        chain = nullptr;
    }
    std::memset(cachedheight, 0, sizeof cachedheight);
    R_SetBaseScales(viewangle);
}

// A recycled plane keeps its old contents, so the caller must set the fields and clear the
// columns.
static plane_t *R_NewPlane(unsigned bucket)
{
    plane_t *p = freeplanes;
    if (p) {
        freeplanes = p->next;
        // freetail would otherwise point at the link inside the plane being handed out, and the
        // next reset would hang the chains there while freeplanes stayed null.
        if (!freeplanes)
            freetail = &freeplanes;
    } else {
        p = static_cast<plane_t *>(std::calloc(1, sizeof(plane_t)));
        if (!p)
            I_FatalError("out of memory");
    }
    p->next = planehash[bucket];
    planehash[bucket] = p;
    return p;
}

static void R_ClearPlaneColumns(plane_t *p)
{
    // An untouched column has top 0xFFFF and bottom 0, so top > bottom marks it empty.
    std::memset(p->top, 0xFF, sizeof p->top);
    std::memset(p->bottom, 0, sizeof p->bottom);
}

plane_t *R_FindPlane(fixed_t height, int32_t picnum, int32_t lightlevel, fixed_t xoff, fixed_t yoff,
                     colormap_t *colormap, fof_t *ffloor)
{
    if (picnum == sky_flat && ffloor) {
        height = 0;
        lightlevel = 0;
    }
    // The view position goes into the offsets, so R_MapPlaneRow only has to add the run along the
    // view ray.
    xoff += viewx;
    yoff -= viewy;
    unsigned bucket = R_PlaneBucket(picnum, height, lightlevel);
    // Planes of 3D floors are not shared: each request gets a plane of its own.
    if (!ffloor)
        for (plane_t *p = planehash[bucket]; p; p = p->next)
            if (!p->ffloor && p->height == height && p->picnum == picnum &&
                p->lightlevel == lightlevel && p->xoffs == xoff && p->yoffs == yoff &&
                p->extra_colormap == colormap && p->viewz == viewz && p->viewangle == viewangle)
                return p;
    plane_t *p = R_NewPlane(bucket);
    p->height = height;
    p->picnum = picnum;
    p->lightlevel = lightlevel;
    // An inverted range, so the first R_WidenPlane sets both ends and a plane never widened is
    // skipped when drawing.
    p->minx = viewwidth;
    p->maxx = -1;
    p->xoffs = xoff;
    p->yoffs = yoff;
    p->extra_colormap = colormap;
    p->ffloor = ffloor;
    p->viewz = viewz;
    p->viewangle = viewangle;
    R_ClearPlaneColumns(p);
    return p;
}

plane_t *R_SplitPlane(plane_t *plane, int start, int stop)
{
    // A plane holds one run of rows per column, so columns already written force a second plane.
    // With 10..50 covered and 10..30 written, asking for 40..60 finds 40..50 untouched and widens
    // to 10..60; asking for 20..60 meets column 20 and gets a new plane.
    int lo = start > plane->minx ? start : plane->minx;
    int hi = stop < plane->maxx ? stop : plane->maxx;
    int x = lo;
    for (; x <= hi; x++)
        if (plane->top[x] != 0xFFFF || plane->bottom[x] != 0)
            break;
    if (x > hi) {
        R_WidenPlane(plane, start, stop);
        return plane;
    }
    plane_t *p = R_NewPlane(R_PlaneBucket(plane->picnum, plane->height, plane->lightlevel));
    p->height = plane->height;
    p->picnum = plane->picnum;
    p->lightlevel = plane->lightlevel;
    p->xoffs = plane->xoffs;
    p->yoffs = plane->yoffs;
    p->extra_colormap = plane->extra_colormap;
    p->ffloor = plane->ffloor;
    p->viewz = plane->viewz;
    p->viewangle = plane->viewangle;
    p->minx = start;
    p->maxx = stop;
    R_ClearPlaneColumns(p);
    return p;
}

void R_WidenPlane(plane_t *plane, int start, int stop)
{
    if (start < plane->minx)
        plane->minx = start;
    if (stop > plane->maxx)
        plane->maxx = stop;
}

void R_PlaneBounds(plane_t *plane)
{
    int high = 0xFFFF, low = 0;
    for (int x = plane->minx; x <= plane->maxx; x++) {
        if (plane->top[x] < high)
            high = plane->top[x];
        if (plane->bottom[x] > low)
            low = plane->bottom[x];
    }
    plane->high = high;
    plane->low = low;
}

int R_CountPlanes()
{
    int n = 0;
    for (plane_t *chain : planehash)
        for (plane_t *p = chain; p; p = p->next)
            n++;
    return n;
}

void R_MapPlaneRow(int y, int x1, int x2)
{
    if (x2 >= viewwidth)
        x2 = viewwidth - 1;
    if (x1 > x2 || y < 0 || y >= viewwindowheight)
        return;
    fixed_t distance;
    if (planeheight == cachedheight[y]) {
        distance = cacheddistance[y];
        ds_xstep = cachedxstep[y];
        ds_ystep = cachedystep[y];
    } else {
        cachedheight[y] = planeheight;
        distance = cacheddistance[y] = FixedProduct(planeheight, yslope[y]);
        ds_xstep = cachedxstep[y] = FixedProduct(distance, basexscale);
        ds_ystep = cachedystep[y] = FixedProduct(distance, baseyscale);
    }
    fixed_t length = FixedProduct(distance, distscale[x1]);
    unsigned angle = (currentplane->viewangle + xtoviewangle[x1]) >> ANGLETOFINESHIFT;
    ds_xfrac = currentplane->xoffs + FixedProduct(fine_cosine[angle], length);
    ds_yfrac = currentplane->yoffs - FixedProduct(fine_sine[angle], length);
    // Light falls off in bands of 16 map units: 100 units is 6553600, which shifts to band 6.
    // Distances past the table use its last band.
    unsigned index = uint32_t(distance) >> LIGHTZSHIFT;
    if (index >= MAXLIGHTZ)
        index = MAXLIGHTZ - 1;
    ds_colormap = planezlight[index];
    if (currentplane->extra_colormap && currentplane->extra_colormap->colormap)
        ds_colormap = currentplane->extra_colormap->colormap + (ds_colormap - colormaps);
    ds_y = y;
    ds_x1 = x1;
    ds_x2 = x2;
    spanfunc();
}

void R_MakePlaneSpans(int x, int t1, int b1, int t2, int b2)
{
    // An empty column's 0xFFFF comes down to the last row here, which keeps the spanstart index
    // inside the view.
    int limit = viewwindowheight - 1;
    t1 = t1 > limit ? limit : t1;
    b1 = b1 > limit ? limit : b1;
    t2 = t2 > limit ? limit : t2;
    b2 = b2 > limit ? limit : b2;
    int xm1 = x - 1 > viewwidth ? viewwidth : x - 1;
    // Rows open before but not now end at x - 1; rows new in this column start at x. From 10..20
    // to 12..25, rows 10 and 11 are drawn and rows 21 to 25 begin.
    while (t1 < t2 && t1 <= b1) {
        R_MapPlaneRow(t1, spanstart[t1], xm1);
        t1++;
    }
    while (b1 > b2 && b1 >= t1) {
        R_MapPlaneRow(b1, spanstart[b1], xm1);
        b1--;
    }
    while (t2 < t1 && t2 <= b2)
        spanstart[t2++] = x;
    while (b2 > b1 && b2 >= t2)
        spanstart[b2--] = x;
}

void R_DrawPlane(plane_t *pl, int loadflat)
{
    if (pl->minx > pl->maxx)
        return;
    spanfunc = basespanfunc;
    int light = pl->lightlevel >> LIGHTSEGSHIFT;
    if (const fof_t *f = pl->ffloor) {
        bool fogmap = pl->extra_colormap && pl->extra_colormap->fog;
        if ((f->flags & FOF_TRANSLUCENT) && transtables) {
            // Alpha 100 blends with TR_MOR; 200 keeps the plain span function, yet still gets full
            // light unless the colormap is fog.
            int kind = f->alpha < 64    ? TR_HI
                       : f->alpha < 128 ? TR_MOR
                       : f->alpha < 192 ? TR_MED
                                        : -1;
            if (kind >= 0) {
                spanfunc = R_BlendSpan8;
                ds_transmap = R_TransTable(kind);
            }
            if (!fogmap)
                light = LIGHTLEVELS - 1;
        } else if (f->flags & FOF_FOGBIT) {
            spanfunc = R_FogSpan8;
        }
    }
    // viewangle changes here and stays changed, so callers that go on using the frame's angle
    // restore it.
    if (pl->viewangle != viewangle) {
        std::memset(cachedheight, 0, sizeof cachedheight);
        R_SetBaseScales(pl->viewangle);
        viewangle = pl->viewangle;
    }
    if (loadflat) {
        int lump =
            pl->picnum >= 0 && pl->picnum < num_level_flats ? level_flats[pl->picnum].lumpnum : -1;
        if (lump < 0)
            return;
        int side;
        ds_source = R_FlatTexels(lump, &side);
        if (!ds_source)
            return;
        ds_flatwidth = side;
        ds_flatbits = 0;
        while ((1 << ds_flatbits) < side)
            ds_flatbits++;
        // For a 64-wide flat ds_flatbits is 6 and the mask is 63 * 64 = 4032, the row part of a
        // texel index.
        ds_flatmask = (side - 1) * side;
    }
    currentplane = pl;
    planeheight = std::abs(pl->height - pl->viewz);
    planezlight = zlight[light < 0 ? 0 : light >= LIGHTLEVELS ? LIGHTLEVELS - 1 : light];

    // Empty columns on both sides make the sweep open the first runs and close the last, which is
    // why the loop goes to maxx + 1 and the arrays need a slot there.
    pl->top[pl->maxx + 1] = 0xFFFF;
    pl->bottom[pl->maxx + 1] = 0;
    if (pl->minx > 0) {
        pl->top[pl->minx - 1] = 0xFFFF;
        pl->bottom[pl->minx - 1] = 0;
    }
    for (int x = pl->minx; x <= pl->maxx + 1; x++) {
        int t1 = x > 0 ? pl->top[x - 1] : 0xFFFF, b1 = x > 0 ? pl->bottom[x - 1] : 0;
        R_MakePlaneSpans(x, t1, b1, pl->top[x], pl->bottom[x]);
    }
}

void R_DrawPlanes()
{
    spanfunc = basespanfunc;
    wallcolfunc = basewallcolfunc;
    angle_t frameangle = viewangle;
    for (plane_t *chain : planehash)
        for (plane_t *pl = chain; pl; pl = pl->next) {
            if (pl->ffloor || pl->minx > pl->maxx)
                continue;
            if (pl->picnum == sky_flat) {
                if (sky_texture < 0 || sky_texture >= numtextures)
                    continue;
                dc_iscale = skyscale;
                dc_texturemid = skytexturemid;
                dc_texheight = textureheight[sky_texture] >> FRACBITS;
                dc_colormap = colormaps;
                for (int x = pl->minx; x <= pl->maxx; x++) {
                    dc_yl = pl->top[x];
                    dc_yh = pl->bottom[x];
                    if (dc_yl > dc_yh)
                        continue;
                    dc_x = x;
                    // A full turn spans 1024 sky columns, 256 for each 90 degrees.
                    int column = int((frameangle + xtoviewangle[x]) >> 22);
                    dc_source = R_TextureColumn(sky_texture, column);
                    wallcolfunc();
                }
                continue;
            }
            R_DrawPlane(pl, 1);
        }
    viewangle = frameangle;
}

void R_DrawFofPlanes()
{
    angle_t frameangle = viewangle;
    for (plane_t *chain : planehash)
        for (plane_t *pl = chain; pl; pl = pl->next)
            if (pl->ffloor && pl->minx <= pl->maxx && pl->picnum != sky_flat)
                R_DrawPlane(pl, 1);
    viewangle = frameangle;
    spanfunc = basespanfunc;
}

// Writes at most max entries; planes beyond that are left out without a sign, and the order is
// that of the hash chains.
int R_CollectFofPlanes(plane_t **out, int max)
{
    int n = 0;
    for (plane_t *chain : planehash)
        for (plane_t *pl = chain; pl && n < max; pl = pl->next)
            if (pl->ffloor && pl->minx <= pl->maxx && pl->picnum != sky_flat)
                out[n++] = pl;
    return n;
}

// Called by the walk for each 3D-floor plane it registers.
void R_MarkFofEntryUsed(int entry)
{
    // Entry 4 raises the count to 5, so the next reset reopens entries 0 to 4.
    if (entry + 1 > ffloors_dirty)
        ffloors_dirty = entry + 1;
}
