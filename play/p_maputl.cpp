/*
 * Measures the opening of a two-sided line, links objects and precipitation into sector and
 * blockmap lists, and walks a trace through the blockmap. P_WalkTrace sets the shared trace,
 * visits cell after cell and has the two collectors store crossings in one list, which it then
 * hands to the callback by distance. Line measurements leave their result in the opentop group of
 * globals, which the next measurement overwrites. Moving an object takes a detach at its old
 * position, then the change, then an attach, because the detach finds the blockmap cell from the
 * coordinates.
 */
#include "play/p_maputl.h"

#include "core/con_console.h"
#include "core/m_bbox.h"
#include "platform/i_system.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "render/r_main.h"

#include <climits>
#include <vector>

traceline_t trace;
int32_t validcount = 1;
fixed_t opentop, openbottom, lowfloor, openrange;
touchnode_t *sector_node_list;
touchnode_t *precip_node_list;

// Shared by all walks: P_WalkTrace clears it, which keeps the storage, and it grows past 128
// entries when a trace crosses more.
static std::vector<crossing_t> crossings = [] {
    std::vector<crossing_t> v;
    v.reserve(128);
    return v;
}();
// Set by P_WalkTrace for P_CollectLineCrossing, whose callback signature has no room for the
// walk's flags.
static bool earlyout;
static bool limit_warned;

constexpr uint32_t OS_STEPPEDUP = 0x10; // stepped up into another sector

static fixed_t P_Abs(fixed_t v)
{
    // Negating as unsigned avoids signed overflow; INT32_MIN comes back unchanged and so still
    // negative.
    return v < 0 ? fixed_t(0u - uint32_t(v)) : v;
}
static fixed_t P_Sub(fixed_t a, fixed_t b)
{
    // Wraps around modulo 2^32 instead of overflowing as a signed subtraction would.
    return fixed_t(uint32_t(a) - uint32_t(b));
}
// The height of an opening; sector heights span twice the fixed range, so
// the difference is held at its ends.
static fixed_t P_Gap(fixed_t top, fixed_t bottom)
{
    // A top of 20000 units over a bottom of -20000 differs by 40000, more than fixed_t holds, and
    // gives INT32_MAX. A top below the bottom gives a negative gap.
    int64_t d = int64_t(top) - bottom;
    return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : fixed_t(d);
}

fixed_t P_RoughDistance(fixed_t dx, fixed_t dy)
{
    fixed_t a = P_Abs(dx), b = P_Abs(dy);
    // The longer side plus half the shorter: 3 by 4 units gives 7 - 1.5 = 5.5, where the true
    // distance is 5.
    return a + b - ((a < b ? a : b) >> 1);
}

void P_DivlineFromLine(const linedef_t *line, traceline_t *out)
{
    out->x = line->v1->x;
    out->y = line->v1->y;
    out->dx = line->dx;
    out->dy = line->dy;
}

int P_LinePointSide(fixed_t x, fixed_t y, const linedef_t *line)
{
    // The result is 1 on the left of the line's direction and 0 on the right. For a line running
    // up, a point at smaller x gives 1. A point exactly on the line gets 0 or 1 depending on the
    // line's direction.
    if (line->dx == 0)
        return x <= line->v1->x ? line->dy > 0 : line->dy < 0;
    if (line->dy == 0)
        return y <= line->v1->y ? line->dx < 0 : line->dx > 0;
    // The line's deltas are cut to whole units to keep the products small. With a line of 64 by 64
    // units from the origin and the point (10, 20), left is 640 and right is 1280, so the side is
    // 1.
    fixed_t left = FixedProduct(line->dy >> FRACBITS, P_Sub(x, line->v1->x));
    fixed_t right = FixedProduct(P_Sub(y, line->v1->y), line->dx >> FRACBITS);
    return right >= left;
}

int P_DivlinePointSide(fixed_t x, fixed_t y, const traceline_t *line)
{
    if (line->dx == 0)
        return x <= line->x ? line->dy > 0 : line->dy < 0;
    if (line->dy == 0)
        return y <= line->y ? line->dx < 0 : line->dx > 0;
    fixed_t dx = P_Sub(x, line->x), dy = P_Sub(y, line->y);
    // An odd number of negative signs means the two products below have opposite signs, so the
    // sign of the left one settles the side without multiplying.
    if ((line->dy ^ line->dx ^ dx ^ dy) & fixed_t(0x80000000))
        return (line->dy ^ dx) < 0;
    fixed_t left = FixedProduct(line->dy >> 8, dx >> 8);
    fixed_t right = FixedProduct(dy >> 8, line->dx >> 8);
    return right >= left;
}

// Two opposite corners are enough: the slope type picks the pair lying farthest to either side of
// the line, and the box straddles it when they disagree.
int P_BoxOnLineSide(const fixed_t *box, const linedef_t *line)
{
    int p1, p2;
    switch (line->slopetype) {
    case ST_HORIZONTAL:
        p1 = box[BOXTOP] > line->v1->y;
        p2 = box[BOXBOTTOM] > line->v1->y;
        // The comparisons above assume a line running toward larger x; the opposite direction
        // swaps its sides.
        if (line->dx < 0) {
            p1 ^= 1;
            p2 ^= 1;
        }
        break;
    case ST_VERTICAL:
        p1 = box[BOXRIGHT] < line->v1->x;
        p2 = box[BOXLEFT] < line->v1->x;
        if (line->dy < 0) {
            p1 ^= 1;
            p2 ^= 1;
        }
        break;
    case ST_POSITIVE:
        p1 = P_LinePointSide(box[BOXLEFT], box[BOXTOP], line);
        p2 = P_LinePointSide(box[BOXRIGHT], box[BOXBOTTOM], line);
        break;
    case ST_NEGATIVE:
        p1 = P_LinePointSide(box[BOXRIGHT], box[BOXTOP], line);
        p2 = P_LinePointSide(box[BOXLEFT], box[BOXBOTTOM], line);
        break;
    default:
        I_FatalError("P_BoxOnLineSide: unknown slopetype %d\n", line->slopetype);
    }
    return p1 == p2 ? p1 : -1;
}

fixed_t P_CrossingFraction(const traceline_t *a, const traceline_t *b)
{
    // The products of long lines fill 32 bits, so their sums are taken in 64
    // and halved together until they fit; only the ratio matters.
    int64_t den = int64_t(FixedProduct(b->dy >> 8, a->dx)) - FixedProduct(b->dx >> 8, a->dy);
    if (den == 0)
        return 0;
    int64_t num = int64_t(FixedProduct(P_Sub(b->x, a->x) >> 8, b->dy)) +
                  FixedProduct(P_Sub(a->y, b->y) >> 8, b->dx);
    while (den != int32_t(den) || num != int32_t(num)) {
        den /= 2;
        num /= 2;
    }
    // Halving can bring a tiny denominator down to 0, so it is tested again before the division.
    if (den == 0)
        return 0;
    return FixedDiv(fixed_t(num), fixed_t(den));
}

// Weighs one solid 3D floor against a body from z to z + height.
static void P_WeighFof(const fof_t *fof, fixed_t z, fixed_t height, bool platform_lowers)
{
    fixed_t top = *fof->top_height, bottom = *fof->bottom_height;
    // The midpoint is worked out in 64 bits because top - bottom may not fit in 32.
    fixed_t mid = fixed_t(bottom + (int64_t(top) - bottom) / 2);
    fixed_t below_gap = P_Abs(z - mid), above_gap = P_Abs(z + height - mid);
    // The body's end nearer the middle decides the role. For a floor from 64 to 80 the middle is
    // 72: a body 56 high at z 0 is 72 and 16 away, so the floor bounds it from above; at z 80 it
    // is 8 and 64 away, so the floor carries it. A tie counts as above.
    if (below_gap >= above_gap) {
        // A platform overhead lowers the opening only if the caller asks for it: P_CameraLineGap
        // does, P_ComputeLineGap does not.
        if ((platform_lowers || !(fof->flags & FOF_PLATFORM)) && bottom < opentop)
            opentop = bottom;
    } else if (top > openbottom) {
        openbottom = top;
    } else if (top > lowfloor) {
        // With sector floors at 0 and 24, a top of 16 leaves openbottom at 24 and raises lowfloor
        // from 0 to 16.
        lowfloor = top;
    }
}

static void P_TwoSectorGap(fixed_t frontfloor, fixed_t frontceil, fixed_t backfloor,
                           fixed_t backceil)
{
    // Sectors of 0 to 128 and 24 to 96 give opentop 96, openbottom 24 and lowfloor 0. The caller
    // sets openrange after weighing the 3D floors, which can narrow the opening further.
    opentop = frontceil < backceil ? frontceil : backceil;
    openbottom = frontfloor > backfloor ? frontfloor : backfloor;
    lowfloor = frontfloor < backfloor ? frontfloor : backfloor;
}

void P_ComputeLineGap(const linedef_t *line)
{
    if (!line->backsector) {
        // Only openrange is set for a one-sided line; the other three still describe an earlier
        // line, so test openrange before using them.
        openrange = 0;
        return;
    }
    const sector_t *front = line->frontsector, *back = line->backsector;
    P_TwoSectorGap(front->floorheight, front->ceilingheight, back->floorheight,
                   back->ceilingheight);
    // Without a probe object there is no body to weigh 3D floors against, and the sector planes
    // alone count.
    if (probe_object) {
        for (const sector_t *s : {front, back})
            for (const fof_t *fof = s->ffloors; fof; fof = fof->next)
                if (fof->flags & FOF_SOLID)
                    P_WeighFof(fof, probe_object->z, probe_object->height, false);
    }
    openrange = P_Gap(opentop, openbottom);
}

// A sector's heights, or its height-control sector's when it has one.
static const sector_t *P_HeightSource(const sector_t *s)
{
    if (s->heightsec >= 0 && s->heightsec < num_sectors)
        return &map_sectors[s->heightsec];
    return s;
}

void P_CameraLineGap(const linedef_t *line, fixed_t camera_z, fixed_t camera_height)
{
    if (!line->backsector) {
        openrange = 0;
        return;
    }
    // Only the floor and ceiling come from the height-control sectors; the 3D floors below are
    // those of the line's own sectors.
    const sector_t *front = P_HeightSource(line->frontsector),
                   *back = P_HeightSource(line->backsector);
    P_TwoSectorGap(front->floorheight, front->ceilingheight, back->floorheight,
                   back->ceilingheight);
    for (const sector_t *s : {line->frontsector, line->backsector})
        for (const fof_t *fof = s->ffloors; fof; fof = fof->next)
            if ((fof->flags & FOF_EXISTS) && (fof->flags & FOF_SOLID) &&
                (fof->flags & (FOF_SIDES | FOF_PLANES)))
                P_WeighFof(fof, camera_z, camera_height, true);
    openrange = P_Gap(opentop, openbottom);
}

// The blockmap cell of a position, false when it lies outside.
static bool P_BlockOf(fixed_t x, fixed_t y, int *column, int *row)
{
    // Cells are 128 units wide, so an offset of 300 units falls in cell 2. A position before the
    // origin shifts to a negative cell, which the range test rejects.
    int bx = P_Sub(x, bmaporgx) >> MAPBLOCKSHIFT, by = P_Sub(y, bmaporgy) >> MAPBLOCKSHIFT;
    *column = bx;
    *row = by;
    return bx >= 0 && bx < bmapwidth && by >= 0 && by < bmapheight;
}

void P_DetachFromMap(mobj_t *object)
{
    // The link flags must still be as they were when the object was attached; changing them in
    // between would leave it in a list or unlink it from one it never joined.
    if (!(object->flags & OF_NOSECTORLINK)) {
        if (object->subsector) {
            if (object->snext)
                object->snext->sprev = object->sprev;
            if (object->sprev)
                object->sprev->snext = object->snext;
            else
                object->subsector->sector->thinglist = object->snext;
        }
        object->snext = object->sprev = nullptr;
        // The old touch nodes are parked here instead of being dropped, provided P_OwnsTouchList
        // confirms they belong to this object; the object's own pointer is cleared either way.
        sector_node_list = P_OwnsTouchList(object, object->touching_sectorlist)
                               ? object->touching_sectorlist
                               : nullptr;
        object->touching_sectorlist = nullptr;
    }
    if (!(object->flags & OF_NOBLOCKLINK)) {
        if (object->bnext)
            object->bnext->bprev = object->bprev;
        if (object->bprev) {
            object->bprev->bnext = object->bnext;
        } else {
            int bx, by;
            // With no predecessor the object heads its cell's list, and the cell is found from x
            // and y. They must therefore still be the position it was attached at. An object
            // outside the blockmap has no list head to repair.
            if (P_BlockOf(object->x, object->y, &bx, &by))
                blocklinks[by * bmapwidth + bx] = object->bnext;
        }
        object->bnext = object->bprev = nullptr;
    }
}

void P_AttachToMap(mobj_t *object)
{
    // Read before the subsector is replaced, for the step-up test at the end.
    const sector_t *oldsector = object->subsector ? object->subsector->sector : nullptr;
    subsector_t *ss = R_LocateSubsector(object->x, object->y);
    object->subsector = ss;
    if (!(object->flags & OF_NOSECTORLINK)) {
        sector_t *sec = ss->sector;
        object->sprev = nullptr;
        object->snext = sec->thinglist;
        if (sec->thinglist)
            sec->thinglist->sprev = object;
        sec->thinglist = object;
        P_BuildTouchList(object);
    }
    if (!(object->flags & OF_NOBLOCKLINK)) {
        int bx, by;
        if (P_BlockOf(object->x, object->y, &bx, &by)) {
            mobj_t **link = &blocklinks[by * bmapwidth + bx];
            object->bprev = nullptr;
            object->bnext = *link;
            if (*link)
                (*link)->bprev = object;
            *link = object;
        } else {
            // Outside the blockmap the object joins no cell, and null links let a later detach
            // pass over it.
            object->bnext = object->bprev = nullptr;
        }
    }
    // Marks a player standing on or below his floor who enters a different sector whose floor is
    // at or above his z. At z 0 with floorz 0, a new floor of 16 sets the flag, and so does one of
    // 0.
    if (object->player && oldsector && object->floorz >= object->z && ss->sector != oldsector &&
        ss->sector->floorheight >= object->z)
        object->statusflags |= OS_STEPPEDUP;
}

// Precipitation is linked to sectors only, so there is no blockmap cell to leave and its position
// plays no part here.
void P_DetachPrecip(precip_t *object)
{
    if (object->subsector) {
        if (object->snext)
            object->snext->sprev = object->sprev;
        if (object->sprev)
            object->sprev->snext = object->snext;
        else
            object->subsector->sector->preciplist = object->snext;
    }
    object->snext = object->sprev = nullptr;
    precip_node_list = P_OwnsTouchList(object, object->touching_sectorlist)
                           ? object->touching_sectorlist
                           : nullptr;
    object->touching_sectorlist = nullptr;
}

void P_AttachPrecip(precip_t *object)
{
    subsector_t *ss = R_LocateSubsector(object->x, object->y);
    object->subsector = ss;
    sector_t *sec = ss->sector;
    object->sprev = nullptr;
    object->snext = sec->preciplist;
    if (sec->preciplist)
        sec->preciplist->sprev = object;
    sec->preciplist = object;
    P_BuildPrecipTouchList(object);
}

int P_VisitBlockThings(int column, int row, blockthingfunc_t callback)
{
    // A cell outside the map counts as empty, and returning 1 lets the caller's walk go on.
    if (column < 0 || row < 0 || column >= bmapwidth || row >= bmapheight)
        return 1;
    // The next link is read after the callback returns, so a callback must not unlink or free the
    // object it is given.
    for (mobj_t *mo = blocklinks[row * bmapwidth + column]; mo; mo = mo->bnext)
        if (!callback(mo))
            return 0;
    return 1;
}

int P_VisitBlockLines(int column, int row, blocklinefunc_t callback)
{
    if (column < 0 || row < 0 || column >= bmapwidth || row >= bmapheight)
        return 1;
    int32_t offset = blockmap_offsets[row * bmapwidth + column];
    // A cell with a negative offset is treated as having no lines; the warning is printed once per
    // run.
    if (offset < 0) {
        if (!limit_warned) {
            limit_warned = true;
            CON_Output("Warning: this map has reached a limit of the kaul engine.\n");
        }
        return 1;
    }
    // The list's leading 0 is read as a line number, so line 0 is offered
    // to every cell.
    for (const int32_t *list = map_blockmap + offset; *list != -1; list++) {
        linedef_t *ld = &map_linedefs[*list];
        // A line may be listed in several cells; the stamp offers it once per walk. Code calling
        // this outside P_WalkTrace must raise validcount first, or lines already stamped are
        // passed over.
        if (ld->validcount == validcount)
            continue;
        ld->validcount = validcount;
        if (!callback(ld))
            return 0;
    }
    return 1;
}

static void P_AddCrossing(fixed_t frac, bool isaline, void *what)
{
    crossing_t c{};
    c.frac = frac;
    c.isaline = isaline;
    if (isaline)
        c.d.line = static_cast<linedef_t *>(what);
    else
        c.d.thing = static_cast<mobj_t *>(what);
    crossings.push_back(c);
}

int P_CollectLineCrossing(linedef_t *line)
{
    int s1, s2;
    // A trace longer than 16 units on either axis has the line's ends tested against it. A shorter
    // one has its own ends tested against the line, since the 8 bits dropped by P_DivlinePointSide
    // would cost its small deltas much of their precision.
    if (trace.dx > FRACUNIT * 16 || trace.dy > FRACUNIT * 16 || trace.dx < -FRACUNIT * 16 ||
        trace.dy < -FRACUNIT * 16) {
        s1 = P_DivlinePointSide(line->v1->x, line->v1->y, &trace);
        s2 = P_DivlinePointSide(line->v2->x, line->v2->y, &trace);
    } else {
        s1 = P_LinePointSide(trace.x, trace.y, line);
        s2 = P_LinePointSide(trace.x + trace.dx, trace.y + trace.dy, line);
    }
    if (s1 == s2)
        return 1;
    traceline_t dl;
    P_DivlineFromLine(line, &dl);
    fixed_t frac = P_CrossingFraction(&trace, &dl);
    // The long-trace test treats the trace as endless, so a line behind its start shows up here as
    // negative. Lines past its end are stored and dropped later by P_WalkTrace.
    if (frac < 0)
        return 1;
    // A one-sided line before the trace's end stops the whole walk while still collecting, so the
    // callback is not called at all.
    if (earlyout && frac < FRACUNIT && !line->backsector)
        return 0;
    P_AddCrossing(frac, true, line);
    return 1;
}

int P_CollectThingCrossing(mobj_t *object)
{
    fixed_t r = object->radius;
    fixed_t x1 = object->x - r, x2 = object->x + r, y1, y2;
    // The object is reduced to one diagonal of its box. A trace of 64 by 32 units takes the one
    // from upper left to lower right, which lies across it.
    if ((trace.dx ^ trace.dy) > 0) {
        y1 = object->y + r;
        y2 = object->y - r;
    } else {
        y1 = object->y - r;
        y2 = object->y + r;
    }
    if (P_DivlinePointSide(x1, y1, &trace) == P_DivlinePointSide(x2, y2, &trace))
        return 1;
    traceline_t dl = {x1, y1, x2 - x1, y2 - y1};
    fixed_t frac = P_CrossingFraction(&trace, &dl);
    if (frac < 0)
        return 1;
    P_AddCrossing(frac, false, object);
    return 1;
}

// The step of the walk per cell: FixedDiv, held at the largest magnitude
// where the quotient leaves 32 bits (a nearly axis-parallel trace), so such a
// trace walks its cells instead of stopping the program.
static fixed_t P_CellStep(fixed_t num, fixed_t den)
{
    // The divisor is not zero: P_CellWalkAxis calls this only when the two cells differ, and then
    // so do the coordinates.
    double q = double(num) / double(den) * 65536.0;
    if (q >= 2147483647.0)
        return INT_MAX;
    if (q <= -2147483648.0)
        return INT_MIN;
    return fixed_t(q);
}

// One axis of the cell walk: the cell step along a (from cell t1 to t2) and,
// for the other axis b, its step per cell of a and where it meets a's first
// cell boundary (in the walk's 9-bit fraction).
static int P_CellWalkAxis(fixed_t a1, fixed_t a2, int t1, int t2, fixed_t b1, fixed_t b2,
                          fixed_t *bstep, fixed_t *bintercept)
{
    int mapstep;
    fixed_t partial;
    if (t2 > t1) {
        mapstep = 1;
        // Shifting by 7 turns units into cells. A start at offset 160 is 1.25 cells, leaving 0.75
        // of a cell to the boundary going up and 0.25 going down.
        partial = FRACUNIT - ((a1 >> 7) & (FRACUNIT - 1));
        *bstep = P_CellStep(P_Sub(b2, b1), P_Abs(P_Sub(a2, a1)));
    } else if (t2 < t1) {
        mapstep = -1;
        partial = (a1 >> 7) & (FRACUNIT - 1);
        *bstep = P_CellStep(P_Sub(b2, b1), P_Abs(P_Sub(a2, a1)));
    } else {
        // The trace stays in one cell on this axis. A step of 256 cells puts the intercept out of
        // reach of the 64-cell walk, so the other axis does all the stepping.
        mapstep = 0;
        partial = FRACUNIT;
        *bstep = 256 * FRACUNIT;
    }
    *bintercept = fixed_t(uint32_t(b1 >> 7) + uint32_t(FixedProduct(partial, *bstep)));
    return mapstep;
}

int P_WalkTrace(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags, crossingfunc_t callback)
{
    validcount++;
    crossings.clear();
    earlyout = (flags & PT_EARLYOUT) != 0;

    constexpr fixed_t blocksize = MAPBLOCKUNITS << FRACBITS;
    // A start exactly on a cell edge is moved one unit inward, so that it belongs clearly to one
    // cell. The trace's deltas are taken from the moved start.
    if ((P_Sub(x1, bmaporgx) & (blocksize - 1)) == 0)
        x1 += FRACUNIT;
    if ((P_Sub(y1, bmaporgy) & (blocksize - 1)) == 0)
        y1 += FRACUNIT;
    trace.x = x1;
    trace.y = y1;
    trace.dx = P_Sub(x2, x1);
    trace.dy = P_Sub(y2, y1);

    fixed_t ox1 = P_Sub(x1, bmaporgx), oy1 = P_Sub(y1, bmaporgy);
    fixed_t ox2 = P_Sub(x2, bmaporgx), oy2 = P_Sub(y2, bmaporgy);
    int xt1 = ox1 >> MAPBLOCKSHIFT, yt1 = oy1 >> MAPBLOCKSHIFT;
    int xt2 = ox2 >> MAPBLOCKSHIFT, yt2 = oy2 >> MAPBLOCKSHIFT;

    fixed_t xstep, ystep, xintercept, yintercept;
    int mapxstep = P_CellWalkAxis(ox1, ox2, xt1, xt2, oy1, oy2, &ystep, &yintercept);
    int mapystep = P_CellWalkAxis(oy1, oy2, yt1, yt2, ox1, ox2, &xstep, &xintercept);

    int mapx = xt1, mapy = yt1;
    // The bound ends a walk that misses its last cell through rounding; what has been collected by
    // then is still handed out.
    for (int count = 0; count < 64; count++) {
        if ((flags & PT_ADDLINES) && !P_VisitBlockLines(mapx, mapy, P_CollectLineCrossing))
            return 0;
        // Objects come after the cell's lines, so at an equal fraction a line from the same cell
        // reaches the callback first.
        if ((flags & PT_ADDTHINGS) && !P_VisitBlockThings(mapx, mapy, P_CollectThingCrossing))
            return 0;
        if (mapx == xt2 && mapy == yt2)
            break;
        // Steps a column if the trace meets the next column boundary within this row, otherwise a
        // row. From offset (64, 64) to (320, 192), yintercept starts at 0.75 and xintercept at
        // 1.5, and the cells visited are (0,0), (1,0), (1,1) and (2,1).
        if ((yintercept >> FRACBITS) == mapy) {
            yintercept = fixed_t(uint32_t(yintercept) + uint32_t(ystep));
            mapx += mapxstep;
        } else if ((xintercept >> FRACBITS) == mapx) {
            xintercept = fixed_t(uint32_t(xintercept) + uint32_t(xstep));
            mapy += mapystep;
        }
    }

    // Nearest first; among equal fractions the one collected first. The
    // crossing is found again by index after the call, since a callback may
    // walk a trace of its own.
    for (size_t round = 0; round < crossings.size(); round++) {
        fixed_t dist = INT_MAX;
        size_t in = crossings.size();
        for (size_t k = 0; k < crossings.size(); k++)
            if (crossings[k].frac < dist) {
                dist = crossings[k].frac;
                in = k;
            }
        // The nearest one left lies beyond the trace's end, or none is left, so the remaining
        // entries need no look.
        if (dist > FRACUNIT || in == crossings.size())
            return 1;
        // A copy, because a walk started by the callback clears and refills the list, and a
        // pointer into it would no longer hold.
        crossing_t found = crossings[in];
        if (!callback(&found))
            return 0;
        if (in < crossings.size())
            crossings[in].frac = INT_MAX;
    }
    return 1;
}
