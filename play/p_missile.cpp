/*
 * Launches aimed missiles and player shots, steers homing objects, detonates missiles, and spawns
 * rings of objects that close in on a point. The two aimed spawners share P_AimMomentum for
 * heading and climb, while player shots take theirs from the player's pitch or from autoaim.
 * P_AdvanceNewMissile then moves the object by half its momentum, so the momentum must be complete
 * before that call. That half step can detonate the missile at once, and the spawner then returns
 * null although an object was created. Sums of coordinates are made in 64 bits and saturated by
 * Clamp.
 */
#include "play/p_missile.h"

#include "core/con_console.h"
#include "core/m_random.h"
#include "play/p_game.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_slide.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdlib>

// Autoaim needs this on, the player's own autoaim setting on and no PW_NOAUTOAIM power;
// P_LaunchPlayerShot tests all three.
cvar_t cv_allowautoaim = {"allowautoaim", "Yes", CVF_NETVAR, cv_yesno, nullptr, 1};

constexpr int TYPE_LEADER = 194; // leads its target by the skill
constexpr int TYPE_FALLBACK = 4; // speed of a point missile without one
constexpr int TYPE_DROP = 91, TYPE_DROP_CARRIER = 90;
constexpr int TYPE_BURSTER = 93, TYPE_PIECE = 94;
constexpr int TYPE_AXIS_POINT = 19;
constexpr angle_t AUTOAIM_SPREAD = 0x4000000; // 5.625 degrees

// Saturates at the 32-bit limits, so a sum near the edge of the coordinate range stops there
// instead of wrapping to the opposite side.
static fixed_t Clamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

static fixed_t SpeedOf(int type)
{
    fixed_t s = mobjtype_table[type].speed;
    return s;
}

// A speed the flight-time rule can divide by.
static fixed_t AtLeastOne(fixed_t speed)
{
    return speed == 0 ? 1 : speed;
}

// Sets heading and momentum so that height is gained evenly over the flight. With 640 units to go
// at speed 20 the flight takes 32 tics, so an aim point 64 units above the launch height gives a
// climb of 2 units per tic.
static void P_AimMomentum(mobj_t *th, fixed_t speed, angle_t an, fixed_t ax, fixed_t ay,
                          int64_t aimz, int64_t launchz)
{
    const unsigned fa = an >> ANGLETOFINESHIFT;
    th->angle = an;
    th->momx = FixedProduct(speed, fine_cosine[fa]);
    th->momy = FixedProduct(speed, fine_sine[fa]);
    int64_t dist = P_RoughDistance(Clamp(int64_t(ax) - th->x), Clamp(int64_t(ay) - th->y));
    // The absolute value is taken in 64 bits, where even the lowest 32-bit speed can be negated,
    // and a zero speed divides by 1.
    int64_t time = dist / (std::abs(int64_t(speed)) ? std::abs(int64_t(speed)) : 1);
    // A target closer than one tic of flight would give time 0 and a division by zero below.
    if (time < 1)
        time = 1;
    th->momz = Clamp((aimz - launchz) / time);
}

mobj_t *P_SpawnMissile(mobj_t *source, mobj_t *dest, int type)
{
    if (!source || !dest || type < 0 || type >= NUMMOBJTYPES)
        return nullptr;
    // Launch height is 32 units above the source's base, except for TYPE_DROP, which starts 12
    // units below a carrier or at half the height of another source.
    int64_t z;
    if (type == TYPE_DROP)
        z = source->type == TYPE_DROP_CARRIER ? int64_t(source->z) - 12 * FRACUNIT
                                              : int64_t(source->z) + source->height / 2;
    else
        z = int64_t(source->z) + 32 * FRACUNIT;
    mobj_t *th = P_NewObject(source->x, source->y, Clamp(z), type);
    fixed_t speed = th->info->speed;
    if (speed == 0) {
        CON_Output(
            "P_SpawnMissile - projectile has 0 speed! (mobj type %d)\nPlease update this ZEF.",
            type);
        speed = AtLeastOne(SpeedOf(TYPE_LEADER));
    }
    if (th->info->seesound)
        S_PlaySfx(th, th->info->seesound);
    // The missile's target field holds its shooter, not the object it was aimed at.
    th->target = source;
    int64_t ax = dest->x, ay = dest->y, az = dest->z;
    // Aims where the target will be after two tics per skill step: at game_skill 3 a target moving
    // 10 units per tic is led by 60 units.
    if (type == TYPE_LEADER && !plorns_mode) {
        int64_t lead = int64_t(game_skill) * 2;
        ax += lead * dest->momx;
        ay += lead * dest->momy;
        az += lead * dest->momz;
    }
    angle_t an =
        plorns_mode ? source->angle : R_AngleBetween(source->x, source->y, Clamp(ax), Clamp(ay));
    P_AimMomentum(th, speed, an, Clamp(ax), Clamp(ay), az, th->z);
    // In this mode the shot follows the source's facing and flies level, so the climb just
    // computed is dropped before the half step can use it.
    if (plorns_mode)
        th->momz = 0;
    return P_AdvanceNewMissile(th) ? th : nullptr;
}

// Launches from a given point instead of the source's position. The source may be null, and is
// then stored as a null target; only dest is required.
mobj_t *P_SpawnXYZMissile(mobj_t *source, mobj_t *dest, int type, fixed_t x, fixed_t y, fixed_t z)
{
    if (!dest || type < 0 || type >= NUMMOBJTYPES)
        return nullptr;
    mobj_t *th = P_NewObject(x, y, z, type);
    fixed_t speed = th->info->speed;
    if (speed == 0) {
        CON_Output(
            "P_SpawnXYZMissile - projectile has 0 speed! (mobj type %d)\nPlease update this ZEF.",
            type);
        speed = AtLeastOne(SpeedOf(TYPE_FALLBACK));
    }
    if (th->info->seesound)
        S_PlaySfx(th, th->info->seesound);
    th->target = source;
    angle_t an = R_AngleBetween(x, y, dest->x, dest->y);
    P_AimMomentum(th, speed, an, dest->x, dest->y, dest->z, th->z);
    // Types without OF_PROJECTILE skip the half step and its collision test, and stay at the spawn
    // point with their momentum set.
    if (th->flags & OF_PROJECTILE)
        return P_AdvanceNewMissile(th) ? th : nullptr;
    return th;
}

mobj_t *P_LaunchPlayerShot(mobj_t *source, int type, angle_t angle)
{
    if (!source || type < 0 || type >= NUMMOBJTYPES)
        return nullptr;
    player_t *p = source->player;
    angle_t aiming = p ? p->aiming : 0;
    fixed_t slope = fine_sine[aiming >> ANGLETOFINESHIFT];
    angle_t an = angle;
    if (p && p->autoaim && cv_allowautoaim.value && !p->powers[PW_NOAUTOAIM]) {
        // Tries straight ahead first, then one spread to either side, and keeps the first trace
        // that leaves aim_target set. With no hit, the given angle and the player's own pitch
        // stand.
        for (angle_t off : {angle_t(0), AUTOAIM_SPREAD, angle_t(0) - AUTOAIM_SPREAD}) {
            fixed_t s = P_TraceAim(source, angle + off, 1024 * FRACUNIT);
            if (aim_target) {
                an = angle + off;
                slope = s;
                break;
            }
        }
    }
    mobj_t *th =
        P_NewObject(source->x, source->y, Clamp(int64_t(source->z) + source->height / 3), type);
    if (th->info->seesound)
        S_PlaySfx(th, th->info->seesound);
    th->angle = an;
    th->target = source;
    const fixed_t speed = th->info->speed;
    const fixed_t pitchcos = fine_cosine[aiming >> ANGLETOFINESHIFT];
    th->momx = FixedProduct(FixedProduct(speed, fine_cosine[an >> ANGLETOFINESHIFT]), pitchcos);
    th->momy = FixedProduct(FixedProduct(speed, fine_sine[an >> ANGLETOFINESHIFT]), pitchcos);
    th->momz = FixedProduct(speed, slope);
    return P_AdvanceNewMissile(th) ? th : nullptr;
}

// Returns 0 when the new position is blocked and the missile has been detonated, else 1. The first
// state is shortened by 0 to 3 tics, so missiles fired together do not animate in step.
int P_AdvanceNewMissile(mobj_t *th)
{
    th->tics -= M_GameRandom() & 3;
    if (th->tics < 1)
        th->tics = 1;
    th->x = Clamp(int64_t(th->x) + (th->momx >> 1));
    th->y = Clamp(int64_t(th->y) + (th->momy >> 1));
    th->z = Clamp(int64_t(th->z) + (th->momz >> 1));
    if (!P_AttemptMove(th, th->x, th->y, 1)) {
        P_DetonateMissile(th);
        return 0;
    }
    return 1;
}

void P_DetonateMissile(mobj_t *mo)
{
    // Momentum is cleared even on a repeated call; the flag test after it keeps sounds, pieces and
    // the death state to one time.
    mo->momx = mo->momy = mo->momz = 0;
    if (mo->flags & OF_DETONATED)
        return;
    mo->flags &= ~OF_PROJECTILE;
    mo->flags |= OF_DETONATED;
    const bool silent = mo->flags2 & OF2_SILENTDEATH;
    const int deathsound = mo->info->deathsound;
    if (mo->type == TYPE_BURSTER) {
        static constexpr int sounds[4] = {22, 12, 22, 28};
        for (int k = 0; k < 4; k++) {
            mobj_t *piece = P_NewObject(mo->x, mo->y, mo->z, TYPE_PIECE);
            int rx = M_GameRandom(), ry = M_GameRandom();
            // Each piece flies into its own quadrant, with growing spread for the first three. The
            // factor 0x2000 is an eighth of a unit, so a draw of 31 gives 3.875 units per tic.
            int dx = k == 0 ? rx & 31 : k == 1 ? rx & 63 : k == 2 ? -(rx & 127) : -(rx % 96);
            int dy = k == 0 ? ry & 31 : k == 1 ? -(ry & 63) : k == 2 ? ry & 127 : -(ry % 96);
            piece->momx = dx * 0x2000;
            piece->momy = dy * 0x2000;
            S_PlaySfx(piece, sounds[k]);
        }
    }
    if (!silent && deathsound)
        S_PlaySfx(mo, deathsound);
    P_EnterState(mo, mo->info->deathstate);
}

// Faces one object while moving toward another, the tracer. If either is gone or dead, or the
// faced one is not a player, the old momentum is kept.
void P_SteerTowardTracer(mobj_t *mo, mobj_t *facing, int use_target_speed)
{
    if (!P_ObjectPresent(facing) || facing->health <= 0 || !facing->player)
        return;
    mobj_t *tr = mo->tracer;
    if (!P_ObjectPresent(tr) || tr->health <= 0)
        return;
    mo->angle = R_AngleBetween(mo->x, mo->y, facing->x, facing->y);
    fixed_t dx = Clamp(int64_t(tr->x) - mo->x), dy = Clamp(int64_t(tr->y) - mo->y),
            dz = Clamp(int64_t(tr->z) - mo->z);
    fixed_t d = P_RoughDistance(P_RoughDistance(dx, dy), dz);
    if (d < 1)
        d = 1;
    // With use_target_speed the chaser stays 8 units per tic faster than the faced player's
    // horizontal speed: 28 against a player running at 20.
    fixed_t speed = use_target_speed
                        ? Clamp(int64_t(P_RoughDistance(facing->momx, facing->momy)) + 8 * FRACUNIT)
                        : mo->info->speed;
    mo->momx = FixedProduct(P_SafeDiv(dx, d), speed);
    mo->momy = FixedProduct(P_SafeDiv(dy, d), speed);
    mo->momz = FixedProduct(P_SafeDiv(dz, d), speed);
}

void P_HomingStep(mobj_t *mo)
{
    // A tracer that no longer exists ends the homing for good, as the flag is cleared.
    if (!P_ObjectPresent(mo->tracer)) {
        mo->flags2 &= ~OF2_HOMING;
        return;
    }
    if (mo->tracer->player)
        P_SteerTowardTracer(mo, mo->tracer, 1);
}

// Each move or probe may remove the ring, so it is checked for retirement before it is touched
// again.
void P_AdvanceThrownRing(mobj_t *ring)
{
    if (ring->momx || ring->momy) {
        P_MoveObjectXY(ring);
        if (P_IsRetired(&ring->thinker))
            return;
    }
    if (ring->momz) {
        P_MoveObjectZ(ring);
        if (P_IsRetired(&ring->thinker))
            return;
        P_ProbePosition(ring, ring->x, ring->y);
        if (P_IsRetired(&ring->thinker))
            return;
    }
    // STAND-IN(play/p_action): the seeking action of thrown homing rings.
}

// Picks among players in the game who have rings and an object. If players 0 and 3 qualify, a draw
// of 7 gives index 1, player 3. With no candidate the old target stays and 0 is returned.
int P_TargetRandomPlayer(mobj_t *mo)
{
    int list[MAXPLAYERS], count = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && player_slots[i].rings > 0 && player_slots[i].mo)
            list[count++] = i;
    if (count == 0)
        return 0;
    mo->target = player_slots[list[M_GameRandom() % count]].mo;
    return 1;
}

// Horizontal distance, rounded down, in the same fixed-point scale as the coordinates; height is
// ignored.
static int64_t Distance(const mobj_t *a, const mobj_t *b)
{
    double dx = double(a->x) - b->x, dy = double(a->y) - b->y;
    int64_t sq = int64_t(dx * dx + dy * dy);
    // Integer square root, the same bits on every machine.
    int64_t r = 0, bit = int64_t(1) << 62;
    while (bit > sq)
        bit >>= 2;
    // Settles one binary digit of the root per pass. For 25, bit starts at 16 and r goes 16, 8, 5.
    while (bit) {
        if (sq >= r + bit) {
            sq -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

mobj_t *P_NearestAxis(mobj_t *mo)
{
    mobj_t *best = nullptr;
    int64_t bestd = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *a = reinterpret_cast<mobj_t *>(t);
        if (a->type != TYPE_AXIS_POINT)
            continue;
        // Measures to the axis's circle, not its centre, and is negative inside it. An axis 500
        // units away with radius 300 scores 200 and beats one at 300 with radius 50, which scores
        // 250. On a tie the earlier one in the list wins.
        int64_t d = Distance(a, mo) - a->radius;
        if (!best || d < bestd) {
            best = a;
            bestd = d;
        }
    }
    if (!best)
        CON_Output("ERROR: No axis points found!\n");
    return best;
}

// Spawns objects evenly around a circle of radius / 1.25, all heading for the centre at 5 units
// per tic. Tilt 0 leaves the circle flat; a quarter turn stands it upright.
void P_SpawnRingOfObjects(fixed_t x, fixed_t y, fixed_t z, fixed_t radius, int count, int type,
                          angle_t tilt)
{
    if (count < 1 || type < 0 || type >= NUMMOBJTYPES)
        return;
    const fixed_t r = P_SafeDiv(radius, 0x14000);
    // The sine table has 8192 steps to a turn, so 16 objects sit 512 apart. A count that does not
    // divide it leaves a slightly wider last gap.
    const unsigned step = 8192u / unsigned(count);
    const fixed_t ct = fine_cosine[tilt >> ANGLETOFINESHIFT],
                  st = fine_sine[tilt >> ANGLETOFINESHIFT];
    for (int i = 0; i < count; i++) {
        unsigned fa = (unsigned(i) * step) & FINEMASK;
        // A point of the flat circle, its y tilted about the x axis.
        fixed_t px = FixedProduct(r, fine_cosine[fa]);
        fixed_t py0 = FixedProduct(r, fine_sine[fa]);
        fixed_t py = FixedProduct(py0, ct);
        fixed_t pz = FixedProduct(py0, st);
        mobj_t *mo = P_NewObject(Clamp(int64_t(x) + px), Clamp(int64_t(y) + py),
                                 Clamp(int64_t(z) + pz - mobjtype_table[type].height / 2), type);
        mo->angle = R_AngleBetween(mo->x, mo->y, x, y);
        fixed_t dx = Clamp(int64_t(x) - mo->x), dy = Clamp(int64_t(y) - mo->y),
                dz = Clamp(int64_t(z) - mo->z);
        fixed_t d = P_RoughDistance(P_RoughDistance(dx, dy), dz);
        if (d < 1)
            d = 1;
        mo->momx = FixedProduct(P_SafeDiv(dx, d), 5 * FRACUNIT);
        mo->momy = FixedProduct(P_SafeDiv(dy, d), 5 * FRACUNIT);
        mo->momz = FixedProduct(P_SafeDiv(dz, d), 5 * FRACUNIT);
        // The fuse grows with the distance to cover: radius 100 gives r 80 and a fuse of 21 tics,
        // while the centre is about 16 tics away.
        mo->fuse = (r >> FRACBITS) / 4 + 1;
        if (mo->fuse < 2)
            mo->fuse = 2;
        mo->flags &= ~OF_TOUCHABLE;
        // Being marked as detonated already, these objects get no death sequence from
        // P_DetonateMissile.
        mo->flags |= OF_DETONATED;
        // Ends the first state 7 tics before the fuse, here after 14 of 21, but never sets less
        // than one tic.
        mo->tics = mo->fuse < 8 ? 1 : mo->fuse - 7;
    }
}
