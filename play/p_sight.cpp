/*
 * Decides whether one object can see another. P_HasLineOfSight first tries the reject table, then
 * sets up a trace from looker to target and a vertical window between two slopes, and
 * P_SightWalkNodes follows the trace through the node tree, near side first. P_SightCrossSubsector
 * narrows the window at each opening the trace crosses and stops the walk once it closes. The
 * trace, window, budget and validcount are shared globals, so they must be set before the walk and
 * only one check can run at a time.
 */
#include "play/p_sight.h"

#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"

#include <climits>

traceline_t sighttrace;
fixed_t sight_target_x, sight_target_y;
// Slopes are height differences from the eye over the whole trace, not per map unit, so at the
// target they equal plain height differences.
fixed_t sightzstart, topslope, bottomslope;
// Index 0 counts checks settled by the reject table, index 1 those that went further.
int32_t sightcounts[2];

// Nodes still allowed in this walk. Every child lies below its parent, but
// a tree whose nodes share children could still be walked exponentially
// often; a sound tree visits each node at most once per check.
static int32_t sight_node_budget;

// Heights span twice the fixed range, so their differences are held at the
// ends of it instead of wrapping.
static fixed_t S_Clamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

// (a / f) in fixed point, held at the ends of the range when it does not fit
// (a crossing right at the looker's eye gives a tiny f); f 0 counts as the
// steepest slope of a's sign.
static fixed_t S_Slope(fixed_t a, fixed_t f)
{
    if (f == 0)
        return a > 0 ? INT32_MAX : a < 0 ? INT32_MIN : 0;
    // A height difference of 16 units met halfway along the trace (f = FRACUNIT / 2) gives 32, the
    // height that sight line reaches at the target.
    return S_Clamp((int64_t(a) * FRACUNIT) / f);
}

// Returns 0 for the right-hand (front) side of the line's direction, 1 for the left, 2 for on the
// line. Callers compare two results for equality, so a point on the line differs from one on
// either side.
int P_SightPointSide(fixed_t x, fixed_t y, const traceline_t *line)
{
    if (line->dx == 0) {
        if (x == line->x)
            return 2;
        return x > line->x ? line->dy < 0 : line->dy > 0;
    }
    if (line->dy == 0) {
        if (y == line->y)
            return 2;
        return y <= line->y ? line->dx < 0 : line->dx > 0;
    }
    // Slanted lines are compared in whole units, so a point less than a unit away can count as on
    // the line. For a line from (0,0) with dx = dy = 64 and the point (32,0), left is 2048 and
    // right 0: side 0.
    int64_t left = int64_t(line->dy >> FRACBITS) * ((x >> FRACBITS) - (line->x >> FRACBITS));
    int64_t right = int64_t((y >> FRACBITS) - (line->y >> FRACBITS)) * (line->dx >> FRACBITS);
    if (right < left)
        return 0;
    return right == left ? 2 : 1;
}

int P_SightCrossSubsector(int number)
{
    if (number < 0 || number >= num_subsectors)
        return 0;
    const subsector_t *ss = &map_subsectors[number];
    if (int64_t(ss->firstline) + ss->numlines > num_segs)
        return 0;
    for (int i = 0; i < ss->numlines; i++) {
        const seg_t *seg = &map_segs[ss->firstline + i];
        linedef_t *line = seg->linedef;
        if (!line || !line->v1 || !line->v2)
            continue;
        if (line->validcount == validcount)
            continue;
        // A line can own several segs in different subsectors; the mark makes each check test it
        // once.
        line->validcount = validcount;

        int s1 = P_SightPointSide(line->v1->x, line->v1->y, &sighttrace);
        int s2 = P_SightPointSide(line->v2->x, line->v2->y, &sighttrace);
        // The trace crosses the line only if the line's ends lie on different sides of the trace
        // and, below, the eye and target on different sides of the line.
        if (s1 == s2)
            continue;
        traceline_t divl;
        P_DivlineFromLine(line, &divl);
        s1 = P_SightPointSide(sighttrace.x, sighttrace.y, &divl);
        s2 = P_SightPointSide(sight_target_x, sight_target_y, &divl);
        if (s1 == s2)
            continue;

        if (!(line->flags & ML_TWOSIDED) || !seg->frontsector || !seg->backsector)
            return 0;
        const sector_t *front = seg->frontsector, *back = seg->backsector;
        if (front->floorheight == back->floorheight && front->ceilingheight == back->ceilingheight)
            continue;

        // The opening runs from the higher floor to the lower ceiling; a shut door leaves none.
        fixed_t top =
            front->ceilingheight < back->ceilingheight ? front->ceilingheight : back->ceilingheight;
        fixed_t bottom =
            front->floorheight > back->floorheight ? front->floorheight : back->floorheight;
        if (top <= bottom)
            return 0;

        fixed_t frac = P_CrossingFraction(&sighttrace, &divl);
        // Only a height change can narrow the window. With the eye at 41 and a step up to 57
        // halfway along, bottomslope rises to at least 32 units.
        if (front->floorheight != back->floorheight) {
            fixed_t slope = S_Slope(S_Clamp(int64_t(bottom) - sightzstart), frac);
            if (slope > bottomslope)
                bottomslope = slope;
        }
        if (front->ceilingheight != back->ceilingheight) {
            fixed_t slope = S_Slope(S_Clamp(int64_t(top) - sightzstart), frac);
            if (slope < topslope)
                topslope = slope;
        }
        if (topslope <= bottomslope)
            return 0;
    }
    return 1;
}

// Recurses into the side holding the eye and loops on to the far side, so near walls can end the
// walk early. Returns 0 as soon as anything blocks.
int P_SightWalkNodes(int number)
{
    while (number >= 0 && !(number & NF_SUBSECTOR)) {
        if (number >= num_nodes || --sight_node_budget < 0)
            return 0;
        const node_t *node = &map_nodes[number];
        traceline_t part{node->x, node->y, node->dx, node->dy};
        int side = P_SightPointSide(sighttrace.x, sighttrace.y, &part);
        // The side indexes the two children, so an eye on the partition is given the front one.
        if (side == 2)
            side = 0;
        if (!P_SightWalkNodes(node->children[side]))
            return 0;
        // The trace ends on the near side, so the far child needs no visit. A target on the
        // partition yields 2, never matches, and the far child is walked too.
        if (P_SightPointSide(sight_target_x, sight_target_y, &part) == side)
            return 1;
        number = node->children[side ^ 1];
    }
    // With no nodes the walk starts at num_nodes - 1 = -1, meaning the whole map is subsector 0.
    if (number == -1)
        return P_SightCrossSubsector(0);
    return P_SightCrossSubsector(number & ~int(NF_SUBSECTOR));
}

// 1 when a 3D floor of the shared sector stands between the eye and the
// target's span.
static int S_BlockedByFloors(const sector_t *sector, const mobj_t *target)
{
    fixed_t e = sightzstart;
    fixed_t tz = target->z;
    fixed_t ttop = S_Clamp(int64_t(target->z) + target->height);
    for (const fof_t *fof = sector->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_EXISTS) || !(fof->flags & FOF_PLANES) ||
            (fof->flags & FOF_TRANSLUCENT))
            continue;
        if (!fof->top_height || !fof->bottom_height)
            continue;
        fixed_t t = *fof->top_height, b = *fof->bottom_height;
        // A slab hides the target only when the eye is beyond one face and the target wholly
        // beyond the other.
        if (e < b && tz >= t)
            return 1;
        if (e >= t && ttop < b)
            return 1;
        if (!(fof->flags & FOF_SOLID)) {
            // For a non-solid floor a single face is enough. With its top at 64 and the eye at
            // 100, a target reaching 50 is hidden, but one reaching 70 shows above the surface.
            if (!(fof->flags & FOF_NOPLANESOUTSIDE) && ((e >= t && ttop < t) || (e < b && tz >= b)))
                return 1;
            if ((fof->flags & (FOF_PLANESINSIDE | FOF_NOPLANESOUTSIDE)) &&
                ((e < t && tz >= t) || (e >= b && ttop < b)))
                return 1;
        }
    }
    return 0;
}

int P_HasLineOfSight(mobj_t *looker, mobj_t *target)
{
    if (!looker || !target || !looker->subsector || !target->subsector ||
        !looker->subsector->sector || !target->subsector->sector)
        return 0;
    const sector_t *ls = looker->subsector->sector, *ts = target->subsector->sector;
    int64_t l = ls - map_sectors, t = ts - map_sectors;
    if (map_reject && l >= 0 && l < num_sectors && t >= 0 && t < num_sectors) {
        // One row per looker sector: with 10 sectors, looker in 3 and target in 5 give bit 35,
        // which is bit 3 of byte 4.
        int64_t bit = t + l * num_sectors;
        if (map_reject[bit >> 3] & (1u << (bit & 7))) {
            sightcounts[0]++;
            return 0;
        }
    }
    sightcounts[1]++;

    // Makes the line marks of earlier checks stale.
    validcount++;
    // The eye sits at three quarters of the height: 42 units up for a height of 56.
    sightzstart = S_Clamp(int64_t(looker->z) + looker->height - (looker->height >> 2));
    topslope = S_Clamp(int64_t(target->z) + target->height - sightzstart);
    bottomslope = S_Clamp(int64_t(target->z) - sightzstart);

    // The walk looks only at lines, so 3D floors within a shared sector are tested here; this
    // needs sightzstart already set.
    if (ls == ts && S_BlockedByFloors(ls, target))
        return 0;

    sighttrace.x = looker->x;
    sighttrace.y = looker->y;
    // Unsigned subtraction wraps where signed overflow would be undefined.
    sighttrace.dx = fixed_t(uint32_t(target->x) - uint32_t(looker->x));
    sighttrace.dy = fixed_t(uint32_t(target->y) - uint32_t(looker->y));
    sight_target_x = target->x;
    sight_target_y = target->y;
    sight_node_budget = num_nodes;
    return P_SightWalkNodes(num_nodes - 1);
}
