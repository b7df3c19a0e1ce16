// Waypoint tracks and circuit routes.
#include "play/p_waypoint.h"

#include "core/con_console.h"
#include "core/m_flags.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <cstdint>
#include <cstdlib>

namespace
{

constexpr int RACE_START_TICS = 140; // the start freeze of a race

// The thinker list holds more than objects, so the function pointer is compared first; only then
// does the cast to mobj_t hold.
bool IsObjectOfType(const thinker_t *t, int type)
{
    return t->function == P_ObjectTic && reinterpret_cast<const mobj_t *>(t)->type == type;
}

// Whole square root, rounded down, found one binary digit at a time. For 10, bit drops to 4, r
// becomes 4 with 6 left, then bit 1 leaves r at 3.
int64_t SquareRoot(int64_t v)
{
    if (v <= 0)
        return 0;
    int64_t r = 0;
    int64_t bit = int64_t(1) << 62;
    while (bit > v)
        bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

// Exact 3D length in 16.16 of a 16.16 offset.
int64_t Length3(int64_t dx, int64_t dy, int64_t dz)
{
    // Squares of 16.16 values carry 32 fraction bits; the root brings them back to 16.
    return SquareRoot(dx * dx + dy * dy + dz * dz);
}

void Face(player_t *p, const mobj_t *goal)
{
    mobj_t *mo = p->mo;
    mo->angle = R_AngleBetween(mo->x, mo->y, goal->x, goal->y);
    P_SetLocalAngle(p, mo->angle);
}

// Momentum of length speed from the object toward the goal.
void AimAt(mobj_t *mo, const mobj_t *goal, int64_t speed)
{
    int64_t dx = int64_t(goal->x) - mo->x, dy = int64_t(goal->y) - mo->y,
            dz = int64_t(goal->z) - mo->z;
    int64_t d = Length3(dx, dy, dz);
    // Standing on the goal gives length 0; dividing by 1 instead leaves the momentum at 0.
    if (d < 1)
        d = 1;
    mo->momx = fixed_t(dx * speed / d);
    mo->momy = fixed_t(dy * speed / d);
    mo->momz = fixed_t(dz * speed / d);
}

mobj_t *FindTrackWaypoint(int32_t track, int32_t number)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (!IsObjectOfType(t, MT_TRACKWAYPOINT))
            continue;
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        if (m->threshold == track && m->health == number)
            return m;
    }
    return nullptr;
}

} // namespace

void P_RideWaypointTrack(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo || !P_ObjectPresent(mo->target))
        return;
    mobj_t *wp = mo->target;
    p->powers[PW_FLASHING] = 1;
    // Speed serves as 16.16 momentum here; its sign only picks the direction along the track.
    int64_t s = std::llabs(int64_t(p->speed));
    int64_t dx = int64_t(wp->x) - mo->x, dy = int64_t(wp->y) - mo->y, dz = int64_t(wp->z) - mo->z;
    int64_t d = Length3(dx, dy, dz);
    if (d < 1)
        d = 1;
    int64_t vx = dx * s / d, vy = dy * s / d, vz = dz * s / d;
    int64_t left = Length3(dx - vx, dy - vy, dz - vz);
    // He has arrived when a full step would not end nearer in whole units. At speed 30 a waypoint
    // 100 away leaves 70, so he moves on; one 10 away would leave 20, so he is put on it.
    if ((left >> FRACBITS) < (d >> FRACBITS)) {
        mo->momx = fixed_t(vx);
        mo->momy = fixed_t(vy);
        mo->momz = fixed_t(vz);
    } else {
        // The move comes before Face and AimAt, which both measure from the object's position.
        // From waypoint 4 a positive speed then looks for 5, any other for 3.
        P_RelocateObject(mo, wp->x, wp->y, wp->z);
        int32_t number = p->speed > 0 ? wp->health + 1 : wp->health - 1;
        if (devmode)
            CON_Output("Looking for next waypoint...\n");
        mobj_t *next = FindTrackWaypoint(wp->threshold, number);
        if (next) {
            if (devmode)
                CON_Output("Found waypoint (sequence %d, number %d).\n", int(next->threshold),
                           int(next->health));
            Face(p, next);
            AimAt(mo, next, s);
            mo->target = next;
        } else {
            // Without a target the next call returns at once, which ends the ride.
            mo->target = nullptr;
            if (devmode)
                CON_Output("Next waypoint not found, releasing from track...\n");
        }
    }
    if (P_ObjectPresent(mo->target))
        Face(p, mo->target);
    // The clock stops once the exit countdown runs. In a race it stays 0 through the freeze, so
    // leveltime 175 shows as 35.
    if (!p->exitcountdown) {
        if (current_gametype == GT_RACE)
            p->realtime = leveltime < RACE_START_TICS ? 0 : leveltime - RACE_START_TICS;
        else
            p->realtime = leveltime;
    }
}

void P_FollowWaypointObjects(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    // The target is looked up afresh on each call, so none is left over when no waypoint matches.
    mo->target = mo->tracer = nullptr;
    bool any = false;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (!IsObjectOfType(t, MT_WAYPOINT))
            continue;
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        any = true;
        if (m->health != p->powers[PW_NEXTWAYPOINT])
            continue;
        // The route matters only for the aim: coming close to a waypoint with the right number on
        // another route advances the number too. Since the number changes during the walk, a later
        // waypoint in the list may become the target in this same call.
        if (m->threshold == p->boardclass)
            mo->target = mo->tracer = m;
        if (P_RoughDistance(m->x - mo->x, m->y - mo->y) <= WAYPOINT_REACH * FRACUNIT)
            p->powers[PW_NEXTWAYPOINT] = m->health + 1;
    }
    if (any && mo->target)
        Face(p, mo->target);
}
