/*
 * Runs the thinking of walkers, turrets, mines, fliers and bosses, a call at a time from state
 * actions and the object tic. A typical enemy finds a player through P_ScanForPlayers, enters its
 * see state and then chases: it steps along movedir, picks a new heading when blocked, and changes
 * to an attack state when range and sight allow. The plan is kept between calls in reactiontime,
 * threshold, movecount and movedir, whose meaning differs from kind to kind. Entering a state can
 * remove the object, which the bool results of the state helpers report. Sums run in 64 bits and
 * saturate in Clamp.
 */
#include "play/p_enemy.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "play/p_action.h"
#include "play/p_contact.h"
#include "play/p_finish.h"
#include "play/p_floor.h"
#include "play/p_fof.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_objplace.h"
#include "play/p_objtic.h"
#include "play/p_plane.h"
#include "play/p_setup.h"
#include "play/p_sight.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/hw3_sound.h"
#include "sound/s_sound.h"

#include <cstdint>
#include <cstdlib>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int TYPE_CHARGER = 3, TYPE_SPARK = 33, TYPE_SKIMMER = 66, TYPE_BOMBER = 89;
constexpr int TYPE_WATERBOSS = 148, TYPE_FLEEPOINT = 176, TYPE_BOSSPIECE_R = 187;
constexpr int TYPE_BOSSPIECE_L = 188, TYPE_BOSSPIECE_TOP = 189, TYPE_BOSSEXPLOSION = 179;
constexpr int TYPE_FUME = 169, TYPE_FUMEGLOW = 170, TYPE_DEBRIS = 432, TYPE_TURRETSHOT = 194;
constexpr int SOUND_BOMBBLAST = 106, SOUND_MINEBEEP = 137;
// flags2 bits: the bomb's shrapnel mark, and a boss's "dies quietly" and
// "its death ends the level" marks.
constexpr uint32_t OF2_SHRAPNEL = 0x40, OF2_BOSSNOTRAP = 0x2000, OF2_BOSSFINISH = 0x4000;
// The level time of a race before which no enemy notices anybody.
constexpr int32_t RACE_LOOK_DELAY = 140;

// Step factors of the eight directions, in 16.16 (47000 is cos 45 degrees).
constexpr fixed_t step_x[8] = {U, 47000, 0, -47000, -U, -47000, 0, 47000};
constexpr fixed_t step_y[8] = {0, 47000, U, 47000, 0, -47000, -U, -47000};
constexpr int diagonals[4] = {MD_NORTHWEST, MD_NORTHEAST, MD_SOUTHWEST, MD_SOUTHEAST};

// Saturates instead of wrapping, so a difference of 40000 units reads as just under 32768 and
// still means far away, not a negative distance.
fixed_t Clamp(int64_t v)
{
    return fixed_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

int64_t Top(const mobj_t *mo)
{
    return int64_t(mo->z) + mo->height;
}

fixed_t Horizontal(const mobj_t *a, const mobj_t *b)
{
    return P_RoughDistance(Clamp(int64_t(b->x) - a->x), Clamp(int64_t(b->y) - a->y));
}

// The horizontal distance is used as one leg and the height difference as the other. Heights are
// taken foot to foot, not centre to centre.
fixed_t Spatial(const mobj_t *a, const mobj_t *b)
{
    return P_RoughDistance(Horizontal(a, b), Clamp(int64_t(b->z) - a->z));
}

// Touching counts as overlap: a top at exactly the other's z passes.
bool Overlaps(const mobj_t *a, const mobj_t *b)
{
    return Top(a) >= b->z && Top(b) >= a->z;
}

// This says nothing about health, just as Lives says nothing about the damageable flag. A caller
// that needs both has to test both, as A_BUZZFLY does.
bool Damageable(const mobj_t *mo)
{
    return P_ObjectPresent(mo) && (mo->flags & OF_DAMAGEABLE);
}

bool Lives(const mobj_t *mo)
{
    return P_ObjectPresent(mo) && mo->health > 0;
}

bool TypeSound(int32_t sound)
{
    return sound > 0 && P_ValidSound(sound);
}

void SoundAtHead(mobj_t *mo, int32_t sound)
{
    if (TypeSound(sound))
        HW3S_PlaySfxAtHead(mo, sound);
}

void SoundAtFront(mobj_t *mo, int32_t sound)
{
    if (TypeSound(sound))
        HW3S_PlaySfxAtFront(mo, sound);
}

void Sound(mobj_t *mo, int32_t sound)
{
    if (TypeSound(sound))
        S_PlaySfx(mo, sound);
}

void Face(mobj_t *mo, const mobj_t *at)
{
    mo->angle = R_AngleBetween(mo->x, mo->y, at->x, at->y);
}

fixed_t Cos(angle_t a)
{
    return fine_cosine[a >> ANGLETOFINESHIFT];
}

fixed_t Sin(angle_t a)
{
    return fine_sine[a >> ANGLETOFINESHIFT];
}

void MomentumAlong(mobj_t *mo, angle_t a, fixed_t speed)
{
    mo->momx = FixedProduct(speed, Cos(a));
    mo->momy = FixedProduct(speed, Sin(a));
}

// A state number taken from the type table; one outside it is not entered.
bool EnterTypeState(mobj_t *mo, int32_t state)
{
    // True means the object is still there, so a type with no usable state simply carries on.
    if (!P_ValidState(state))
        return true;
    return P_EnterState(mo, state) != 0;
}

// Reaction time after an attack: shorter on the harder skills.
int32_t AttackPause(const mobj_t *mo)
{
    // A REACTIONTIME of 2 gives 70 tics above skill 2 and 140 at or below it.
    return mo->info->reactiontime * (game_skill > 2 ? 35 : 70);
}

// A whole-unit speed times a factor, in 64 bits so no product wraps.
fixed_t Units(int64_t units, int64_t factor = U)
{
    // The inner clamp keeps the first factor within 32 bits before the multiplication: 1024 gives
    // 1024 units, while 40000 ends at the largest fixed_t.
    return Clamp(int64_t(Clamp(units)) * factor);
}

// A type an action may spawn: in the table, and not the player's body (type
// 0, what an unset field holds).
bool SpawnableType(int32_t type)
{
    return type > 0 && P_ValidType(type);
}

// The floor a flier measures its height from: the water top when it flies
// over nearby water it is not under.
fixed_t FlierFloor(const mobj_t *mo)
{
    // With the water top at 100, a flier at 300 measures from 100, but one at 356 is 256 above it
    // and measures from the floor. One inside the water, at or above its bottom, also measures
    // from the surface and so gets a negative height.
    if (mo->z >= mo->waterbottom && mo->watertop > mo->floorz &&
        int64_t(mo->z) - mo->watertop < 256 * U)
        return mo->watertop;
    return mo->floorz;
}

bool RaceLookDelay()
{
    return current_gametype == GT_RACE && leveltime < RACE_LOOK_DELAY;
}

// Faces the direction of travel in 45-degree steps, one step a call.
void TurnTowardMoveDir(mobj_t *mo)
{
    if (mo->movedir < 0 || mo->movedir > 7)
        return;
    // Keeps the top three bits, which snaps the angle down to a multiple of 45 degrees so that the
    // steps below can land exactly on movedir.
    mo->angle &= 7u << 29;
    // Read as signed, the difference gives the shorter way round. Facing direction 7 with movedir
    // 0 it is negative, so 45 degrees are added and the angle wraps to 0.
    const int32_t delta = int32_t(mo->angle - (angle_t(mo->movedir) << 29));
    if (delta > 0)
        mo->angle -= ANG45;
    else if (delta < 0)
        mo->angle += ANG45;
}

// The mine being checked by the blockmap walk.
mobj_t *trip_mine;

// The blockmap callback receives just the thing, so the mine comes in through trip_mine, which
// must be set before the walk. 1 goes on with the walk and 0 ends it. The mine's own target, other
// types and things above or below it don't set it off.
int P_MineTripCheck(mobj_t *thing)
{
    mobj_t *mine = trip_mine;
    if (thing->type != MT_PLAYER || thing == mine->target || !Overlaps(thing, mine) ||
        !(thing->flags & OF_DAMAGEABLE))
        return 1;
    // PAINCHANCE is a 16.16 distance here and in P_BombBlastAction, but whole units in
    // A_SHOOTBULLET, A_JETGSHOOT and A_DETONCHASE, and an object type in DropGoop.
    if (Spatial(mine, thing) > mine->info->painchance)
        return 1;
    P_EnterState(mine, mine->info->deathstate);
    // Stops the walk, so a second player in range can't put the same mine into its death state
    // again.
    return 0;
}

// Visits the blockmap cells within range of the object until the callback stops.
void VisitAround(const mobj_t *mo, fixed_t range, blockthingfunc_t callback)
{
    if (bmapwidth <= 0 || bmapheight <= 0 || range < 0)
        return;
    const int64_t r = range;
    // The indices are cut to the map. A box wholly outside leaves the low index above the high
    // one, and the loops visit nothing. Whole cells are visited, so the callback also meets things
    // beyond range and has to measure the distance itself.
    int64_t xl = (int64_t(mo->x) - r - bmaporgx) >> MAPBLOCKSHIFT;
    int64_t xh = (int64_t(mo->x) + r - bmaporgx) >> MAPBLOCKSHIFT;
    int64_t yl = (int64_t(mo->y) - r - bmaporgy) >> MAPBLOCKSHIFT;
    int64_t yh = (int64_t(mo->y) + r - bmaporgy) >> MAPBLOCKSHIFT;
    xl = xl < 0 ? 0 : xl;
    yl = yl < 0 ? 0 : yl;
    xh = xh >= bmapwidth ? bmapwidth - 1 : xh;
    yh = yh >= bmapheight ? bmapheight - 1 : yh;
    for (int64_t bx = xl; bx <= xh; bx++)
        for (int64_t by = yl; by <= yh; by++)
            if (!P_VisitBlockThings(int(bx), int(by), callback))
                return;
}

// Spawns one goop of the second boss kind, turning the drop direction a step.
mobj_t *DropGoop(mobj_t *mo)
{
    const int32_t type = mo->info->painchance;
    if (!SpawnableType(type))
        return nullptr;
    mobj_t *goop = P_NewObject(mo->x, mo->y, Clamp(Top(mo) + 56 * U), type);
    // Eight goops in a row go once round the circle, which P_BossDropGoop uses to throw a full
    // ring. movedir is just a counter here, and it stays as it is when there is no type to spawn.
    mo->movedir = (mo->movedir + 1) & 7;
    const angle_t a = angle_t(mo->movedir) * ANG45;
    goop->momx = FixedProduct(3 * U, Sin(a));
    goop->momy = FixedProduct(3 * U, Cos(a));
    goop->momz = 4 * U;
    // 1050 tics are 30 seconds at 35 tics a second; the draw spreads the ends so that a ring
    // doesn't vanish at once.
    goop->fuse = 1050 + M_GameRandom();
    return goop;
}

// Replaces the target with the nearest flee point, or with null when the level has none.
// A_BOSSDEATH branches on that null. On equal distances the first one in the list wins.
void FindFleePoint(mobj_t *mo)
{
    mobj_t *best = nullptr;
    fixed_t bestd = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *o = reinterpret_cast<mobj_t *>(t);
        if (o->type != TYPE_FLEEPOINT)
            continue;
        fixed_t d = Spatial(mo, o);
        if (!best || d < bestd)
            best = o, bestd = d;
    }
    mo->target = best;
}

bool AnotherOfTypeLives(const mobj_t *mo)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *o = reinterpret_cast<const mobj_t *>(t);
        if (o != mo && o->type == mo->type && o->health > 0)
            return true;
    }
    return false;
}

bool SomePlayerLives()
{
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        const player_t &p = player_slots[i];
        if (p.mo && p.mo->health > 0)
            return true;
        // In a net or multiplayer game a dead player, or one without a body, still counts while
        // lives or continues are left.
        if ((netgame || multiplayer) && (p.lives > 0 || p.continues > 0))
            return true;
    }
    return false;
}

void StartTaggedLift(int16_t tag, int kind)
{
    // A zeroed line that carries just the tag takes the place of a map line; it exists only for
    // the length of this call.
    linedef_t line{};
    line.tag = tag;
    P_StartSectorLift(&line, kind, false);
}

mobj_t *SpawnPiece(mobj_t *mo, fixed_t x, fixed_t y, fixed_t z, int type)
{
    mobj_t *piece = P_NewObject(x, y, z, type);
    piece->angle = mo->angle;
    return piece;
}

} // namespace

// ---- Looking ----

bool P_ScanForPlayers(mobj_t *mo, bool all_around, bool as_tracer)
{
    // Nobody is looked for while objects are being placed.
    if (P_ObjectPlaceOn())
        return false;
    // An unset or invalid slot is replaced by a random one. This is the draw that A_LOOK keeps out
    // of the start of a race by testing the delay first.
    if (mo->lastlook < 0 || mo->lastlook >= MAXPLAYERS)
        mo->lastlook = M_GameRandom() & 31;
    // The slot just before the first one ends the loop, so one call goes round once at most: from
    // slot 0 the last is 31.
    const int stop = (mo->lastlook - 1) & 31;
    int seen = 0;
    for (;;) {
        const int slot = mo->lastlook;
        if (player_in_game[slot]) {
            // At most two players in the game are examined in a call. The third ends it with
            // lastlook left on that slot, so the next call takes up there and the sight checks are
            // spread over time.
            if (seen++ == 2)
                return false;
            player_t *p = &player_slots[slot];
            bool ok = p->mo && (p->mo->health > 0 || plorns_mode) && P_HasLineOfSight(mo, p->mo);
            if (ok && !all_around) {
                angle_t an = R_AngleBetween(mo->x, mo->y, p->mo->x, p->mo->y) - mo->angle;
                // A relative angle between 90 and 270 degrees lies behind the looker. Such a
                // player is noticed only within 64 units.
                ok = !(an > ANG90 && an < ANG270) || Horizontal(mo, p->mo) <= 64 * U;
            }
            if (ok) {
                (as_tracer ? mo->tracer : mo->target) = p->mo;
                return true;
            }
        }
        if (slot == stop)
            return false;
        mo->lastlook = (slot + 1) & 31;
    }
}

void A_LOOK(mobj_t *mo)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    // Checked before the scan, whose first call draws a random slot: in a race
    // the start stays free of enemy-driven draws.
    if (RaceLookDelay())
        return;
    if (!P_ScanForPlayers(mo, var1 != 0, false))
        return;
    // A var2 of 0 gives both the state and the sound, 1 only the state and 2 only the sound.
    if (var2 == 0 || var2 == 1)
        if (!EnterTypeState(mo, mo->info->seestate))
            return;
    if (var2 == 0 || var2 == 2)
        SoundAtHead(mo, mo->info->seesound);
}

// ---- Walking ----

bool P_StepInMoveDir(mobj_t *mo)
{
    if (mo->movedir < 0 || mo->movedir > 7)
        return false;
    // SPEED counts whole units; a value of a unit or more in 16.16 (as some
    // rows give their chasers) is taken as the speed itself, so no step
    // leaves the map.
    const int64_t speed = mo->info->speed;
    // A SPEED of 8 becomes 8 units, while 131072 is already 2 units in 16.16. On a diagonal a
    // speed of 8 moves about 5.7 units along each axis.
    const int64_t fixed_speed = std::llabs(speed) >= U ? speed : speed * U;
    const fixed_t x = Clamp(int64_t(mo->x) + fixed_speed * step_x[mo->movedir] / U);
    const fixed_t y = Clamp(int64_t(mo->y) + fixed_speed * step_y[mo->movedir] / U);
    // A skimmer may step only where an existing water layer has its top between the skimmer's
    // floor and its own z. Elsewhere the step fails and the chase looks for another heading.
    if (mo->type == TYPE_SKIMMER) {
        sector_t *s = R_LocateSubsector(x, y)->sector;
        bool water = false;
        for (fof_t *f = s->ffloors; f && !water; f = f->next)
            water = (f->flags & FOF_EXISTS) && (f->flags & FOF_WATER) &&
                    *f->top_height >= mo->floorz && *f->top_height <= mo->z;
        if (!water)
            return false;
    }
    if (P_AttemptMove(mo, x, y, 0)) {
        mo->flags2 &= ~OF2_HOVERSTEPPED;
        return true;
    }
    // The probe results belong to the move just tried and must be read before another one. When
    // the gap would do at another height, the hoverer shifts 4 units up or down and reports
    // success, so that the chase keeps this heading until it fits. The flag marks such a vertical
    // step.
    if ((mo->flags & OF_HOVERS) && probe_floatok) {
        mo->z = Clamp(int64_t(mo->z) + (mo->z < probe_floorz ? 4 * U : -4 * U));
        mo->flags2 |= OF2_HOVERSTEPPED;
        return true;
    }
    // Blocked where the probe met special lines, the object gives up its heading instead of
    // pressing on against them.
    if (probe_special_count > 0)
        mo->movedir = MD_NONE;
    return false;
}

bool P_AttemptWalk(mobj_t *mo)
{
    if (!P_StepInMoveDir(mo))
        return false;
    // The heading holds for 0 to 15 further steps before Chase picks another. Chase also lets a
    // missile go only when this count is 0.
    mo->movecount = M_GameRandom() & 15;
    return true;
}

static bool TryDir(mobj_t *mo, int dir)
{
    mo->movedir = dir;
    return P_AttemptWalk(mo);
}

// Goes through the headings from best to worst: the diagonal, the two straight ones, the old one,
// the rest, and turning round last. Trying a heading really moves the object, so each success must
// return at once or it would step twice in one call.
void P_ChooseChaseHeading(mobj_t *mo)
{
    if (!P_ObjectPresent(mo->target))
        return;
    const int old = mo->movedir >= 0 && mo->movedir <= 7 ? mo->movedir : MD_NONE;
    // The opposite direction is four steps on: 6 gives 10 & 7 = 2. It is left out until the end so
    // that a blocked walker doesn't swing back and forth on the spot.
    const int turnaround = old == MD_NONE ? MD_NONE : (old + 4) & 7;
    const int64_t dx = int64_t(mo->target->x) - mo->x, dy = int64_t(mo->target->y) - mo->y;
    // Within 10 units on an axis the target counts as level with the walker, and that axis gives
    // no direction.
    int d1 = dx > 10 * U ? MD_EAST : dx < -10 * U ? MD_WEST : MD_NONE;
    int d2 = dy < -10 * U ? MD_SOUTH : dy > 10 * U ? MD_NORTH : MD_NONE;
    if (d1 != MD_NONE && d2 != MD_NONE) {
        // A target to the south adds 2 and one to the east adds 1, so south-east is entry 3. The
        // order of the table depends on this.
        const int diag = diagonals[(dy < 0) * 2 + (dx > 0)];
        mo->movedir = diag;
        if (diag != turnaround && P_AttemptWalk(mo))
            return;
    }
    // The longer axis goes first, except that draws above 200 put d2 first whatever the distances
    // are, which varies the path.
    if (M_GameRandom() > 200 || std::llabs(dy) > std::llabs(dx)) {
        int t = d1;
        d1 = d2;
        d2 = t;
    }
    if (d1 == turnaround)
        d1 = MD_NONE;
    if (d2 == turnaround)
        d2 = MD_NONE;
    if (d1 != MD_NONE && TryDir(mo, d1))
        return;
    if (d2 != MD_NONE && TryDir(mo, d2))
        return;
    if (old != MD_NONE && TryDir(mo, old))
        return;
    // The sweep runs from either end at random, so that walkers stuck in the same place don't all
    // leave the same way.
    if (M_GameRandom() & 1) {
        for (int d = 0; d <= 7; d++)
            if (d != turnaround && TryDir(mo, d))
                return;
    } else {
        for (int d = 7; d >= 0; d--)
            if (d != turnaround && TryDir(mo, d))
                return;
    }
    if (turnaround != MD_NONE && TryDir(mo, turnaround))
        return;
    mo->movedir = MD_NONE;
}

bool P_MissileShotPossible(mobj_t *mo)
{
    if (!P_ObjectPresent(mo->target) || !P_HasLineOfSight(mo, mo->target))
        return false;
    if (mo->reactiontime)
        return false;
    // The chance falls with distance. A type without a melee state gets 192 units free instead of
    // 64: at 292 units the rest is 100, and a draw of 100 or more fires. Inside the free range any
    // draw fires, and the cap leaves some chance at any distance.
    int64_t dist = int64_t(Horizontal(mo, mo->target)) - (mo->info->meleestate ? 64 : 192) * U;
    dist >>= FRACBITS;
    if (mo->type == TYPE_CHARGER)
        dist /= 2;
    const int64_t cap = mo->type == TYPE_CHARGER ? 160 : 200;
    if (dist > cap)
        dist = cap;
    return M_GameRandom() >= dist;
}

bool P_TargetInMeleeReach(mobj_t *mo)
{
    mobj_t *t = mo->target;
    if (!P_ObjectPresent(t))
        return false;
    const int64_t dist = Horizontal(mo, t);
    // The bomber has to be overhead: within twice the summed radii and at least 40 units above the
    // target's top. It is handled before the 44-unit reach below, which is meant for contact
    // attacks, and needs no line of sight.
    if (mo->type == TYPE_BOMBER)
        return dist < 2 * (int64_t(mo->radius) + t->radius) && int64_t(mo->z) - 40 * U >= Top(t);
    if (dist >= int64_t(t->radius) + 44 * U)
        return false;
    if (mo->type == TYPE_SKIMMER)
        return int64_t(mo->z) - 24 * U >= Top(t);
    return Overlaps(mo, t) && P_HasLineOfSight(mo, t);
}

static void Chase(mobj_t *mo, bool back_to_spawn)
{
    if (mo->reactiontime)
        mo->reactiontime--;
    // While it is not 0, threshold ties the enemy to its target in multiplayer. It runs down a
    // step a call and drops to 0 at once when the target no longer lives.
    if (mo->threshold)
        mo->threshold = Lives(mo->target) ? mo->threshold - 1 : 0;
    TurnTowardMoveDir(mo);
    if (!Damageable(mo->target)) {
        if (!P_ScanForPlayers(mo, true, false) && back_to_spawn)
            P_EnterState(mo, mo->info->spawnstate);
        return;
    }
    // The call after a missile attack only picks a new heading, so that the enemy moves between
    // two shots.
    if (mo->flags2 & OF2_JUSTATTACKED) {
        mo->flags2 &= ~OF2_JUSTATTACKED;
        P_ChooseChaseHeading(mo);
        return;
    }
    if (mo->info->meleestate && P_TargetInMeleeReach(mo)) {
        SoundAtFront(mo, mo->info->attacksound);
        EnterTypeState(mo, mo->info->meleestate);
        return;
    }
    if (mo->info->missilestate && mo->movecount == 0 && P_MissileShotPossible(mo)) {
        // The mark is set only when the object outlived the state change.
        if (EnterTypeState(mo, mo->info->missilestate))
            mo->flags2 |= OF2_JUSTATTACKED;
        return;
    }
    // In multiplayer a target that is dead or out of sight is given up, but only if the scan finds
    // somebody. A failed scan leaves the old target, and the chase goes on.
    if (multiplayer && !mo->threshold &&
        (mo->target->health <= 0 || !P_HasLineOfSight(mo, mo->target)) &&
        P_ScanForPlayers(mo, true, false))
        return;
    // A count that has run out skips the step, because P_ChooseChaseHeading takes one itself. A
    // failed step ends up there too.
    if (--mo->movecount < 0 || !P_StepInMoveDir(mo))
        P_ChooseChaseHeading(mo);
}

void A_CHASE(mobj_t *mo)
{
    Chase(mo, true);
}

void A_SKIMCHASE(mobj_t *mo)
{
    Chase(mo, false);
}

// ---- Attacks ----

void A_SKULLATTACK(mobj_t *mo)
{
    const int32_t var1 = action_var1;
    mobj_t *t = mo->target;
    if (!P_ObjectPresent(t))
        return;
    mo->flags2 |= OF2_CHARGING;
    Sound(mo, mo->info->activesound);
    Face(mo, t);
    // 1 charges away from the target, with the vertical speed reversed below as well; 2 charges to
    // a random side; any other value goes straight at it.
    if (var1 == 1)
        mo->angle += ANG180;
    else if (var1 == 2)
        mo->angle += (M_GameRandom() & 1) ? ANG90 : -ANG90;
    MomentumAlong(mo, mo->angle, 20 * U);
    // The number of tics until arrival at 20 units per tic. 200 units away, with the target's
    // middle 50 units higher, that is 10 tics and a climb of 5 units per tic. The minimum of 1
    // keeps the division from meeting 0 at close range.
    int64_t steps = Horizontal(mo, t) / (20 * U);
    if (steps < 1)
        steps = 1;
    int64_t momz = (int64_t(t->z) + t->height / 2 - mo->z) / steps;
    mo->momz = Clamp(var1 == 1 ? -momz : momz);
}

// A missile of the type named by the RAISESTATE field, checked against the table.
static mobj_t *RaiseTypeMissile(mobj_t *mo)
{
    if (!SpawnableType(mo->info->raisestate))
        return nullptr;
    return P_SpawnMissile(mo, mo->target, mo->info->raisestate);
}

void A_SHOOTBULLET(mobj_t *mo)
{
    if (!P_ObjectPresent(mo->target))
        return;
    if (int64_t(Spatial(mo, mo->target)) > Units(mo->info->painchance))
        return;
    Face(mo, mo->target);
    RaiseTypeMissile(mo);
    SoundAtFront(mo, mo->info->attacksound);
}

void A_JETGSHOOT(mobj_t *mo)
{
    if (!P_ObjectPresent(mo->target) || mo->reactiontime)
        return;
    const int64_t dist = Horizontal(mo, mo->target);
    // A target within 64 units is too near for the gun. After a shot reactiontime holds the next
    // one back until the chase has counted it down.
    if (dist <= 64 * U || dist > Units(mo->info->painchance))
        return;
    Face(mo, mo->target);
    RaiseTypeMissile(mo);
    mo->reactiontime = AttackPause(mo);
    SoundAtFront(mo, mo->info->attacksound);
}

static void FireShot(mobj_t *mo, bool rapid)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (!P_ObjectPresent(mo->target))
        return;
    Face(mo, mo->target);
    // The shot leaves 43 units to one side, chosen afresh at each call. The draw comes before the
    // type check, so it is also used up when nothing can be fired.
    const angle_t side = (M_GameRandom() & 1) ? mo->angle - ANG90 : mo->angle + ANG90;
    if (SpawnableType(var1)) {
        const fixed_t x = Clamp(int64_t(mo->x) + FixedProduct(43 * U, Cos(side)));
        const fixed_t y = Clamp(int64_t(mo->y) + FixedProduct(43 * U, Sin(side)));
        const fixed_t z = Clamp(int64_t(mo->z) + int64_t(var2) * U + 48 * U);
        mobj_t *m = P_SpawnXYZMissile(mo, mo->target, var1, x, y, z);
        if (m && rapid)
            m->flags2 |= OF2_RAPIDFIRE;
    }
    // Bosses get no pause here; P_BossHoverChase sets its own when it starts their attack.
    if (!(mo->flags & OF_BOSSTYPE))
        mo->reactiontime = AttackPause(mo);
}

void A_CYBERATTACK(mobj_t *mo)
{
    FireShot(mo, false);
}

void A_SUPERFIRESHOT(mobj_t *mo)
{
    FireShot(mo, true);
}

static void TurretFire(mobj_t *mo, bool rapid)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    const int32_t type = var1 ? var1 : TYPE_TURRETSHOT;
    // The object tic fires the type kept here: one outside the table never starts.
    if (!SpawnableType(type) || type > 0xFFFF)
        return;
    const int64_t reach = int64_t(var2 ? var2 : 2048) * U;
    // Players are drawn at random until one is within reach, 32 times at most. When all of them
    // are too far away the turret doesn't start, but it keeps the last one drawn as its target.
    for (int tries = 0; tries < 32; tries++) {
        if (!P_TargetRandomPlayer(mo))
            return;
        if (Horizontal(mo, mo->target) <= reach) {
            // The lower half holds the status bits proper and is kept. Type 194 is stored as
            // 0x00C20000. The flag then keeps the turret firing until A_TURRETSTOP clears it.
            mo->statusflags = (mo->statusflags & 0xFFFFu) | (uint32_t(type) << 16);
            mo->flags2 |= OF2_FIRING;
            if (rapid)
                mo->flags2 |= OF2_RAPIDFIRE;
            return;
        }
    }
}

void A_TURRETFIRE(mobj_t *mo)
{
    TurretFire(mo, false);
}

void A_SUPERTURRETFIRE(mobj_t *mo)
{
    TurretFire(mo, true);
}

void A_TURRETSTOP(mobj_t *mo)
{
    const int32_t var1 = action_var1;
    mo->flags2 &= ~(OF2_FIRING | OF2_RAPIDFIRE);
    // A non-zero var1 stops the turret without the sound.
    if (P_ObjectPresent(mo->target) && var1 == 0)
        Sound(mo, mo->info->activesound);
}

void A_DROPMINE(mobj_t *mo)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    // The low half of var2 is the reach in whole units, and a non-zero upper half measures to the
    // tracer instead of the target. A reach of 0 drops the mine without looking at either.
    const int32_t reach = var2 & 0xFFFF;
    if (reach) {
        mobj_t *ref = (var2 >> 16) & 0xFFFF ? mo->tracer : mo->target;
        if (!P_ObjectPresent(ref) || (Horizontal(mo, ref) >> FRACBITS) > reach)
            return;
    }
    if (!SpawnableType(mo->info->raisestate))
        return;
    mobj_t *mine = P_NewObject(mo->x, mo->y, Clamp(int64_t(mo->z) + int64_t(var1) * U - 12 * U),
                               mo->info->raisestate);
    mine->momz = Clamp(int64_t(mo->momz) + mo->floorspeed);
}

void P_MineArmedAction(mobj_t *mo)
{
    if (leveltime % 105 == 0)
        Sound(mo, mo->info->activesound);
    if (leveltime % 5 == 0)
        P_NewObject(mo->x, mo->y, Clamp(int64_t(mo->z) + 20 * U), TYPE_SPARK);
    // The old mine is put back afterwards, so that a walk begun inside this one, should a death
    // state set one off, leaves the outer walk with its own mine.
    mobj_t *saved = trip_mine;
    trip_mine = mo;
    VisitAround(mo, mo->info->painchance, P_MineTripCheck);
    trip_mine = saved;
}

void P_BombBlastAction(mobj_t *mo)
{
    // Marked before the damage below, which hands the bomb on as the inflictor.
    mo->flags2 |= OF2_SHRAPNEL;
    for (int k = 0; k < 16; k++)
        P_SpawnRingOfObjects(mo->x, mo->y, Clamp(Top(mo)), 14 * U, 16, TYPE_DEBRIS,
                             angle_t(k) * (ANG45 / 2));
    S_PlaySfx(mo, SOUND_BOMBBLAST);
    const fixed_t reach = mo->info->painchance;
    // The next link is read before the damage, which may take o out of the list. Reach is measured
    // by distance alone, so walls give no cover.
    for (thinker_t *t = thinker_anchor.next, *next; t != &thinker_anchor; t = next) {
        next = t->next;
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *o = reinterpret_cast<mobj_t *>(t);
        if (o == mo || !(o->flags & OF_DAMAGEABLE) || o->health <= 0)
            continue;
        if (Spatial(mo, o) <= reach)
            P_InflictDamage(o, mo, P_ObjectPresent(mo->target) ? mo->target : nullptr, 1);
    }
}

void A_DETONCHASE(mobj_t *mo)
{
    // The mine hunts its tracer, not its target. A threshold of 1 stops the multiplayer scan below
    // from swapping a tracer that still lives.
    mo->threshold = Lives(mo->tracer) ? 1 : 0;
    if (!Damageable(mo->tracer)) {
        if (!P_ScanForPlayers(mo, true, true)) {
            mo->momx = mo->momy = mo->momz = 0;
            P_EnterState(mo, mo->info->spawnstate);
        }
        return;
    }
    if (multiplayer && !mo->threshold && P_ScanForPlayers(mo, true, true))
        return;
    mobj_t *tr = mo->tracer;
    const fixed_t flat = Horizontal(mo, tr);
    Face(mo, tr);
    // movedir holds the vertical angle to the tracer here, not one of the eight directions. It is
    // taken in a plane with the flat distance on one axis and the height on the other.
    mo->movedir = int32_t(R_AngleBetween(0, mo->z, flat, tr->z));
    if (flat < int64_t(mo->radius) + tr->radius && Overlaps(mo, tr)) {
        P_DetonateMissile(mo);
        P_AreaDamage(mo, mo, 96);
        return;
    }
    const fixed_t dist = Spatial(mo, tr);
    if (int64_t(dist) > Units(mo->info->painchance)) {
        mo->tracer = nullptr;
        return;
    }
    // reactiontime is the launch countdown. From 0 it is loaded from the type, falls to 1 over the
    // following calls, and then becomes -42, which means launched. The see sound plays at that
    // change and so is heard once for a launch.
    if (mo->reactiontime == 0) {
        mo->reactiontime = mo->info->reactiontime;
        return;
    }
    if (mo->reactiontime > 1) {
        mo->reactiontime--;
        return;
    }
    if (mo->reactiontime > 0) {
        mo->reactiontime = -42;
        Sound(mo, mo->info->seesound);
    }
    if (mo->reactiontime != -42)
        return;
    const int64_t top = tr->player ? tr->player->normalspeed : mo->info->speed;
    // Three quarters of the player's normal speed, or of the mine's own SPEED for other tracers:
    // 36 gives 27 units per tic, which a player at full speed can outrun.
    const fixed_t speed = Units(top, 3 * U / 4);
    const angle_t pitch = angle_t(mo->movedir);
    // The speed is split by the vertical angle, so climbing costs forward speed and the total
    // stays about the same.
    const fixed_t along = FixedProduct(speed, Cos(pitch));
    MomentumAlong(mo, mo->angle, along);
    mo->momz = FixedProduct(speed, Sin(pitch));
    // The beep quickens as the mine closes in: at 640 units it sounds on every tenth tic, under
    // 128 units on each one.
    int64_t every = dist / (64 * U);
    if (every < 1)
        every = 1;
    if (leveltime % every == 0)
        S_PlaySfx(mo, SOUND_MINEBEEP);
}

// ---- Fliers ----

// The counters every flier runs: reaction time, and a rare halving of its momentum.
static void FlierCounters(mobj_t *mo)
{
    if (mo->reactiontime)
        mo->reactiontime--;
    if ((M_GameRandom() & 31) == 1) {
        mo->momx /= 2;
        mo->momy /= 2;
        mo->momz /= 2;
    }
}

// True means a new target was found. Otherwise the flier stops and goes back to its spawn state,
// which may remove it, so callers must check before they use it again.
static bool ScanOrRest(mobj_t *mo)
{
    if (P_ScanForPlayers(mo, true, false))
        return true;
    mo->momx = mo->momy = mo->momz = 0;
    P_EnterState(mo, mo->info->spawnstate);
    return false;
}

// The chase of the fliers; false when the object is gone afterwards.
static bool JetChase(mobj_t *mo)
{
    if (mo->flags & OF_MAPOPTION)
        return true;
    FlierCounters(mo);
    const fixed_t floor = FlierFloor(mo);
    // A moving flier within 32 units of its floor, with as much room overhead, turns its vertical
    // speed round at half strength: falling at 4 becomes rising at 2.
    if ((mo->momx || mo->momy || mo->momz) && int64_t(mo->z) - floor <= 32 * U &&
        int64_t(mo->ceilingz) - Top(mo) >= 32 * U)
        mo->momz = -mo->momz / 2;
    if (!Damageable(mo->target)) {
        ScanOrRest(mo);
        return P_ObjectPresent(mo);
    }
    if (mo->threshold && Lives(mo->target))
        mo->threshold--;
    mobj_t *t = mo->target;
    Face(mo, t);
    if ((netgame || multiplayer) && !mo->threshold &&
        (t->health <= 0 || !P_HasLineOfSight(mo, t)) && P_ScanForPlayers(mo, true, false))
        return true;
    if (int64_t(Spatial(mo, t)) > 3072 * U && P_ScanForPlayers(mo, true, false))
        return true;
    t = mo->target;
    const int64_t speed = mo->info->speed;
    // The thrust is added to the momentum at each call, a sixth, a quarter or half of SPEED by
    // skill. The rare halving in FlierCounters is what takes speed off again here.
    const int64_t thrust = game_skill <= 1 ? speed / 6 : game_skill == 2 ? speed / 4 : speed / 2;
    mo->momx = Clamp(int64_t(mo->momx) + FixedProduct(Clamp(thrust), Cos(mo->angle)));
    mo->momy = Clamp(int64_t(mo->momy) + FixedProduct(Clamp(thrust), Sin(mo->angle)));
    // Aims to stay 32 units above the target's top, or 64 from skill 3 on, half a unit per tic of
    // speed at a time.
    const int64_t above = game_skill >= 3 ? 64 * U : 32 * U;
    if (int64_t(mo->z) < Top(t) + above)
        mo->momz = Clamp(int64_t(mo->momz) + U / 2);
    else
        mo->momz = Clamp(int64_t(mo->momz) - U / 2);
    return true;
}

void A_JETCHASE(mobj_t *mo)
{
    JetChase(mo);
}

// The height rule of the gunner and the bomber, read from the sector ahead.
static void FlierHeightRule(mobj_t *mo)
{
    // Looks at the place the momentum will reach next and climbs or sinks before getting there, so
    // that a step or a low ceiling doesn't stop the flier.
    const sector_t *ahead =
        R_LocateSubsector(Clamp(int64_t(mo->x) + mo->momx), Clamp(int64_t(mo->y) + mo->momy))
            ->sector;
    if (ahead->ceilingheight < Top(mo))
        mo->momz = Clamp(int64_t(mo->momz) - 5 * U);
    else if (mo->z < ahead->floorheight)
        mo->momz = Clamp(int64_t(mo->momz) + 5 * U);
}

static void LiftToCruise(mobj_t *mo)
{
    const int64_t goal = int64_t(FlierFloor(mo)) + 32 * U;
    // Raised only when the body fits under the ceiling at the new height; otherwise it stays where
    // it is.
    if (mo->z < goal && int64_t(mo->ceilingz) - mo->height >= goal)
        mo->z = Clamp(goal);
}

void A_JETGTHINK(mobj_t *mo)
{
    if (P_ObjectPresent(mo->target)) {
        bool stays;
        // The draw is made even while reactiontime runs. A draw of 32 or less with the pause over
        // goes to the missile state in place of the chase.
        if (M_GameRandom() > 32 || mo->reactiontime)
            stays = JetChase(mo);
        else
            stays = EnterTypeState(mo, mo->info->missilestate);
        if (!stays)
            return;
    } else {
        LiftToCruise(mo);
    }
    // Tested again because the chase may have changed the target or found none.
    if (Damageable(mo->target))
        FlierHeightRule(mo);
    else
        ScanOrRest(mo);
}

void A_JETBTHINK(mobj_t *mo)
{
    if (P_ObjectPresent(mo->target)) {
        if (!JetChase(mo))
            return;
        mobj_t *t = mo->target;
        // The bomb appears 32 units below the flier, so the flier must be more than that above the
        // floor. The new target is read after JetChase, which may have switched it.
        if (P_ObjectPresent(t) && int64_t(mo->z) - mo->floorz > 32 * U &&
            P_TargetInMeleeReach(mo) && !mo->reactiontime && t->z >= mo->floorz &&
            SpawnableType(mo->info->raisestate)) {
            SoundAtFront(mo, mo->info->attacksound);
            mobj_t *bomb =
                P_NewObject(mo->x, mo->y, Clamp(int64_t(mo->z) - 32 * U), mo->info->raisestate);
            bomb->target = mo;
            mo->reactiontime = 35;
        }
    } else {
        LiftToCruise(mo);
    }
    if (Damageable(mo->target))
        FlierHeightRule(mo);
    else
        ScanOrRest(mo);
}

void A_BUZZFLY(mobj_t *mo)
{
    if (mo->flags & OF_MAPOPTION)
        return;
    FlierCounters(mo);
    mobj_t *t = mo->target;
    // With threshold left, the flier keeps after a target it can't see, and each call uses up one
    // of them.
    if (Damageable(t) && t->health > 0 && (P_HasLineOfSight(mo, t) || mo->threshold)) {
        if (mo->threshold)
            mo->threshold--;
        const fixed_t dist = Spatial(mo, t);
        if (int64_t(dist) > 3072 * U) {
            if ((netgame || multiplayer) && P_ScanForPlayers(mo, true, false))
                return;
            if (int64_t(Spatial(mo, mo->target)) > 3072 * U)
                return;
        }
        t = mo->target;
        Face(mo, t);
        const int64_t speed = mo->info->speed;
        // SPEED / 1.25, SPEED or SPEED x 1.25, as a 16.16 speed.
        const int64_t fast = game_skill <= 1   ? speed * U * 4 / 5
                             : game_skill == 2 ? speed * U
                                               : speed * U * 5 / 4;
        // Each axis gets the share of the speed that its offset has in the distance, so the flier
        // heads straight for the target. At skill 3 a SPEED of 8 becomes 10 units, all of it along
        // x for a target due east. A distance of 0 is replaced by 1 for the division.
        const int64_t d = dist > 0 ? dist : 1;
        // 128-bit products: a speed of any size times a map distance.
        mo->momx = Clamp(int64_t(__int128(fast) * (int64_t(t->x) - mo->x) / d));
        mo->momy = Clamp(int64_t(__int128(fast) * (int64_t(t->y) - mo->y) / d));
        mo->momz = Clamp(int64_t(__int128(fast) * (int64_t(t->z) - mo->z) / d));
        const int64_t next = int64_t(mo->z) + mo->momz;
        // A flier coming down from above stops at the water top instead of passing through it.
        if (mo->watertop > mo->floorz && next < mo->watertop && mo->z >= mo->watertop) {
            mo->momz = 0;
            mo->z = mo->watertop;
        }
        return;
    }
    ScanOrRest(mo);
}

void A_CRAWLACOMMANDERTHINK(mobj_t *mo)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    // While the fuse counts down, its odd values hide the object and its even ones show it, which
    // makes it flicker. The block below ends the fuse at 1, and the next call shows the object
    // again.
    if (mo->fuse & 1)
        mo->flags2 |= OF2_HIDDEN;
    else
        mo->flags2 &= ~OF2_HIDDEN;
    if (mo->reactiontime > 0)
        mo->reactiontime--;
    if (mo->fuse <= 1) {
        mo->fuse = 0;
        mo->flags2 &= ~OF2_FLASHING;
    }
    const fixed_t floor = FlierFloor(mo);
    if (mo->health > 1 || mo->fuse) {
        const int64_t over = int64_t(mo->z) - floor;
        // The lift weakens with height: a whole unit below 16 units over the floor, half a unit
        // below 32, and next to nothing above that. On the last health point, once the fuse is
        // over, there is no lift and the object hops instead.
        mo->momz = Clamp(int64_t(mo->momz) + (over < 16 * U ? U : over < 32 * U ? U / 2 : 1));
    }
    if (!Damageable(mo->target)) {
        ScanOrRest(mo);
        return;
    }
    mobj_t *t = mo->target;
    const fixed_t dist = Horizontal(mo, t);
    const bool attacking = t->player && (t->player->jumped || t->player->spinning);
    // A player jumping or spinning within 128 units makes it dodge straight away at 20 units per
    // tic, and the rest of the thinking is skipped for that call.
    if (attacking && dist < 128 * U && mo->health > 1) {
        MomentumAlong(mo, R_AngleBetween(mo->x, mo->y, t->x, t->y) + ANG180, 20 * U);
        return;
    }
    if (var1 && mo->health == 1 && M_GameRandom() <= 1 && SpawnableType(var1))
        P_SpawnMissile(mo, t, var1);
    Face(mo, t);
    // threshold marks a dash in progress; the dash is broken off once the target is more than 256
    // units away.
    if (mo->threshold && dist > 256 * U) {
        mo->momx = mo->momy = 0;
        mo->threshold = 0;
    }
    if (mo->reactiontime == 0) {
        if (mo->health > 1 && dist <= 512 * U) {
            MomentumAlong(mo, mo->angle, 60 * U);
            mo->threshold = 1;
        }
        // The next dash comes 70 to 197 calls later. The last 70 of these are spent wandering
        // below.
        mo->reactiontime = M_GameRandom() / 2 + 70;
    }
    if (mo->reactiontime <= 70 && dist > int64_t(t->radius) - U) {
        // Two draws pull in opposite directions, so the heading wavers evenly to both sides.
        mo->angle += angle_t(M_GameRandom()) * 1024;
        mo->angle -= angle_t(M_GameRandom()) * 1024;
        if (mo->health > 1)
            MomentumAlong(mo, mo->angle, 10 * U);
    }
    if (mo->health == 1) {
        MomentumAlong(mo, mo->angle, 1);
        if (mo->z <= mo->floorz && !mo->fuse) {
            // var2 is the upward speed of the hop. Far from the target the hop covers two thirds
            // of that speed sideways; within 256 units it goes straight at the target with an
            // eighth. A var2 of 8 units gives about 5.3 or 1.
            if (dist > 256 * U) {
                const int r = M_GameRandom();
                const angle_t a =
                    (M_GameRandom() & 1) ? mo->angle + angle_t(r) : mo->angle - angle_t(r);
                MomentumAlong(mo, a, Clamp(int64_t(var2 / 3) * 2));
            } else {
                Face(mo, t);
                MomentumAlong(mo, mo->angle, var2 / 8);
            }
            mo->momz = var2;
        }
    }
    const sector_t *ahead =
        R_LocateSubsector(Clamp(int64_t(mo->x) + mo->momx), Clamp(int64_t(mo->y) + mo->momy))
            ->sector;
    // A quarter of the step ahead is added to the climb: 64 units add 16. Steps above 128 units
    // are treated as walls and get no help.
    const int64_t step = int64_t(ahead->floorheight) - mo->floorz;
    if (step > 0 && step <= 128 * U)
        mo->momz = Clamp(int64_t(mo->momz) + step / 4);
}

// ---- Bosses ----

void P_BossHoverChase(mobj_t *mo)
{
    if (mo->reactiontime)
        mo->reactiontime--;
    // Held at least 33 units above the floor at each call, whatever the momentum did.
    if (int64_t(mo->z) < int64_t(mo->floorz) + 33 * U)
        mo->z = Clamp(int64_t(mo->floorz) + 33 * U);
    TurnTowardMoveDir(mo);
    if (mo->flags2 & OF2_JUSTATTACKED) {
        mo->flags2 &= ~OF2_JUSTATTACKED;
        P_ChooseChaseHeading(mo);
        return;
    }
    if (mo->movecount == 0 && P_MissileShotPossible(mo) && !mo->reactiontime) {
        int32_t state;
        // At or below DAMAGE health the boss changes to its RAISESTATE attack. Above that a draw
        // picks the missile or the melee state, which serves here as a second attack without a
        // reach test.
        if (mo->health <= mo->info->damage)
            state = mo->info->raisestate;
        else
            state = (M_GameRandom() & 1) ? mo->info->missilestate : mo->info->meleestate;
        if (!EnterTypeState(mo, state))
            return;
        mo->reactiontime = 70;
        mo->flags2 |= OF2_JUSTATTACKED;
        return;
    }
    if (multiplayer && M_GameRandom() <= 1 && P_ScanForPlayers(mo, true, false))
        return;
    if (--mo->movecount < 0 || !P_StepInMoveDir(mo))
        P_ChooseChaseHeading(mo);
}

void P_BossDropGoop(mobj_t *mo)
{
    // Within 8 units of the floor and not rising counts as landed.
    if (int64_t(mo->z) <= int64_t(mo->floorz) + 8 * U && mo->momz <= 0) {
        EnterTypeState(mo, mo->info->raisestate);
        return;
    }
    // reactiontime is a one-shot trigger here: A_BOSS2POGOSFX sets it to 1 at the jump, and the
    // first falling call drops the ring and clears it. Without the clearing each falling tic would
    // drop eight more.
    if (mo->momz < 0 && mo->reactiontime) {
        for (int i = 0; i < 8; i++)
            if (!DropGoop(mo))
                break;
        SoundAtFront(mo, mo->info->attacksound);
        mo->reactiontime = 0;
        mo->flags2 |= OF2_JUSTATTACKED;
    }
}

void P_BossOrbitAxis(mobj_t *mo)
{
    if (mo->health <= 0)
        return;
    // The boss turns round after 70 to 325 calls. Only the sign of threshold matters, as the
    // direction of the orbit.
    if (--mo->reactiontime <= 0) {
        mo->reactiontime = M_GameRandom() + 70;
        mo->threshold = mo->threshold < 0 ? 1 : -1;
    }
    mobj_t *axis = P_NearestAxis(mo);
    mo->target = axis;
    if (!axis) {
        CON_Output("Error: Boss2 has no target!\n");
        A_BOSSDEATH(mo);
        return;
    }
    const int32_t spawnhealth = mo->info->spawnhealth;
    // Only with the map option does the boss speed up as it loses health. With a spawn health of 8
    // it circles at 0.75 degrees a tic, and at 2 health at 3 degrees. The same h shortens the time
    // between goops below, from 12 tics to 3.
    int64_t h = (mo->flags & OF_MAPOPTION) ? mo->health : spawnhealth;
    if (h < 1)
        h = 1;
    const int32_t dir = mo->threshold < 0 ? -1 : 1;
    // rate = SPAWNHEALTH x 0.75 / h degrees a tic, in 16.16 and 64 bits.
    const int64_t rate = int64_t(spawnhealth) * (3 * U / 4) / h;
    // The place on the orbit is kept in the angle of the axis object itself, which is turned here.
    axis->angle += M_DegreesToAngle(Clamp(dir * rate));
    const fixed_t x = Clamp(int64_t(axis->x) + FixedProduct(384 * U, Cos(axis->angle)));
    const fixed_t y = Clamp(int64_t(axis->y) + FixedProduct(384 * U, Sin(axis->angle)));
    P_DetachFromMap(mo);
    mo->x = x;
    mo->y = y;
    P_AttachToMap(mo);
    mo->angle = R_AngleBetween(mo->x, mo->y, axis->x, axis->y);
    const int64_t every = h * 15 / 10 > 0 ? h * 15 / 10 : 1;
    if (leveltime % every == 1) {
        if (mobj_t *goop = DropGoop(mo)) {
            // Half of the goops fly at double speed, and about half of the others at triple, so
            // they land at different distances from the boss.
            if (M_GameRandom() & 1) {
                goop->momx = Clamp(int64_t(goop->momx) * 2);
                goop->momy = Clamp(int64_t(goop->momy) * 2);
            } else if (M_GameRandom() > 128) {
                goop->momx = Clamp(int64_t(goop->momx) * 3);
                goop->momy = Clamp(int64_t(goop->momy) * 3);
            }
        }
        SoundAtFront(mo, mo->info->attacksound);
        mo->flags2 |= OF2_JUSTATTACKED;
    }
}

void A_BOSS2POGOSFX(mobj_t *mo)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (!Damageable(mo->target)) {
        P_ScanForPlayers(mo, true, false);
        return;
    }
    mobj_t *t = mo->target;
    const int64_t speed = mo->info->speed;
    // Beyond 256 units the hop is var2 times as fast and its heading wavers a little; nearer it
    // goes straight at the target at plain SPEED.
    if (Horizontal(mo, t) > 256 * U) {
        Face(mo, t);
        const angle_t wobble = angle_t(M_GameRandom());
        mo->angle += (M_GameRandom() & 1) ? wobble : -wobble;
        MomentumAlong(mo, mo->angle, Units(speed * var2));
    } else {
        Face(mo, t);
        MomentumAlong(mo, mo->angle, Units(speed));
    }
    Sound(mo, mo->info->activesound);
    // var1 is already in 16.16, unlike SPEED, which Units converts. The reactiontime set next arms
    // the goop ring for the fall.
    mo->momz = var1;
    mo->reactiontime = 1;
}

// Each call sets an explosion on the rim of the body and moves on around it, with movecount as the
// angle in degrees, kept within 0 to 359. A SPEED of 4 moves it 64 degrees a call. The height
// varies from 8 units below the feet to nearly 56 above.
void A_BOSSSCREAM(mobj_t *mo)
{
    const int32_t sound = mobjtype_table[TYPE_BOSSEXPLOSION].deathsound;
    if (!TypeSound(sound))
        return;
    // 64 bits and a non-negative remainder: a large SPEED never wraps the step.
    int64_t count = (int64_t(mo->movecount) + int64_t(mo->info->speed) * 16) % 360;
    if (count < 0)
        count += 360;
    mo->movecount = int32_t(count);
    const angle_t a = M_DegreesToAngle(Clamp(count * U));
    const fixed_t x = Clamp(int64_t(mo->x) + FixedProduct(mo->radius, Cos(a)));
    const fixed_t y = Clamp(int64_t(mo->y) + FixedProduct(mo->radius, Sin(a)));
    const fixed_t z = Clamp(int64_t(mo->z) - 8 * U + int64_t(M_GameRandom()) * (U / 4));
    mobj_t *boom = P_NewObject(x, y, z, TYPE_BOSSEXPLOSION);
    S_PlaySfx(boom, sound);
}

void A_BOSSDEATH(mobj_t *mo)
{
    // Bosses with this mark vanish without touching the level: no lifts, no ending, no flight.
    if ((mo->type == TYPE_CHARGER || mo->type == MT_BOSS) && (mo->flags2 & OF2_BOSSNOTRAP)) {
        mo->health = 0;
        P_EnterState(mo, S_VANISH);
        return;
    }
    mo->health = 0;
    // Nothing further happens while another boss of the type has health, so the last one to die
    // sets off the ending. Health is set to 0 before this, so the test of another boss already
    // sees this one as dead.
    if (!SomePlayerLives() || AnotherOfTypeLives(mo))
        return;
    if (kovar_mode) {
        if (mo->type == TYPE_WATERBOSS) {
            linedef_t line{};
            line.tag = 650;
            P_StartCeilingMove(&line, 0);
        }
        return;
    }
    if (mo->flags2 & OF2_BOSSFINISH) {
        for (int i = 0; i < MAXPLAYERS; i++)
            P_PlayerFinishLevel(&player_slots[i]);
    } else {
        // Without the finishing mark the way out is opened by the map: the sectors tagged 680 to
        // 682 start to move.
        StartTaggedLift(680, 5);
        StartTaggedLift(681, 0);
        StartTaggedLift(682, 5);
    }
    if (!EnterTypeState(mo, mo->info->xdeathstate))
        return;
    FindFleePoint(mo);
    // The boss leaves through whatever is in its way, so it must neither fall nor collide.
    mo->flags |= OF_WEIGHTLESS | OF_PASSTHROUGH;
    if (mobj_t *flee = mo->target) {
        Face(mo, flee);
        mo->flags2 |= OF2_CRUISE;
        const int64_t dist = Horizontal(mo, flee);
        const int64_t rise = int64_t(flee->z) - mo->z;
        int64_t slope;
        // From a slope of 16384 on, the doubled value would reach the limit of fixed_t anyway, and
        // a distance of 0 can't be divided by. Otherwise 100 units up over 400 units along give
        // 0.25, and a climb of half a unit per tic.
        if (dist == 0 || std::llabs(rise) >= dist * 16384)
            slope = rise < 0 ? INT32_MIN : INT32_MAX;
        else
            slope = rise * U / dist;
        mo->momz = Clamp(2 * slope);
    } else {
        mo->momz = 2 * U;
    }
    if (mo->type != MT_BOSS)
        return;
    const angle_t right = mo->angle - ANG90, left = mo->angle + ANG90;
    const fixed_t z = Clamp(int64_t(mo->z) + mo->height / 2 - 8 * U);
    struct {
        int type;
        angle_t side;
    } pieces[] = {{TYPE_BOSSPIECE_R, right}, {TYPE_BOSSPIECE_L, left}};
    for (auto &p : pieces) {
        const fixed_t x = Clamp(int64_t(mo->x) + FixedProduct(32 * U, Cos(p.side)));
        const fixed_t y = Clamp(int64_t(mo->y) + FixedProduct(24 * U, Sin(p.side)));
        mobj_t *piece = SpawnPiece(mo, x, y, z, p.type);
        MomentumAlong(piece, p.side, 4 * U);
        piece->momz = 4 * U;
    }
    mobj_t *top = SpawnPiece(mo, mo->x, mo->y, Clamp(Top(mo) + 32 * U), TYPE_BOSSPIECE_TOP);
    top->momz = 4 * U;
}

void A_BOSSJETFUME(mobj_t *mo)
{
    const int32_t var1 = action_var1;
    // 0 makes three fumes 56 units behind the boss, one low in the middle and two 24 units to the
    // sides and 24 higher. 1 makes a single glow below it, and other values do nothing. Each has
    // the boss as its target, and the boss keeps the one made last as its tracer.
    if (var1 == 0) {
        const angle_t back = mo->angle + ANG180;
        const fixed_t bx = Clamp(int64_t(mo->x) + FixedProduct(56 * U, Cos(back)));
        const fixed_t by = Clamp(int64_t(mo->y) + FixedProduct(56 * U, Sin(back)));
        mobj_t *f = P_NewObject(bx, by, Clamp(int64_t(mo->z) + 8 * U), TYPE_FUME);
        f->target = mo;
        f->fuse = 56;
        const angle_t right = mo->angle - ANG90, left = mo->angle + ANG90;
        const fixed_t z = Clamp(int64_t(mo->z) + 32 * U);
        f = P_NewObject(Clamp(int64_t(bx) + FixedProduct(24 * U, Cos(right))),
                        Clamp(int64_t(by) + FixedProduct(24 * U, Sin(right))), z, TYPE_FUME);
        f->target = mo;
        f->fuse = 57;
        f = P_NewObject(Clamp(int64_t(bx) + FixedProduct(24 * U, Cos(left))),
                        Clamp(int64_t(by) + FixedProduct(24 * U, Sin(left))), z, TYPE_FUME);
        f->target = mo;
        f->fuse = 58;
        mo->tracer = f;
    } else if (var1 == 1) {
        mobj_t *f = P_NewObject(mo->x, mo->y, Clamp(int64_t(mo->z) - 15 * U), TYPE_FUMEGLOW);
        f->target = mo;
        mo->tracer = f;
    }
}

// Returns false when the boss died or is gone, after which the caller must leave the object alone.
bool P_WaterBossPace(mobj_t *mo)
{
    // Sinking until its top is more than 128 units under the surface kills the boss. The death
    // action runs first, so that the level reacts before the object vanishes.
    if (Top(mo) < int64_t(mo->watertop) - 128 * U && mo->health > 0) {
        A_BOSSDEATH(mo);
        if (P_ObjectPresent(mo))
            P_EnterState(mo, S_VANISH);
        mo->health = 0;
        return false;
    }
    // threshold is a timer whose sign gives the direction: 70 calls speed the boss up along x, the
    // next 70 slow it down again, and so on. A value of 0 just starts the cycle.
    if (mo->threshold > 0) {
        mo->momx = Clamp(int64_t(mo->momx) + U);
        if (--mo->threshold == 0)
            mo->threshold = -70;
    } else if (mo->threshold < 0) {
        mo->momx = Clamp(int64_t(mo->momx) - U);
        if (++mo->threshold == 0)
            mo->threshold = 70;
    } else {
        mo->threshold = 70;
    }
    // The move can remove the object, so it is checked before anything else is read.
    P_MoveObjectXY(mo);
    if (!P_ObjectPresent(mo))
        return false;
    // On the floor, 8 draws in 256 start a hop at 5 units per tic. Off it, a quarter of a unit per
    // tic is added to momz, which counters the fall.
    if (mo->z <= mo->floorz) {
        if (M_GameRandom() < 8)
            mo->momz = 5 * U;
    } else {
        mo->momz = Clamp(int64_t(mo->momz) + 0x4000);
    }
    // The shot starts near the side of the boss toward smaller x, at a random height up to nearly
    // 64 units, and flies that way. The other drop is drawn for only when this one fails, and
    // needs skill 3 or more.
    if (M_GameRandom() < 4) {
        const fixed_t z = Clamp(int64_t(mo->z) + int64_t(M_GameRandom()) * 0x4000);
        mobj_t *shot = P_NewObject(Clamp(int64_t(mo->x) + 5 * U - mo->radius), mo->y, z, 151);
        shot->momx = -shot->info->speed;
        S_PlaySfx(mo, 129);
    } else if (M_GameRandom() > 250 && game_skill >= 3) {
        mobj_t *drop = P_NewObject(Clamp(int64_t(mo->x) - mo->radius), mo->y, Clamp(Top(mo)), 147);
        drop->momz = 7 * U;
        drop->momx = -5 * U;
    }
    return true;
}
