/*
 * Carries each player through a tic. P_PlayerTic handles his counts, the level's end, water and
 * sector effects, then sends a dead player to P_DeadThink and a live one, unless frozen, on a
 * track or out of time, through P_MovementSteps, and on to the camera and P_EndOfTic. The steps
 * share the player record and player_onground, which belongs to the player whose tic is running. A
 * step may replace or retire his body, hence the repeated tests. Net machines must all compute the
 * same player, which is why momentum wraps and analog control is left out there.
 */
#include "play/p_user.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_ability.h"
#include "play/p_camera.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mare.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_objplace.h"
#include "play/p_objtic.h"
#include "play/p_powers.h"
#include "play/p_race.h"
#include "play/p_sectorfx.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_waypoint.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

player_t player_slots[MAXPLAYERS];
bool player_in_game[MAXPLAYERS];
// Each slot has its own copy of the state durations, so P_SetAnimationSpeed can change one
// player's frames without touching the shared state_table.
int32_t player_state_tics[MAXPLAYERS][2238];
int player_onground;
int player_analog[2];
angle_t local_angle, local_angle2;
int32_t exit_skip_flag, exit_next_map;
int32_t bk_spawn_count, bk_sequence_word;
// May be null. P_PlayerTic calls it on the server only, at most once in a world tic.
void (*player_exit_request)();

// Player states the movement enters and tests.
enum {
    PS_STAND = 2120,
    PS_WALK = 2121,
    PS_RUN = 2129,
    PS_ROLL = 2133,
    PS_GLIDE = 2139,
    PS_GLIDE2 = 2140,
};

// Sounds of the roll, the spin dash and the water run.
enum { SFX_ROLL = 5, SFX_DASHCHARGE = 29, SFX_DASHRELEASE = 30, SFX_SPLISH = 52 };
// Objects the movement leaves: the water-run splash and the board dust.
enum { MT_SPLISH = 70, MT_SPINDUST = 21 };

constexpr int RACE_START_TICS = 140; // the start freeze of a race

// Puts the slot's durations back to the table's values, undoing what P_SetAnimationSpeed wrote.
// The slot isn't checked, so it must be from 0 to MAXPLAYERS - 1.
void P_CopyPlayerStateTics(int slot)
{
    for (int s = 0; s < 2238; s++)
        player_state_tics[slot][s] = state_table[s].tics;
}

int P_IsLocalPlayer(const player_t *player)
{
    return player == &player_slots[consoleplayer] ||
           (cv_splitscreen.value && player == &player_slots[secondarydisplayplayer]);
}

void P_SetLocalAngle(const player_t *player, angle_t angle)
{
    if (!player)
        return;
    // When both indices name the same slot, only local_angle is set.
    if (player == &player_slots[consoleplayer])
        local_angle = angle;
    else if (cv_splitscreen.value && player == &player_slots[secondarydisplayplayer])
        local_angle2 = angle;
}

int P_IsPlayerMoving(int player_number)
{
    if (gamestate != GS_LEVEL || player_number < 0 || player_number >= MAXPLAYERS)
        return 0;
    const player_t *p = &player_slots[player_number];
    const mobj_t *mo = p->mo;
    if (!mo || mo->health <= 0)
        return 0;
    // 0x7FFF is just under half a unit, so a slower drift counts as standing still. Widening to 64
    // bits keeps abs defined for the most negative value.
    return std::abs(int64_t(p->rmomx)) > 0x7FFF || std::abs(int64_t(p->rmomy)) > 0x7FFF ||
           std::abs(int64_t(mo->momz)) > 0x7FFF || p->climbing || p->powers[PW_FLYTIMER] ||
           p->jumped || p->spinning;
}

// Ends the jump, roll, climb, glide, flight and hover at once. dashing, dashspeed and dashcharge
// are left as they are; P_ClearDashCharge clears the last of them.
void P_ResetPlayerMoveStates(player_t *player)
{
    player->carried = 0;
    player->spinning = 0;
    player->jumped = 0;
    player->abilitystate = 0;
    player->gliding = 0;
    player->glidetime = 0;
    player->homing = 0;
    player->climbing = 0;
    player->powers[PW_FLYTIMER] = 0;
    player->powers[PW_HOVER] = 0;
    player->trick = 0;
    player->hazardspecial = 0;
}

void P_ClearDashCharge(player_t *player)
{
    player->dashcharge = 0;
}

// The shift leaves just the angle's top bits as the table index, so no angle can read past the
// table.
static fixed_t Cosine(angle_t angle)
{
    return fine_cosine[angle >> ANGLETOFINESHIFT];
}
static fixed_t Sine(angle_t angle)
{
    return fine_sine[angle >> ANGLETOFINESHIFT];
}

// Momentum sums wrap as the 32-bit machine words they are on every build.
static fixed_t Wrap(int64_t v)
{
    // Going through unsigned keeps the low 32 bits: one more than the largest value comes out as
    // the most negative one, with no undefined signed overflow on the way.
    return fixed_t(uint32_t(uint64_t(v)));
}

fixed_t P_AngleStepX(const mobj_t *, angle_t angle, fixed_t length)
{
    return FixedProduct(length, Cosine(angle));
}

fixed_t P_AngleStepY(const mobj_t *, angle_t angle, fixed_t length)
{
    return FixedProduct(length, Sine(angle));
}

// Replaces the momentum on both axes even in two dimensions, unlike P_SetPlanarMomentumToAngle.
// momz is not touched.
void P_SetMomentumToAngle(mobj_t *object, angle_t angle, fixed_t speed)
{
    object->momx = FixedProduct(speed, Cosine(angle));
    object->momy = FixedProduct(speed, Sine(angle));
}

static bool TwoDimensional(const mobj_t *object)
{
    // Two dimensions can come from the whole level or from the object's own flag, so two players
    // in one level may differ.
    return flat_level_mode || (object->flags2 & 0x80);
}

// In two dimensions momy keeps its value and only the x share of the speed is used, so a speed
// aimed at 90 degrees gives next to no motion.
void P_SetPlanarMomentumToAngle(mobj_t *object, angle_t angle, fixed_t speed)
{
    object->momx = FixedProduct(speed, Cosine(angle));
    if (!TwoDimensional(object))
        object->momy = FixedProduct(speed, Sine(angle));
}

void P_AddMomentumToAngle(mobj_t *object, angle_t angle, fixed_t speed)
{
    object->momx = Wrap(int64_t(object->momx) + FixedProduct(speed, Cosine(angle)));
    if (!TwoDimensional(object))
        object->momy = Wrap(int64_t(object->momy) + FixedProduct(speed, Sine(angle)));
}

fixed_t P_EyeHeight()
{
    return cv_viewheight.value * FRACUNIT;
}

void P_UpdatePlayerViewZ(player_t *player)
{
    // The bob is a quarter of the squared relative speed, capped at 16 units. The limit fits the
    // cap: 0x400003 / 4 is 0x100000, which is 16 units in fixed point, so there is no jump where
    // the cap sets in.
    mobj_t *mo = player->mo;
    int64_t sum = int64_t(FixedProduct(player->rmomx, player->rmomx)) +
                  FixedProduct(player->rmomy, player->rmomy);
    player->bob = sum > 0x400003 ? 16 * FRACUNIT : Wrap(sum / 4);
    // Off the floor the eye takes the plain view height without the bob, and may come within one
    // unit of the ceiling instead of four.
    if ((player->cheatflags & 0x4) || mo->z > mo->floorz) {
        player->viewz = mo->z + player->viewheight;
        if (player->viewz > mo->ceilingz - FRACUNIT)
            player->viewz = mo->ceilingz - FRACUNIT;
        return;
    }
    // The index moves on by 1636 table steps a tic, so with 8192 steps to the circle one swing
    // takes about five tics. Half of bob is the swing's reach.
    fixed_t bob = FixedProduct(player->bob / 2, fine_sine[(leveltime * 1636) & FINEMASK]);
    if (player->playerstate == PST_LIVE) {
        const fixed_t eye = P_EyeHeight();
        player->viewheight += player->deltaviewheight;
        if (player->viewheight > eye) {
            player->viewheight = eye;
            player->deltaviewheight = 0;
        }
        // A hard landing can push the eye down no further than half its height. A delta that isn't
        // rising is set to 1 there, the smallest start for the way back up.
        if (player->viewheight < eye / 2) {
            player->viewheight = eye / 2;
            if (player->deltaviewheight <= 0)
                player->deltaviewheight = 1;
        }
        // A delta of 0 means the eye is at rest. While it moves, the delta grows by a quarter unit
        // a tic; if that brings a falling delta to exactly 0, it becomes 1, or the eye would stay
        // stuck below its height.
        if (player->deltaviewheight) {
            player->deltaviewheight += FRACUNIT / 4;
            if (!player->deltaviewheight)
                player->deltaviewheight = 1;
        }
    }
    player->viewz = mo->z + player->viewheight + bob;
    // The floor limit comes last and so wins in a low gap: with 6 units between floor and ceiling
    // the eye ends 4 above the floor, not 2.
    if (player->viewz > mo->ceilingz - 4 * FRACUNIT)
        player->viewz = mo->ceilingz - 4 * FRACUNIT;
    if (player->viewz < mo->floorz + 4 * FRACUNIT)
        player->viewz = mo->floorz + 4 * FRACUNIT;
}

// Compares places in state_table, both ends included, so a range must be one unbroken run of the
// table. A single state is tested by giving it twice.
static bool InStates(const mobj_t *mo, int first, int last)
{
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

static bool IsRace()
{
    return P_IsRaceGame() != 0;
}

// Pain states with the flashing running, off the ground.
static bool HurtInAir(const player_t *p)
{
    const mobj_t *mo = p->mo;
    bool pain = InStates(mo, 2147, 2147) || InStates(mo, 2166, 2166) || InStates(mo, 2234, 2234);
    return pain && p->powers[PW_FLASHING] && !player_onground;
}

static bool Boosted(const player_t *p)
{
    // Kart mode uses the invulnerability count as the boost's clock, without its first and last
    // values. Elsewhere super or sneakers count, and plorns_mode outside kart mode has no boost.
    if (kart_mode)
        return p->powers[PW_INVULNERABILITY] >= 2 && p->powers[PW_INVULNERABILITY] <= 698;
    return !plorns_mode && (p->powers[PW_SUPER] || p->powers[PW_SNEAKERS]);
}

// +1 when the relative motion lies within the quarter ahead of the angle,
// -1 within the quarter behind it, 0 otherwise or when there is none.
static int MotionAlong(const player_t *p, angle_t angle)
{
    if (!p->rmomx && !p->rmomy)
        return 0;
    // The difference is unsigned and wraps, so motion 10 degrees clockwise of the angle gives 350
    // and passes the second test, being above 315. Exactly 45 degrees off is neither ahead nor
    // behind.
    angle_t diff = R_AngleBetween(0, 0, p->rmomx, p->rmomy) - angle;
    if (diff < ANG45 || diff > angle_t(0) - ANG45)
        return 1;
    if (diff > ANG180 - ANG45 && diff < ANG180 + ANG45)
        return -1;
    return 0;
}

// One push of a standard-control move (forward or side) along `angle`.
static void Push(player_t *p, int move, angle_t angle, int64_t accel, int64_t factor, int top)
{
    // A backward or left move is a negative thrust along the same angle. The product is formed in
    // 64 bits and cut to 32 only when it is added.
    int64_t thrust = int64_t(move) * accel * factor;
    if (Boosted(p))
        thrust *= 2;
    if (!player_onground)
        thrust = p->powers[PW_FLYTIMER] ? thrust / 2 : thrust / 4;
    // A rolling player can't speed himself up: a move the way he already goes adds nothing, and
    // one against or across it gets a sixteenth. While a dash charges he can't push at all.
    int along = MotionAlong(p, angle);
    if (p->spinning) {
        if (p->dashing || (move > 0 && along > 0) || (move < 0 && along < 0))
            thrust = 0;
        else
            thrust /= 16;
    }
    // At or above top a push is refused whole, not trimmed, unless it slows him down. A push that
    // starts just below top may therefore carry him a little past it.
    bool brakes = (move > 0 && along < 0) || (move < 0 && along > 0);
    if (thrust && (p->speed < top || brakes))
        P_AddMomentumToAngle(p->mo, angle, Wrap(thrust));
}

// Analog controls are a local setting, so they are read only outside net
// games, where no other machine has to compute the same player.
static bool P_UsesAnalog(const player_t *p)
{
    return !netgame && p == &player_slots[consoleplayer] && player_analog[0];
}

// The way the stick points: forward and side moves turned by the chase
// camera's angle.
static angle_t P_AnalogDirection(const player_t *p)
{
    // Forward 50 with no side move gives the camera's own angle; forward 50 and side 50 give 45
    // degrees to its right. Camera 0 is the right one, as P_UsesAnalog admits the console player
    // alone.
    angle_t a = chase_cameras[0].angle;
    int64_t f = p->cmd.forwardmove, s = p->cmd.sidemove;
    int64_t dx = f * Cosine(a) + s * Cosine(a - ANG90);
    int64_t dy = f * Sine(a) + s * Sine(a - ANG90);
    return R_AngleBetween(0, 0, Wrap(dx), Wrap(dy));
}

static void P_PushAnalog(player_t *p, int64_t accel, int64_t factor, int top)
{
    mobj_t *mo = p->mo;
    const ticcmd_t *cmd = &p->cmd;
    if (p->climbing) {
        // On a wall the stick works in the wall's plane: sideways along it, forward and back up
        // and down. These are set, not added, so a side move of 50 is a steady 5 units a tic.
        P_SetMomentumToAngle(mo, mo->angle - ANG90, cmd->sidemove * FRACUNIT / 10);
        mo->momz = cmd->forwardmove * FRACUNIT / 10;
        return;
    }
    angle_t dir = P_AnalogDirection(p);
    // Plain IEEE double arithmetic, the build forbidding fast-math and
    // contraction, so every machine rounds the same way.
    double length = std::sqrt(double(cmd->forwardmove) * cmd->forwardmove +
                              double(cmd->sidemove) * cmd->sidemove);
    double product = length * double(accel) * double(factor);
    if (Boosted(p))
        product *= 2;
    // Past the 32-bit range the push would wrap anyway; keep the cast defined.
    if (product > 4.0e18)
        product = 4.0e18;
    if (product < -4.0e18)
        product = -4.0e18;
    int64_t thrust = int64_t(product);
    // Off the ground a quarter is left even in flight, where Push would leave half.
    if (!player_onground)
        thrust /= 4;
    if (p->spinning) {
        // The roll is judged by the body's angle, not by the stick's direction. P_MoveOnGround
        // keeps that angle on the command while he spins, so forward means the same here as in
        // Push.
        int along = MotionAlong(p, mo->angle);
        if (p->dashing || (cmd->forwardmove > 0 && along > 0) ||
            (cmd->forwardmove < 0 && along < 0))
            thrust = 0;
        else
            thrust /= 16;
    }
    bool against = false;
    if (p->rmomx || p->rmomy) {
        // Against means more than 90 degrees away on either side: a difference of 180 or 120
        // brakes, one of 80 or 280 doesn't.
        angle_t diff = R_AngleBetween(0, 0, p->rmomx, p->rmomy) - dir;
        against = diff > ANG90 && diff < angle_t(0) - ANG90;
    }
    if (thrust && (p->speed < top || against))
        P_AddMomentumToAngle(mo, dir, Wrap(thrust));
}

// Turns a two-dimensional glider by one tic's step toward `goal`, which lies
// on the way the step runs (down: decreasing angles).
static angle_t P_TurnToward(angle_t angle, angle_t goal, bool down)
{
    // About 3.5 degrees.
    const angle_t step = 0x2800000;
    // The unsigned distance in the direction of turning, so it holds across 0: from 350 up to 0 is
    // 10 degrees left. Within one step the goal itself is returned, so the glider can't overshoot
    // and swing about it.
    angle_t left = down ? angle - goal : goal - angle;
    if (left <= step)
        return goal;
    return down ? angle - step : angle + step;
}

static void P_PushTwoDimensional(player_t *p, int64_t accel, int64_t factor, int top)
{
    mobj_t *mo = p->mo;
    const ticcmd_t *cmd = &p->cmd;
    bool hurt = HurtInAir(p);
    if (!p->gliding) {
        // The body faces right at 0 or left at 180 and keeps its side when the stick is let go.
        if (cmd->sidemove && !hurt)
            mo->angle = cmd->sidemove > 0 ? 0 : ANG180;
    } else {
        angle_t a = mo->angle;
        // A glider turns through the angles from 180 to 360 only. Stick left takes it from 0 down
        // through 356.5 and 270 to 180, stick right goes back the same way, and with the stick
        // free it settles on the nearer side.
        bool lower = a == 0 || a > ANG180; // the lower half, 0 counting as 360
        if (cmd->sidemove < 0 && lower)
            a = P_TurnToward(a, ANG180, true);
        else if (cmd->sidemove > 0 && (a >= ANG180 || a == 0))
            a = a == 0 ? 0 : P_TurnToward(a, 0, false);
        else if (!cmd->sidemove && a > ANG180 && a < ANG270)
            a = P_TurnToward(a, ANG180, true);
        else if (!cmd->sidemove && a >= ANG270)
            a = P_TurnToward(a, 0, false);
        mo->angle = a;
        P_SetLocalAngle(p, a);
    }
    angle_t dir = p->gliding ? mo->angle : (cmd->sidemove >= 0 ? 0 : ANG180);
    if (p->climbing == 1)
        mo->momz = cmd->forwardmove * FRACUNIT / 10;
    if (!cmd->sidemove || p->climbing || p->gliding || p->exitcountdown)
        return;
    int64_t thrust = int64_t(std::abs(int(cmd->sidemove))) * accel * factor;
    if (Boosted(p))
        thrust *= 2;
    if (!player_onground)
        thrust /= 4;
    // Rolling leaves a 48th whichever way the stick points, less than the sixteenth of the other
    // controls.
    if (p->spinning)
        thrust = p->dashing ? 0 : thrust / 48;
    // The sign is kept, so top is tested in the direction of the push: with top at 36, a player
    // going right at 40 can't push right but can still push left. The shift rounds down, making
    // -0.5 a -1.
    int whole = p->rmomx >> FRACBITS;
    if (thrust && ((cmd->sidemove > 0 && whole < top) || (cmd->sidemove < 0 && whole > -top)))
        P_AddMomentumToAngle(mo, dir, Wrap(thrust));
}

// Sets rmomx, rmomy and speed, which the rest of the tic reads, and works out the push's strength
// and top speed before handing them to the control scheme in use.
static void P_MoveOnGround(player_t *p)
{
    mobj_t *mo = p->mo;
    ticcmd_t *cmd = &p->cmd;
    bool flat = TwoDimensional(mo);

    // The command holds the angle's upper 16 bits, so 0x4000 is 90 degrees. The unsigned cast
    // keeps a negative value from spreading its sign. A flat, climbing or analog player is turned
    // elsewhere, but an analog one who spins is turned here.
    if (!flat && !p->climbing && (!P_UsesAnalog(p) || p->spinning))
        mo->angle = angle_t(uint16_t(cmd->angle)) << 16;
    // Cleared in the command itself, so the later steps of this tic find no stick either.
    if (p->exitcountdown) {
        cmd->forwardmove = 0;
        cmd->sidemove = 0;
    }

    bool wet = (mo->statusflags & OS_UNDERWATER) != 0;
    bool keep_conveyor =
        (p->hazardspecial == 984 && wet) || (p->hazardspecial == 985 && mo->z <= mo->floorz);
    // The carrying momentum lasts as long as he touches what carries him: under water for 984, on
    // the floor for 985.
    if (!keep_conveyor)
        p->cmomx = p->cmomy = 0;
    // His own motion is what remains without the carrying momentum, so a player riding along
    // without walking has speed 0, and can start a dash.
    p->rmomx = Wrap(int64_t(mo->momx) - p->cmomx);
    p->rmomy = Wrap(int64_t(mo->momy) - p->cmomy);
    p->speed =
        flat ? std::abs(p->rmomx) >> FRACBITS : P_RoughDistance(p->rmomx, p->rmomy) >> FRACBITS;

    // The faster he goes, the stronger the push: with acceleration 40, accelstart 100 and speed 10
    // it is 500. Under water two thirds remain, 333.
    int64_t accel = int64_t(p->acceleration) * p->speed + p->accelstart;
    int64_t factor = p->thrustfactor;
    int top = p->normalspeed;
    if (wet) {
        accel = accel * 2 / 3;
        top = p->normalspeed / 2;
    }
    if (p->powers[PW_FLYTIMER])
        top = p->normalspeed / 2;
    if (Boosted(p)) {
        // The push methods double a boosted thrust once more. With the factor doubled and the
        // acceleration quartered here, the strength comes out about as before: the 500 above is
        // 125 times four. What the boost gives is the higher top, and nine tenths under water
        // instead of two thirds.
        factor *= 2;
        accel = int64_t(p->acceleration / 4) * p->speed + p->accelstart / 4;
        // Twice the normal speed, but no more than 50: a normalspeed of 36 gives 50, one of 20
        // gives 40. Water and flight below replace this top.
        top = 2 * p->normalspeed > 50 ? 50 : 2 * p->normalspeed;
        if (wet) {
            accel = accel * 9 / 10;
            top = p->normalspeed;
        }
        if (p->powers[PW_FLYTIMER])
            top = p->normalspeed / 3;
    }
    p->aiming = angle_t(uint16_t(cmd->aiming)) << 16;

    bool hurt = HurtInAir(p);
    bool exiting = p->exitcountdown && !plorns_mode;
    if (flat) {
        P_PushTwoDimensional(p, accel, factor, top);
    } else if (P_UsesAnalog(p)) {
        if ((cmd->forwardmove || cmd->sidemove) && !p->gliding && !exiting && !hurt)
            P_PushAnalog(p, accel, factor, top);
    } else {
        if (cmd->forwardmove && !p->gliding && !exiting) {
            if (p->climbing)
                mo->momz = cmd->forwardmove * FRACUNIT / 10;
            else if (!hurt)
                Push(p, cmd->forwardmove, mo->angle, accel, factor, top);
        }
        // The side push tests the same speed as the forward one, since speed isn't taken again
        // between them; a diagonal move near top can add both.
        if (cmd->sidemove && !p->gliding && !p->exitcountdown && !hurt) {
            if (p->climbing)
                P_SetMomentumToAngle(mo, mo->angle - ANG90, cmd->sidemove * FRACUNIT / 10);
            else
                Push(p, cmd->sidemove, mo->angle - ANG90, accel, factor, top);
        }
    }
}

// The walking, running and spinning frames last fewer tics the faster he
// goes. The durations sit in the player's own copy of the state tics, and
// every machine computes every player, so the rule is applied to all players
// alike, from game state only, never to the local ones alone.
static void P_SetAnimationSpeed(player_t *p)
{
    mobj_t *mo = p->mo;
    ptrdiff_t slot = p - player_slots;
    if (disablespeedadjust || plorns_mode || slot < 0 || slot >= MAXPLAYERS || !mo->state)
        return;
    // The duration is written for the state that follows, so it is in place before that frame is
    // entered; the frame now showing is left alone.
    int next = mo->state->nextstate;
    if (next < 0 || next >= 2238)
        return;
    int32_t *tics = &player_state_tics[slot][next];
    bool super = p->powers[PW_SUPER] != 0;
    if (player_onground || super) {
        // Walking takes 4 tics a frame up to speed 6, 3 from 7 to 12 and 2 from 13. Running takes
        // 2, and 1 from 53.
        if (p->walking)
            *tics = p->speed < 7 ? 4 : p->speed < 13 ? 3 : 2;
        else if (p->running && !p->halfrun)
            *tics = p->speed < 53 ? 2 : 1;
    }
    if (p->spinanim)
        *tics = p->speed < 17 ? 2 : 1;
}

static void P_Animate(player_t *p)
{
    mobj_t *mo = p->mo;
    // Taken once from the state he enters this step with. States entered below don't change these
    // three here, so each later test still speaks of the old state.
    p->walking = InStates(mo, 2121, 2128) || InStates(mo, 2158, 2161) || InStates(mo, 2171, 2178) ||
                 InStates(mo, 2231, 2231);
    p->running = InStates(mo, 2129, 2132) || InStates(mo, 2151, 2151) || InStates(mo, 2162, 2163) ||
                 InStates(mo, 2179, 2200) || InStates(mo, 2232, 2232);
    p->spinanim = InStates(mo, 2133, 2136) || InStates(mo, 2201, 2204);
    bool super = p->powers[PW_SUPER] != 0;
    if (p->cmd.forwardmove || p->cmd.sidemove || (super && !player_onground)) {
        // Walking turns to running above runspeed, and the test further down turns it back at or
        // below it, so no speed falls between the two.
        if (p->speed > p->runspeed && p->walking && (player_onground || super)) {
            if (!plorns_mode || p->score > 1)
                P_EnterPlayerState(mo, plorns_mode && super && player_onground ? 2151 : PS_RUN);
        } else if ((p->rmomx || p->rmomy) &&
                   (InStates(mo, 2120, 2120) || InStates(mo, 2156, 2157) ||
                    InStates(mo, 2170, 2170) || InStates(mo, 2230, 2230))) {
            P_EnterPlayerState(mo, PS_WALK);
        }
    }
    P_SetAnimationSpeed(p);
    if (!plorns_mode && p->running && p->speed <= p->runspeed)
        P_EnterPlayerState(mo, PS_WALK);
    // A finished player loses super and his air count and is brought to a stand or a walk. The
    // walk is skipped while he still rolls, so a roll over the finish runs out by itself.
    if (p->exitcountdown && !plorns_mode && !p->flightmode) {
        p->powers[PW_SUPER] = 0;
        p->running = 0;
        p->powers[PW_UNDERWATER] = 0;
        bool still = !mo->momx && !mo->momy && !mo->momz;
        if (player_onground && still) {
            if (!InStates(mo, 2120, 2120) && !InStates(mo, 2156, 2157) && !InStates(mo, 2170, 2170))
                P_EnterPlayerState(mo, PS_STAND);
        } else if (player_onground && !still && !p->walking && !p->spinanim) {
            P_EnterPlayerState(mo, PS_WALK);
        }
    }
    // Reads the full momentum, not the relative one, so a player who is being carried along isn't
    // put to stand here.
    if (p->walking && !mo->momx && !mo->momy && !mo->momz)
        P_EnterPlayerState(mo, PS_STAND);

    // The tests above used the last value; P_WaterRun, later in this tic, reads the new one. With
    // normalspeed 36 the limit is 18 under halfrun 1 and 30 otherwise.
    if (!plorns_mode && !kart_mode)
        p->runspeed = p->halfrun == 1 ? p->normalspeed / 2 : p->normalspeed - 6;
    else if (kart_mode)
        p->runspeed = p->normalspeed - 6;
}

// dashspeed is fixed-point, mindash and maxdash are whole units. Zero is left alone, since it
// means no charge. P_MovementSteps calls this before P_RollAndDash, so a charge is brought into
// range before it can be released.
static void P_LimitDash(player_t *p)
{
    if (p->dashspeed > p->maxdash * FRACUNIT)
        p->dashspeed = p->maxdash * FRACUNIT;
    if (p->dashspeed > 0 && p->dashspeed < p->mindash * FRACUNIT)
        p->dashspeed = p->mindash * FRACUNIT;
}

// A spin or dash trail object left at the player: a third of the way down
// from his full height to his present one, never below the floor.
static mobj_t *P_SpawnTrail(player_t *p, int type)
{
    mobj_t *mo = p->mo;
    // No object for a type outside the table, so a caller that uses the result has to test it for
    // null.
    if (type <= 0 || type >= NUMMOBJTYPES || !mo->info)
        return nullptr;
    // With a full height of 49 and a rolling one of 28, the trail sits 7 units below his z, unless
    // the floor stops it.
    fixed_t z = Wrap(int64_t(mo->z) - (int64_t(mo->info->height) - mo->height) / 3);
    if (z < mo->floorz)
        z = mo->floorz;
    mobj_t *t = P_NewObject(mo->x, mo->y, z, type);
    int color = p->skincolor;
    // The trail's own colour wins in mode 2, and in mode 1 while he wears his preferred colour.
    // After that comes the super colour, and his present one if none applies.
    if (p->trailmode == 2 || (p->trailmode == 1 && p->skincolor == p->prefcolor))
        color = p->trailcolor;
    else if (p->powers[PW_SUPER] && p->supercolor > 0)
        color = p->supercolor;
    t->flags = (t->flags & ~uint32_t(OF_COLORMASK)) | (uint32_t(color & 15) << OF_COLORSHIFT);
    t->floorz = t->z;
    t->ceilingz = Wrap(int64_t(t->z) + t->height);
    t->target = mo;
    return t;
}

static void P_SpawnDashTrail(player_t *p)
{
    // Without a spinitem the info record's raisestate is used as an object number. P_SpinTrails
    // uses the damage field in the same way.
    P_SpawnTrail(p, p->spinitem > 0 ? p->spinitem : p->mo->info->raisestate);
}

void P_WaterRunSplash(player_t *p)
{
    mobj_t *mo = p->mo;
    // The water's surface has to cross his body. Under water or clear above it there is no splash,
    // and otherwise one every fifth tic.
    bool covered = mo->watertop >= mo->z && mo->watertop <= Wrap(int64_t(mo->z) + mo->height);
    if (!covered || leveltime % 5)
        return;
    mobj_t *splash = P_NewObject(mo->x, mo->y, mo->watertop, MT_SPLISH);
    S_PlaySfx(splash, SFX_SPLISH);
}

// Running over water on foot: fast, or charging a dash, and not rising or falling.
static void P_WaterRun(player_t *p)
{
    if (p->climbing || p->mo->momz)
        return;
    if (p->speed <= p->runspeed && !p->dashing)
        return;
    P_WaterRunSplash(p);
}

static void P_SpinTrails(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!p->skincolor || !mo->info)
        return;
    // spinning stays set in a jump out of a roll, so jumped is tested as well, to leave no trail
    // in the air.
    if ((p->spinning || p->powers[PW_BOOST] > 70) && p->speed > 15 && !p->jumped)
        P_SpawnTrail(p, p->spinitem > 0 ? p->spinitem : mo->info->damage);
    if (p->spinanim && (p->boardclass == 1 || p->powers[PW_FLYTIMER])) {
        mobj_t *t = P_SpawnTrail(p, MT_SPINDUST);
        if (t)
            t->flags = (t->flags & ~uint32_t(OF_COLORMASK)) | (13u << OF_COLORSHIFT);
    }
}

static void P_StartRoll(player_t *p)
{
    p->dashcharge = 0;
    p->spinning = 1;
    P_EnterPlayerState(p->mo, PS_ROLL);
    S_PlaySfx(p->mo, SFX_ROLL);
    p->usedown = 1;
}

static void P_StartDash(player_t *p)
{
    mobj_t *mo = p->mo;
    // He stops relative to what carries him, not to the map, and so stays in place on a moving
    // surface.
    mo->momx = p->cmomx;
    mo->momy = p->cmomy;
    p->dashcharge = 0;
    // The release asks for a dashspeed other than zero, so the charge starts at one unit;
    // P_LimitDash raises it to mindash on the next tic.
    p->dashspeed = FRACUNIT;
    p->dashing = 1;
    p->spinning = 1;
    P_EnterPlayerState(mo, PS_ROLL);
    p->usedown = 1;
}

static void P_RollAndDash(player_t *p)
{
    mobj_t *mo = p->mo;
    const ticcmd_t *cmd = &p->cmd;
    if (!(p->charflags & 0x2) || p->exitcountdown || p->gliding || (!plorns_mode && HurtInAir(p)))
        return;
    bool onfloor = mo->z <= mo->floorz;
    bool use = (cmd->buttons & BT_USE) != 0;
    bool flat = TwoDimensional(mo);
    // A roll needs speed 6 or more and a dash less than 5; at exactly 5 the button does neither.
    // usedown keeps a held button from starting a second move.
    bool can_roll = !p->climbing && !mo->momz && onfloor && p->speed >= 6 && !p->usedown &&
                    !p->spinning && !plorns_mode;
    bool can_dash = p->speed < 5 && !mo->momz && player_onground && !p->usedown && !p->spinning;
    if (!use) {
        // In two dimensions the pull back rolls and, with jump, charges; the
        // end of the tic keeps usedown from those moves instead of the button.
        if (!flat)
            p->usedown = 0;
        if (flat && cmd->forwardmove < -20 && can_roll) {
            P_StartRoll(p);
        } else if (flat && cmd->forwardmove == -50 && (cmd->buttons & BT_JUMP) && can_dash) {
            P_StartDash(p);
        } else if (flat && p->dashing && cmd->forwardmove == -50 && (cmd->buttons & BT_JUMP) &&
                   leveltime % 3 == 0) {
            // This charge grows by one unit every third tic, while the button's charge below grows
            // on each tic and keeps the rhythm of three for sound and trail alone.
            p->dashspeed += FRACUNIT;
            S_PlaySfx(mo, SFX_DASHCHARGE);
            P_SpawnDashTrail(p);
        }
    } else if (can_dash && !plorns_mode) {
        P_StartDash(p);
    } else if (p->dashing) {
        p->dashspeed += FRACUNIT;
        if (leveltime % 3 == 0) {
            S_PlaySfx(mo, SFX_DASHCHARGE);
            P_SpawnDashTrail(p);
        }
    } else if (can_roll) {
        P_StartRoll(p);
    }
    // Starting a dash sets usedown, so this can't fire on the same tic. Once usedown is clear the
    // charge turns into speed along his angle; spinning stays set, so he leaves in a roll.
    if (onfloor && !p->usedown && p->dashspeed && p->dashing && p->spinning) {
        p->dashing = 0;
        P_SetMomentumToAngle(mo, mo->angle, p->dashspeed);
        S_PlaySfx(mo, SFX_DASHRELEASE);
        p->dashspeed = 0;
    }
    // A release this tic has just set the momentum, so the roll end reads the
    // relative momentum as it is now rather than as it was at the tic's start.
    fixed_t rx = Wrap(int64_t(mo->momx) - p->cmomx), ry = Wrap(int64_t(mo->momy) - p->cmomy);
    // The roll ends when both axes are below 5 units. On special 979, or where he has no room to
    // stand up, he is pushed on at 10 units instead, so he can't come to rest there.
    if (onfloor && p->spinning && !p->dashing && rx > -5 * FRACUNIT && rx < 5 * FRACUNIT &&
        ry > -5 * FRACUNIT && ry < 5 * FRACUNIT) {
        int special = mo->subsector ? mo->subsector->sector->special : 0;
        if (special == 979 || mo->ceilingz - mo->floorz < mo->info->height) {
            P_SetMomentumToAngle(mo, mo->angle, 10 * FRACUNIT);
        } else {
            p->spinning = 0;
            P_EnterPlayerState(mo, PS_STAND);
            // He takes the momentum of what carries him and so stands still on it.
            mo->momx = p->cmomx;
            mo->momy = p->cmomy;
            p->dashcharge = 0;
        }
    }
}

static void P_CheckBodyHeight(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo->info)
        return;
    if (plorns_mode || kart_mode) {
        mo->height = mo->info->height;
        return;
    }
    // The small height is four sevenths of the full one: 56 gives 32. A jump makes him small only
    // if he can roll and lacks flag 0x4, which marks a jump without the ball.
    bool can_roll = (p->charflags & 0x2) != 0;
    bool small = InStates(mo, 2234, 2234) || p->powers[PW_FLYTIMER] || p->gliding ||
                 (p->ability == 1 && InStates(mo, 2218, 2221)) ||
                 (can_roll && (p->spinning || (p->jumped && !(p->charflags & 0x4))));
    // 1.75 is seven quarters.
    mo->height = small ? Wrap(int64_t(mo->info->height) * 4 / 7) : mo->info->height;
    if (mo->ceilingz - mo->floorz >= mo->height || (mo->flags & OF_PASSTHROUGH))
        return;
    // Crushed are those who can't get smaller: one who can't roll, and one who is rolling already
    // and still doesn't fit.
    if (!can_roll || p->spinning) {
        if (current_gametype == GT_CTF && !p->ctfteam) {
            P_InflictDamage(mo, nullptr, nullptr, 42000);
            return;
        }
        mobj_t *crusher = P_NewObject(mo->x, mo->y, mo->z, 36);
        crusher->threshold = 43;
        P_InflictDamage(mo, crusher, crusher, 10000);
        return;
    }
    // Too tall but able to roll, so he is forced into one. The small height comes with the next
    // tic's call, and if that doesn't fit either, the branch above crushes him then.
    p->dashcharge = 0;
    p->spinning = 1;
    P_EnterPlayerState(mo, PS_ROLL);
}

// Starts a jump from the ground, a carrier or a wall. P_JumpAndAbilities decides whether a press
// may come here; this sets the speeds and the state. A null sound flag also leaves his state
// unchanged.
void P_PlayerStartJump(player_t *p, int with_sound)
{
    mobj_t *mo = p->mo;
    bool wet = (mo->statusflags & OS_UNDERWATER) != 0;
    if (p->climbing) {
        // From a wall he turns round and leaves it at 6 units a tic. The local angle is turned
        // with him, so that his view agrees with the new facing.
        mo->momz = wet ? 2 * FRACUNIT : 3 * FRACUNIT + 3 * FRACUNIT / 4;
        mo->angle += ANG180;
        P_SetLocalAngle(p, mo->angle);
        p->climbing = 0;
        P_SetMomentumToAngle(mo, mo->angle, 6 * FRACUNIT);
    } else if (!p->jumped) {
        // Without a trace of room above him there is no jump at all: no speed, no state, no sound.
        if (mo->ceilingz - mo->floorz < mo->height + 1)
            return;
        if (p->carried) {
            mo->momz = 9 * FRACUNIT;
            p->carried = 0;
        } else {
            mo->momz = wet ? 374374 : 9 * FRACUNIT + 3 * FRACUNIT / 4;
        }
        if (P_InSinkingFof(mo))
            mo->momz /= 2;
        // Lets P_JumpAndAbilities cut this jump short when the button is let go.
        p->jumpheld = 1;
    }
    // jumpfactor is a percentage: at 100 the 9.75 units stay, at 120 they become 11.7.
    mo->momz = Wrap(int64_t(mo->momz) * p->jumpfactor / 100);
    // Lifts him just clear of the floor, with a moving floor's own speed added, so that he no
    // longer counts as standing on it.
    mo->z = Wrap(int64_t(mo->z) + mo->floorspeed + 1);
    if (!p->spinning)
        p->dashcharge = 0;
    p->jumped = 1;
    if (with_sound) {
        S_PlaySfx(mo, 37);
        if (plorns_mode)
            P_EnterPlayerState(mo, 2137);
        else if (!kart_mode)
            P_EnterPlayerState(mo, (p->charflags & 0x4) ? 2205 : PS_ROLL);
    }
    // Scaled a second time in kart mode: at jumpfactor 100 two fifths remain, so 9.75 becomes 3.9.
    if (kart_mode)
        mo->momz = Wrap(int64_t(mo->momz) * p->jumpfactor / 250);
    mo->z = Wrap(int64_t(mo->z) + mo->floorspeed + 1);
}

static void P_JumpAndAbilities(player_t *p)
{
    mobj_t *mo = p->mo;
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    bool pain = InStates(mo, 2147, 2147) || InStates(mo, 2166, 2166) || InStates(mo, 2234, 2234);
    // In two dimensions a jump held with the pull back charges a dash instead.
    bool flat_ok = !TwoDimensional(mo) || !p->usedown || !player_onground || p->speed > 4;
    // Acts on the press, not on the held button: jumpdown still holds last tic's value here. One
    // press therefore gives either a jump or an air ability, not both.
    if (jump && !p->jumpdown && !p->exitcountdown && !(pain && p->powers[PW_FLASHING]) && flat_ok) {
        if (player_onground || p->climbing || p->carried) {
            P_PlayerStartJump(p, 1);
            p->abilitystate = 0;
        } else if (!plorns_mode && !kart_mode) {
            P_AirAbilityPress(p);
        }
    }
    // Must come after the press test above, which compares against the old value.
    p->jumpdown = jump;
    // Letting go ends the ability. Flag 0x40 sets it back to 0, so it can be used again in the
    // same jump; without the flag ability 4 goes to 2, which this method leaves alone until a jump
    // or a landing clears it.
    if (!jump) {
        if (p->charflags & 0x40)
            p->abilitystate = 0;
        else if (p->ability == 4 && p->abilitystate == 1)
            p->abilitystate = 2;
    }
    if (p->abilitystate == 1 && jump) {
        p->spinning = 0;
        if (p->ability == 4) {
            // A hover count of 1 means used up. P_EndOfTic counts down to 1 and no further while
            // jump is held, and sets 0 on the ground. Above 1 he hangs level, since his vertical
            // speed is zeroed every tic.
            if (p->powers[PW_HOVER] == 1 || p->exitcountdown)
                p->abilitystate = (p->charflags & 0x40) ? 0 : 2;
            if (p->powers[PW_HOVER] > 1 && !p->exitcountdown)
                mo->momz = 0;
        } else if (p->ability == 5 && mo->momz < -4 * gravity_value) {
            mo->momz = -4 * gravity_value;
        }
    }
    // A short tap makes a low jump: letting go on the way up halves the speed. Clearing jumpheld
    // keeps that from happening again on the next tics.
    if (!jump && p->jumped && mo->momz > 0 && p->jumpheld == 1) {
        mo->momz /= 2;
        p->jumpheld = 0;
    }
    if (!p->spinning)
        p->dashing = 0;
}

static void P_CheckLanding(player_t *p)
{
    mobj_t *mo = p->mo;
    // momz has to be 0 as well, or a jump that has just begun, with player_onground still set,
    // would be taken for its own landing.
    if (player_onground && p->jumped && !mo->momz && !p->homing) {
        p->trick = p->jumped = p->abilitystate = 0;
        if (!p->gliding)
            P_EnterPlayerState(mo, PS_STAND);
    }
    P_GlideFlyAndAbilityStates(p);
}

// Analog facing: the stick's way while slow, gliding or in the air, else the
// way he moves.
static void P_AnalogFacing(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!P_UsesAnalog(p) || !(p->cmd.forwardmove || p->cmd.sidemove) || p->climbing)
        return;
    if (p->speed < 5 || p->gliding || !player_onground)
        mo->angle = P_AnalogDirection(p);
    else if (p->walking || p->running || p->spinning ||
             (p->ability == 1 && InStates(mo, 2218, 2221)))
        mo->angle = R_AngleBetween(0, 0, p->rmomx, p->rmomy);
    P_SetLocalAngle(p, mo->angle);
}

// Hidden sequences: the lump-keyed one, whose numbers and texts are bytes of
// the base archive's BKLUMP, the map-1 one and the map-2 one.

const uint8_t *P_TrustedBklump(int lump, size_t *size)
{
    *size = 0;
    // Lump numbers hold the archive index in their upper 16 bits; the base
    // archive is the first, and its bytes count only once its digest matched.
    if (lump < 0 || (lump >> 16) != 0 || wad_file_count < 1 || !wad_files[0] ||
        !wad_files[0]->digest_verified)
        return nullptr;
    // size was set to 0 at the top and is filled only when data came back, so a null result goes
    // with size 0.
    const uint8_t *data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_LEVEL));
    if (data)
        *size = W_LumpSize(lump);
    return data;
}

// True when the line is a `cecho`, `cechoflags` or `cechoduration` command.
static bool P_IsCechoLine(std::string_view line)
{
    // The name must be followed by a blank or the line's end, so cechoflags isn't taken for cecho
    // with something after it, and a word such as cechos matches none.
    for (std::string_view name : {"cecho", "cechoflags", "cechoduration"})
        if (line.substr(0, name.size()) == name &&
            (line.size() == name.size() || line[name.size()] == ' '))
            return true;
    return false;
}

// True only for a complete text whose lines are all empty or cecho commands. On false the buffer
// may already hold part of the text, so the result must be tested before it is used.
bool P_DecodeBklumpText(const uint8_t *lump, size_t size, size_t offset, char *out, size_t out_size)
{
    if (!lump || !out || out_size == 0 || offset >= size)
        return false;
    size_t n = 0;
    for (size_t i = offset;; i++) {
        // A text running off the lump or the copy is refused whole.
        if (i >= size || n + 1 >= out_size)
            return false;
        // Stored raised by one: a stored 1 is the end; a stored 0 ends it too.
        if (lump[i] <= 1)
            break;
        // A stored 100, the letter d, comes out as 99, the letter c.
        char c = char(lump[i] - 1);
        // Nothing that could end a command early or open a quoted word.
        if ((uint8_t(c) < 0x20 && c != '\n') || c == ';' || c == '"')
            return false;
        out[n++] = c;
    }
    out[n] = '\0';
    std::string_view text(out, n);
    if (text.empty())
        return false;
    // Checks the text line by line after decoding; one line that is no cecho command refuses the
    // whole text.
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && !P_IsCechoLine(line))
            return false;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return true;
}

// Byte `at` of the current BKLUMP; the caller has checked the size.
static int Bk(size_t at)
{
    return bklump[at];
}

static sector_t *P_BkSector(int number)
{
    // The number is worked out from lump bytes and may be anything, so a null result must be
    // expected.
    return number >= 0 && number < num_sectors ? &map_sectors[number] : nullptr;
}

static bool P_BkType(int type)
{
    return type >= 0 && type < NUMMOBJTYPES;
}

// Decodes a text of the lump into a copy and queues it as data-supplied text.
static void P_QueueBkText(size_t offset)
{
    // The longest text that passes is 510 characters, because the room is tested before the end
    // mark is read. A refused text is dropped without a message.
    char text[512];
    if (P_DecodeBklumpText(bklump, bklump_size, offset, text, sizeof text))
        CMD_QueueUntrustedText(text);
}

// The largest single-byte offset the sequence reads.
constexpr size_t BK_LAST_BYTE = 9254;

// Steps of one long sequence, told apart by sector specials, emeralds and bklumpcount. Needs a
// lump larger than BK_LAST_BYTE, since Bk reads without a check, and the one map that the lump
// names.
static void P_LumpSequence(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!bklump || bklump_size <= BK_LAST_BYTE || current_map != Bk(7898) - 36 || !mo->subsector)
        return;
    sector_t *sec = mo->subsector->sector;
    int here = int(sec - map_sectors);
    if (sec->special == 4295) {
        // P_PlayerTic takes 982 as the level's end. The change also makes this block run once, as
        // 4295 is gone.
        sec->special = 982;
        P_QueueBkText(17506);
        // With a count of 9 this adds -2: a word of 0 becomes -2, which has bit 0x4 set and so
        // shuts the emerald step below.
        bk_sequence_word = Wrap(int64_t(bk_sequence_word) + bk_spawn_count - 11);
    }
    sector_t *gate = P_BkSector(7 * Bk(1745) - 2);
    if (!p->bklumpcount && gate && here == 7 * Bk(1745) - 2 && gate->special == 0) {
        P_QueueBkText(17320);
        // The odd start matters. This method takes one off in the same call, and from then on
        // P_PlayerTic and this method each take one a tic, so the count reaches 5400 here and not
        // there. An even start would slip past the equality test below.
        p->bklumpcount = 6143;
        p->cheatflags |= 0x2;
        mo->momx = mo->momy = 0;
    }
    sector_t *lit = P_BkSector(5 * Bk(84) - 10);
    int reward = 2 * Bk(1742) - 21;
    if (emeralds == Bk(1742) + 129 && here == Bk(9254) - 24 && p->skin == 0 && !netgame &&
        !multiplayer && !modifiedgame && mo->z <= mo->floorz && lit && lit->special > 0 &&
        !(bk_sequence_word & 0x4) && gate && P_BkType(Bk(84)) && P_BkType(reward)) {
        // Special 0 is what the gate test above waits for, so this step opens the way to that one.
        gate->special = 0;
        gate->lightlevel = 255;
        S_PlaySfx(nullptr, 133);
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
            // Only records run by P_ObjectTic are objects; without this test the cast below would
            // read some other kind of thinker as one.
            if (t->function != P_ObjectTic || P_IsRetired(t))
                continue;
            mobj_t *found = reinterpret_cast<mobj_t *>(t);
            if (found->type != Bk(84))
                continue;
            mobj_t *spawned = P_NewObject(found->x, found->y, found->z, reward);
            spawned->angle = ANG270;
            P_EnterState(found, 314);
            break;
        }
        P_QueueBkText(17250);
    }
    if (p->bklumpcount > 5400) {
        p->bklumpcount--;
        sector_t *target = P_BkSector(Bk(2853) - 17);
        // True on a single tic: later the count is no longer above 5400 and P_PlayerTic alone runs
        // it down to 4, where the sequence ends.
        if (p->bklumpcount == 5400 && P_BkType(Bk(4732)) && target) {
            bk_spawn_count = 0;
            fixed_t x = Wrap(int64_t(-130) * FRACUNIT * Bk(2956) - 10 * FRACUNIT);
            fixed_t y = Wrap(int64_t(-144) * FRACUNIT * Bk(9254) + 23 * FRACUNIT);
            fixed_t z = Wrap(int64_t(Bk(4927)) * 64 * FRACUNIT - 0x7FFFF);
            mo->momx = mo->momy = mo->momz = 0;
            P_RelocateObject(mo, x, y, z);
            p->flashcount = 10;
            S_PlaySfx(nullptr, 26);
            mo->angle = 0;
            P_SetLocalAngle(p, 0);
            p->powers[PW_INVULNERABILITY] = 0;
            p->cheatflags = 0;
            mo->tics = 11;
            // Nine objects in a row, 32 units apart, from 16 units above his y down to 240 below
            // it.
            for (int i = 0; i < 9; i++) {
                fixed_t oy = Wrap(int64_t(mo->y) + 16 * FRACUNIT - int64_t(32) * FRACUNIT * i);
                mobj_t *o = P_NewObject(-3264 * FRACUNIT, oy, ONFLOORZ, Bk(4732));
                o->angle = ANG180;
                bk_spawn_count++;
            }
            target->special = int16_t(Bk(947) * 61 + 25);
        }
    }
}

// The first map's sequence: three landings in sector 175 after a jump.
static void P_MapOneSequence(player_t *p)
{
    mobj_t *mo = p->mo;
    // Outside net games it opens once the game has been finished three times.
    if (modifiedgame || current_map != 1 || (!netgame && completion_count <= 2) || !mo->subsector ||
        num_sectors <= 175)
        return;
    const sector_t *sec = mo->subsector->sector;
    // Looks one move ahead: with the floor at 0, z 6 and momz -8 count as a landing.
    // P_CheckLanding, earlier in the tic, clears jumped once he stands, so one landing isn't
    // counted twice.
    if (!p->jumped || sec != &map_sectors[175] || p->bklumpcount >= 3 ||
        int64_t(mo->z) + mo->momz > sec->floorheight)
        return;
    // P_PlayerTic runs down only counts above 4, so 1 to 3 keep their value between landings, and
    // 3 closes the sequence.
    if (++p->bklumpcount == 3) {
        CMD_QueueText(
            "cechoflags 0\ncechoduration 5\ncecho Hey!\\Who's making all that racket?!\n");
        P_NewObject(1680 * FRACUNIT, 4351 * FRACUNIT, 512 * FRACUNIT, 231);
    }
}

// The second map's sequence keeps two sectors at fixed heights.
static void P_MapTwoSequence(const player_t *p)
{
    if (current_map != 2 || netgame || multiplayer || modifiedgame || p->skin != 0 ||
        p->shieldburst || num_sectors <= 564)
        return;
    // Written again on each tic, so whatever else moves these floors is overruled. The count
    // tested above covers both sector numbers.
    map_sectors[564].floorheight = 2140 * FRACUNIT;
    map_sectors[564].ceilingheight = 2144 * FRACUNIT;
    map_sectors[562].floorheight = 2144 * FRACUNIT;
    map_sectors[562].floorpic = map_sectors[564].floorpic;
}

// Race time: in a race, or a cooperative net or multiplayer game, the clock
// follows the level's until he finishes or the level's end is under way; a
// race counts from the start signal.
static void P_RaceTimeTic(player_t *p)
{
    bool timed =
        current_gametype == GT_RACE || (current_gametype == GT_COOP && (netgame || multiplayer));
    if (!timed || (exit_countdown2 && !exit_countdown) || p->exitcountdown)
        return;
    // At leveltime 175 a racer's clock shows 35 tics.
    if (current_gametype == GT_RACE)
        p->realtime = leveltime < RACE_START_TICS ? 0 : leveltime - RACE_START_TICS;
    else
        p->realtime = leveltime;
}

// The order carries meaning: P_MoveOnGround comes first because its speed and relative momentum
// feed nearly all that follows. The three tests before it can each take the whole tic for
// themselves.
static void P_MovementSteps(player_t *p)
{
    mobj_t *mo = p->mo;
    if (P_SuperAuraAndLockOnTic(p))
        return;
    if ((level_type & LT_MAREFLIGHT) && P_MareTic(p))
        return;
    if (P_ObjectPlaceOn()) {
        P_ObjectPlaceTic(p);
        return;
    }
    P_MoveOnGround(p);
    P_Animate(p);
    P_PlornsRide(p);
    P_RaceStartTic(p);
    P_CheckAutosave();
    P_KartItems(p);
    // mo was kept from the start, so a step that gave the player another body or retired this one
    // is noticed before the next step uses it.
    if (p->mo != mo || P_IsRetired(&mo->thinker))
        return;
    P_CheckLanding(p);
    P_LimitDash(p);
    // Leaving the ground throws the charge away before P_RollAndDash could release it in the air.
    if (!player_onground) {
        p->dashing = 0;
        p->dashspeed = 0;
    }
    P_WaterRun(p);
    P_PlornsRingLevel(p);
    P_CheckRingMilestones(p);
    P_ColourAndSuperTic(p);
    if (p->mo != mo || P_IsRetired(&mo->thinker))
        return;
    P_PlayerAirTic(p);
    P_LumpSequence(p);
    P_MapTwoSequence(p);
    if (p->mo != mo || P_IsRetired(&mo->thinker))
        return;
    P_InvincibilityTic(p);
    P_SpinTrails(p);
    // Must run before the jump: in two dimensions it claims jump with the pull back for a dash by
    // setting usedown, which P_JumpAndAbilities tests.
    P_RollAndDash(p);
    P_JumpAndAbilities(p);
    P_RaceTimeTic(p);
    P_PlayerTagTic(p);
    P_FlagCarrierTic(p);
    P_AnalogFacing(p);
    if (!P_IsRetired(&mo->thinker))
        P_ShieldAirActions(p);
    if (!P_IsRetired(&mo->thinker))
        P_WeaponTic(p);
    // After the roll and the jump, so the height fits the state they left him in.
    if (!P_IsRetired(&mo->thinker))
        P_CheckBodyHeight(p);
    P_TauntTic(p);
    P_SpeedFieldOfView(p);
    if (!P_IsRetired(&mo->thinker))
        P_ClimbCarryAndSurfaces(p);
    P_MapOneSequence(p);
}

float view_fov_extra;
int view_dead;

// Under OpenGL with gr_fovchange on, the view widens with speed: the relative
// momentum's length, capped at normalspeed - 5 units, less 20 units.
void P_SpeedFieldOfView(const player_t *p)
{
    if (render_system == RENDER_SOFTWARE || render_system == RENDER_NONE ||
        !cv_gr_fovchange.value) {
        view_fov_extra = 0;
        return;
    }
    const mobj_t *mo = p->mo;
    fixed_t v = R_DistanceBetween(mo->x, mo->y, Wrap(int64_t(mo->x) + p->rmomx),
                                  Wrap(int64_t(mo->y) + p->rmomy));
    // With normalspeed 36 the cap is 31, so the view widens by 11 at most; a speed of 25 widens it
    // by 5.
    int64_t cap = (int64_t(p->normalspeed) - 5) * FRACUNIT;
    if (v > cap)
        v = fixed_t(cap);
    view_fov_extra = v < 20 * FRACUNIT ? 0.0f : float(v) / 65536.0f - 20.0f;
}

static void P_EndOfTic(player_t *p)
{
    mobj_t *mo = p->mo;
    auto down = [](int32_t &v) {
        if (v)
            v--;
    };
    if (TwoDimensional(mo)) {
        // A full pull back without jump matches neither test and keeps usedown. Letting go of jump
        // alone thus doesn't release a charge; easing the stick does, on the next tic.
        if (p->cmd.forwardmove == -50 && (p->cmd.buttons & BT_JUMP))
            p->usedown = 1;
        else if (p->cmd.forwardmove > -50)
            p->usedown = 0;
    } else if (!p->flightmode) {
        // A held button counts as used even if it started nothing, for instance in the air, so the
        // next roll or dash needs a new press.
        p->usedown = (p->cmd.buttons & BT_USE) ? (p->usedown ? p->usedown : 1) : 0;
    }
    down(p->countdown);
    down(p->notagtimer);
    down(p->notaglag);
    down(p->powers[PW_SNEAKERS]);
    down(p->powers[PW_INVULNERABILITY]);
    // A count at or above FLASHINGTICS is held and not run down, except in flight mode.
    if (p->powers[PW_FLASHING] > 0 && (p->flightmode || p->powers[PW_FLASHING] < FLASHINGTICS))
        p->powers[PW_FLASHING]--;
    P_SpawnAbilityFollowers(p);
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    // Stops at 1, which marks the hover as used up until he is on the ground.
    if (p->powers[PW_HOVER] > 1 && jump && !p->exitcountdown)
        p->powers[PW_HOVER]--;
    if (p->powers[PW_HOVER] > 0 && player_onground)
        p->powers[PW_HOVER] = 0;
    P_HoverSounds(p);
    if (leveltime < RACE_START_TICS)
        p->twodee = TwoDimensional(mo) ? 1 : 0;
    // Runs down only while jump is held, and stops at 2, so the count by itself doesn't end the
    // flight here.
    if (p->powers[PW_FLYTIMER] > 2 && p->ability != 7 && jump && !p->exitcountdown)
        p->powers[PW_FLYTIMER]--;
    if (p->powers[PW_UNDERWATER] > 0 && !(level_type & 0x40) &&
        (current_gametype != GT_CTF || p->ctfteam))
        p->powers[PW_UNDERWATER]--;
    down(p->powers[PW_SPACETIME]);
    down(p->powers[8]);
    for (int i = 22; i <= 28; i++)
        down(p->powers[i]);
    down(p->flighttime);
    down(p->weapondelay);
    down(p->homing);
    down(p->lightdashtimer);
    down(p->tauntdelay);
    down(p->ringstreak);
    down(p->boostring);
    down(p->looppower);
    if (!p->flightmode) {
        // Hidden on odd tics, he blinks while the flashing runs down. Afterwards the flag is
        // cleared, unless a living tracer of type 208 keeps him hidden.
        if (p->powers[PW_FLASHING] > 0 && p->powers[PW_FLASHING] < FLASHINGTICS && (leveltime & 1))
            mo->flags2 |= OF2_HIDDEN;
        else if (!(mo->tracer && mo->tracer->type == 208 && mo->tracer->health > 0))
            mo->flags2 &= ~uint32_t(OF2_HIDDEN);
    }
    // The floor's speed holds for one tic; it is cleared after the jump has had its use of it.
    mo->floorspeed = 0;
}

static void P_CameraStep(player_t *p)
{
    // Without a chase camera the eye follows the body. The second local
    // player of split screen has the second camera.
    int which = cv_splitscreen.value && secondarydisplayplayer != consoleplayer &&
                p == &player_slots[secondarydisplayplayer];
    // A player of another machine has no camera here but still needs his eye height kept, so he
    // takes the first way whatever the camera setting.
    if (!P_ChaseCameraOn(which) || !P_IsLocalPlayer(p))
        P_UpdatePlayerViewZ(p);
    else
        P_UpdateChaseCamera(p, &chase_cameras[which], 0);
}

// True while an in-game player is still in the race: not finished, lives left.
static bool P_AnyoneRacing()
{
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && !player_slots[i].exitcountdown && player_slots[i].lives > 0)
            return true;
    return false;
}

// The racers' time ran out before he finished.
static void P_RunOutOfTime(player_t *p)
{
    mobj_t *mo = p->mo;
    if (netgame && p->rings > 0)
        CON_Output("%s ran out of time.\n", player_names[p - player_slots]);
    p->outoftime = 1;
    bool human = !p->botrow;
    // Alone, he is marked for a new start and a retry is asked for, provided his head is below the
    // ceiling. A bot gets neither this nor the damage below.
    if (human && !netgame && !multiplayer && int64_t(mo->z) + mo->height < mo->ceilingz) {
        p->playerstate = PST_REBORN;
        if (race_retry_request)
            race_retry_request();
    }
    if (p->flightmode) {
        P_LeaveFlightMode(p);
        S_PlaySfx(mo, 76);
    }
    if (!netgame && !multiplayer) {
        if (human)
            P_InflictDamage(mo, nullptr, nullptr, 10000);
    } else {
        // The damage is dealt with one life on the count, and the zero is written afterwards
        // whatever it did to that count. P_DecideReborn then finds no lives and doesn't bring him
        // back.
        p->lives = 1;
        P_InflictDamage(mo, nullptr, nullptr, 10000);
        p->lives = 0;
    }
}

// True while an in-game player has lives left or is finishing the level.
static bool P_AnyoneLeft()
{
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && (player_slots[i].lives > 0 || player_slots[i].exitcountdown))
            return true;
    return false;
}

// When a dead player is made ready to be spawned again (playerstate 2).
static void P_DecideReborn(player_t *p)
{
    mobj_t *mo = p->mo;
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    int type = current_gametype;
    // P_DeadThink starts deadtimer at 2100 and counts down, so in tag he comes back by himself
    // after 351 tics; jump is quicker in these three types.
    if ((jump && (type == GT_MATCH || type == GT_TAG || type == GT_CTF)) ||
        (type == GT_TAG && p->deadtimer <= 1749)) {
        p->playerstate = PST_REBORN;
        return;
    }
    if (p->lives <= 0) {
        // The exact value makes the decision fall on one tic, 420 after the death, instead of on
        // every tic from then on.
        if (!(netgame || multiplayer) || p->deadtimer != 1680)
            return;
        if (type == GT_RACE && !P_AnyoneRacing()) {
            exit_next_map = racestage_start;
            // Starts the end of the level, or shortens one that has more than 35 tics left; a
            // nearer end is left as it is.
            if (exit_countdown2 == 0) {
                exit_countdown2 = 35;
                exit_skip_flag = 1;
            } else if (exit_countdown2 > 35) {
                exit_countdown2 = 35;
            }
        } else if (type == GT_COOP && !P_AnyoneLeft()) {
            exit_next_map = spstage_start;
            exit_countdown2 = 35;
            exit_skip_flag = 1;
            for (int i = 0; i < MAXPLAYERS; i++)
                if (player_in_game[i])
                    player_slots[i].score = 23;
            emeralds = 0;
        }
        return;
    }
    P_KartDeadMusic(p);
    // Outside races jump works from the 36th tic of death on, in a race at once. In a cooperative
    // game he comes back unasked after 141 tics.
    if (jump && p->deadtimer < 2065 && type != GT_RACE)
        p->playerstate = PST_REBORN;
    if (jump && type == GT_RACE)
        p->playerstate = PST_REBORN;
    if (p->deadtimer < 1960 && type == GT_COOP)
        p->playerstate = PST_REBORN;
    if (mo->subsector &&
        int64_t(mo->z) < int64_t(mo->subsector->sector->floorheight) - int64_t(10000) * FRACUNIT)
        p->playerstate = PST_REBORN;
}

// The think of a dead player: the eye sinks, the body falls at most 30 units
// a tic and rests 320 units under its floor, and the reborn rules decide when
// the game flow spawns him again.
static void P_DeadThink(player_t *p)
{
    mobj_t *mo = p->mo;
    mo->flags2 &= ~uint32_t(OF2_NEARCAMERA);
    if (p == &player_slots[shown_player])
        view_dead = 1;
    p->viewheight -= p->viewheight > 6 * FRACUNIT ? FRACUNIT : 0;
    if (p->viewheight < 6 * FRACUNIT)
        p->viewheight = 6 * FRACUNIT;
    p->deltaviewheight = 0;
    player_onground = mo->z <= mo->floorz;
    P_UpdatePlayerViewZ(p);

    // Zero marks the first tic of a death. A player who stays dead until the count runs out starts
    // again at 2100.
    if (!p->deadtimer)
        p->deadtimer = 2100;
    p->deadtimer--;
    bool pressed = (p->cmd.buttons & (BT_JUMP | BT_USE)) != 0;
    // A press skips most of the wait but stays above gameovertics, so the count still passes that
    // value on its way down.
    if (!netgame && !multiplayer && pressed && p->deadtimer > gameovertics + 2 && p->continues > 0)
        p->deadtimer = gameovertics + 2;
    P_DecideReborn(p);
    const cvar_t *resetmusic = CVAR_Lookup("resetmusic");
    if (resetmusic && resetmusic->value && p->playerstate == PST_REBORN && !netgame &&
        !multiplayer && !p->botrow)
        S_HaltMusic();

    if (mo->momz < -30 * FRACUNIT)
        mo->momz = -30 * FRACUNIT;
    if (mo->subsector) {
        int64_t rest = int64_t(mo->subsector->sector->floorheight) - int64_t(320) * FRACUNIT;
        // Tests where the next move would take him, so the body doesn't pass its resting place:
        // with the floor at 0, z -300 and momz -30 would give -330, and he is put at -320.
        if (int64_t(mo->z) + mo->momz < rest) {
            mo->momz = 0;
            mo->z = Wrap(rest);
        }
    }
    P_RaceTimeTic(p);
    if (netgame && p->deadtimer == gameovertics && P_IsLocalPlayer(p))
        S_SwitchMusic(mapmusic & MUSIC_SLOTBITS, 1);
    if (P_ChaseCameraOn(0) && P_IsLocalPlayer(p))
        P_UpdateChaseCamera(p, &chase_cameras[0], 0);
}

// The end of the level at exit countdown 2 is asked once per tic, however
// many players count down together.
// Keyed by the world tic count, which leveltime's step back leaves alone.
static uint32_t exit_asked_tic = UINT32_MAX;

// One player's whole tic; a player without a body is skipped. P_WorldTic calls it before the
// thinkers run.
void P_PlayerTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    // Set before anything reads it. Two flags can hold him as grounded whatever his height.
    player_onground = mo->z <= mo->floorz || (p->cheatflags & 0x8) || (mo->flags2 & 0x800);
    if (p->gliding && !InStates(mo, PS_GLIDE, PS_GLIDE2))
        P_EnterPlayerState(mo, PS_GLIDE);
    // A count from a save or a snapshot may be anything: only a positive one
    // counts down.
    if (p->flashcount > 0)
        p->flashcount--;
    if (p->bklumpcount > 4 && mo->health > 0) {
        p->bklumpcount--;
        if (p->bklumpcount == 4) {
            // The sequence ends in a death that leaves for map 4 without a tally.
            p->cheatflags = 0;
            exit_skip_flag = 1;
            exit_next_map = 4;
            P_InflictDamage(mo, nullptr, nullptr, 10000);
        }
    }
    if (p->viewtics > 0)
        p->viewtics--;
    // Made anew from the cheat flag each tic, so ending the cheat ends the passing through. Flight
    // mode and object placing keep their own setting.
    if (p->cheatflags & 0x1)
        mo->flags |= OF_PASSTHROUGH;
    else if (!p->flightmode && !P_ObjectPlaceOn())
        mo->flags &= ~uint32_t(OF_PASSTHROUGH);
    if (IsRace()) {
        // 105 is a waiting value, as the countdown below takes 1 to 104 only. Racers who have
        // finished stay there until nobody is racing any more, then all go on from 99.
        if (!P_AnyoneRacing())
            for (int i = 0; i < MAXPLAYERS; i++)
                if (player_in_game[i] && player_slots[i].exitcountdown == 105)
                    player_slots[i].exitcountdown = 99;
        if (exit_countdown == 1 && !p->exitcountdown) {
            P_RunOutOfTime(p);
            if (p->playerstate == PST_DEAD)
                return;
        }
    }
    // Asked only without a countdown, so standing on in the sector doesn't finish the level again.
    if (mo->subsector && mo->subsector->sector->special == 982 && !p->exitcountdown) {
        P_PlayerFinishLevel(p);
        P_AlertSectorObjects(p);
        P_ApplyExitLine(mo->subsector->sector);
    }
    if (p->exitcountdown >= 1 && p->exitcountdown <= 104)
        p->exitcountdown--;
    // Put back to 5 on each tic while the common countdown runs, so his own can't reach 2 first
    // and end the level early.
    if (p->exitcountdown && exit_countdown2)
        p->exitcountdown = 5;
    if ((p->exitcountdown == 2 || exit_countdown2 == 2) && exit_asked_tic != total_play_time) {
        exit_asked_tic = total_play_time;
        if (is_server && player_exit_request)
            player_exit_request();
        // Outside the server's test, so each machine takes the same 98 tics off its clock. The
        // limit keeps leveltime from going below zero.
        if (!(current_gametype == GT_RACE) && leveltime >= 98)
            leveltime -= 98;
    }
    // Going under water is seen here, before this tic's air count.
    P_ObjectWaterContact(mo);
    // Cleared before the sector check, so that what P_MoveOnGround reads is from this tic and a
    // hazard he has left no longer counts.
    p->hazardspecial = 0;
    P_PlayerSectorSpecialCheck(p);
    if (p->mo != mo || P_IsRetired(&mo->thinker))
        return;
    // A dead player leaves here: P_DeadThink does his camera itself, and none of the counts in
    // P_EndOfTic run down for him.
    if (p->playerstate == PST_DEAD) {
        P_DeadThink(p);
        return;
    }
    if (IsRace() && p->lives < 1)
        p->lives = 1;
    if (current_gametype == GT_COOP && (netgame || multiplayer)) {
        // A cooperative net game never runs out of players: one life at
        // least, and continues by skill.
        if (game_skill >= 1 && game_skill <= 5) {
            if (p->lives < 1)
                p->lives = 1;
            // Skill 1 gives 2 continues, skills 2 to 4 give 1 and skill 5 none.
            if (!p->continues)
                p->continues = game_skill == 1 ? 2 : game_skill == 5 ? 0 : 1;
        } else {
            CON_Output("ERROR: GAME SKILL UNDETERMINED!\n");
        }
    }
    if (p == &player_slots[shown_player])
        view_dead = 0;
    // The moves and buttons are cleared but not the command's angle, so he can still turn while
    // waiting for the start.
    if (IsRace() && leveltime < RACE_START_TICS) {
        p->cmd.sidemove = 0;
        p->cmd.buttons = 0;
        p->cmd.forwardmove = 0;
    }
    P_TagHandOver(p);
    // One of three each tic: a freeze, as after a warp, runs down, a track carries him, or he
    // moves. Once the level's time is up he no longer moves, but the camera and the counts below
    // go on in every case.
    if (mo->reactiontime)
        mo->reactiontime--;
    else if (mo->target && mo->target->type == MT_TRACKWAYPOINT)
        P_RideWaypointTrack(p);
    else if (!countdown_time_up)
        P_MovementSteps(p);
    if (p->mo != mo || P_IsRetired(&mo->thinker))
        return;
    P_CameraStep(p);
    P_EndOfTic(p);
}
