/*
 * Applies the race modes' rules to one player at a time: the board ride on its gauge, the camera
 * sweep at the start, kart items and their music, and the racing level earned by rings. The
 * routines meet in the player's own fields: score is the gauge, lives the racing level, and the
 * powers array holds timers and held items. P_PlornsRingLevel turns rings into a level and caps
 * the gauge, and P_PlornsRide reads both to find how fast the board may go. Ground tests read a
 * global that belongs to the player being thought about, so the ride, the kart items and the fire
 * trail must run inside that player's think.
 */
#include "play/p_race.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "play/p_finish.h"
#include "play/p_fof.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/p_waypoint.h"
#include "render/r_main.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <string_view>

namespace
{

// The gauge is kept in the player's score. This is the cap at level 3; in a race P_PlornsRingLevel
// holds levels 1 and 2 to 23 and 46.
constexpr int GAUGE_MAX = 71;
constexpr int RACE_START_TICS = 140;

// Player states the rules test.
constexpr int PS_STAND = 2120;
constexpr int PS_WALK = 2121, PS_WALK_LAST = 2128;
constexpr int PS_RIDE = 2129, PS_RIDE_LAST = 2132;
constexpr int PS_SPIN = 2133, PS_SPIN_END = 2136;
constexpr int PS_RAMP = 2138, PS_TRICK = 2139, PS_RAMP2 = 2155;
constexpr int PS_SKID = 2184, PS_SKID2 = 2189;
constexpr int STATE_VANISH = 314;

// The waypoint objects a finished racer rides along.
constexpr int MT_WAYPOINTFOLLOW = 430;

constexpr int SFX_SPINBOARD = 6;
constexpr int SFX_RACESTART = 88;
constexpr int SFX_BOOST = 1742;
constexpr int SFX_RINGLEVEL = 1743;
constexpr int SFX_BOARD = 1744, SFX_BOARD_FLOAT = 1745;
constexpr int SFX_KART_IDLE = 1746, SFX_KART_SLOW = 1747, SFX_KART_FAST = 1748;
constexpr int SFX_SKID = 1750;
constexpr int MUS_KART_STAR = 1041;

// The timer loses one a tic while riding. From 175 down to 71 it gives 105 tics of full drive on
// the ground; the last 70 are a wait, as a new boost needs the timer at 0.
constexpr int BOOST_TICS = 175;
constexpr int BOOST_COST = 10;
constexpr int BOOST_RIDE = 70; // a boost timer above this drives the board at full speed
// An unused mushroom is put back to 700 whenever it stands above 650, so a countdown cannot wear
// it out. Use drops it to 100, below that range, and the boost then runs out.
constexpr int MUSHROOM_HELD = 700, MUSHROOM_BOOST = 100;
// The two values differ by two so that a held star can lose one to a countdown and still be above
// 698, where it is reset to 700. Use sets 698 itself, which is no longer reset.
constexpr int STAR_HELD = 700, STAR_USED = 698;
constexpr fixed_t MUSHROOM_SPEED = 55 * FRACUNIT;

// Camera sweep of the race start: the tics it starts, turns until, and ends.
constexpr int SWEEP_START = 35, SWEEP_TURN_LAST = 105, SWEEP_END = 140;
constexpr int32_t SWEEP_ANGLE = 140; // degrees the camera starts from

// The route following of computer racers and finished players. Past the last
// waypoint of its route a computer racer heads for the first again: the finish
// line sets the number back only when a lap counts, and one that does not
// count must not leave the racer running straight into a wall.
void FollowRoute(player_t *p)
{
    P_FollowWaypointObjects(p);
    // No target after the call means no waypoint was found. A number of 0 or less is already the
    // start of the route, so a second try would gain nothing.
    if (!p->botrow || p->mo->target || p->powers[PW_NEXTWAYPOINT] <= 0)
        return;
    const int32_t next = p->powers[PW_NEXTWAYPOINT];
    p->powers[PW_NEXTWAYPOINT] = 0;
    P_FollowWaypointObjects(p);
    if (!p->mo->target)
        p->powers[PW_NEXTWAYPOINT] = next; // no route to start again
}

bool InStates(const mobj_t *mo, int first, int last)
{
    // Both ends are included; a single state is tested by passing it twice.
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

// Set by the player think for the player being thought about.
bool OnGround()
{
    return player_onground != 0;
}

bool Fire(const player_t *p)
{
    return (p->cmd.buttons & BT_FIRE) != 0;
}

// The racing level of a Plorns race, from the player's lives field.
int32_t RacingLevel(const player_t *p)
{
    return p->lives;
}

void SetGauge(player_t *p, int32_t cap)
{
    if (p->score > cap)
        p->score = cap;
}

// A camera variable takes the text only when it does not hold it already, so
// the change routine and the change marks run once per real change.
void SetCameraVar(const char *name, int32_t value)
{
    cvar_t *var = CVAR_Lookup(name);
    if (var && var->value != value)
        CVAR_SetInt(var, value);
}

void DefaultCameraVar(const char *name)
{
    cvar_t *var = CVAR_Lookup(name);
    if (var && var->defaultvalue &&
        (!var->text || std::string_view(var->text) != var->defaultvalue))
        CVAR_Set(var, var->defaultvalue);
}

int32_t CameraVarValue(const char *name)
{
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : 0;
}

// The rotation variable of the local view the player is shown in, or null.
const char *RotateVarOf(const player_t *p)
{
    // The console player is tested first because he may be a local player too; any other local
    // player gets the second view's variable.
    if (p == &player_slots[consoleplayer])
        return "cam_rotate";
    if (P_IsLocalPlayer(p))
        return "cam2_rotate";
    return nullptr;
}

void Throw(player_t *p, int slot, int as_missile, int type, int direction)
{
    // A slot holds an item ready to throw only at exactly 1; other values are left alone.
    if (p->powers[slot] != 1)
        return;
    mobj_t *made = P_ReleaseHeldItem(p, as_missile, type, direction);
    if (slot == PW_REDSHELL && made)
        made->flags2 |= OF2_SEEKER;
    P_PlayTauntVoice(p->mo);
    p->powers[slot] = 0;
}

} // namespace

int P_IsRaceGame()
{
    return current_gametype == GT_RACE || time_attack_mode;
}

int32_t P_PlornsCeiling(int32_t level)
{
    // Levels outside 1 to 3 give 0, which the ride takes as no ceiling: no build-up and no spin
    // thrust.
    return level >= 1 && level <= 3 ? PLORNS_CEILING[level - 1] : 0;
}

mobj_t *P_ReleaseHeldItem(player_t *player, int as_missile, int type, int default_direction)
{
    if (!player || !player->mo || type < 0 || type >= NUMMOBJTYPES)
        return nullptr;
    mobj_t *mo = player->mo;
    // A direction chosen by the player wins over the item's default; 0 means none was chosen. 1 is
    // ahead and -1 behind.
    int direction = player->itemdirection ? player->itemdirection : default_direction;
    if (as_missile)
        return P_LaunchPlayerShot(mo, type, direction == -1 ? mo->angle + ANG180 : mo->angle);
    mobj_t *item = P_NewObject(mo->x, mo->y, fixed_t(int64_t(mo->z) + 80 * FRACUNIT), type);
    // Only direction 1 tosses the item ahead; otherwise it gets no momentum here and is simply
    // left where it was made, 80 units above his z.
    if (item && direction == 1) {
        P_SetMomentumToAngle(item, mo->angle, 60 * FRACUNIT);
        item->momz = 8 * FRACUNIT;
    }
    return item;
}

void P_PlornsRide(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    int32_t *pw = p->powers;
    if (plorns_mode) {
        // Held still through the start freeze, the racers get on their boards as it ends.
        if (P_IsRaceGame() && leveltime == RACE_START_TICS)
            pw[PW_RIDING] = 1;
        const bool ground = OnGround();
        // Board start.
        if (pw[PW_RIDING] == 1 && (p->walking || (InStates(mo, PS_STAND, PS_STAND) && ground))) {
            // The riding flag alone does not start the ride, which runs on `running`. A flag
            // raised while he is neither walking nor standing on the ground waits here until he
            // is.
            p->running = 1;
            p->runspeed = 0;
            P_EnterPlayerState(mo, PS_RIDE);
        }
        if (pw[PW_RIDING] == 0) {
            // The copy is taken before the reset, so it holds the run speed of the tic before.
            // Mounting then starts from his running pace and not from zero.
            pw[PW_RIDESPEED] = p->runspeed;
            p->runspeed = p->normalspeed - 6;
        } else if (!ground && !InStates(mo, PS_RIDE, PS_RIDE_LAST)) {
            pw[PW_RIDESPEED] = p->speed;
        }
        if (!ground && p->speed == 0)
            pw[PW_RIDESPEED] = 0;
        // Leaving the ground ends the full drive at once but keeps the wait before the next boost.
        if (!ground && pw[PW_BOOST] > BOOST_RIDE)
            pw[PW_BOOST] = BOOST_RIDE;

        // The ride: the board carries him at its speed while the gauge lasts.
        if (p->running) {
            const fixed_t board = pw[PW_RIDESPEED] * FRACUNIT;
            p->runspeed = 0;
            pw[PW_RIDING] = 1;
            const int type = current_gametype;
            // The drain stops at 1, which counts as empty below. A race gauge of 46 with nothing
            // else changing it lasts 45 drains, or 1575 tics of movement.
            if (type == GT_RACE && leveltime % 35 == 0 && p->score > 1 && p->speed > 10)
                p->score--;
            if ((type == GT_MATCH || type == GT_TAG || type == GT_CTF) && leveltime % 55 == 0 &&
                p->score > 1)
                p->score--;
            if (pw[PW_BOOST] < BOOST_RIDE && p->score > 1)
                P_SetPlanarMomentumToAngle(mo, mo->angle, board);
            if (pw[PW_BOOST] > BOOST_RIDE && ground) {
                P_SetPlanarMomentumToAngle(mo, mo->angle, board);
                // The thrust above used the speed read at the start of the ride, so this 120 takes
                // effect from the next tic.
                pw[PW_RIDESPEED] = 120;
            }
            if (pw[PW_BOOST])
                pw[PW_BOOST]--;
            // Without gauge the board stops: he walks again.
            if (p->score < 2) {
                // Both flags must fall together: with the riding flag still at 1, walking would
                // put him straight back on the board.
                pw[PW_RIDING] = 0;
                p->running = 0;
                P_EnterPlayerState(mo, PS_WALK);
            }
        }

        // Build-up toward the racing level's ceiling.
        if (pw[PW_RIDING] && !pw[PW_BRAKE] && pw[PW_RIDESPEED] >= 0) {
            const int32_t ceiling = P_PlornsCeiling(RacingLevel(p));
            if (ceiling) {
                // Gaining 30 speed takes class 0 about 90 tics, class 1 30 and class 2 60. Other
                // classes do not build up at all.
                const int every = p->boardclass == 0 ? 3 : p->boardclass == 1 ? 1 : 2;
                if (p->boardclass >= 0 && p->boardclass <= 2 && leveltime % every == 0 &&
                    pw[PW_RIDESPEED] < ceiling)
                    pw[PW_RIDESPEED]++;
                if (pw[PW_RIDESPEED] < 10)
                    p->cmd.forwardmove = 50;
                // Speed above the ceiling, as after a boost or a drop in level, is worked off by
                // one a tic instead of being cut.
                if (pw[PW_RIDESPEED] > ceiling)
                    pw[PW_RIDESPEED]--;
            }
        }
        if (pw[PW_RIDING] && pw[PW_RIDESPEED] < 0)
            pw[PW_RIDESPEED]++;
        if (pw[PW_RIDING] && pw[PW_BRAKE] && pw[PW_RIDESPEED] > 0)
            pw[PW_RIDESPEED]--;
        // Read last, so braking acts from the next tic. Where the forced 50 above was applied it
        // has replaced the player's input, so a brake cannot begin then, though one already held
        // goes on.
        pw[PW_BRAKE] = p->cmd.forwardmove == -50;

        // Boost.
        if ((p->cmd.buttons & BT_USE) && !p->usedown && p->running && p->score > 14 &&
            !pw[PW_BOOST] && !kart_mode && ground) {
            // A boost needs at least 15 in the gauge, so paying 10 leaves 5 or more and the cost
            // itself never ends the ride.
            pw[PW_BOOST] = BOOST_TICS;
            p->score -= BOOST_COST;
            S_PlaySfx(mo, SFX_BOOST);
        }

        // Tricks after a ramp.
        if (p->trick && leveltime % 3 == 0 && p->score < GAUGE_MAX)
            p->score++;
        // Negative momz means he is past the top of the jump. Entering the trick state leaves the
        // ramp states, so this does not repeat while he falls.
        if ((InStates(mo, PS_RAMP, PS_RAMP) || InStates(mo, PS_RAMP2, PS_RAMP2)) && mo->momz < 0 &&
            !kart_mode) {
            P_EnterPlayerState(mo, PS_TRICK);
            p->trick = 1;
            P_PlayTauntVoice(mo);
        }
        if (InStates(mo, PS_RAMP, PS_RAMP) && pw[PW_BOOST] > BOOST_RIDE)
            pw[PW_BOOST] = BOOST_RIDE;

        // A finished racer leaves the board, unless a waypoint track carries him.
        if (p->exitcountdown && !(mo->tracer && mo->tracer->type == MT_WAYPOINTFOLLOW)) {
            pw[PW_SUPER] = 0;
            p->runspeed = p->normalspeed - 6;
            p->running = 0;
            pw[PW_RIDING] = 0;
            pw[PW_BOOST] = 0;
            // The state test keeps the walk from being restarted on every tic of the exit
            // countdown.
            if (ground && (mo->momx || mo->momy) && !InStates(mo, PS_WALK, PS_WALK_LAST))
                P_EnterPlayerState(mo, PS_WALK);
        }

        if (!kart_mode && p->running && leveltime % 10 == 0)
            S_PlaySfx(mo, p->ability == 6 ? SFX_BOARD_FLOAT : SFX_BOARD);

        if (p->botrow || p->exitcountdown)
            FollowRoute(p);

        // The spin of the third board class keeps the level's full speed.
        if (p->boardclass == 2 && InStates(mo, PS_SPIN, PS_SPIN_END)) {
            const int32_t ceiling = P_PlornsCeiling(RacingLevel(p));
            if (ceiling)
                P_SetPlanarMomentumToAngle(mo, mo->angle, ceiling * FRACUNIT);
            if (InStates(mo, PS_SPIN_END, PS_SPIN_END))
                P_EnterPlayerState(mo, PS_RIDE);
        }
    }
    // This and the spin sound below stand outside the mode test, so they follow the player's state
    // in any mode.
    if ((InStates(mo, PS_SKID, PS_SKID) || InStates(mo, PS_SKID2, PS_SKID2)) && !(leveltime & 1))
        S_PlaySfx(mo, SFX_SKID);
    if (InStates(mo, PS_SPIN, PS_SPIN_END) && p->boardclass == 1 && leveltime % 10 == 0)
        S_PlaySfx(mo, SFX_SPINBOARD);
}

void P_RaceStartTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (current_gametype == GT_RACE && leveltime < RACE_START_TICS)
        p->powers[PW_UNDERWATER] = 0;
    // The sweep's power is game state and follows the rule for every racer;
    // only the local views' rotation variables turn with it.
    const char *rotate = RotateVarOf(p);
    int32_t &sweep = p->powers[PW_CAMERASWEEP];
    if (current_gametype == GT_RACE && level_has_finish_line) {
        // The sweep begins on this exact tic, and turning requires the power to be 1, so a player
        // not handled on tic 35 gets no turning later.
        if (leveltime == SWEEP_START) {
            sweep = 1;
            if (rotate) {
                SetCameraVar(rotate, SWEEP_ANGLE);
                if (mo)
                    S_PlaySfx(mo, SFX_RACESTART);
            }
        } else if (leveltime > SWEEP_START && leveltime <= SWEEP_TURN_LAST && sweep == 1) {
            // One degree a tic from tic 36 to 105 makes 70 steps, taking the view from 140 to 210
            // before the default returns.
            if (rotate)
                SetCameraVar(rotate, CameraVarValue(rotate) + 1);
        } else if (leveltime > SWEEP_TURN_LAST && leveltime <= SWEEP_END) {
            sweep = 0;
            if (rotate)
                DefaultCameraVar(rotate);
        }
    } else if (leveltime <= SWEEP_START) {
        // Outside a race with a finish line, the first tics clear a sweep or rotation still set
        // from before.
        sweep = 0;
        if (rotate)
            DefaultCameraVar(rotate);
    }
}

void P_KartItems(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    int32_t *pw = p->powers;
    const bool fire = Fire(p);
    const bool ground = OnGround();
    if (kart_mode) {
        int32_t &mushroom = pw[PW_MUSHROOM];
        if (fire && mushroom > 690 && ground) {
            mushroom = MUSHROOM_BOOST;
            P_PlayTauntVoice(mo);
        }
        if (mushroom > 650)
            mushroom = MUSHROOM_HELD;
        // 100 is left out, so the tic of use only starts the timer and the push follows once it
        // has dropped. In the air the push pauses.
        if (mushroom >= 2 && mushroom <= 99 && ground) {
            p->cmd.forwardmove = 1;
            P_SetPlanarMomentumToAngle(mo, mo->angle, MUSHROOM_SPEED);
        }

        int32_t &star = pw[PW_KARTSTAR];
        if (fire && star > STAR_USED) {
            star = STAR_USED;
            P_PlayTauntVoice(mo);
        }
        if (star > STAR_USED)
            star = STAR_HELD;

        // Each held slot is tried in turn, so one press throws all of them.
        if (fire) {
            Throw(p, PW_SHELL, 1, MT_THROWNSHELL, 1);
            // The timer must be set before the throw, because Throw empties the slot this test
            // reads.
            if (pw[PW_REDSHELL] == 1)
                pw[PW_REDSHELLTIMER] = 17;
            Throw(p, PW_REDSHELL, 1, MT_REDSHELL, 1);
            Throw(p, PW_BANANA, 0, MT_BANANA, -1);
            Throw(p, PW_FAKEBOX, 0, MT_FAKEBOX, -1);
            Throw(p, PW_BOMB, 0, MT_BOMB, -1);
        }
        // The throws run other object code, so his object is checked again before anything below
        // touches it.
        if (p->mo != mo || P_IsRetired(&mo->thinker))
            return;
        p->runspeed = p->normalspeed - 6;

        if (ground && p->speed == 0) {
            if (leveltime % 6 == 0)
                S_PlaySfx(mo, SFX_KART_IDLE);
        } else if (leveltime % 8 == 0) {
            S_PlaySfx(mo, p->speed < p->runspeed ? SFX_KART_SLOW : SFX_KART_FAST);
        }
    }
    // A held star stays above 698 and so does not count as running.
    const bool star_on = pw[PW_KARTSTAR] >= 2 && pw[PW_KARTSTAR] <= STAR_USED;
    if (star_on && !pw[PW_SUPER] && (kart_mode || kovar_mode)) {
        // The old colour bits are cleared first, then the low four bits of the level time step
        // through 16 colours, one a tic.
        mo->flags =
            (mo->flags & ~uint32_t(OF_COLORMASK)) | (uint32_t(leveltime & 15) << OF_COLORSHIFT);
        // The star song waits while the lap count is 1 to 117, so it does not cut off the lap
        // music.
        if (P_IsLocalPlayer(p) && !p->exitcountdown &&
            (pw[PW_LAPMUSIC] == 0 || pw[PW_LAPMUSIC] > 117))
            S_SwitchMusic(MUS_KART_STAR, 1);
    }
    if (kart_mode && pw[PW_MUSHROOM] >= 2 && pw[PW_MUSHROOM] <= MUSHROOM_BOOST)
        P_SpawnFireTrail(p);
}

void P_KartLapMusicTic(player_t *p)
{
    int32_t &lap = p->powers[PW_LAPMUSIC];
    // 0 is idle. Once set to 1 the count rises by one a tic and stops at 120.
    if (lap >= 1 && lap <= 119)
        lap++;
    if (lap >= 117 && lap <= 120 && P_IsLocalPlayer(p))
        P_RestorePlayerMusic(p);
}

void P_KartDeadMusic(const player_t *p)
{
    const cvar_t *laps = CVAR_Lookup("numlaps");
    // With numlaps at 3 this acts when laps is 2.
    if (kart_mode && P_IsLocalPlayer(p) && laps && p->laps == laps->value - 1)
        S_SwitchMusic(mapmusic & MUSIC_SLOTBITS, 1);
}

void P_PlornsRingLevel(player_t *p)
{
    if (!plorns_mode)
        return;
    SetGauge(p, GAUGE_MAX);
    if (kart_mode || current_gametype != GT_RACE)
        return;
    // Up to 30 rings give level 1, 31 to 60 level 2, and 61 or more level 3. It follows losses
    // too, and the cap below then cuts the gauge.
    p->lives = p->rings < 31 ? 1 : p->rings <= 60 ? 2 : 3;
    SetGauge(p, p->lives == 1 ? 23 : p->lives == 2 ? 46 : GAUGE_MAX);
    // The milestone makes the refill happen once: falling from 31 rings to 20 and climbing back
    // gives none, but falling below 11 arms it again.
    if (p->rings > 30 && p->ringmilestone == 0) {
        S_PlaySfx(p->mo, SFX_RINGLEVEL);
        p->ringmilestone = 1;
        p->score = 46;
    }
    // Not an else branch: a jump from 30 to 61 rings passes both milestones in one call and ends
    // with a full gauge.
    if (p->rings > 60 && p->ringmilestone == 1) {
        S_PlaySfx(p->mo, SFX_RINGLEVEL);
        p->ringmilestone = 2;
        p->score = GAUGE_MAX;
    }
    if (p->rings < 11)
        p->ringmilestone = 0;
}

void P_SpawnFireTrail(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo || !OnGround() || !(leveltime & 1) ||
        (mo->statusflags & (OS_TOUCHWATER | OS_UNDERWATER)))
        return;
    const angle_t motion = R_AngleBetween(0, 0, mo->momx, mo->momy);
    // The flames go 135 degrees to either side of the direction of motion, not of facing, which
    // puts them behind him on the left and right.
    for (angle_t side : {motion + ANG90 + ANG90 / 2, motion - ANG90 - ANG90 / 2}) {
        const fixed_t x =
            mo->x + FixedProduct(24 * FRACUNIT, fine_cosine[side >> ANGLETOFINESHIFT]);
        const fixed_t y = mo->y + FixedProduct(24 * FRACUNIT, fine_sine[side >> ANGLETOFINESHIFT]);
        mobj_t *flame = P_NewObject(x, y, mo->floorz + 1, MT_FIRETRAIL);
        if (!flame)
            continue;
        flame->angle = motion;
        flame->target = mo;
        flame->fuse = 210;
        // This is 8 fixed-point steps, a tiny fraction of a unit, so the move barely shifts the
        // flame.
        flame->momx = 8;
        P_MoveObjectXY(flame);
        // The move may have retired the flame, so that is tested first. One still higher than its
        // starting height above the floor hangs over a drop and is removed.
        if (!P_IsRetired(&flame->thinker) && flame->z > flame->floorz + 1)
            P_EnterState(flame, STATE_VANISH);
    }
}

void P_PlornsBlockBroken(player_t *p)
{
    if (!plorns_mode || !p || !p->mo)
        return;
    if (p->score < GAUGE_MAX)
        p->score += 3;
    // The addition can overshoot: 70 plus 3 is 73, cut back to 71.
    SetGauge(p, GAUGE_MAX);
    if (!p->powers[PW_SUPER])
        P_EnterPlayerState(p->mo, PS_SPIN);
}

void P_TouchKartHazard(mobj_t *special, mobj_t *toucher)
{
    const int first = special->type == MT_BANANA ? 2305 : 2314;
    const int index = int(special->state - state_table);
    // Three touches only advance the state; the fourth hurts. For a banana, 2305 to 2307 step on
    // and 2308 does the damage. Any other state ignores the touch.
    if (index >= first && index < first + 3) {
        P_EnterState(special, index + 1);
    } else if (index == first + 3) {
        // Damage comes before the vanish state, while the item is still intact, and is credited to
        // the item's target.
        P_InflictDamage(toucher, special, special->target, 1);
        P_EnterState(special, STATE_VANISH);
    }
}
