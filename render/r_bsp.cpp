// The BSP walk, front to back: subtrees whose box cannot be seen are skipped,
// each subsector registers its floor and ceiling planes and clips its segs
// against the columns already covered by solid walls.
#include "render/r_local.h"

#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_data.h"
#include "render/r_things.h"

#include <cstring>

// The seg R_AddLine took last; it is set before any culling, so a seg that turns out to be hidden
// is stored here too.
seg_t *curline;
// Either may point at a scratch copy (tempsec, tempsec2) instead of into map_sectors, so no sector
// number can be worked out from these pointers, and the contents hold only until the next sector
// is resolved into the same copy.
sector_t *frontsector, *backsector;
// Map angle from the view to the first vertex of the current seg, kept before viewangle is
// subtracted and before clipping to the view's edges.
angle_t rw_angle1;
int doorclosed;
// Planes of the current subsector, null when that surface cannot be seen; R_DrawSubsector sets
// them before it adds segs.
plane_t *floorplane, *ceilingplane;

// Screen columns already closed by solid walls, as inclusive ranges sorted from left to right.
// Ranges that touch are merged, so at least one open column lies between neighbours.
solidrange_t solidsegs[MAXSOLIDRANGES];
// One past the last range in use.
solidrange_t *newend;

// Receives each visible run of columns, both ends inclusive, from the two clip functions; a
// replacement sees the same runs in the same order.
void (*r_wallrange)(int first, int last) = R_RenderWallRange;

// The front sector resolves into tempsec and the back sector into tempsec2, because both must stay
// readable while one seg is handled.
static sector_t tempsec, tempsec2;

// Puts one range left of column 0 and one from viewwidth onwards. These two end every scan over
// the list, which is why the scans carry no bounds check; the reset has to come before the walk of
// a view.
void R_ResetSolidRanges()
{
    solidsegs[0] = {-0x7FFFFFFF, -1};
    solidsegs[1] = {viewwidth, 0x7FFFFFFF};
    newend = solidsegs + 2;
}

// Draws the open parts of first..last, then marks all of it closed. With 10..20 closed, a call for
// 5..15 draws 5..9 and leaves 5..20 as a single range.
void R_ClipSolidWallSegment(int first, int last)
{
    solidrange_t *start = solidsegs;
    // Comparing with first - 1 also stops at a range that ends just left of the new one, so that
    // touching ranges merge instead of lying side by side.
    while (start->last < first - 1)
        start++;

    if (first < start->first) {
        // Only with an open column left before start does the piece become a range of its own;
        // when it touches start it is merged below.
        if (last < start->first - 1) {
            // A fragment fully visible and alone: a new range before start.
            r_wallrange(first, last);
            // The check has to precede the move, which writes one entry past the present end.
            if (newend >= solidsegs + MAXSOLIDRANGES)
                I_FatalError("R_ClipSolidWallSegment: Solid Segs overflow!\n");
            // The right-hand end range moves along with the others, so the list stays terminated.
            std::memmove(start + 1, start, size_t(newend - start) * sizeof *start);
            newend++;
            *start = {first, last};
            return;
        }
        r_wallrange(first, start->first - 1);
        start->first = first;
    }

    // The rest is covered by start already; its left end was extended above where that was needed.
    if (last <= start->last)
        return;

    solidrange_t *next = start;
    // Each turn draws the gap between two neighbours and steps onto the right one. With 10..20 and
    // 30..40 closed, 15..35 draws 21..29 and ends inside 30..40, so start becomes 10..40. The last
    // range reaches up to 0x7FFFFFFF, which stops the loop before it could run off the list.
    while (last >= (next + 1)->first - 1) {
        r_wallrange(next->last + 1, (next + 1)->first - 1);
        next++;
        if (last <= next->last) {
            start->last = next->last;
            goto crunch;
        }
    }
    // The piece ends in open columns, before the next range, so its tail is drawn and start grows
    // to last.
    r_wallrange(next->last + 1, last);
    start->last = last;

crunch:
    // Nothing was swallowed when next did not advance, so there is nothing to move.
    if (next == start)
        return;
    // The ranges swallowed by start go; the rest move down.
    std::memmove(start + 1, next + 1, size_t(newend - (next + 1)) * sizeof *start);
    // next - start is the number of ranges merged into start.
    newend -= next - start;
}

// The same scan for walls with an opening: it draws the open parts but leaves the list unchanged,
// so whatever lies behind can still appear in those columns.
void R_ClipPassWallSegment(int first, int last)
{
    const solidrange_t *start = solidsegs;
    while (start->last < first - 1)
        start++;
    if (first < start->first) {
        if (last < start->first - 1) {
            r_wallrange(first, last);
            return;
        }
        r_wallrange(first, start->first - 1);
    }
    if (last <= start->last)
        return;
    // Here start itself advances over the ranges, as none of them is to be altered.
    while (last >= (start + 1)->first - 1) {
        r_wallrange(start->last + 1, (start + 1)->first - 1);
        start++;
        if (last <= start->last)
            return;
    }
    r_wallrange(start->last + 1, last);
}

// The viewer's own sector, where the viewing object stands.
static const sector_t *R_ViewerHeightSector()
{
    if (!viewmobj || !viewmobj->subsector)
        return nullptr;
    const sector_t *s = viewmobj->subsector->sector;
    if (s->heightsec < 0 || s->heightsec >= num_sectors)
        return nullptr;
    // The result is the control sector named by heightsec, not the sector the viewer stands in.
    // Null means the viewer's sector has none, and the resolver then treats the view as neither
    // below nor above such a control sector.
    return &map_sectors[s->heightsec];
}

// Slot -1, or a number no slot has yet, gives null, meaning no extra colormap.
static colormap_t *R_SlotColormap(int32_t slot)
{
    return slot >= 0 && slot < numcolormaps ? &extra_colormaps[slot] : nullptr;
}

// Light of the sector with the given number, or the fallback when the number names none, as -1
// does.
static int R_LightOf(int32_t sector, int fallback)
{
    return sector >= 0 && sector < num_sectors ? map_sectors[sector].lightlevel : fallback;
}

// Gives the sector as it looks from the present view. Without a control sector it is sec itself;
// otherwise sec is copied and the copy gets new heights and, where the case calls for it, flats,
// light and colormap. The light outputs may be null. A nonzero back asks for a back sector, for
// which mode 0 changes only the heights and colormap.
sector_t *R_ResolveControlSector(sector_t *sec, sector_t *copy, int *floorlight, int *ceilinglight,
                                 int back)
{
    if (floorlight)
        *floorlight = R_LightOf(sec->floorlight_sector, sec->lightlevel);
    if (ceilinglight)
        *ceilinglight = R_LightOf(sec->ceilinglight_sector, sec->lightlevel);
    // This slot lasts only for a sector without a control sector; both branches below choose
    // another one.
    int32_t slot = sec->colormap_mode == 2 ? sec->midmap : -1;
    if (sec->heightsec < 0 || sec->heightsec >= num_sectors) {
        sec->extra_colormap = R_SlotColormap(slot);
        return sec;
    }
    const sector_t *hs = &map_sectors[sec->heightsec];
    const sector_t *viewhs = R_ViewerHeightSector();
    // The test uses the viewer's own control sector, so one view counts as below for each sector
    // resolved during it.
    bool under = viewhs && viewhs->floorheight >= viewz;
    *copy = *sec;
    if (sec->colormap_mode == 0) {
        copy->floorheight = hs->floorheight;
        copy->ceilingheight = hs->ceilingheight;
        slot = hs->midmap;
        // Seen from below, the space runs from the real floor to one fixed-point unit under the
        // control floor.
        if (under) {
            copy->floorheight = sec->floorheight;
            copy->ceilingheight = hs->floorheight - 1;
        }
        // The second test also catches a sector whose own control floor is at or above the eye
        // while the viewer's sector has no such floor.
        if (!back && (under || hs->floorheight >= viewz)) {
            copy->floorpic = hs->floorpic;
            copy->floor_xoffs = hs->floor_xoffs;
            copy->floor_yoffs = hs->floor_yoffs;
            slot = hs->bottommap;
            copy->lightlevel = hs->lightlevel;
            // The lights found at the top came from sec and must be taken again from the control
            // sector.
            if (floorlight)
                *floorlight = R_LightOf(hs->floorlight_sector, hs->lightlevel);
            if (ceilinglight)
                *ceilinglight = R_LightOf(hs->ceilinglight_sector, hs->lightlevel);
            if (under) {
                // With a sky on the control ceiling the floor is put one unit above the ceiling
                // and both show the control floor's flat. R_DrawSubsector tests for this same sky,
                // so it keeps the floor even when that lies above the eye.
                if (hs->ceilingpic == sky_flat) {
                    copy->floorheight = copy->ceilingheight + 1;
                    copy->ceilingpic = copy->floorpic;
                    copy->ceiling_xoffs = copy->floor_xoffs;
                    copy->ceiling_yoffs = copy->floor_yoffs;
                } else {
                    copy->ceilingpic = hs->ceilingpic;
                    copy->ceiling_xoffs = hs->ceiling_xoffs;
                    copy->ceiling_yoffs = hs->ceiling_yoffs;
                }
            }
        } else if (!back && viewhs && viewhs->ceilingheight <= viewz &&
                   hs->ceilingheight < sec->ceilingheight) {
            // The eye is at or above the viewer's control ceiling. The floor starts just above the
            // control ceiling of this sector.
            copy->floorheight = hs->ceilingheight + 1;
            copy->ceilingheight = hs->ceilingheight;
            copy->floorpic = copy->ceilingpic = hs->ceilingpic;
            copy->floor_xoffs = copy->ceiling_xoffs = hs->ceiling_xoffs;
            copy->floor_yoffs = copy->ceiling_yoffs = hs->ceiling_yoffs;
            slot = hs->topmap;
            copy->lightlevel = hs->lightlevel;
            // Unless the control floor shows sky, the space reaches up to the real ceiling. With a
            // control ceiling of 96 and a real one of 128 that is just over 96 up to 128.
            if (hs->floorpic != sky_flat) {
                copy->ceilingheight = sec->ceilingheight;
                copy->floorpic = hs->floorpic;
                copy->floor_xoffs = hs->floor_xoffs;
                copy->floor_yoffs = hs->floor_yoffs;
            }
        }
    } else {
        // In the other modes the control heights split the sector into three layers. For a sector
        // of 0..128 with control heights 32 and 96, an eye at 10 sees 0..32, at 50 it sees 32..96,
        // and at 110 it sees 96..128.
        if (under) {
            slot = hs->bottommap;
            int light = R_LightOf(sec->floorlight_sector, sec->lightlevel);
            if (floorlight)
                *floorlight = light;
            if (ceilinglight)
                *ceilinglight = light;
            if (hs->floorheight < copy->ceilingheight) {
                copy->ceilingheight = hs->floorheight;
                copy->ceilingpic = hs->floorpic;
                copy->ceiling_xoffs = hs->floor_xoffs;
                copy->ceiling_yoffs = hs->floor_yoffs;
            }
        } else if (!viewhs || viewhs->ceilingheight > viewz) {
            slot = hs->midmap;
            // Control heights may only narrow the sector, not widen it, so each is taken only if
            // it lies further inside.
            if (hs->floorheight > copy->floorheight)
                copy->floorheight = hs->floorheight;
            if (hs->ceilingheight < copy->ceilingheight)
                copy->ceilingheight = hs->ceilingheight;
        } else {
            slot = hs->topmap;
            int light = R_LightOf(sec->ceilinglight_sector, sec->lightlevel);
            if (floorlight)
                *floorlight = light;
            if (ceilinglight)
                *ceilinglight = light;
            if (hs->ceilingheight > copy->floorheight)
                copy->floorheight = hs->ceilingheight;
        }
    }
    // Only the copy gets the colormap; R_DrawSubsector carries it over to the map's sector.
    copy->extra_colormap = R_SlotColormap(slot);
    return copy;
}

// 3D floors that begin a light entry: existing, and not only casting no
// light among the solid and translucent kinds.
static bool R_CastsLightEntry(const fof_t *f)
{
    // The mask picks four bits, and the floor is refused only if 0x20 is the one set among them:
    // 0x20 with 0x80 passes, and so does none of the four.
    return (f->flags & FOF_EXISTS) && (f->flags & 0x1E0) != 0x20;
}

// Lists the light layers of a sector from the top down. With a ceiling at 128 and one 3D floor of
// 64 down to 48 that has the bottom-light bit, the entries start just above 128, at 64 and at 48,
// and the last one brings back the light of the first.
void R_BuildFofLightList(sector_t *sector)
{
    constexpr uint32_t FOF_BOTTOMLIGHT = 0x10000, FOF_NOSHADE = 0x20;
    // An upper bound: entry 0 for the sector's own light, then one or two for each 3D floor.
    int n = 1;
    for (fof_t *f = sector->ffloors; f; f = f->next)
        if (R_CastsLightEntry(f))
            n += (f->flags & FOF_BOTTOMLIGHT) ? 2 : 1;
    if (n != sector->numlights || !sector->lightlist) {
        if (sector->lightlist)
            Z_ReleaseBlock(sector->lightlist);
        sector->lightlist = static_cast<sectorlight_t *>(
            Z_AllocBlock(sizeof(sectorlight_t) * size_t(n), ZT_LEVEL, nullptr, 3));
        sector->numlights = n;
    }
    sectorlight_t *list = sector->lightlist;
    std::memset(list, 0, sizeof(sectorlight_t) * size_t(n));
    // One unit above the ceiling, so that a top flush with the ceiling still passes the strict
    // comparison with the entry before.
    list[0].height = sector->ceilingheight + 1;
    list[0].lightlevel = &sector->lightlevel;
    list[0].extra_colormap = static_cast<colormap_t *>(sector->extra_colormap);

    for (int i = 1; i < n; i++) {
        fixed_t prev = list[i - 1].height, best = INT32_MIN;
        fof_t *caster = nullptr;
        bool bottom = false;
        for (fof_t *f = sector->ffloors; f; f = f->next) {
            if (!R_CastsLightEntry(f))
                continue;
            fixed_t top = *f->top_height;
            // Strictly below the last entry and above the best so far: each pass finds the next
            // height down, and surfaces at the same height share one entry.
            if (top < prev && top > best) {
                best = top;
                caster = f;
                bottom = false;
            }
            if (f->flags & FOF_BOTTOMLIGHT) {
                fixed_t bot = *f->bottom_height;
                if (bot < prev && bot > best) {
                    best = bot;
                    caster = f;
                    bottom = true;
                }
            }
        }
        // Shared or too high surfaces leave fewer entries than were counted, so numlights shrinks
        // to those filled.
        if (!caster) {
            sector->numlights = i;
            break;
        }
        sectorlight_t &e = list[i];
        e.height = best;
        e.flags = caster->flags;
        e.caster = caster;
        sector_t *control = caster->control_number >= 0 && caster->control_number < num_sectors
                                ? &map_sectors[caster->control_number]
                                : nullptr;
        // This must be current before the entry below reads it as its own colormap.
        if (control)
            control->extra_colormap = R_SlotColormap(control->midmap);
        if (bottom) {
            // Below the floor the light of above it returns.
            int back =
                caster->light_index >= 0 && caster->light_index < i ? caster->light_index : i - 1;
            e.lightlevel = list[back].lightlevel;
            e.extra_colormap = list[back].extra_colormap;
        } else {
            // Remembers the layer above the floor's top, for the entry of its bottom to return to.
            caster->light_index = i - 1;
            // Such a floor begins an entry but lets the light and colormap from above pass
            // through.
            if (caster->flags & FOF_NOSHADE) {
                e.lightlevel = list[i - 1].lightlevel;
                e.extra_colormap = list[i - 1].extra_colormap;
            } else {
                e.lightlevel = caster->top_light;
                e.extra_colormap =
                    control ? static_cast<colormap_t *>(control->extra_colormap) : nullptr;
            }
        }
    }
}

// Index of the layer that lights a given height. Right at a boundary frombelow decides: for
// entries at 129, 64 and 48, height 64 gives 0 from above and 1 from below. An empty list gives
// -1, so callers need at least one entry.
int R_LightListIndexAt(const sector_t *sector, fixed_t height, int frombelow)
{
    for (int i = 1; i < sector->numlights; i++) {
        fixed_t h = sector->lightlist[i].height;
        if (frombelow ? h < height : h <= height)
            return i - 1;
    }
    return sector->numlights - 1;
}

// Corner pairs of a box to test, by the view's position against it.
static const int checkcoord[12][4] = {{3, 0, 2, 1}, {3, 0, 2, 0}, {3, 1, 2, 0}, {0, 0, 0, 0},
                                      {2, 0, 2, 1}, {0, 0, 0, 0}, {3, 1, 3, 0}, {0, 0, 0, 0},
                                      {2, 0, 3, 1}, {2, 1, 3, 1}, {2, 1, 3, 0}, {0, 0, 0, 0}};

// Whether part of a node box may be visible. False means that it is outside the view, narrower
// than a column step, or covered by one solid range; in doubtful cases the answer is true.
static bool R_CheckBBox(const fixed_t *box)
{
    // The box holds top, bottom, left and right in that order. The two positions form a row and
    // column of a 3 by 3 grid, so 5 is a view inside the box and 0 one to its upper left.
    int bx = viewx <= box[2] ? 0 : viewx < box[3] ? 1 : 2;
    int by = viewy >= box[0] ? 0 : viewy > box[1] ? 1 : 2;
    int pos = (by << 2) + bx;
    if (pos == 5)
        return true;
    fixed_t x1 = box[checkcoord[pos][0]], y1 = box[checkcoord[pos][1]];
    fixed_t x2 = box[checkcoord[pos][2]], y2 = box[checkcoord[pos][3]];
    angle_t angle1 = R_ViewAngleTo(x1, y1) - viewangle;
    angle_t angle2 = R_ViewAngleTo(x2, y2) - viewangle;
    angle_t span = angle1 - angle2;
    // Seen from the edge of the box the corners can span half a turn, which the clipping below
    // cannot handle.
    if (span >= ANG180)
        return true;
    // Angles wrap as unsigned numbers. With clipangle 45 degrees and corners at 60 and 30, tspan
    // is 105, which is 15 past the limit of 90. As 15 is less than the span of 30, the left corner
    // moves to 45; a span of 10 would lie wholly outside.
    angle_t tspan = angle1 + clipangle;
    if (tspan > 2 * clipangle) {
        tspan -= 2 * clipangle;
        if (tspan >= span)
            return false;
        angle1 = clipangle;
    }
    tspan = clipangle - angle2;
    if (tspan > 2 * clipangle) {
        tspan -= 2 * clipangle;
        if (tspan >= span)
            return false;
        angle2 = angle_t(0) - clipangle;
    }
    int sx1 = viewangletox[(angle1 + ANG90) >> ANGLETOFINESHIFT];
    int sx2 = viewangletox[(angle2 + ANG90) >> ANGLETOFINESHIFT];
    // Both edges fall on the same column boundary, so no column is covered.
    if (sx1 == sx2)
        return false;
    sx2--;
    const solidrange_t *start = solidsegs;
    while (start->last < sx2)
        start++;
    // Testing one range is enough, because touching ranges are merged and an open column separates
    // any two.
    return !(sx1 >= start->first && sx2 <= start->last);
}

// Front and back agree on everything a wall or plane would show.
static bool R_SameSurfaces(const sector_t *f, const sector_t *b)
{
    // Planes on both sides would then come out alike, so the line between them needs no drawing.
    // Sectors with 3D floors count as alike only when their tags are equal.
    return b->ceilingpic == f->ceilingpic && b->floorpic == f->floorpic &&
           b->lightlevel == f->lightlevel && b->floor_xoffs == f->floor_xoffs &&
           b->floor_yoffs == f->floor_yoffs && b->ceiling_xoffs == f->ceiling_xoffs &&
           b->ceiling_yoffs == f->ceiling_yoffs && b->floorlight_sector == f->floorlight_sector &&
           b->ceilinglight_sector == f->ceilinglight_sector &&
           b->extra_colormap == f->extra_colormap &&
           ((!f->ffloors && !b->ffloors) || f->tag == b->tag);
}

// Turns a seg into screen columns and sorts it by what can be seen past it: closed ones go to the
// solid clipper, open ones to the pass clipper, and those with nothing to show are dropped.
// frontsector must be set already.
static void R_AddLine(seg_t *line)
{
    curline = line;
    angle_t angle1 = R_ViewAngleTo(line->v1->x, line->v1->y);
    angle_t angle2 = R_ViewAngleTo(line->v2->x, line->v2->y);
    angle_t span = angle1 - angle2;
    if (span >= ANG180) // the seg faces away
        return;
    rw_angle1 = angle1;
    angle1 -= viewangle;
    angle2 -= viewangle;
    angle_t tspan = angle1 + clipangle;
    if (tspan > 2 * clipangle) {
        tspan -= 2 * clipangle;
        if (tspan >= span)
            return;
        angle1 = clipangle;
    }
    tspan = clipangle - angle2;
    if (tspan > 2 * clipangle) {
        tspan -= 2 * clipangle;
        if (tspan >= span)
            return;
        angle2 = angle_t(0) - clipangle;
    }
    int x1 = viewangletox[(angle1 + ANG90) >> ANGLETOFINESHIFT];
    int x2 = viewangletox[(angle2 + ANG90) >> ANGLETOFINESHIFT];
    if (x1 >= x2)
        return;
    // From here the range is inclusive, as both clippers expect.
    x2--;

    backsector = line->backsector;
    if (!backsector) {
        R_ClipSolidWallSegment(x1, x2);
        return;
    }
    backsector = R_ResolveControlSector(backsector, &tempsec2, nullptr, nullptr, 1);
    doorclosed = 0;
    // Back and front share no height, so the wall hides everything behind it just like a one-sided
    // one.
    if (backsector->ceilingheight <= frontsector->floorheight ||
        backsector->floorheight >= frontsector->ceilingheight) {
        R_ClipSolidWallSegment(x1, x2);
        return;
    }
    const sidedef_t *side = line->sidedef;
    // A back sector shut at 64 within a front of 0..128 leaves no gap: the lower wall fills 0..64
    // and the upper one 64..128. Two sky ceilings are excepted, as no solid wall may close the
    // columns there.
    if (backsector->floorheight >= backsector->ceilingheight && side->toptexture &&
        side->bottomtexture &&
        !(backsector->ceilingpic == sky_flat && frontsector->ceilingpic == sky_flat)) {
        doorclosed = 1;
        R_ClipSolidWallSegment(x1, x2);
        return;
    }
    if (backsector->ceilingheight == frontsector->ceilingheight &&
        backsector->floorheight == frontsector->floorheight && !side->midtexture &&
        R_SameSurfaces(frontsector, backsector))
        return;
    R_ClipPassWallSegment(x1, x2);
}

// Both comparisons are strict, so a plane exactly at eye level shows from neither side. Heights
// are checked against the resolved sector, whose control heights can therefore cut planes off.
bool R_FofPlaneShows(const fof_t *f, int top, fixed_t h, const sector_t *sector)
{
    if (h < sector->floorheight || h > sector->ceilingheight)
        return false;
    // A bottom is seen from below and a top from above; the other
    // way only with the inside bit, and the outer way not with 0x2000.
    bool outside = top ? viewz > h : viewz < h;
    bool inside = top ? viewz < h : viewz > h;
    return (outside && !(f->flags & FOF_NOPLANESOUTSIDE)) ||
           (inside && (f->flags & FOF_PLANESINSIDE));
}

// Handles one subsector in a fixed order: resolve the sector, find its lights, register its planes
// and those of its 3D floors, add sprites, then clip the segs. The segs come last because they use
// the globals set before them.
void R_DrawSubsector(int num)
{
    if (num < 0 || num >= num_subsectors)
        return;
    sscount++;
    subsector_t *sub = &map_subsectors[num];
    int floorlight, ceilinglight;
    frontsector = R_ResolveControlSector(sub->sector, &tempsec, &floorlight, &ceilinglight, 0);
    sector_t *real = sub->sector;
    colormap_t *floormap = static_cast<colormap_t *>(frontsector->extra_colormap);
    colormap_t *ceilingmap = floormap;
    if (real->ffloors) {
        if (real->moved || !real->lightlist) {
            R_BuildFofLightList(frontsector);
            // The build may have released the old block and works on frontsector, which can be the
            // copy, so the map's sector must take over the new pointer and count.
            real->lightlist = frontsector->lightlist;
            real->numlights = frontsector->numlights;
            real->moved = frontsector->moved = 0;
        }
        const sectorlight_t *list = real->lightlist;
        int f = R_LightListIndexAt(real, frontsector->floorheight, 0);
        int c = R_LightListIndexAt(real, frontsector->ceilingheight, 0);
        // A light borrowed from another sector takes precedence over the list.
        if (real->floorlight_sector == -1 && list[f].lightlevel)
            floorlight = *list[f].lightlevel;
        floormap = list[f].extra_colormap;
        if (real->ceilinglight_sector == -1 && list[c].lightlevel)
            ceilinglight = *list[c].lightlevel;
        ceilingmap = list[c].extra_colormap;
    }
    real->extra_colormap = frontsector->extra_colormap;

    const sector_t *hs = frontsector->heightsec >= 0 && frontsector->heightsec < num_sectors
                             ? &map_sectors[frontsector->heightsec]
                             : nullptr;
    // The sky test keeps the floor that the resolver placed above the ceiling for a control sector
    // with a sky.
    bool floorvisible = frontsector->floorheight < viewz || (hs && hs->ceilingpic == sky_flat);
    floorplane = floorvisible ? R_FindPlane(frontsector->floorheight, frontsector->floorpic,
                                            floorlight, frontsector->floor_xoffs,
                                            frontsector->floor_yoffs, floormap, nullptr)
                              : nullptr;
    bool ceilvisible = frontsector->ceilingheight > viewz || frontsector->ceilingpic == sky_flat ||
                       (hs && hs->floorpic == sky_flat);
    ceilingplane = ceilvisible ? R_FindPlane(frontsector->ceilingheight, frontsector->ceilingpic,
                                             ceilinglight, frontsector->ceiling_xoffs,
                                             frontsector->ceiling_yoffs, ceilingmap, nullptr)
                               : nullptr;

    // The planes of its 3D floors, each seen from the side its flags allow.
    numffloors = 0;
    // Once the table is full, further planes are left out.
    for (fof_t *f = real->ffloors; f && numffloors < MAXFFLOORS; f = f->next) {
        if (!(f->flags & FOF_EXISTS) || !(f->flags & FOF_PLANES))
            continue;
        for (int top = 0; top < 2 && numffloors < MAXFFLOORS; top++) {
            fixed_t h = top ? *f->top_height : *f->bottom_height;
            if (!R_FofPlaneShows(f, top, h, frontsector))
                continue;
            int light = sub->sector->lightlevel;
            colormap_t *map = nullptr;
            if (real->lightlist && real->numlights > 0) {
                // A plane seen from below takes the light of the layer under it, one seen from
                // above that of the layer over it.
                const sectorlight_t &e = real->lightlist[R_LightListIndexAt(real, h, viewz < h)];
                light = e.lightlevel ? *e.lightlevel : light;
                map = e.extra_colormap;
            }
            visffloor_t &v = ffloor[numffloors];
            v.plane =
                top ? R_FindPlane(h, *f->top_flat, light, *f->top_xoffset, *f->top_yoffset, map, f)
                    : R_FindPlane(h, *f->bottom_flat, light, *f->bottom_xoffset, *f->bottom_yoffset,
                                  map, f);
            v.height = h;
            v.ffloor = f;
            R_MarkFofEntryUsed(numffloors);
            numffloors++;
        }
    }

    R_AddSectorSprites(real, (floorlight + ceilinglight) / 2);
    int count = sub->numlines;
    // Planes and sprites are registered by now; the count is then cut to the segs that exist, so 5
    // segs starting at 98 of 100 become 2.
    if (sub->firstline >= num_segs)
        return;
    if (sub->firstline + count > num_segs)
        count = num_segs - sub->firstline;
    seg_t *line = &map_segs[sub->firstline];
    while (count--)
        R_AddLine(line++);
}

// Recurses into the side the view is on and loops on for the far side. The near side must be
// finished first, since its solid walls decide whether the far box is still visible.
void R_WalkNodes(int bspnum)
{
    while (!(bspnum & NF_SUBSECTOR)) {
        if (bspnum >= num_nodes)
            return;
        const node_t *bsp = &map_nodes[bspnum];
        int side = R_SideOfNode(viewx, viewy, bsp);
        R_WalkNodes(bsp->children[side]);
        if (!R_CheckBBox(bsp->bbox[side ^ 1]))
            return;
        bspnum = bsp->children[side ^ 1];
    }
    // A map without nodes has -1 as its last node number; all its bits are set, so the loop is
    // skipped and subsector 0 is drawn.
    R_DrawSubsector(bspnum == -1 ? 0 : bspnum & ~NF_SUBSECTOR);
}
