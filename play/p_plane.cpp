/*
 * Moves sector floors and ceilings one step a tic. A start function walks the sectors that share a
 * line's tag, turns the kind and the line's measures into speed and goal, and puts a mover on the
 * thinker list. Its tic function then calls the single-step function, which tries a new height,
 * lets the objects react and may take the step back. The sector's floordata or ceilingdata ties it
 * to its mover: a filled slot keeps a second mover out, and a mover that finishes empties it
 * before retiring.
 */
#include "play/p_plane.h"

#include "core/con_console.h"
#include "core/z_zone.h"
#include "play/p_level.h"
#include "play/p_lineexec.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "sound/s_sound.h"

#include <cmath>
#include <cstdlib>

fixed_t P_SaturatingDiv(fixed_t a, fixed_t b)
{
    if (b == 0)
        return (a < 0) ? INT32_MIN : INT32_MAX;
    int64_t q = (int64_t(a) * FRACUNIT) / b;
    if (q > INT32_MAX)
        return INT32_MAX;
    if (q < INT32_MIN)
        return INT32_MIN;
    return fixed_t(q);
}

static int64_t Abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

// A 64-bit value brought back into the fixed range.
static fixed_t Clamp32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

static bool IsControl(const sector_t *s)
{
    return s->num_attached != 0;
}

// Writes the new height first and asks P_SectorMoved afterwards, since the answer concerns the
// sector as it now stands. A nonzero answer means something is in the way; what follows depends on
// plane, direction and crush.
int P_MoveSectorPlane(sector_t *sector, fixed_t speed, fixed_t destination, int crush, int plane,
                      int direction)
{
    if (!sector || (plane != PLANE_FLOOR && plane != PLANE_CEILING) ||
        (direction != -1 && direction != 1))
        return PLANE_MOVED;
    fixed_t *h = plane == PLANE_FLOOR ? &sector->floorheight : &sector->ceilingheight;
    const fixed_t old = *h;
    // Putting the height back is not enough: the objects have already reacted to the tried height,
    // so P_SectorMoved runs again for the old one.
    auto undo = [&](int with_crush) {
        *h = old;
        P_SectorMoved(sector, with_crush);
    };
    if (plane == PLANE_FLOOR && direction == 1 && destination > sector->ceilingheight)
        destination = sector->ceilingheight;
    if (plane == PLANE_CEILING && direction == -1 && destination < sector->floorheight)
        destination = sector->floorheight;
    // Summed in 64 bits because PLANE_INSTANT added to a high plane can overflow 32. With a
    // positive speed, a step that does not pass the goal lies between the old height and the goal,
    // so it fits a fixed_t again.
    int64_t next = int64_t(old) + int64_t(direction) * speed;
    // Landing exactly on the goal is not passing it. A floor rising from 0 to 4 at speed 2 gives
    // PLANE_MOVED at 2 and at 4, and PLANE_ARRIVED on the third step, when 6 > 4.
    bool passes = direction == -1 ? next < destination : next > destination;
    // Only a rising floor and a lowering ceiling close the gap objects stand in;
    // the other two directions are held back only on a 3D-floor control sector.
    bool closing = (plane == PLANE_FLOOR) == (direction == 1);
    if (passes) {
        *h = destination;
        // The last step can be undone too, yet the answer is still PLANE_ARRIVED, so the mover
        // ends or turns round with the plane at its old height.
        if (P_SectorMoved(sector, crush) && (closing || IsControl(sector)))
            undo(crush);
        return PLANE_ARRIVED;
    }
    *h = fixed_t(next);
    if (!P_SectorMoved(sector, crush))
        return PLANE_MOVED;
    if (!closing) {
        if (!IsControl(sector))
            return PLANE_MOVED;
        undo(crush);
        return PLANE_BLOCKED;
    }
    // A crushing ceiling keeps the lower height although it reports PLANE_BLOCKED, so it presses
    // on tic after tic; without crush it goes back. A rising floor goes back in both cases.
    if (plane == PLANE_CEILING) {
        if (!crush)
            undo(0);
        return PLANE_BLOCKED;
    }
    undo(crush);
    return PLANE_BLOCKED;
}

namespace
{

linedef_t *LineOf(int32_t number)
{
    return number >= 0 && number < num_linedefs ? &map_linedefs[number] : nullptr;
}

sector_t *FrontOf(const linedef_t *line)
{
    return line ? line->frontsector : nullptr;
}

// The arrival value of a rough-distance mover: with line flag 0x2 the first
// tagged sector gets the executor code of the front side's x offset.
int32_t ArrivalCode(const linedef_t *line, bool first, int32_t flat)
{
    if (line->flags & 0x2) {
        if (first && line->sidenum[0] >= 0 && line->sidenum[0] < num_sidedefs) {
            // An offset of 100 units gives 100 - 32769 = -32669, and the tic adds 32769 back to
            // get tag 100. Even the largest offset, 32767, gives -2, so a code cannot be taken for
            // -1 (nothing) or for a flat number. Later sectors get -1, which keeps the executors
            // from running once per sector.
            int32_t units = map_sidedefs[line->sidenum[0]].textureoffset >> FRACBITS;
            if (units > 0)
                return units - EXECUTOR_TAG_BIAS;
        }
        return -1;
    }
    return (line->flags & 0x40) ? flat : -1;
}

int32_t LineNumber(const linedef_t *line)
{
    return int32_t(line - map_linedefs);
}

fixed_t Quarter(int64_t v)
{
    return Clamp32(v / 4);
}

fixed_t Eighth(int64_t v)
{
    return Clamp32(v / 8);
}

// The easing speed of a mover between a line's two heights.
fixed_t EasedSpeed(fixed_t height, fixed_t front, fixed_t back, fixed_t basespeed)
{
    // The distance to the nearer end, divided by 25 units, plus a quarter, scales half the base
    // speed. With a base of 8 the plane does 1 unit a tic at either end and 9 at 50 units from the
    // nearer one (2.25 * 4). Without the quarter the speed at the ends would be 0.
    int64_t d = std::min(Abs64(int64_t(height) - front), Abs64(int64_t(height) - back));
    int64_t factor = int64_t(P_SaturatingDiv(Clamp32(d), 25 * FRACUNIT)) + FRACUNIT / 4;
    return FixedProduct(Clamp32(factor), P_SaturatingDiv(basespeed, 2 * FRACUNIT));
}

// T must begin with its thinker_t: the list holds a pointer to that member and the tic functions
// cast it back to the whole mover. The block is cleared before the function is set, so fields the
// caller leaves out read as 0.
template <typename T> T *NewMover(thinkfunc_t function)
{
    T *m = static_cast<T *>(Z_AllocBlock(sizeof(T), ZT_LEVELSPEC, nullptr, 0));
    *m = T{};
    m->thinker.function = function;
    P_AppendThinker(&m->thinker);
    return m;
}

} // namespace

// Kinds 3, 4, 7 and 8 head for the floor of the line's front sector and leave the direction open
// until the goal is known. A mover is allocated after the checks, so a sector dropped by them
// keeps its slot free.
int P_StartFloorMove(linedef_t *line, int kind)
{
    if (!line)
        return 0;
    int started = 0;
    bool first = true;
    sector_t *front = FrontOf(line);
    for (int32_t s = P_NextSectorByLineTag(line, -1); s >= 0; s = P_NextSectorByLineTag(line, s)) {
        sector_t *sec = &map_sectors[s];
        if (sec->floordata)
            continue;
        bool is_first = first;
        first = false;
        fixed_t floor = sec->floorheight;
        int direction = 0;
        fixed_t speed = 0, dest = floor, basespeed = 0;
        int32_t texture = -1;
        switch (kind) {
        case 0:
            direction = -1, speed = 2 * FRACUNIT, dest = P_LowestNeighbourFloor(sec);
            break;
        case 1:
            direction = -1, speed = 4 * FRACUNIT, dest = P_NeighbourFloorAbove(sec, floor);
            break;
        case 2:
            direction = -1, speed = PLANE_INSTANT, dest = P_LowestNeighbourFloor(sec);
            break;
        case 3:
            speed = Eighth(P_RoughDistance(line->dx, line->dy));
            dest = front ? front->floorheight : floor;
            texture = ArrivalCode(line, is_first, front ? front->floorpic : -1);
            break;
        case 4:
            speed = PLANE_INSTANT, dest = front ? front->floorheight : floor;
            // Flag 0x40 works the other way round than for kind 3: here it keeps the old flat
            // instead of asking for the new one.
            texture = (line->flags & 0x40) || !front ? -1 : front->floorpic;
            break;
        case 5:
        case 6: {
            direction = kind == 5 ? -1 : 1;
            speed = Eighth(Abs64(line->dx));
            // dx gives the speed and dy the distance, signs ignored. With dx 32 and dy 64 a floor
            // at 0 goes at 4 units a tic, to -64 for kind 5 and to 64 for kind 6.
            int64_t goal = int64_t(floor) + direction * Abs64(line->dy);
            if (goal < INT32_MIN || goal > INT32_MAX) {
                // Map data must not end the program: this sector's move is dropped.
                CON_Output(kind == 5 ? "Can't lower sector %d\n" : "Can't raise sector %d\n", s);
                continue;
            }
            dest = fixed_t(goal);
            break;
        }
        case 7:
            basespeed = speed = Quarter(P_RoughDistance(line->dx, line->dy));
            dest = front ? front->floorheight : floor;
            texture = LineNumber(line);
            break;
        case 8:
            basespeed = speed = Quarter(Abs64(line->dx));
            dest = front ? front->floorheight : floor;
            texture = LineNumber(line);
            break;
        default:
            break;
        }
        // A mover with speed 0 would hold the slot without getting anywhere. Unknown kinds also
        // have speed 0 here but pass, since they are dealt with below.
        if (kind >= 0 && kind <= 8 && speed <= 0) {
            CON_Output("Sector %d: a floor mover without speed is not started\n", s);
            continue;
        }
        floormove_t *m = NewMover<floormove_t>(P_FloorMoverTic);
        sec->floordata = &m->thinker;
        started = 1;
        if (kind < 0 || kind > 8) {
            m->kind = kind;
            m->sector = sec;
            m->thinker.function = nullptr; // an unknown kind holds the slot and does nothing
            continue;
        }
        if (direction == 0)
            direction = dest < floor ? -1 : 1;
        m->kind = kind;
        m->crush = 0;
        m->sector = sec;
        m->direction = direction;
        m->texture = texture;
        m->destination = dest;
        m->speed = speed;
        m->basespeed = basespeed;
    }
    return started;
}

// The plane moves first, then the speed for the next step is set, then arrival is handled. Kinds 7
// and 8 turn round and run on; the others finish and give up the slot.
void P_FloorMoverTic(thinker_t *thinker)
{
    floormove_t *m = reinterpret_cast<floormove_t *>(thinker);
    sector_t *sec = m->sector;
    int result =
        P_MoveSectorPlane(sec, m->speed, m->destination, m->crush, PLANE_FLOOR, m->direction);
    linedef_t *line = (m->kind == 7 || m->kind == 8) ? LineOf(m->texture) : nullptr;
    if (m->kind == 7 && line && line->frontsector && line->backsector)
        m->speed = EasedSpeed(sec->floorheight, line->frontsector->floorheight,
                              line->backsector->floorheight, m->basespeed);
    if (result != PLANE_ARRIVED) {
        sec->fof_motion[SECTOR_FLOORSPEED] = Clamp32(int64_t(m->direction) * m->speed);
        return;
    }
    if (m->kind == 7 || m->kind == 8) {
        if (line && line->frontsector && line->backsector) {
            // The goal just reached tells the next one: equal to the front floor means go to the
            // back, anything else means go to the front. Both heights are read afresh at the turn.
            bool to_back = m->destination == line->frontsector->floorheight;
            m->destination =
                to_back ? line->backsector->floorheight : line->frontsector->floorheight;
            // Kind 8 has a speed for each way: a quarter of dx towards the front height, a quarter
            // of dy towards the back. dx 32 and dy 8 give 8 and 2 units a tic.
            if (m->kind == 8)
                m->speed = m->basespeed = Quarter(Abs64(to_back ? line->dy : line->dx));
        }
        m->direction = m->destination < sec->floorheight ? -1 : 1;
        sec->fof_motion[SECTOR_FLOORSPEED] = Clamp32(int64_t(m->direction) * m->speed);
        return;
    }
    if (m->kind == 3 && m->texture < -1)
        P_TriggerExecutorsByTag(m->texture + EXECUTOR_TAG_BIAS, nullptr, nullptr);
    if ((m->kind == 3 || m->kind == 4) && m->texture >= 0 && m->texture < num_level_flats)
        sec->floorpic = m->texture;
    sec->fof_motion[SECTOR_FLOORSPEED] = 0;
    // Emptied along with retiring, or the sector would keep a pointer to a dead mover and refuse
    // new ones.
    sec->floordata = nullptr;
    P_RetireThinker(thinker);
}

// Works like the floor version but keeps two limits, bottom and top, because kinds 6 and 7 travel
// back and forth between them. A one-way mover uses the limit its direction points to.
int P_StartCeilingMove(linedef_t *line, int kind)
{
    if (!line)
        return 0;
    int started = 0;
    bool first = true;
    sector_t *front = FrontOf(line);
    for (int32_t s = P_NextSectorByLineTag(line, -1); s >= 0; s = P_NextSectorByLineTag(line, s)) {
        sector_t *sec = &map_sectors[s];
        if (sec->ceilingdata)
            continue;
        bool is_first = first;
        first = false;
        fixed_t ceil = sec->ceilingheight, floor = sec->floorheight;
        int direction = 0, crush = 0;
        fixed_t speed = 0, basespeed = 0, goal = ceil;
        fixed_t top = ceil, bottom = ceil;
        int32_t texture = -1;
        bool by_goal = false;
        fixed_t front_ceiling = front ? front->ceilingheight : ceil;
        switch (kind) {
        case 0:
            direction = 1, speed = FRACUNIT, top = P_HighestNeighbourCeiling(sec);
            break;
        case 1:
            direction = -1, speed = FRACUNIT, bottom = P_LowestNeighbourCeiling(sec);
            break;
        case 2:
            direction = 1, speed = line->dx;
            top = Clamp32(int64_t(P_LowestNeighbourCeiling(sec)) - 4 * FRACUNIT);
            break;
        case 3:
            direction = -1, speed = 4 * FRACUNIT, bottom = P_LowestNeighbourCeiling(sec);
            break;
        case 4:
            direction = 1, speed = PLANE_INSTANT, top = P_HighestNeighbourCeiling(sec);
            break;
        case 5:
            direction = -1, speed = line->dx, bottom = Clamp32(int64_t(floor) + 4 * FRACUNIT);
            break;
        case 6:
            direction = -1, speed = line->dx, crush = 1;
            bottom = Clamp32(int64_t(floor) + 4 * FRACUNIT);
            break;
        case 7:
            direction = -1, speed = 2 * FRACUNIT, crush = 1;
            bottom = Clamp32(int64_t(floor) + 8 * FRACUNIT);
            break;
        case 8:
            by_goal = true, goal = front_ceiling;
            speed = Eighth(P_RoughDistance(line->dx, line->dy));
            texture = ArrivalCode(line, is_first, front ? front->ceilingpic : -1);
            break;
        case 9:
            by_goal = true, goal = front_ceiling, speed = PLANE_INSTANT;
            texture = front ? front->ceilingpic : -1;
            break;
        case 10:
            direction = -1, speed = Eighth(Abs64(line->dx));
            bottom = Clamp32(int64_t(ceil) - Abs64(line->dy));
            break;
        case 11:
            direction = 1, speed = Eighth(Abs64(line->dx));
            top = Clamp32(int64_t(ceil) + Abs64(line->dy));
            break;
        case 12:
            by_goal = true, goal = front_ceiling;
            basespeed = speed = Quarter(P_RoughDistance(line->dx, line->dy));
            texture = LineNumber(line);
            break;
        case 13:
            by_goal = true, goal = front_ceiling;
            basespeed = speed = Quarter(Abs64(line->dx));
            texture = LineNumber(line);
            break;
        default:
            break;
        }
        if (kind >= 0 && kind <= 13 && speed <= 0) {
            // A speed taken from a line's dx may be zero or negative: never started.
            CON_Output("Sector %d: a ceiling mover without speed is not started\n", s);
            continue;
        }
        if (by_goal) {
            direction = goal < ceil ? -1 : 1;
            (direction == -1 ? bottom : top) = goal;
        }
        ceilingmove_t *m = NewMover<ceilingmove_t>(P_CeilingMoverTic);
        sec->ceilingdata = &m->thinker;
        started = 1;
        m->kind = kind;
        m->sector = sec;
        m->tag = sec->tag;
        if (kind < 0 || kind > 13) {
            m->thinker.function = nullptr;
            continue;
        }
        m->bottom = bottom;
        m->top = top;
        m->speed = speed;
        m->basespeed = basespeed;
        m->crush = crush;
        m->texture = texture;
        m->direction = direction;
    }
    return started;
}

// Kinds 12 and 13 swing between the ceilings of their line's two sides.
static void TurnCeilingRound(ceilingmove_t *m)
{
    linedef_t *line = LineOf(m->texture);
    sector_t *sec = m->sector;
    if (!line || !line->frontsector || !line->backsector)
        return;
    // Must be read before the direction changes, since the direction says which limit was just
    // reached.
    fixed_t current_goal = m->direction == -1 ? m->bottom : m->top;
    bool to_back = current_goal == line->frontsector->ceilingheight;
    fixed_t goal = to_back ? line->backsector->ceilingheight : line->frontsector->ceilingheight;
    if (m->kind == 13)
        m->speed = m->basespeed = Quarter(Abs64(to_back ? line->dy : line->dx));
    m->direction = goal < sec->ceilingheight ? -1 : 1;
    (m->direction == -1 ? m->bottom : m->top) = goal;
}

// Kinds 8 and 9 end at their goal and 12 and 13 swing; for the rest the direction of arrival
// decides. Crush is passed on for the downward step, and 0 for the upward one.
void P_CeilingMoverTic(thinker_t *thinker)
{
    ceilingmove_t *m = reinterpret_cast<ceilingmove_t *>(thinker);
    sector_t *sec = m->sector;
    bool down = m->direction == -1;
    int result = down ? P_MoveSectorPlane(sec, m->speed, m->bottom, m->crush, PLANE_CEILING, -1)
                      : P_MoveSectorPlane(sec, m->speed, m->top, 0, PLANE_CEILING, 1);
    if (m->kind == 12) {
        linedef_t *line = LineOf(m->texture);
        if (line && line->frontsector && line->backsector)
            m->speed = EasedSpeed(sec->ceilingheight, line->frontsector->ceilingheight,
                                  line->backsector->ceilingheight, m->basespeed);
    }
    bool end = false;
    if (result != PLANE_ARRIVED) {
        // Once blocked, kinds 5 and 6 press on at an eighth of a unit a tic; kind 7 keeps its
        // speed.
        if (down && result == PLANE_BLOCKED && (m->kind == 5 || m->kind == 6))
            m->speed = FRACUNIT / 8;
    } else if (m->kind == 8 || m->kind == 9) {
        if (m->kind == 8 && m->texture < -1)
            P_TriggerExecutorsByTag(m->texture + EXECUTOR_TAG_BIAS, nullptr, nullptr);
        if (m->texture >= 0 && m->texture < num_level_flats)
            sec->ceilingpic = m->texture;
        end = true;
    } else if (m->kind == 12 || m->kind == 13) {
        TurnCeilingRound(m);
    } else if (down) {
        switch (m->kind) {
        case 6:
            // From the bottom kind 6 rises at 1 unit a tic, which also replaces the slow speed set
            // when it was blocked. The turn at the top leaves the speed alone.
            m->speed = FRACUNIT;
            m->direction = 1;
            break;
        case 7:
            m->direction = 1;
            break;
        case 1:
        case 2:
        case 5:
        case 10:
            end = true;
            break;
        default:
            break;
        }
    } else {
        switch (m->kind) {
        case 0:
        case 11:
            end = true;
            break;
        case 6:
        case 7:
            m->direction = -1;
            break;
        default:
            break;
        }
    }
    if (end) {
        sec->fof_motion[SECTOR_CEILINGSPEED] = 0;
        sec->ceilingdata = nullptr;
        P_RetireThinker(thinker);
        return;
    }
    sec->fof_motion[SECTOR_CEILINGSPEED] = Clamp32(int64_t(m->direction) * m->speed);
}

// The exact length of a line in fixed units, rounded down.
static fixed_t LineLength(const linedef_t *line)
{
    // Two squared 32-bit numbers can add up to 2^63, one more than int64_t holds, so doubles are
    // used. A line of 3 by 4 units gives 5.
    double dx = line->dx, dy = line->dy;
    return Clamp32(int64_t(std::sqrt(dx * dx + dy * dy)));
}

int P_StartCeilingCrushCycle(linedef_t *line, int kind)
{
    if (!line)
        return 0;
    int started = 0;
    for (int32_t s = P_NextSectorByLineTag(line, -1); s >= 0; s = P_NextSectorByLineTag(line, s)) {
        sector_t *sec = &map_sectors[s];
        if (sec->ceilingdata)
            continue;
        fixed_t cycle = LineLength(line) / 16;
        if (cycle <= 0)
            continue; // a cycle that never moves would hold the slot for nothing
        ceilingmove_t *m = NewMover<ceilingmove_t>(P_CeilingCrushCycleTic);
        sec->ceilingdata = &m->thinker;
        started = 1;
        m->kind = kind;
        m->sector = sec;
        m->tag = sec->tag;
        m->crush = 1;
        m->cyclespeed = cycle;
        m->bottom = Clamp32(int64_t(sec->floorheight) + FRACUNIT);
        if (kind == 7) {
            m->top = P_HighestNeighbourCeiling(sec);
            m->direction = 1;
            m->speed = cycle;
        } else {
            m->top = sec->ceilingheight;
            m->direction = -1;
            m->speed = Clamp32(int64_t(cycle) * 2);
        }
    }
    return started;
}

// The cycle has no end of its own: it turns at both limits and does not empty the ceiling slot. A
// blocked descent leaves speed and direction alone and tries again on the next tic.
void P_CeilingCrushCycleTic(thinker_t *thinker)
{
    ceilingmove_t *m = reinterpret_cast<ceilingmove_t *>(thinker);
    sector_t *sec = m->sector;
    if (m->direction == -1) {
        if (P_MoveSectorPlane(sec, m->speed, m->bottom, m->crush, PLANE_CEILING, -1) ==
            PLANE_ARRIVED) {
            // The slam is heard from the floor.
            sec->soundorg.z = sec->floorheight;
            S_PlaySfxAtPoint(&sec->soundorg, 16);
            m->speed = m->cyclespeed / 2;
            m->direction = 1;
        }
    } else if (P_MoveSectorPlane(sec, m->speed, m->top, 0, PLANE_CEILING, 1) == PLANE_ARRIVED) {
        m->direction = -1;
        m->speed = Clamp32(int64_t(m->cyclespeed) * 2);
    }
    sec->fof_motion[SECTOR_CEILINGSPEED] = Clamp32(int64_t(m->speed) * m->direction);
}
