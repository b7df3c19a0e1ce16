/*
 * Moves sectors and the floating blocks they control, and runs a few area effects, with one
 * thinker for each running effect. A start routine fills a sectormove_t made by NewMover, and its
 * tic function then works from that record until it retires, if it ever does. Movers share a
 * sector through floordata, ceilingdata and collapse_state: some claim a slot, others just look at
 * them and give way. A block's heights are those of its control sector, while the tagged or target
 * sector is where players meet it.
 */
#include "play/p_floor.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/z_zone.h"
#include "play/p_camera.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_lineexec.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr fixed_t U = FRACUNIT;

enum {
    SFX_ITEMBLOCK = 31,
    SFX_SPLASH = 40,
    SFX_BUMP = 55,
    SFX_SHATTER = 56,
    SFX_DROPLAND = 128,
};
enum { MT_HURTFLOOR_HIT = 36, MT_COLLAPSE_DUST = 105, MT_DEBRIS = 210 };
enum { MT_RING_LIKE = 5, MT_COIN_LIKE = 201 };
constexpr int32_t SPENT_ITEMBOX = 68;
constexpr int32_t NO_SAVE = CAMZONE_NOSAVE;

// Wrap keeps the low 32 bits while Clamp stops at the limits: 2147483648 becomes -2147483648 here
// and 2147483647 there. Sums are made in 64 bits first, so neither overflows on the way.
fixed_t Wrap(int64_t v)
{
    return fixed_t(uint32_t(uint64_t(v)));
}

fixed_t Clamp(int64_t v)
{
    return fixed_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void SectorSound(sector_t *sector, int id)
{
    S_PlaySfxAtPoint(&sector->soundorg, id);
}

// The tic function is set before the thinker joins the list. No sector slot is claimed here; a
// mover that must keep others out has to store its thinker in floordata or ceilingdata itself.
sectormove_t *NewMover(sector_t *sector, thinkfunc_t function)
{
    auto *m =
        static_cast<sectormove_t *>(Z_AllocBlock(sizeof(sectormove_t), ZT_LEVELSPEC, nullptr, 0));
    *m = sectormove_t{};
    m->thinker.function = function;
    m->sector = sector;
    P_AppendThinker(&m->thinker);
    return m;
}

sectormove_t *Mover(thinker_t *t)
{
    // The cast holds only while thinker is the first member of sectormove_t.
    return reinterpret_cast<sectormove_t *>(t);
}

// other is untyped. Most movers keep a sector there, but a collapse keeps its fof_t, so this must
// not be used on a collapse mover.
sector_t *Target(const sectormove_t *m)
{
    return static_cast<sector_t *>(m->other);
}

// The floor speed is signed, positive for up. Running movers pass MOVER_CEILING_MARK in place of a
// ceiling speed, and a mover at rest writes 0 to both.
void SetPlaneSpeeds(sector_t *s, fixed_t floor, fixed_t ceiling)
{
    s->fof_motion[SECTOR_FLOORSPEED] = floor;
    s->fof_motion[SECTOR_CEILINGSPEED] = ceiling;
}

// The mover gives up the slots it holds and retires.
void EndMover(sectormove_t *m)
{
    sector_t *s = m->sector;
    // The comparison matters because some movers hold one slot or none; without it, ending one
    // would free a slot that belongs to another.
    if (s->floordata == &m->thinker)
        s->floordata = nullptr;
    if (s->ceilingdata == &m->thinker)
        s->ceilingdata = nullptr;
    SetPlaneSpeeds(s, 0, 0);
    P_RetireThinker(&m->thinker);
}

int32_t LineLengthUnits(const linedef_t *line)
{
    if (!line)
        return 0;
    // Some lines carry a number in their length: dx 300 and dy 400 units give 500. The fraction is
    // cut off.
    double len = std::hypot(double(line->dx), double(line->dy)) / U;
    return int32_t(std::min(len, 2147483647.0));
}

sidedef_t *FrontSide(const linedef_t *line)
{
    if (!line || line->sidenum[0] < 0 || line->sidenum[0] >= num_sidedefs)
        return nullptr;
    return &map_sidedefs[line->sidenum[0]];
}

// The top of the last water block of a sector, -1 when it has none.
fixed_t WaterTop(const sector_t *target)
{
    fixed_t w = -1;
    // The guard bounds the walk, so a list linked into a ring cannot hang the tic.
    int guard = 0;
    for (const fof_t *f = target->ffloors; f && guard < 4096; f = f->next, guard++)
        if ((f->flags & FOF_EXISTS) && (f->flags & FOF_WATER) && !(f->flags & FOF_SOLID))
            w = *f->top_height;
    return w;
}

// Blocks that blink and return when they collapse.
bool BlinkingBlock(const fof_t *f, const linedef_t *master)
{
    return f->master_line == master && (f->flags & FOF_COLLAPSE) && (f->flags & FOF_FLOATING);
}

void SetBlockAlpha(fof_t *f, int32_t alpha)
{
    // 255 is fully opaque, so the translucent flag goes with it; any other value needs the flag
    // set.
    f->alpha = alpha;
    if (alpha == 255)
        f->flags &= ~uint32_t(FOF_TRANSLUCENT);
    else
        f->flags |= FOF_TRANSLUCENT;
}

// Visits each block in the tagged sectors, including those made by other lines, so the visitor has
// to compare master_line itself.
template <typename F> void ForTaggedBlocks(const linedef_t *master, F visit)
{
    if (!master)
        return;
    for (int32_t s = P_NextSectorByLineTag(master, -1); s >= 0 && s < num_sectors;
         s = P_NextSectorByLineTag(master, s)) {
        int guard = 0;
        for (fof_t *f = map_sectors[s].ffloors; f && guard < 4096; f = f->next, guard++)
            visit(f);
    }
}

} // namespace

// ---- The lift ----

void P_StartSectorLift(linedef_t *line, int kind, bool perpetual)
{
    // One line can start many lifts, one for each tagged sector. A sector with either slot taken
    // is passed over, and the new lift takes both, so using the line again during the move does
    // nothing to that sector.
    if (!line)
        return;
    for (int32_t i = P_NextSectorByLineTag(line, -1); i >= 0 && i < num_sectors;
         i = P_NextSectorByLineTag(line, i)) {
        sector_t *s = &map_sectors[i];
        if (s->floordata || s->ceilingdata)
            continue;
        sectormove_t *m = NewMover(s, P_SectorLiftTic);
        s->floordata = s->ceilingdata = &m->thinker;
        m->kind = kind;
        m->master_line = line;
        m->startfloor = s->floorheight;
        m->startceiling = s->ceilingheight;
        m->floorgoal = s->floorheight;
        m->direction = 1;
        switch (kind) {
        case 0:
            m->speed = U;
            m->floorgoal = P_NeighbourFloorAbove(s, s->floorheight);
            break;
        case 1:
            m->direction = -1;
            m->speed = 2 * U;
            m->floorgoal = P_NeighbourFloorBelow(s, s->floorheight);
            break;
        case 2:
            m->speed = 4 * U;
            // This kind goes to the height of the line's front sector; an equal height counts as
            // down, so it arrives at once.
            m->floorgoal = line->frontsector ? line->frontsector->floorheight : s->floorheight;
            m->direction = m->floorgoal <= s->floorheight ? -1 : 1;
            break;
        case 3:
            // Line flag 0x40 makes the first trip go up. When perpetual, a quarter of the line's
            // length becomes the top speed; otherwise basespeed stays unset and the tic uses its
            // built-in limit of 3 units.
            m->direction = (line->flags & 0x40) ? 1 : -1;
            m->speed = 2 * U;
            if (perpetual)
                m->basespeed = P_RoughDistance(line->dx, line->dy) / 4;
            m->floorgoal = m->direction > 0 ? P_NeighbourFloorAbove(s, s->floorheight)
                                            : P_NeighbourFloorBelow(s, s->floorheight);
            m->mode = m->direction;
            break;
        case 5:
            m->speed = U;
            m->floorgoal = P_HighestNeighbourFloor(s);
            break;
        case 6:
            m->direction = -1;
            m->speed = 16 * U;
            m->floorgoal = P_NeighbourFloorBelow(s, s->floorheight);
            break;
        default: // no goals of its own: it stays where it is and ends
            break;
        }
        // The ceiling goal keeps the sector's thickness: floor 0, ceiling 128 and a floor goal of
        // 64 give 192.
        m->ceilinggoal = Wrap(int64_t(m->floorgoal) + s->ceilingheight - s->floorheight);
    }
}

// Kind 3 eases between two heights for ever, and the other kinds run once and end. The second pass
// of the loop is for kind 3 alone: on arrival it turns round and takes its first step back in the
// same tic, so it does not pause at the ends.
void P_SectorLiftTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *s = m->sector;
    for (int step = 0; step < 2; step++) {
        if (m->kind == 3) {
            int64_t d1, d2;
            if (m->direction < 0) {
                d1 = std::llabs(int64_t(s->floorheight) - m->startfloor);
                d2 = std::llabs(int64_t(s->floorheight) - m->floorgoal);
            } else {
                d1 = std::llabs(int64_t(s->ceilingheight) - m->startceiling);
                d2 = std::llabs(int64_t(s->ceilingheight) - m->ceilinggoal);
            }
            // Speed grows with the distance to the nearer end: distance / 25 plus a quarter unit.
            // 50 units away gives 2.25 units a tic, and the limit of 3 is reached at 68.75. With a
            // basespeed the result is scaled by half of it and capped at it, so a basespeed of 32
            // units starts at 4.
            fixed_t e = Wrap(int64_t(P_SaturatingDiv(Clamp(std::min(d1, d2)), 25 * U)) + U / 4);
            fixed_t sp;
            if (m->basespeed)
                sp = std::min(FixedProduct(e, m->basespeed / 2), m->basespeed);
            else
                sp = std::min(e, 3 * U);
            // At least the smallest step is kept, since a speed of 0 would leave the lift stuck at
            // its end.
            m->speed = std::max(sp, fixed_t(1));
        }
        int r;
        // Going down the ceiling moves first, going up the floor does. A result of 1 from the
        // first plane leaves the second where it is for this tic, and a result of 2 is taken as
        // arrival.
        if (m->direction < 0) {
            r = P_MoveSectorPlane(s, m->speed, m->ceilinggoal, 0, 1, -1);
            if (r != 1)
                r = P_MoveSectorPlane(s, m->speed, m->floorgoal, 0, 0, -1);
        } else {
            r = P_MoveSectorPlane(s, m->speed, m->floorgoal, 0, 0, 1);
            if (r != 1)
                r = P_MoveSectorPlane(s, m->speed, m->ceilinggoal, 0, 1, 1);
        }
        SetPlaneSpeeds(s, Wrap(int64_t(m->direction) * m->speed), MOVER_CEILING_MARK);
        if (r != 2)
            return;
        if (m->kind != 3) {
            EndMover(m);
            return;
        }
        m->direction = -m->direction;
        m->mode = m->direction;
        m->speed = m->basespeed ? m->basespeed : 3 * U;
        // The goal is looked up afresh from the height just reached, so a neighbour that has moved
        // meanwhile changes the next trip. The start heights are renewed too, because the easing
        // measures from them.
        m->floorgoal = m->direction > 0 ? P_NeighbourFloorAbove(s, s->floorheight)
                                        : P_NeighbourFloorBelow(s, s->floorheight);
        m->ceilinggoal = Wrap(int64_t(m->floorgoal) + s->ceilingheight - s->floorheight);
        m->startfloor = s->floorheight;
        m->startceiling = s->ceilingheight;
    }
}

// ---- The looping move ----

void P_StartLoopingSectorMove(sector_t *sector, sector_t *other, fixed_t speed, bool upward)
{
    if (!sector || !other)
        return;
    sectormove_t *m = NewMover(sector, P_LoopingSectorMoveTic);
    m->kind = 1;
    m->other = other;
    m->speed = speed;
    m->startfloor = sector->floorheight;
    m->startceiling = sector->ceilingheight;
    if (upward) {
        m->direction = 1;
        m->ceilinggoal = other->ceilingheight;
    } else {
        m->direction = -1;
        m->floorgoal = other->floorheight;
    }
}

void P_LoopingSectorMoveTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *s = m->sector;
    const int64_t height = int64_t(s->ceilingheight) - s->floorheight;
    // The leading plane stops at the goal while the trailing one aims a full thickness past it, so
    // the block closes up into the goal. With a floor goal of 0, the floor rests at 0 and the
    // ceiling keeps coming down.
    if (m->direction < 0) {
        P_MoveSectorPlane(s, m->speed, Wrap(m->floorgoal - height), 0, 1, -1);
        P_MoveSectorPlane(s, m->speed, m->floorgoal, 0, 0, -1);
    } else {
        P_MoveSectorPlane(s, m->speed, m->ceilinggoal, 0, 1, 1);
        P_MoveSectorPlane(s, m->speed, Wrap(m->ceilinggoal + height), 0, 0, 1);
    }
    SetPlaneSpeeds(s, Wrap(int64_t(m->direction) * m->speed), MOVER_CEILING_MARK);
    // The trailing plane decides: once it has reached the goal the block has gone in completely,
    // and it jumps back to its first heights for the next round.
    bool through =
        m->direction < 0 ? s->ceilingheight <= m->floorgoal : s->floorheight >= m->ceilinggoal;
    if (through) {
        s->floorheight = m->startfloor;
        s->ceilingheight = m->startceiling;
        P_SectorMoved(s, 0);
    }
}

// ---- Blocks that move while stood on ----

// The heights: floorgoal/ceilinggoal raised, startfloor/startceiling lowered.
static sectormove_t *NewStoodOn(sector_t *control, linedef_t *line)
{
    sectormove_t *m = NewMover(control, P_StoodOnFofMoveTic);
    m->master_line = line;
    // Line flag 0x2 picks the direction: with it the block sinks under a player and rises when
    // left, without it the block rises under him and sinks when left.
    m->mode = (line->flags & 0x2) ? 1 : 0;
    m->extra = (line->flags & 0x40) ? 1 : 0; // dash only
    return m;
}

void P_AddStoodOnFofMove(sector_t *control, linedef_t *line, bool fixed_heights)
{
    if (!control || !line)
        return;
    sectormove_t *m = NewStoodOn(control, line);
    const int64_t thick = int64_t(control->ceilingheight) - control->floorheight;
    m->floorgoal = control->floorheight;
    m->ceilinggoal = control->ceilingheight;
    // The present heights are the raised ones. A block from 64 to 96 with fixed_heights drops 16
    // units, so its lowered heights are 48 and 80; otherwise the line's length is the drop.
    int64_t drop = fixed_heights ? 16 * U : P_RoughDistance(line->dx, line->dy);
    m->startceiling = Wrap(control->ceilingheight - drop);
    m->startfloor = Wrap(m->startceiling - thick);
    m->basespeed = U;
}

void P_AddStoodOnFofMoveByNeighbours(sector_t *control, linedef_t *line)
{
    if (!control || !line)
        return;
    sectormove_t *m = NewStoodOn(control, line);
    const int64_t thick = int64_t(control->ceilingheight) - control->floorheight;
    // Both ends come from the neighbours' ceilings as they stand now and are not looked up again.
    // The line's length is free to set the speed, a quarter of it per tic.
    m->ceilinggoal = P_HighestNeighbourCeiling(control);
    m->floorgoal = Wrap(m->ceilinggoal - thick);
    m->startceiling = P_LowestNeighbourCeiling(control);
    m->startfloor = Wrap(m->startceiling - thick);
    m->basespeed = P_RoughDistance(line->dx, line->dy) / 4;
}

static bool BlockStoodOn(const sectormove_t *m)
{
    const fixed_t top = m->sector->ceilingheight;
    for (int32_t i = P_NextSectorByLineTag(m->master_line, -1); i >= 0 && i < num_sectors;
         i = P_NextSectorByLineTag(m->master_line, i)) {
        int guard = 0;
        for (const touchnode_t *n = map_sectors[i].touching_thinglist; n && guard < 65536;
             n = n->snext, guard++) {
            const mobj_t *mo = n->object;
            // The height must match the top exactly, so a player in the air above the block or
            // beside it does not count.
            if (!mo || !mo->player || mo->z != top)
                continue;
            if (m->extra && !mo->player->dashing)
                continue;
            return true;
        }
    }
    return false;
}

// The ceiling is the plane compared with the goal, and the floor follows at the same thickness.
// Holding no slot itself, the mover waits while a collapse has the block in state 3 or 4 or while
// another mover holds ceilingdata.
void P_StoodOnFofMoveTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *s = m->sector;
    if (s->collapse_state > 2 || s->ceilingdata)
        return;
    const bool on = BlockStoodOn(m);
    // With mode 1 the block goes down when stood on; with mode 0 it goes down when nobody is
    // there. An empty block moves at half speed.
    const bool lower = on == (m->mode == 1);
    fixed_t speed = on ? m->basespeed : m->basespeed / 2;
    const fixed_t goal = lower ? m->startceiling : m->ceilinggoal;
    const int dir = lower ? -1 : 1;
    // At or past the goal the block is set exactly onto it. A shift of 0 skips the update, so a
    // resting block costs no P_SectorMoved call each tic.
    if (dir < 0 ? s->ceilingheight <= goal : s->ceilingheight >= goal) {
        const int64_t shift = int64_t(goal) - s->ceilingheight;
        if (shift) {
            s->ceilingheight = goal;
            s->floorheight = Wrap(s->floorheight + shift);
            P_SectorMoved(s, 0);
        }
        SetPlaneSpeeds(s, 0, 0);
        return;
    }
    // Easing toward both ends; a travel under 32 units has none.
    const int64_t range = int64_t(m->ceilinggoal) - m->startceiling;
    if (range >= 32 * U) {
        const int64_t near = std::min(int64_t(s->ceilingheight) - m->startceiling,
                                      int64_t(m->ceilinggoal) - s->ceilingheight);
        // Only the last 1/32 of the travel at each end is slowed. For a range of 64 units that is
        // 2 units, so 1 unit from an end the speed is halved. The floor of speed / 16 lets a block
        // leave an end where near is 0.
        const int64_t step = range / 32;
        const fixed_t f = P_SaturatingDiv(Clamp(near), Clamp(step));
        speed = std::clamp(FixedProduct(speed, f), speed / 16, speed);
    }
    // Worked out before the ceiling moves; taken afterwards, the thickness would be measured
    // wrongly and the block would stretch.
    const fixed_t floorgoal = Wrap(int64_t(goal) - s->ceilingheight + s->floorheight);
    if (dir < 0) {
        if (P_MoveSectorPlane(s, speed, goal, 0, 1, -1) != 1)
            P_MoveSectorPlane(s, speed, floorgoal, 0, 0, -1);
    } else {
        if (P_MoveSectorPlane(s, speed, goal, 0, 1, 1) != 1)
            P_MoveSectorPlane(s, speed, floorgoal, 0, 0, 1);
    }
    SetPlaneSpeeds(s, Wrap(int64_t(dir) * speed), MOVER_CEILING_MARK);
}

// ---- Floating blocks ----

void P_AddFofFloatCheck(sector_t *control, sector_t *target)
{
    if (!control || !target)
        return;
    sectormove_t *m = NewMover(control, P_FofFloatCheckTic);
    m->other = target;
}

void P_FofFloatCheckTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *c = m->sector, *target = Target(m);
    const int64_t top = c->ceilingheight, bottom = c->floorheight;
    const int64_t mid = bottom + (top - bottom) / 2;
    bool wants = false;
    int guard = 0;
    for (const fof_t *f = target->ffloors; f && guard < 4096; f = f->next, guard++) {
        if (!(f->flags & FOF_EXISTS) || !(f->flags & FOF_WATER) || (f->flags & FOF_SOLID))
            continue;
        const int64_t w = *f->top_height;
        // A block is at rest when its middle is level with the water, when it lies on the floor
        // with the water below its middle, or when it is pressed to the ceiling with the water
        // above. A block from 0 to 64 on a floor at 0 stays for water at 20 and floats for water
        // at 100.
        if (w == mid)
            continue;
        if (bottom == target->floorheight && w < mid)
            continue;
        if (top == target->ceilingheight && w > mid)
            continue;
        wants = true;
    }
    // The request may be repeated each tic, because P_StartFofFloat refuses while ceilingdata is
    // held.
    if (wants && (c->collapse_state == 0 || c->collapse_state >= 3))
        P_StartFofFloat(c, U, target);
}

void P_StartFofFloat(sector_t *control, fixed_t momentum, sector_t *target)
{
    (void)momentum; // the float always starts at half a unit per tic
    if (!control || !target || control->ceilingdata)
        return;
    sectormove_t *m = NewMover(control, P_FofFloatTic);
    control->ceilingdata = &m->thinker;
    m->other = target;
    m->kind = 4;
    // In a float a positive speed means sinking, the reverse of direction in the other movers.
    m->speed = U / 2;
    m->counter = U; // the lift acceleration
}

// A damped bob around the water line: speed pushes the block past its resting height, is cut at
// each crossing, and the float ends once both speed and distance are small. The block also stops
// against the target's floor or ceiling.
void P_FofFloatTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *c = m->sector, *target = Target(m);
    auto stop = [&] { EndMover(m); };
    // A collapse that is pending, or one that has finished, takes the block over. State 3 does not
    // end the float here.
    if (c->collapse_state == 1 || c->collapse_state == 2 || c->collapse_state == 4) {
        c->collapse_state = 1;
        stop();
        return;
    }
    const int64_t h = int64_t(c->ceilingheight) - c->floorheight;
    const int64_t w = WaterTop(target);
    const int64_t mid = c->floorheight + h / 2;
    // The water must reach half the block's thickness: a block 64 high on a floor at 0 needs a
    // surface of at least 32.
    if (w < target->floorheight + h / 2) {
        // Too little water: it settles on the floor.
        c->floorheight = target->floorheight;
        c->ceilingheight = Wrap(target->floorheight + h);
        P_SectorMoved(c, 0);
        stop();
        return;
    }
    if (mid < w && c->ceilingheight >= target->ceilingheight) {
        stop();
        return;
    }
    if (mid > w && c->floorheight <= target->floorheight) {
        stop();
        return;
    }
    // The top height at which the block's middle meets the surface: water at 100 and thickness 64
    // give 132.
    const int64_t rest = w + h / 2;
    const int64_t oldtop = c->ceilingheight;
    // The block moves by half its speed each tic, and the minus turns a sinking speed into lower
    // heights.
    const int64_t move = -int64_t(m->speed) / 2;
    c->ceilingheight = Clamp(c->ceilingheight + move);
    c->floorheight = Clamp(c->floorheight + move);
    P_SectorMoved(c, 0);
    const int64_t top = c->ceilingheight;
    if ((oldtop < rest) != (top < rest) || top == rest) {
        const int64_t sp = m->speed;
        const int64_t a = std::llabs(sp);
        // Each crossing takes a third of the speed, or half from 6 units up: 3 becomes 2 and 14
        // becomes 7. The splash is judged after the cut, so 14 sounds and 12, cut to 6, does not.
        m->speed = Clamp(a >= 6 * U ? sp - sp / 2 : sp - sp / 3);
        if (std::llabs(int64_t(m->speed)) > 6 * U) {
            target->soundorg.z = c->floorheight;
            SectorSound(target, SFX_SPLASH);
        }
    }
    // Under the resting height the lift in counter pushes up; over it gravity pulls down. Exactly
    // on it the speed is left alone.
    if (top < rest)
        m->speed = Clamp(int64_t(m->speed) - m->counter);
    else if (top > rest)
        m->speed = Clamp(int64_t(m->speed) + gravity_value);
    SetPlaneSpeeds(c, Wrap(-int64_t(m->speed) / 2), MOVER_CEILING_MARK);
    // Slow and within a quarter unit, the block is placed exactly at rest. Both tests are needed,
    // as a fast block also passes through this band.
    if (std::llabs(int64_t(m->speed)) < 2 * U && std::llabs(top - rest) <= U / 4) {
        c->ceilingheight = Clamp(rest);
        c->floorheight = Clamp(rest - h);
        P_SectorMoved(c, 0);
        stop();
        return;
    }
    if (m->counter > 0)
        m->counter--;
}

// ---- Item blocks ----

void P_BumpFofFromBelow(sector_t *control, sector_t *target, fixed_t z, fof_t *block,
                        mobj_t *player_mo)
{
    (void)block;
    // A bump holds both slots, so a second hit during the bounce is ignored, as is a hit while a
    // lift, float or collapse holds the block.
    if (!control || !target || control->floordata || control->ceilingdata)
        return;
    // The block's content is the first object touching its control sector. With nothing there, or
    // a spent item box, the hit just makes a sound.
    touchnode_t *first = control->touching_thinglist;
    mobj_t *held = first ? first->object : nullptr;
    if (!held || ((held->flags & OF_ITEMBOX) && held->threshold == SPENT_ITEMBOX)) {
        S_PlaySfx(player_mo, SFX_ITEMBLOCK);
        return;
    }
    sectormove_t *m = NewMover(control, P_FofBumpTic);
    control->floordata = control->ceilingdata = &m->thinker;
    m->other = target;
    m->speed = 4 * U;
    m->direction = 1;
    m->kind = 4;
    m->startfloor = control->floorheight;
    m->startceiling = control->ceilingheight;
    // Kept before the item leaves the control sector, since its tracer is put in that place
    // further down.
    const fixed_t oldx = held->x, oldy = held->y, oldz = held->z;
    P_RelocateObject(held, target->soundorg.x, target->soundorg.y, z);
    held->momz = 6 * U;
    // The item is handed over according to its kind: a damageable one is broken in the player's
    // name, a ring or coin is touched for him at once, and anything else just pops out.
    if (held->flags & OF_DAMAGEABLE) {
        P_InflictDamage(held, player_mo, player_mo, 1);
    } else if (held->type == MT_RING_LIKE || held->type == MT_COIN_LIKE) {
        held->momz = 3 * U;
        if (player_mo)
            P_HandleTouch(held, player_mo, 0);
        S_PlaySfx(player_mo, SFX_ITEMBLOCK);
    } else {
        S_PlaySfx(player_mo, SFX_BUMP);
    }
    if ((held->flags & OF_ITEMBOX) && held->tracer) {
        P_RelocateObject(held->tracer, oldx, oldy, oldz);
        held->tracer->momx = held->tracer->momy = 1;
    }
}

// Both planes move 4 units a tic towards a goal 70 units ahead that is shifted along each time, so
// it is never reached and the heights alone decide the turn. After 8 unhindered tics the block is
// 32 units up and comes back.
void P_FofBumpTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *s = m->sector;
    const fixed_t reach = 70 * U;
    if (m->direction > 0) {
        P_MoveSectorPlane(s, m->speed, Wrap(int64_t(s->ceilingheight) + reach), 0, 1, 1);
        P_MoveSectorPlane(s, m->speed, Wrap(int64_t(s->floorheight) + reach), 0, 0, 1);
        if (int64_t(s->ceilingheight) - m->startceiling >= 32 * U)
            m->direction = -1;
    } else {
        P_MoveSectorPlane(s, m->speed, Wrap(int64_t(s->floorheight) - reach), 0, 0, -1);
        P_MoveSectorPlane(s, m->speed, Wrap(int64_t(s->ceilingheight) - reach), 0, 1, -1);
        if (s->ceilingheight <= m->startceiling) {
            // The exact start heights are put back, so repeated bumps cannot make the block drift.
            s->floorheight = m->startfloor;
            s->ceilingheight = m->startceiling;
            P_SectorMoved(s, 0);
            EndMover(m);
        }
    }
}

void P_AddItemBlockFace(sector_t *control, sector_t *target, linedef_t *line)
{
    if (!control)
        return;
    sectormove_t *m = NewMover(control, P_ItemBlockFaceTic);
    m->other = target;
    m->master_line = line;
}

// Runs for the whole level and shows what the control sector holds: the front side's top texture
// when it is empty or spent, its bottom texture while an item is left.
void P_ItemBlockFaceTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sidedef_t *side = FrontSide(m->master_line);
    if (!side)
        return;
    const touchnode_t *n = m->sector->touching_thinglist;
    const mobj_t *mo = n ? n->object : nullptr;
    bool empty =
        !mo || mo->health <= 0 || ((mo->flags & OF_ITEMBOX) && mo->threshold == SPENT_ITEMBOX);
    side->midtexture = empty ? side->toptexture : side->bottomtexture;
}

// ---- Collapse and shatter ----

void P_StartFofCollapse(sector_t *control, fof_t *block, bool nofall, player_t *player,
                        int32_t alpha, bool returns)
{
    if (!control || !block || control->floordata || control->collapse_state > 1)
        return;
    sectormove_t *m = NewMover(control, P_FofCollapseTic);
    control->floordata = &m->thinker;
    m->kind = returns ? COLLAPSE_RETURNS : COLLAPSE_FALLS;
    m->other = block;
    m->direction = -1;
    m->counter = 35;
    m->mode = alpha;
    m->extra = nofall ? COLLAPSE_NOFALL : 0;
    m->player = player;
    m->master_line = block->master_line;
    m->startfloor = control->floorheight;
    m->startceiling = control->ceilingheight;
    control->collapse_state = 2;
    if (const linedef_t *line = block->master_line)
        for (int32_t i = P_NextSectorByLineTag(line, -1); i >= 0 && i < num_sectors;
             i = P_NextSectorByLineTag(line, i))
            P_NewObject(map_sectors[i].soundorg.x, map_sectors[i].soundorg.y, *block->top_height,
                        MT_COLLAPSE_DUST);
}

// A positive counter is the delay before the fall, and a negative one counts up to the block's
// return. Falling starts in the tic the delay runs out, because direction is -1 from the start.
void P_FofCollapseTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *s = m->sector;
    // A block that does not return stays here for good, still holding floordata, so it cannot be
    // made to collapse again.
    if (m->kind == COLLAPSE_FALLS && m->direction == 1) {
        SetPlaneSpeeds(s, 0, 0);
        return;
    }
    // From 35 the counter reaches 1 on the 34th tic, which goes on instead of returning and loads
    // 525 tics as -525.
    if (m->counter > 1) {
        if (--m->counter > 1)
            return;
    }
    if (m->counter == 1) {
        m->counter = -15 * 35;
    } else if (m->counter < 0) {
        m->counter++;
        if (m->counter >= -223) {
            // The blinking quickens towards the end: at -223 the gap is 223 / 8 + 1 = 28 tics, and
            // from -7 on the alpha flips each tic.
            const int32_t every = std::abs(m->counter) / 8 + 1;
            if (leveltime % every == 0)
                ForTaggedBlocks(m->master_line, [&](fof_t *f) {
                    if (f->master_line != m->master_line ||
                        (f->flags & (FOF_COLLAPSE | FOF_FLOATING | FOF_NORETURN)) !=
                            (FOF_COLLAPSE | FOF_FLOATING))
                        return;
                    // The stored alpha serves as the visible state, so the blink goes back and
                    // forth between it and 0.
                    if (f->alpha == m->mode) {
                        f->alpha = 0;
                        f->flags |= FOF_TRANSLUCENT;
                    } else {
                        SetBlockAlpha(f, m->mode);
                    }
                });
        }
        if (m->counter == -2 || m->counter == -1)
            s->collapse_state = 4;
        if (m->counter == -1) {
            // The blink may have stopped on 0, so the normal alpha is written back before
            // direction turns.
            ForTaggedBlocks(m->master_line, [&](fof_t *f) {
                if (BlinkingBlock(f, m->master_line))
                    SetBlockAlpha(f, m->mode);
            });
            m->direction = 1;
        }
    }
    if (m->direction == -1) {
        s->collapse_state = 3;
        if (m->extra != COLLAPSE_NOFALL) {
            // Gravity builds up the speed, and the block moves by twice that: with a gravity of
            // half a unit it falls 1 unit, then 2, then 3. Under -16384 units it is no longer
            // moved, which keeps a long fall from running on.
            m->speed = Clamp(int64_t(m->speed) + gravity_value);
            if (s->ceilingheight > -16384 * U) {
                const int64_t d = 2 * int64_t(m->speed);
                s->ceilingheight = Clamp(s->ceilingheight - d);
                s->floorheight = Clamp(s->floorheight - d);
                P_SectorMoved(s, 0);
            }
            SetPlaneSpeeds(s, Clamp(-2 * int64_t(m->speed)), MOVER_CEILING_MARK);
        }
        return;
    }
    // Reached in the same tic that turned direction. State 1 and the freed slot let the block
    // collapse again.
    if (m->direction == 1 && m->kind == COLLAPSE_RETURNS) {
        s->collapse_state = 1;
        s->floorheight = m->startfloor;
        s->ceilingheight = m->startceiling;
        P_SectorMoved(s, 0);
        EndMover(m);
    }
}

// Fills the block with debris on a grid of 32 units, starting 16 in from the left, top and upper
// face. A square sector of 128 with a block 64 thick gives 4 * 4 * 2 = 32 pieces, if the cap
// allows.
void P_ShatterFof(sector_t *target, fof_t *block)
{
    if (!target || !block)
        return;
    sector_t *control = block->control_number >= 0 && block->control_number < num_sectors
                            ? &map_sectors[block->control_number]
                            : nullptr;
    SectorSound(target, SFX_SHATTER);
    int64_t left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
    for (int32_t i = 0; i < target->linecount; i++) {
        const linedef_t *l = target->lines ? target->lines[i] : nullptr;
        if (!l || !l->v1)
            continue;
        left = std::min<int64_t>(left, l->v1->x);
        right = std::max<int64_t>(right, l->v1->x);
        bottom = std::min<int64_t>(bottom, l->v1->y);
        top = std::max<int64_t>(top, l->v1->y);
    }
    int type = MT_DEBRIS;
    // Control specials 1500 to 1515 choose the debris: 1500 gives 210, the usual type, and 1515
    // gives 225.
    if (control && control->special >= 1500 && control->special <= 1515)
        type = control->special - 1290;
    const int64_t btop = *block->top_height, bbottom = *block->bottom_height;
    int spawned = 0;
    for (int64_t x = left + 16 * U; x <= right && spawned < SHATTER_DEBRIS_CAP; x += 32 * U)
        for (int64_t y = top - 16 * U; y >= bottom && spawned < SHATTER_DEBRIS_CAP; y -= 32 * U) {
            // The grid covers the sector's bounding box, so points that lie in another sector must
            // be dropped.
            const subsector_t *ss = R_LocateSubsector(fixed_t(x), fixed_t(y));
            if (!ss || ss->sector != target)
                continue;
            for (int64_t z = btop - 16 * U; z > bbottom && spawned < SHATTER_DEBRIS_CAP;
                 z -= 32 * U) {
                P_NewObject(fixed_t(x), fixed_t(y), fixed_t(z), type);
                spawned++;
            }
        }
    if (control) {
        // The block is put away under the target's floor: with that floor at 0 it lies from -128
        // to -64.
        control->floorheight = Wrap(int64_t(target->floorheight) - 128 * U);
        control->ceilingheight = Wrap(int64_t(target->floorheight) - 64 * U);
    }
    block->flags |= FOF_SOLID;
}

// ---- The drop block ----

void P_AddDropBlock(sector_t *control, sector_t *target, linedef_t *line)
{
    if (!control || !target)
        return;
    sectormove_t *m = NewMover(control, P_DropBlockTic);
    m->other = target;
    m->master_line = line;
    m->startfloor = control->floorheight;
    m->startceiling = control->ceilingheight;
}

// direction is the state: 0 waits for a player, -1 falls and 1 climbs back to the start heights.
// The front side shows its top texture during the fall and its bottom texture while resting on the
// ground or climbing.
void P_DropBlockTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    sector_t *c = m->sector, *target = Target(m);
    sidedef_t *side = FrontSide(m->master_line);
    // The wait after landing. The counter of 35 holds the block for 34 tics, and the 35th already
    // climbs.
    if (m->counter > 0 && --m->counter > 0) {
        if (side)
            side->midtexture = side->bottomtexture;
        return;
    }
    const fixed_t mx = target->soundorg.x, my = target->soundorg.y;
    if (m->direction == 0) {
        for (int i = 0; i < MAXPLAYERS; i++) {
            const mobj_t *mo = player_in_game[i] ? player_slots[i].mo : nullptr;
            // A living player of type 0 counts if he is no higher than the block's top and within
            // 96 units of the target sector's sound origin. The fall then begins in this same tic.
            if (!mo || mo->type != 0 || mo->health <= 0 || mo->z > c->ceilingheight)
                continue;
            if (P_RoughDistance(Wrap(int64_t(mo->x) - mx), Wrap(int64_t(mo->y) - my)) <= 96 * U) {
                m->direction = -1;
                break;
            }
        }
        if (m->direction == 0)
            return;
    }
    if (m->direction < 0) {
        if (side)
            side->midtexture = side->toptexture;
        m->speed = 10 * U;
        const fixed_t height = Wrap(int64_t(c->ceilingheight) - c->floorheight);
        // The goal is asked for again each tic, from the block's present height, so the fall
        // follows ground that moves below it. height is taken before the floor moves, as the
        // ceiling's goal needs the old thickness.
        const fixed_t goal = P_FloorHeightAt(mx, my, c->floorheight, height);
        const int r = P_MoveSectorPlane(c, m->speed, goal, 0, 0, -1);
        // The ceiling follows so that the block keeps its thickness.
        P_MoveSectorPlane(c, m->speed, Wrap(int64_t(goal) + height), 0, 1, -1);
        SetPlaneSpeeds(c, -m->speed, MOVER_CEILING_MARK);
        if (r == 2) {
            SectorSound(target, SFX_DROPLAND);
            m->direction = 1;
            m->counter = 35;
            SetPlaneSpeeds(c, 0, 0);
        }
        return;
    }
    if (side)
        side->midtexture = side->bottomtexture;
    m->speed = 2 * U;
    const int rc = P_MoveSectorPlane(c, m->speed, m->startceiling, 0, 1, 1);
    const int rf = P_MoveSectorPlane(c, m->speed, m->startfloor, 0, 0, 1);
    SetPlaneSpeeds(c, m->speed, MOVER_CEILING_MARK);
    // Both planes have to be back before the block is armed again.
    if (rf == 2 && rc == 2) {
        m->direction = 0;
        SetPlaneSpeeds(c, 0, 0);
    }
}

// ---- The area thinkers ----

void P_AddHurtingFloor(sector_t *sector)
{
    if (sector)
        NewMover(sector, P_HurtingFloorTic);
}

void P_HurtingFloorTic(thinker_t *t)
{
    sector_t *s = Mover(t)->sector;
    int guard = 0;
    for (touchnode_t *n = s->touching_thinglist; n && guard < 65536; n = n->snext, guard++) {
        mobj_t *mo = n->object;
        // A player counts when he is at or below the floor height with no vertical speed, so one
        // who jumps or falls through is spared.
        if (!mo || !mo->player || mo->momz != 0 || mo->z > s->floorheight)
            continue;
        mobj_t *hit = P_NewObject(mo->x, mo->y, mo->z, MT_HURTFLOOR_HIT);
        if (hit)
            hit->threshold = 43;
        P_InflictDamage(mo, hit, hit, 1);
        // One player at most is hurt in a tic. Leaving here also means the list is not walked
        // further after the damage call.
        return;
    }
}

static int32_t camzone_leveltime = -1;
static bool camzone_present[2];
// Saved values belong to a view, not to a zone, and NO_SAVE marks that nothing is held. The
// present flags say whether some zone has its player in this tic.
static fixed_t camzone_saved_height[2] = {NO_SAVE, NO_SAVE};
static fixed_t camzone_saved_dist[2] = {NO_SAVE, NO_SAVE};

// Drops the saved values without writing them back to the variables.
void P_ClearCameraZoneSaves()
{
    camzone_leveltime = -1;
    for (int i = 0; i < 2; i++) {
        camzone_present[i] = false;
        camzone_saved_height[i] = camzone_saved_dist[i] = NO_SAVE;
        camzone_saved_rotate[i] = NO_SAVE;
    }
}

void P_AddCameraZone(sector_t *control, sector_t *target, linedef_t *line)
{
    if (!control || !target)
        return;
    sectormove_t *m = NewMover(control, P_CameraZoneTic);
    m->other = target;
    m->master_line = line;
    if (line && line->v1 && line->v2) {
        angle_t a = R_AngleBetween(line->v1->x, line->v1->y, line->v2->x, line->v2->y);
        // Turns the line's angle into whole degrees, rounded to the nearest: a quarter of the full
        // circle gives 90. The last modulo brings a rounded 360 back to 0.
        m->mode = int32_t(((uint64_t(a) * 360 + (1ULL << 31)) >> 32) % 360);
    }
}

static void WriteFixedVar(cvar_t *var, fixed_t value)
{
    char text[48];
    // The variable is set from text, so the fixed value is written as a decimal: 98304 becomes
    // 1.500000.
    std::snprintf(text, sizeof text, "%f", double(value) / 65536.0);
    CVAR_Set(var, text);
}

// One local view's camera against one zone: the view's variables get the
// zone's values while its player stands in the target sector.
static void CameraZoneFor(const sectormove_t *m, int view, int playernum)
{
    static const char *const names[2][3] = {{"cam_height", "cam_dist", "cam_rotate"},
                                            {"cam2_height", "cam2_dist", "cam2_rotate"}};
    cvar_t *height = CVAR_Lookup(names[view][0]);
    cvar_t *dist = CVAR_Lookup(names[view][1]);
    cvar_t *rotate = CVAR_Lookup(names[view][2]);
    if (!height || !dist || !rotate || playernum < 0 || playernum >= MAXPLAYERS)
        return;
    const mobj_t *mo = player_slots[playernum].mo;
    const bool inside = mo && mo->subsector && mo->subsector->sector == Target(m);
    if (inside) {
        // Saved just on the first entry. Walking straight from one zone into another keeps the
        // player's own values, not those of the first zone.
        if (camzone_saved_height[view] == NO_SAVE) {
            camzone_saved_height[view] = height->value;
            camzone_saved_dist[view] = dist->value;
            camzone_saved_rotate[view] = rotate->value;
        }
        // The control sector's floor height serves as the camera height and its ceiling height as
        // the distance, both in whole units.
        CVAR_SetInt(height, m->sector->floorheight / U);
        CVAR_SetInt(dist, m->sector->ceilingheight / U);
        CVAR_SetInt(rotate, m->mode);
        camzone_present[view] = true;
        return;
    }
    // Without this check a zone he is not in would undo what another zone has set in the same tic.
    if (camzone_present[view])
        return;
    if (camzone_saved_height[view] != NO_SAVE && camzone_saved_height[view] != height->value)
        WriteFixedVar(height, camzone_saved_height[view]);
    if (camzone_saved_dist[view] != NO_SAVE && camzone_saved_dist[view] != dist->value)
        WriteFixedVar(dist, camzone_saved_dist[view]);
    if (camzone_saved_rotate[view] != NO_SAVE && camzone_saved_rotate[view] != rotate->value) {
        char text[48];
        // The rotation is held in plain degrees, so unlike height and distance it is not divided
        // by 65536.
        std::snprintf(text, sizeof text, "%f", double(camzone_saved_rotate[view]));
        CVAR_Set(rotate, text);
    }
    camzone_saved_height[view] = camzone_saved_dist[view] = NO_SAVE;
    camzone_saved_rotate[view] = NO_SAVE;
}

void P_CameraZoneTic(thinker_t *t)
{
    if (dedicated)
        return;
    // The first zone to run in a tic clears the flags for all of them, so its time stamp must be
    // shared.
    if (leveltime != camzone_leveltime) {
        camzone_leveltime = leveltime;
        camzone_present[0] = camzone_present[1] = false;
    }
    const sectormove_t *m = Mover(t);
    CameraZoneFor(m, 0, shown_player);
    const cvar_t *split = CVAR_Lookup("splitscreen");
    if (split && split->value)
        CameraZoneFor(m, 1, secondarydisplayplayer);
}

void P_AddNoMoreEnemiesWatcher(sector_t *control, linedef_t *line)
{
    if (!control || !line)
        return;
    sectormove_t *m = NewMover(control, P_NoMoreEnemiesTic);
    m->master_line = line;
}

// The control sector's lines with special 58 name the sectors to watch through their tags, and its
// floor and ceiling bound the heights that matter. With no such line there is nothing to wait for
// and the answer is false.
static bool EnemyLeft(const sector_t *control)
{
    for (int32_t i = 0; i < control->linecount; i++) {
        const linedef_t *l = control->lines ? control->lines[i] : nullptr;
        if (!l || l->special != 58)
            continue;
        for (int32_t s = P_NextSectorByLineTag(l, -1); s >= 0 && s < num_sectors;
             s = P_NextSectorByLineTag(l, s)) {
            int guard = 0;
            for (const touchnode_t *n = map_sectors[s].touching_thinglist; n && guard < 65536;
                 n = n->snext, guard++) {
                const mobj_t *mo = n->object;
                if (!mo || !(mo->flags & (OF_FOE | OF_BOSSTYPE)) || mo->health <= 0)
                    continue;
                // Any overlap counts: with a band from 0 to 128, an enemy at 128 is out, and so is
                // one 40 high at -40, whose top just meets the floor.
                if (mo->z < control->ceilingheight &&
                    int64_t(mo->z) + mo->height > control->floorheight)
                    return true;
            }
        }
    }
    return false;
}

void P_NoMoreEnemiesTic(thinker_t *t)
{
    sectormove_t *m = Mover(t);
    if (EnemyLeft(m->sector))
        return;
    // The tag to run is the line's length, so dx 30 and dy 40 give 50. The watcher retires right
    // after, so the executors run once.
    const int32_t tag = LineLengthUnits(m->master_line);
    if (devmode)
        CON_Output("Running no-more-enemies exec with tag of %d\n", tag);
    P_TriggerExecutorsByTag(tag, nullptr, nullptr);
    P_RetireThinker(t);
}
