/*
 * Decides where a map object may be and moves it there: a probe gathers the floor, ceiling,
 * drop-off and special lines around a spot into shared globals, and the move functions test those
 * globals before relinking the object. The globals describe only the latest probe, so they must be
 * read before another one runs. When a plane moves, the objects listed on the affected sectors are
 * probed again at their own spots to take new heights. Those lists are built from touch nodes,
 * each linked into an object's list and a sector's list at once and recycled through free lists
 * until the next level load.
 */
#include "play/p_map.h"

#include "core/m_bbox.h"
#include "core/z_zone.h"
#include "play/p_camera.h"
#include "play/p_contact.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <cstdlib>

mobj_t *probe_object;
uint32_t probe_flags;
fixed_t probe_x, probe_y;
fixed_t probe_box[4];
// Floor and ceiling bound the space left for the object, while the drop-off is the lowest floor
// its box reaches over.
fixed_t probe_floorz, probe_ceilingz, probe_dropoffz;
fixed_t probe_sectorfloorz, probe_sectorceilingz;
linedef_t *probe_ceilingline;
linedef_t *probe_blockingline;
// Cleared at the start of each probe. When it is set, P_AttemptMove skips the drop-off limit and
// P_Relink clears OS_ONFLOOR.
mobj_t *probe_floor_object;
// Tells a failed P_AttemptMove apart: 1 means the gap at the target is tall enough and only the
// object's height above or below it can be wrong.
int probe_floatok;
linedef_t **probe_special_lines;
int32_t probe_special_count;
// Capacity of probe_special_lines in entries. It outlives the probes, so the buffer is reused and
// only the count goes back to zero.
static int32_t probe_special_room;

// Input and output of one P_SectorMoved call, kept here because P_RefitObjectHeight takes only the
// object.
static int crush_flag, crush_nofit;

static touchnode_t *free_object_nodes, *free_precip_nodes;
// Counts level loads, so that nodes of an earlier level are told apart.
static uint32_t touch_level = 1;

constexpr fixed_t STEP_LIMIT = 24 * FRACUNIT;
constexpr fixed_t MAX_DROPOFF = 24 * FRACUNIT;
// A type (its row from the scripts) that climbs no step and drops off any height.
constexpr int STEPLESS_TYPE = 66;
constexpr int SPECIAL_DOUBLESTEP = 992, SPECIAL_NOSTEPDOWN = 996;

// Positions are untrusted: sums of a coordinate and a radius are held at the
// ends of the fixed range instead of wrapping.
static fixed_t P_Clamp(int64_t v)
{
    // With 16.16 fixed point, x = 32760 units and a radius of 16 give 32776, past the limit of
    // 32768, so the edge stops at INT32_MAX instead of turning negative.
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

static void P_SetBox(fixed_t *box, fixed_t x, fixed_t y, fixed_t radius)
{
    box[BOXTOP] = P_Clamp(int64_t(y) + radius);
    box[BOXBOTTOM] = P_Clamp(int64_t(y) - radius);
    box[BOXLEFT] = P_Clamp(int64_t(x) - radius);
    box[BOXRIGHT] = P_Clamp(int64_t(x) + radius);
}

// The blockmap cells under a box, clipped to the map; false when none.
static bool P_CellsOf(const fixed_t *box, int *x0, int *x1, int *y0, int *y1)
{
    // The 64-bit subtraction cannot overflow, and the shift rounds down, so a position just left
    // of the map gives cell -1 and not 0.
    int64_t l = (int64_t(box[BOXLEFT]) - bmaporgx) >> MAPBLOCKSHIFT;
    int64_t r = (int64_t(box[BOXRIGHT]) - bmaporgx) >> MAPBLOCKSHIFT;
    int64_t b = (int64_t(box[BOXBOTTOM]) - bmaporgy) >> MAPBLOCKSHIFT;
    int64_t t = (int64_t(box[BOXTOP]) - bmaporgy) >> MAPBLOCKSHIFT;
    if (l < 0)
        l = 0;
    if (b < 0)
        b = 0;
    if (r >= bmapwidth)
        r = bmapwidth - 1;
    if (t >= bmapheight)
        t = bmapheight - 1;
    *x0 = int(l);
    *x1 = int(r);
    *y0 = int(b);
    *y1 = int(t);
    // A box wholly off the map fails here: left of it, for example, r stays -1 while l was raised
    // to 0.
    return l <= r && b <= t;
}

static bool P_BoxMissesLine(const fixed_t *box, const linedef_t *line)
{
    // Equal edges count as a miss, so a box whose right side is at 64 does not touch a wall at x =
    // 64. An object can therefore stand flush against a line without being blocked by it.
    return box[BOXRIGHT] <= line->bbox[BOXLEFT] || box[BOXLEFT] >= line->bbox[BOXRIGHT] ||
           box[BOXTOP] <= line->bbox[BOXBOTTOM] || box[BOXBOTTOM] >= line->bbox[BOXTOP];
}

// touch nodes

static touchnode_t *P_NewNode(touchnode_t **pool)
{
    // Reuses the head of the free list, which is chained through tnext, and allocates only when
    // that list is empty.
    touchnode_t *node = *pool;
    if (node)
        *pool = node->tnext;
    else
        node = static_cast<touchnode_t *>(Z_AllocBlock(sizeof(touchnode_t), ZT_LEVEL, nullptr, 0));
    *node = touchnode_t{};
    // Stamped again on reuse too, since P_OwnsTouchList compares it with the current load.
    node->level = touch_level;
    return node;
}

// Adds the sector to the list headed by *head, or marks its node when it is
// already there.
static void P_AddTouch(touchnode_t **head, sector_t *sector, mobj_t *object, touchnode_t **pool,
                       touchnode_t **sector_head)
{
    // One node per sector is enough however many of its lines the box crosses; a second hit only
    // refreshes the node.
    for (touchnode_t *n = *head; n; n = n->tnext)
        if (n->sector == sector) {
            n->object = object;
            n->visited = 1;
            return;
        }
    touchnode_t *node = P_NewNode(pool);
    node->sector = sector;
    node->object = object;
    // New nodes start out visited, so a node added while P_RefitSector is walking the sector does
    // not extend that walk.
    node->visited = 1;
    node->tnext = *head;
    if (*head)
        (*head)->tprev = node;
    *head = node;
    node->snext = *sector_head;
    if (*sector_head)
        (*sector_head)->sprev = node;
    *sector_head = node;
}

// Unlinks the node from both of its lists and pushes it on the pool. The head of the object's own
// list is not updated here, so a caller that keeps the list must move its head first.
static touchnode_t *P_FreeNodeTo(touchnode_t *node, touchnode_t **pool, bool precip)
{
    // Saved first because tnext is overwritten below when the node joins the free list.
    touchnode_t *next = node->tnext;
    if (node->tprev)
        node->tprev->tnext = node->tnext;
    if (node->tnext)
        node->tnext->tprev = node->tprev;
    if (node->sprev) {
        // Without an sprev the node may be the sector's head. The precip flag then picks which of
        // the sector's two heads to fix, so it has to match the list the node was put on.
        node->sprev->snext = node->snext;
    } else if (node->sector) {
        touchnode_t **sh =
            precip ? &node->sector->touching_preciplist : &node->sector->touching_thinglist;
        if (*sh == node)
            *sh = node->snext;
    }
    if (node->snext)
        node->snext->sprev = node->sprev;
    node->tnext = *pool;
    *pool = node;
    return next;
}

touchnode_t *P_FreeTouchNode(touchnode_t *node)
{
    return P_FreeNodeTo(node, &free_object_nodes, false);
}

touchnode_t *P_FreePrecipTouchNode(touchnode_t *node)
{
    return P_FreeNodeTo(node, &free_precip_nodes, true);
}

void P_FreeTouchNodeList(touchnode_t *list)
{
    while (list)
        list = P_FreeTouchNode(list);
}

void P_FreePrecipTouchNodeList(touchnode_t *list)
{
    while (list)
        list = P_FreePrecipTouchNode(list);
}

bool P_OwnsTouchList(const void *owner, const touchnode_t *list)
{
    return list && list->level == touch_level && list->object == owner;
}

void P_ResetTouchNodePools()
{
    // Raising the number makes P_OwnsTouchList reject every list stamped by the previous load, so
    // such lists are dropped instead of being returned to the new pools.
    touch_level++;
    free_object_nodes = free_precip_nodes = nullptr;
    sector_node_list = precip_node_list = nullptr;
}

void P_ClearTouchNodeFreeLists()
{
    P_ResetTouchNodePools();
}

// State of the touch-list walk, handed to the block-line callback.
static touchnode_t **touch_list;
static mobj_t *touch_tag;
static bool touch_precip;
static fixed_t touch_box[4];

static int P_TouchLineCallback(linedef_t *ld)
{
    // A result of -1 means the line cuts through the box; any other result means the box lies on
    // one side, so the line adds no sector.
    if (P_BoxMissesLine(touch_box, ld) || P_BoxOnLineSide(touch_box, ld) != -1)
        return 1;
    touchnode_t **pool = touch_precip ? &free_precip_nodes : &free_object_nodes;
    // A one-sided line has no backsector, hence the null test.
    for (sector_t *s : {ld->frontsector, ld->backsector})
        if (s)
            P_AddTouch(touch_list, s, touch_tag, pool,
                       touch_precip ? &s->touching_preciplist : &s->touching_thinglist);
    return 1;
}

// Works by mark and sweep: it clears the object on the old nodes, lets P_AddTouch set it again for
// sectors still touched, then frees the nodes left null. An object moving within the same sectors
// thus keeps its nodes.
static void P_BuildList(touchnode_t **list, mobj_t *tag, fixed_t x, fixed_t y, fixed_t radius,
                        bool precip)
{
    touchnode_t **pool = precip ? &free_precip_nodes : &free_object_nodes;
    for (touchnode_t *n = *list; n; n = n->tnext)
        n->object = nullptr;
    touch_list = list;
    touch_tag = tag;
    touch_precip = precip;
    P_SetBox(touch_box, x, y, radius);
    // A new validcount lets lines that span several blocks be handled once in this walk.
    validcount++;
    int x0, x1, y0, y1;
    if (bmapwidth > 0 && P_CellsOf(touch_box, &x0, &x1, &y0, &y1))
        for (int by = y0; by <= y1; by++)
            for (int bx = x0; bx <= x1; bx++)
                P_VisitBlockLines(bx, by, P_TouchLineCallback);
    // A box that lies wholly inside one sector crosses no line, so the sector under the centre is
    // added separately.
    subsector_t *ss = R_LocateSubsector(x, y);
    if (ss && ss->sector)
        P_AddTouch(list, ss->sector, tag, pool,
                   precip ? &ss->sector->touching_preciplist : &ss->sector->touching_thinglist);
    for (touchnode_t *n = *list; n;) {
        if (n->object)
            n = n->tnext;
        else {
            // The head has to move on before the node is freed, or the list would start inside the
            // free pool.
            if (n == *list)
                *list = n->tnext;
            n = P_FreeNodeTo(n, pool, precip);
        }
    }
}

void P_BuildTouchList(mobj_t *object, fixed_t x, fixed_t y)
{
    touchnode_t *list = sector_node_list;
    sector_node_list = nullptr;
    if (object->touching_sectorlist && !P_OwnsTouchList(object, object->touching_sectorlist))
        object->touching_sectorlist = nullptr;
    // The object's own list takes precedence over the one left by a detach; the leftover nodes go
    // back to the pool.
    if (object->touching_sectorlist) {
        // A list still on the object (no detach before) is rebuilt in place.
        P_FreeTouchNodeList(list);
        list = object->touching_sectorlist;
    }
    P_BuildList(&list, object, x, y, object->radius, false);
    object->touching_sectorlist = list;
}

void P_BuildTouchList(mobj_t *object)
{
    P_BuildTouchList(object, object->x, object->y);
}

void P_BuildPrecipTouchList(precip_t *object, fixed_t x, fixed_t y)
{
    touchnode_t *list = precip_node_list;
    precip_node_list = nullptr;
    if (object->touching_sectorlist && !P_OwnsTouchList(object, object->touching_sectorlist))
        object->touching_sectorlist = nullptr;
    if (object->touching_sectorlist) {
        P_FreePrecipTouchNodeList(list);
        list = object->touching_sectorlist;
    }
    // The node's object field only marks liveness for precipitation.
    P_BuildList(&list, reinterpret_cast<mobj_t *>(object), x, y, 2 * FRACUNIT, true);
    object->touching_sectorlist = list;
}

void P_BuildPrecipTouchList(precip_t *object)
{
    P_BuildPrecipTouchList(object, object->x, object->y);
}

// the probe

// Water holds up the floater, and a player fast enough to run on it.
static bool P_StandsOnWater(const mobj_t *object, const fof_t *fof)
{
    if (object->type == STEPLESS_TYPE)
        return true;
    const player_t *p = object->player;
    // The speed must exceed runspeed; a player at exactly runspeed sinks like any other object.
    if (!p || p->flightmode || p->spinning || p->speed <= p->runspeed)
        return false;
    if (!plorns_mode && !(fof->flags & FOF_RUNWATER))
        return false;
    // There must be room for the whole object between the surface and the ceiling, and its feet
    // must be within 30 units of the surface, above or below.
    int64_t top = *fof->top_height;
    return int64_t(object->ceilingz) - top >= object->height &&
           std::llabs(int64_t(object->z) - top) <= 30 * FRACUNIT;
}

void P_RecordSpecialLine(linedef_t *line)
{
    if (probe_special_count >= probe_special_room) {
        int32_t room = probe_special_room ? probe_special_room * 2 : 16;
        // Room grows 16, 32, 64 and so on. If realloc fails, the old buffer stays valid and only
        // the new line is dropped.
        void *grown = std::realloc(probe_special_lines, size_t(room) * sizeof(linedef_t *));
        if (!grown)
            return;
        probe_special_lines = static_cast<linedef_t **>(grown);
        probe_special_room = room;
    }
    probe_special_lines[probe_special_count++] = line;
}

// Returning 0 ends the walk and makes P_ProbePosition report a blocked spot; returning 1 moves on
// to the next line.
int P_ProbeLineCallback(linedef_t *line)
{
    if (P_BoxMissesLine(probe_box, line) || P_BoxOnLineSide(probe_box, line) != -1)
        return 1;
    // Set for each line the box crosses, not only for one that stops the object, so after a
    // successful probe it holds the last line crossed.
    probe_blockingline = line;
    if (!line->backsector) {
        // A wall ends the probe here, so a projectile's special line has to be recorded before
        // returning.
        if ((probe_flags & OF_PROJECTILE) && line->special)
            P_RecordSpecialLine(line);
        return 0;
    }
    // Projectiles ignore both blocking flags and are limited by the gap alone. For the rest, bit 1
    // stops everything and bit 2 stops all but players.
    if (!(probe_flags & OF_PROJECTILE)) {
        if (line->flags & 0x1)
            return 0;
        if ((line->flags & 0x2) && !probe_object->player)
            return 0;
    }
    P_ComputeLineGap(line);
    // Each crossed line can only narrow the space: the lowest opening top and the highest opening
    // bottom win, while the drop-off keeps the lowest floor.
    if (opentop < probe_ceilingz) {
        probe_ceilingz = opentop;
        probe_ceilingline = line;
    }
    if (openbottom > probe_floorz)
        probe_floorz = openbottom;
    if (lowfloor < probe_dropoffz)
        probe_dropoffz = lowfloor;
    if (line->special)
        P_RecordSpecialLine(line);
    return 1;
}

int P_ProbePosition(mobj_t *object, fixed_t x, fixed_t y)
{
    probe_object = object;
    probe_flags = object->flags;
    probe_x = x;
    probe_y = y;
    P_SetBox(probe_box, x, y, object->radius);
    subsector_t *ss = R_LocateSubsector(x, y);
    sector_t *sec = ss->sector;
    probe_floorz = probe_dropoffz = probe_sectorfloorz = sec->floorheight;
    probe_ceilingz = probe_sectorceilingz = sec->ceilingheight;
    probe_ceilingline = probe_blockingline = nullptr;
    probe_floor_object = nullptr;

    // Solid 3D floors count by which half of the block the object's body is
    // nearer to; water counts for the floater and for a player running on it.
    for (const fof_t *fof = sec->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_EXISTS))
            continue;
        const bool water = (fof->flags & FOF_WATER) && !(fof->flags & FOF_SOLID);
        if (!(fof->flags & FOF_SOLID) && !(water && P_StandsOnWater(object, fof)))
            continue;
        int64_t top = *fof->top_height, bottom = *fof->bottom_height;
        int64_t middle = bottom + (top - bottom) / 2;
        int64_t obot = object->z, otop = int64_t(object->z) + object->height;
        // For a block from 64 to 96 the middle is 80. An object 56 tall at z 0 is 80 away at the
        // feet and 24 at the head, so 64 becomes its ceiling; at z 70 the distances are 10 and 46,
        // so 96 becomes its floor. A tie counts as ceiling.
        if (std::llabs(obot - middle) < std::llabs(middle - otop)) {
            if (top > probe_floorz)
                probe_floorz = fixed_t(top);
        } else if (!(fof->flags & FOF_PLATFORM) && !(water && object->type == STEPLESS_TYPE) &&
                   bottom < probe_ceilingz) {
            probe_ceilingz = fixed_t(bottom);
        }
    }
    // The drop-off is measured from a 3D floor when one holds the object up, not from the sector
    // floor beneath it.
    probe_dropoffz = probe_floorz;

    validcount++;
    probe_special_count = 0;
    // Such objects still get the sector and 3D-floor heights and an empty special-line list, but
    // no thing or line can stop them.
    if (object->flags & OF_PASSTHROUGH)
        return 1;

    int x0, x1, y0, y1;
    if (!(object->flags & 0x40000000u)) {
        fixed_t grown[4];
        // Reaches 32 units past the radius, so that things belonging to neighbouring cells are
        // visited as well.
        P_SetBox(grown, x, y, P_Clamp(int64_t(object->radius) + 32 * FRACUNIT));
        if (bmapwidth > 0 && P_CellsOf(grown, &x0, &x1, &y0, &y1))
            for (int bx = x0; bx <= x1; bx++)
                for (int by = y0; by <= y1; by++)
                    if (!P_VisitBlockThings(bx, by, P_ProbeThingCallback))
                        return object->type == MT_PUSHBALL ? 1 : 0;
    }
    // Lines come after things, so when a thing blocks the spot the special-line list is still
    // empty.
    if (bmapwidth > 0 && P_CellsOf(probe_box, &x0, &x1, &y0, &y1))
        for (int bx = x0; bx <= x1; bx++)
            for (int by = y0; by <= y1; by++)
                if (!P_VisitBlockLines(bx, by, P_ProbeLineCallback))
                    return 0;
    return 1;
}

// moves

static void P_Relink(mobj_t *object, fixed_t x, fixed_t y)
{
    P_DetachFromMap(object);
    object->floorz = probe_floorz;
    object->ceilingz = probe_ceilingz;
    object->x = x;
    object->y = y;
    if (probe_floor_object)
        object->statusflags &= ~OS_ONFLOOR;
    else
        object->statusflags |= OS_ONFLOOR;
    P_AttachToMap(object);
}

int P_AttemptMove(mobj_t *object, fixed_t x, fixed_t y, int allow_dropoff)
{
    probe_floatok = 0;
    if (!P_ProbePosition(object, x, y))
        return 0;
    if (!(object->flags & OF_PASSTHROUGH)) {
        int64_t step = STEP_LIMIT;
        // A player rising faster than one unit per tic gets no step at all, and doubling it below
        // still leaves 0.
        if (object->player && (object->momz > FRACUNIT || object->state == &state_table[2138]))
            step = 0;
        if (object->type == STEPLESS_TYPE)
            step = 0;
        if (int64_t(probe_ceilingz) - probe_floorz < object->height)
            return 0;
        // Set before the remaining height tests, so a caller can see that a vertical change alone
        // might let the object through.
        probe_floatok = 1;
        if (int64_t(probe_ceilingz) - object->z < object->height)
            return 0;
        // A player on the ground follows a small step down; special 992
        // doubles the step and 996 keeps him from stepping down.
        const int dest_special = R_LocateSubsector(x, y)->sector->special;
        // The doubled limit of 48 units applies to climbing as well as to stepping down.
        if (object->player && object->player->sectorspecial == SPECIAL_DOUBLESTEP)
            step *= 2;
        // Standing at z 64 with a floor of 48 ahead, the player drops 16 units at once because
        // that is within 24. With a floor of 32 the drop is 32, so he keeps his height and falls.
        if (object->player && object->player->sectorspecial != SPECIAL_NOSTEPDOWN &&
            dest_special != SPECIAL_NOSTEPDOWN && object->z == object->floorz &&
            probe_floorz < object->z && int64_t(object->z) - probe_floorz <= step) {
            object->z = probe_floorz;
            object->statusflags |= OS_STEPPEDDOWN;
        }
        if (int64_t(probe_floorz) - object->z > step)
            return 0;
        if (!allow_dropoff && !(object->flags & OF_HOVERS) && object->type != STEPLESS_TYPE &&
            !probe_floor_object && int64_t(probe_floorz) - probe_dropoffz > MAX_DROPOFF)
            return 0;
    }
    P_Relink(object, x, y);
    return 1;
}

int P_SceneryAttemptMove(mobj_t *object, fixed_t x, fixed_t y)
{
    // Uses the same probe as P_AttemptMove, but the step is fixed at 24 units and drop-offs are
    // not tested.
    if (!P_ProbePosition(object, x, y))
        return 0;
    if (!(object->flags & OF_PASSTHROUGH)) {
        if (int64_t(probe_ceilingz) - probe_floorz < object->height)
            return 0;
        if (int64_t(probe_ceilingz) - object->z < object->height)
            return 0;
        if (int64_t(probe_floorz) - object->z > STEP_LIMIT)
            return 0;
    }
    P_Relink(object, x, y);
    return 1;
}

void P_RelocateObject(mobj_t *object, fixed_t x, fixed_t y, fixed_t z)
{
    P_DetachFromMap(object);
    // The list left by the detach belongs to the old spot, so its nodes are returned and the
    // attach starts without it.
    P_FreeTouchNodeList(sector_node_list);
    sector_node_list = nullptr;
    object->x = x;
    object->y = y;
    object->z = z;
    P_AttachToMap(object);
    // The result is ignored: the object is placed even where it would be blocked, and the probe
    // only supplies its new floor and ceiling.
    P_ProbePosition(object, x, y);
    object->floorz = probe_floorz;
    object->ceilingz = probe_ceilingz;
}

fixed_t P_FloorHeightAt(fixed_t x, fixed_t y, fixed_t z, fixed_t height)
{
    const sector_t *sec = R_LocateSubsector(x, y)->sector;
    int64_t floor = sec->floorheight;
    for (const fof_t *fof = sec->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_EXISTS) || !(fof->flags & (FOF_SOLID | FOF_SINK)) ||
            (fof->flags & FOF_WATER))
            continue;
        int64_t top = *fof->top_height, bottom = *fof->bottom_height;
        // Inside a sinkable block the object's own height counts as the floor, whatever other
        // blocks the sector has.
        if ((fof->flags & FOF_SINK) && z < top && int64_t(z) + height > bottom)
            return z;
        int64_t middle = bottom + (top - bottom) / 2;
        if (std::llabs(int64_t(z) - middle) < std::llabs(middle - (int64_t(z) + height)) &&
            top > floor)
            floor = top;
    }
    return fixed_t(floor);
}

int P_SceneryMoveZ(mobj_t *object)
{
    probe_object = object;
    // The trial runs on the object itself, so this copy is what undoes its changes to position,
    // momentum, floor and ceiling at the end.
    const mobj_t saved = *object;
    const sector_t *sec = R_LocateSubsector(object->x, object->y)->sector;
    if (object->health != 0) {
        for (const fof_t *fof = sec->ffloors; fof; fof = fof->next) {
            const uint32_t f = fof->flags;
            const bool water = (f & FOF_WATER) && object->player && P_StandsOnWater(object, fof);
            if (!(f & FOF_EXISTS) || !((f & (FOF_SOLID | FOF_SINK)) || water))
                continue;
            int64_t top = *fof->top_height, bottom = *fof->bottom_height;
            int64_t obot = object->z, otop = int64_t(object->z) + object->height;
            if ((f & FOF_SINK) && obot < top && otop > bottom) {
                // Holds the object at its present height inside the sinkable block, as its floor
                // is now where it already is.
                object->floorz = object->z;
                continue;
            }
            int64_t middle = bottom + (top - bottom) / 2;
            if (std::llabs(obot - middle) < std::llabs(otop - middle)) {
                if (top > object->floorz)
                    object->floorz = fixed_t(top);
            } else if (!(f & FOF_PLATFORM) && bottom < object->ceilingz) {
                object->ceilingz = fixed_t(bottom);
            }
        }
        object->z = P_Clamp(int64_t(object->z) + object->momz);
        mobj_t *t = object->target;
        if ((object->flags & OF_HOVERS) && P_ObjectPresent(t) && object->type != 3 &&
            object->type != MT_RING && object->type != MT_BOSS && object->type != MT_COIN &&
            !(object->flags2 & (0x1000 | 0x20))) {
            int64_t d = int64_t(t->z) + object->height / 2 - object->z;
            int64_t dist = P_RoughDistance(object->x - t->x, object->y - t->y);
            // With the target 40 units higher, the object rises 4 units only while it is less than
            // 120 units away horizontally.
            if (dist < 3 * std::llabs(d))
                object->z = P_Clamp(int64_t(object->z) + (d < 0 ? -4 : 4) * FRACUNIT);
        }
        if (object->z <= object->floorz && !(object->flags2 & OF2_UNCLAMPED)) {
            object->z = object->floorz;
            if (object->momz < 0)
                object->momz = 0;
            if (object->flags2 & OF2_CHARGING)
                object->momz = -object->momz;
        } else if (!(object->flags & OF_WEIGHTLESS)) {
            int64_t g = gravity_value;
            // An object with no vertical speed gets twice the gravity on its first tic of falling.
            object->momz = P_Clamp(int64_t(object->momz) - (object->momz == 0 ? 2 * g : g));
        }
        if (int64_t(object->z) + object->height > object->ceilingz &&
            !(object->flags2 & OF2_UNCLAMPED)) {
            if (object->momz > 0)
                object->momz = 0;
            object->z = P_Clamp(int64_t(object->ceilingz) - object->height);
            if (object->flags2 & OF2_CHARGING)
                object->momz = -object->momz;
        }
    }
    P_SetBox(probe_box, object->x, object->y, object->radius);
    probe_floorz = probe_dropoffz = sec->floorheight;
    probe_ceilingz = sec->ceilingheight;
    probe_special_count = 0;
    validcount++;
    if (!(object->flags & OF_PASSTHROUGH))
        *object = saved;
    return 0;
}

bool P_TouchNearbyPlayers(mobj_t *source, fixed_t x, fixed_t y, fixed_t z)
{
    for (int i = 0; i < MAXPLAYERS; i++) {
        mobj_t *mo = player_in_game[i] ? player_slots[i].mo : nullptr;
        if (!mo)
            continue;
        // The height is compared with a point 28 units below z: for z = 100 that is 72, so the
        // player's z must lie strictly between 48 and 96.
        if (std::llabs(int64_t(mo->x) - x) < 24 * FRACUNIT &&
            std::llabs(int64_t(mo->y) - y) < 24 * FRACUNIT &&
            std::llabs(int64_t(mo->z) - (int64_t(z) - 28 * FRACUNIT)) < 24 * FRACUNIT) {
            P_HandleTouch(source, mo, 0);
            return true;
        }
    }
    return false;
}

// after a plane moved

// The object of a crushing 3D-floor mover (kinds 3 and 4) among the solid
// blocks of the object's sector that close on its top.
static mobj_t *P_CrushingMoverObject(const mobj_t *object)
{
    const sector_t *sec = object->subsector ? object->subsector->sector : nullptr;
    if (!sec)
        return nullptr;
    for (const fof_t *fof = sec->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_SOLID) || !fof->master_line || !fof->master_line->frontsector)
            continue;
        int64_t top = *fof->top_height, bottom = *fof->bottom_height;
        int64_t middle = bottom + (top - bottom) / 2;
        int64_t otop = int64_t(object->z) + object->height;
        // Skips blocks above the object's ceiling and blocks nearer to its feet than to its head,
        // since those act as floors.
        if (bottom > object->ceilingz ||
            std::llabs(otop - middle) > std::llabs(int64_t(object->z) - middle))
            continue;
        mobj_t *source = P_CrusherSource(fof->master_line->frontsector);
        if (source)
            return source;
    }
    return nullptr;
}

int P_RefitObjectHeight(mobj_t *object)
{
    if ((object->flags2 & OF2_UNCLAMPED) || (object->player && object->player->playerstate == 1))
        return 1;
    fixed_t oldfloor = object->floorz;
    // Must be taken before the probe's heights are stored, as it asks whether the object stood on
    // the old floor.
    bool onfloor = object->z <= oldfloor;
    P_ProbePosition(object, object->x, object->y);
    if (int64_t(probe_floorz) > int64_t(object->z) + object->height + oldfloor)
        return 1;
    object->floorz = probe_floorz;
    object->ceilingz = probe_ceilingz;
    if (!probe_floor_object) {
        // Grounded objects ride the floor both ways: a floor going from 0 to 8 sets z to 8 and
        // floorspeed to 8, and a sinking floor takes them down without a fall.
        if (onfloor && !(object->flags & OF_WEIGHTLESS)) {
            object->floorspeed = P_Clamp(int64_t(object->floorz) - oldfloor);
            if (object->player)
                P_LiftChaseCamera(object->player, object->floorspeed);
            object->z = object->floorz;
        } else if (int64_t(object->z) + object->height > object->ceilingz) {
            object->z = P_Clamp(int64_t(object->ceilingz) - object->height);
        }
    }
    object->statusflags &= ~OS_ONFLOOR;
    if (int64_t(object->ceilingz) - object->floorz >= object->height)
        return 1;
    // Objects that cannot be damaged do not count as obstructions, so they leave crush_nofit
    // alone.
    if (object->z < object->floorz || !(object->flags & OF_DAMAGEABLE))
        return 1;
    crush_nofit = 1;
    // Hurts only when the ceiling cuts through the body. The mover's object, if there is one, is
    // passed on so the damage can be credited.
    if (object->ceilingz > object->z && object->ceilingz < int64_t(object->z) + object->height) {
        if (object->player && current_gametype == GT_CTF && object->player->ctfteam == 0)
            P_InflictDamage(object, nullptr, nullptr, 42000);
        else
            P_InflictDamage(object, nullptr, P_CrushingMoverObject(object), 10000);
    }
    if (crush_flag)
        P_InflictDamage(object, nullptr, nullptr, 1);
    return 0;
}

static void P_RefitSector(sector_t *sec)
{
    for (touchnode_t *n = sec->touching_thinglist; n; n = n->snext)
        n->visited = 0;
    sec->moved = 1;
    bool again = true;
    while (again) {
        again = false;
        // A re-fit can change the lists, so the walk starts over after each.
        for (touchnode_t *n = sec->touching_thinglist; n; n = n->snext)
            if (!n->visited) {
                n->visited = 1;
                if (n->object)
                    P_RefitObjectHeight(n->object);
                again = true;
                break;
            }
    }
}

int P_SectorMoved(sector_t *sector, int crush)
{
    crush_flag = crush;
    crush_nofit = 0;
    // The attached sectors are re-fitted before the sector itself, and an index outside the map is
    // skipped.
    for (int32_t i = 0; i < sector->num_attached; i++) {
        int32_t t = sector->attached_targets ? sector->attached_targets[i] : -1;
        if (t >= 0 && t < num_sectors)
            P_RefitSector(&map_sectors[t]);
    }
    P_RefitSector(sector);
    // Stays 1 once any object in any of these sectors failed to fit.
    return crush_nofit;
}

// Low-friction ground grips harder the faster the object goes.
fixed_t P_MoveFactorBySpeed(mobj_t *object)
{
    fixed_t factor = object->movefactor;
    if ((object->flags & (0x200 | 0x1000)) || object->friction == ORIG_FRICTION) {
        factor = 2048;
    } else if (object->friction < ORIG_FRICTION + 1) {
        fixed_t speed = P_RoughDistance(object->momx, object->momy);
        int64_t f = factor;
        if (speed >= 60001)
            f *= 8;
        else if (speed > 30000)
            f *= 4;
        else if (speed > 15000)
            f *= 2;
        factor = P_Clamp(f);
    }
    // The value lasts for one call: unless movefactor is set again, the next call starts from
    // 2048.
    object->movefactor = 2048;
    return factor;
}

mobj_t *P_CrusherSource(const sector_t *control)
{
    // Only a collapse mover records who set it off; the slot may hold any
    // mover, so its function is checked before the record is read as one.
    const thinker_t *slot = control ? control->floordata : nullptr;
    if (!slot || slot->function != P_FofCollapseTic)
        return nullptr;
    const sectormove_t *mover = reinterpret_cast<const sectormove_t *>(slot);
    if ((mover->kind != COLLAPSE_FALLS && mover->kind != COLLAPSE_RETURNS) || !mover->player)
        return nullptr;
    // The player may have lost his object since the collapse began, so it is checked before being
    // handed out.
    return P_ObjectPresent(mover->player->mo) ? mover->player->mo : nullptr;
}
