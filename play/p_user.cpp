#include "play/p_user.h"

#include "core/m_flags.h"
#include "play/p_ability.h"
#include "play/p_camera.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdlib>

player_t player_slots[MAXPLAYERS];
bool player_in_game[MAXPLAYERS];
int32_t player_state_tics[MAXPLAYERS][2238];
int player_onground;

// Player states the movement enters and tests.
enum {
    PS_STAND = 2120,
    PS_WALK = 2121,
    PS_RUN = 2129,
    PS_ROLL = 2133,
    PS_GLIDE = 2139,
    PS_GLIDE2 = 2140,
};

// Sounds of the roll and the spin dash.
enum { SFX_ROLL = 5, SFX_DASHCHARGE = 29, SFX_DASHRELEASE = 30 };

constexpr int RACE_START_TICS = 140; // the start freeze of a race

void P_CopyPlayerStateTics(int slot)
{
    for (int s = 0; s < 2238; s++)
        player_state_tics[slot][s] = state_table[s].tics;
}

int P_IsLocalPlayer(const player_t *player)
{
    // STAND-IN(play/p_user): split screen adds the second display player.
    return player == &player_slots[consoleplayer];
}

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

void P_SetMomentumToAngle(mobj_t *object, angle_t angle, fixed_t speed)
{
    object->momx = FixedProduct(speed, Cosine(angle));
    object->momy = FixedProduct(speed, Sine(angle));
}

static bool TwoDimensional(const mobj_t *object)
{
    return flat_level_mode || (object->flags2 & 0x80);
}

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

void P_UpdatePlayerViewZ(player_t *player)
{
    mobj_t *mo = player->mo;
    int64_t sum = int64_t(FixedProduct(player->rmomx, player->rmomx)) +
                  FixedProduct(player->rmomy, player->rmomy);
    player->bob = sum > 0x400003 ? 16 * FRACUNIT : Wrap(sum / 4);
    if ((player->cheatflags & 0x4) || mo->z > mo->floorz) {
        player->viewz = mo->z + player->viewheight;
        if (player->viewz > mo->ceilingz - FRACUNIT)
            player->viewz = mo->ceilingz - FRACUNIT;
        return;
    }
    fixed_t bob = FixedProduct(player->bob / 2, fine_sine[(leveltime * 1636) & FINEMASK]);
    if (player->playerstate == PST_LIVE) {
        // STAND-IN(play/p_user): the eye height comes from the viewheight console variable.
        const fixed_t eye = 41 * FRACUNIT;
        player->viewheight += player->deltaviewheight;
        if (player->viewheight > eye) {
            player->viewheight = eye;
            player->deltaviewheight = 0;
        }
        if (player->viewheight < eye / 2) {
            player->viewheight = eye / 2;
            if (player->deltaviewheight <= 0)
                player->deltaviewheight = 1;
        }
        if (player->deltaviewheight) {
            player->deltaviewheight += FRACUNIT / 4;
            if (!player->deltaviewheight)
                player->deltaviewheight = 1;
        }
    }
    player->viewz = mo->z + player->viewheight + bob;
    if (player->viewz > mo->ceilingz - 4 * FRACUNIT)
        player->viewz = mo->ceilingz - 4 * FRACUNIT;
    if (player->viewz < mo->floorz + 4 * FRACUNIT)
        player->viewz = mo->floorz + 4 * FRACUNIT;
}

static bool InStates(const mobj_t *mo, int first, int last)
{
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

static bool IsRace()
{
    return current_gametype == GT_RACE;
} // STAND-IN(play/p_race): time attack

// Pain states with the flashing running, off the ground.
static bool HurtInAir(const player_t *p)
{
    const mobj_t *mo = p->mo;
    bool pain = InStates(mo, 2147, 2147) || InStates(mo, 2166, 2166) || InStates(mo, 2234, 2234);
    return pain && p->powers[PW_FLASHING] && !player_onground;
}

static bool Boosted(const player_t *p)
{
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
    int64_t thrust = int64_t(move) * accel * factor;
    if (Boosted(p))
        thrust *= 2;
    if (!player_onground)
        thrust = p->powers[PW_FLYTIMER] ? thrust / 2 : thrust / 4;
    int along = MotionAlong(p, angle);
    if (p->spinning) {
        if (p->dashing || (move > 0 && along > 0) || (move < 0 && along < 0))
            thrust = 0;
        else
            thrust /= 16;
    }
    bool brakes = (move > 0 && along < 0) || (move < 0 && along > 0);
    if (thrust && (p->speed < top || brakes))
        P_AddMomentumToAngle(p->mo, angle, Wrap(thrust));
}

static void P_MoveOnGround(player_t *p)
{
    mobj_t *mo = p->mo;
    ticcmd_t *cmd = &p->cmd;
    bool flat = TwoDimensional(mo);

    if (!flat && !p->climbing)
        mo->angle = angle_t(uint16_t(cmd->angle)) << 16;
    if (p->exitcountdown) {
        cmd->forwardmove = 0;
        cmd->sidemove = 0;
    }

    bool wet = (mo->statusflags & OS_UNDERWATER) != 0;
    bool keep_conveyor =
        (p->hazardspecial == 984 && wet) || (p->hazardspecial == 985 && mo->z <= mo->floorz);
    if (!keep_conveyor)
        p->cmomx = p->cmomy = 0;
    p->rmomx = Wrap(int64_t(mo->momx) - p->cmomx);
    p->rmomy = Wrap(int64_t(mo->momy) - p->cmomy);
    p->speed =
        flat ? std::abs(p->rmomx) >> FRACBITS : P_RoughDistance(p->rmomx, p->rmomy) >> FRACBITS;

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
        factor *= 2;
        accel = int64_t(p->acceleration / 4) * p->speed + p->accelstart / 4;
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
    // STAND-IN(play/p_user): analog controls and the two-dimensional push.
    if (!flat) {
        if (cmd->forwardmove && !p->gliding && !exiting) {
            if (p->climbing)
                mo->momz = cmd->forwardmove * FRACUNIT / 10;
            else if (!hurt)
                Push(p, cmd->forwardmove, mo->angle, accel, factor, top);
        }
        if (cmd->sidemove && !p->gliding && !p->exitcountdown && !hurt) {
            if (p->climbing)
                P_SetMomentumToAngle(mo, mo->angle - ANG90, cmd->sidemove * FRACUNIT / 10);
            else
                Push(p, cmd->sidemove, mo->angle - ANG90, accel, factor, top);
        }
    }
}

static void P_Animate(player_t *p)
{
    mobj_t *mo = p->mo;
    p->walking = InStates(mo, 2121, 2128) || InStates(mo, 2158, 2161) || InStates(mo, 2171, 2178) ||
                 InStates(mo, 2231, 2231);
    p->running = InStates(mo, 2129, 2132) || InStates(mo, 2151, 2151) || InStates(mo, 2162, 2163) ||
                 InStates(mo, 2179, 2200) || InStates(mo, 2232, 2232);
    p->spinanim = InStates(mo, 2133, 2136) || InStates(mo, 2201, 2204);
    bool super = p->powers[PW_SUPER] != 0;
    if (p->cmd.forwardmove || p->cmd.sidemove || (super && !player_onground)) {
        if (p->speed > p->runspeed && p->walking && (player_onground || super)) {
            if (!plorns_mode || p->score > 1)
                P_EnterPlayerState(mo, plorns_mode && super && player_onground ? 2151 : PS_RUN);
        } else if ((p->rmomx || p->rmomy) &&
                   (InStates(mo, 2120, 2120) || InStates(mo, 2156, 2157) ||
                    InStates(mo, 2170, 2170) || InStates(mo, 2230, 2230))) {
            P_EnterPlayerState(mo, PS_WALK);
        }
    }
    // STAND-IN(play/p_user): the per-speed frame durations of local players.
    if (!plorns_mode && p->running && p->speed <= p->runspeed)
        P_EnterPlayerState(mo, PS_WALK);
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
    if (p->walking && !mo->momx && !mo->momy && !mo->momz)
        P_EnterPlayerState(mo, PS_STAND);

    if (!plorns_mode && !kart_mode)
        p->runspeed = p->halfrun == 1 ? p->normalspeed / 2 : p->normalspeed - 6;
    else if (kart_mode)
        p->runspeed = p->normalspeed - 6;
}

static void P_LimitDash(player_t *p)
{
    if (p->dashspeed > p->maxdash * FRACUNIT)
        p->dashspeed = p->maxdash * FRACUNIT;
    if (p->dashspeed > 0 && p->dashspeed < p->mindash * FRACUNIT)
        p->dashspeed = p->mindash * FRACUNIT;
}

static void P_StartRoll(player_t *p)
{
    p->dashcharge = 0;
    p->spinning = 1;
    P_EnterPlayerState(p->mo, PS_ROLL);
    S_PlaySfx(p->mo, SFX_ROLL);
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
    if (!use)
        p->usedown = 0;
    if (use) {
        if (p->speed < 5 && !mo->momz && player_onground && !p->usedown && !p->spinning &&
            !plorns_mode) {
            mo->momx = p->cmomx;
            mo->momy = p->cmomy;
            p->dashcharge = 0;
            p->dashspeed = FRACUNIT;
            p->dashing = 1;
            p->spinning = 1;
            P_EnterPlayerState(mo, PS_ROLL);
            p->usedown = 1;
        } else if (p->dashing) {
            p->dashspeed += FRACUNIT;
            // STAND-IN(play/p_user): the dash trail object.
            if (leveltime % 3 == 0)
                S_PlaySfx(mo, SFX_DASHCHARGE);
        } else if (!p->climbing && !mo->momz && onfloor && p->speed >= 6 && !p->usedown &&
                   !p->spinning && !plorns_mode) {
            P_StartRoll(p);
        }
    }
    // STAND-IN(play/p_user): the two-dimensional pull-back roll and dash.
    if (onfloor && !p->usedown && p->dashspeed && p->dashing && p->spinning) {
        p->dashing = 0;
        P_SetMomentumToAngle(mo, mo->angle, p->dashspeed);
        S_PlaySfx(mo, SFX_DASHRELEASE);
        p->dashspeed = 0;
    }
    // A release this tic has just set the momentum, so the roll end reads the
    // relative momentum as it is now rather than as it was at the tic's start.
    fixed_t rx = Wrap(int64_t(mo->momx) - p->cmomx), ry = Wrap(int64_t(mo->momy) - p->cmomy);
    if (onfloor && p->spinning && !p->dashing && rx > -5 * FRACUNIT && rx < 5 * FRACUNIT &&
        ry > -5 * FRACUNIT && ry < 5 * FRACUNIT) {
        int special = mo->subsector ? mo->subsector->sector->special : 0;
        if (special == 979 || mo->ceilingz - mo->floorz < mo->info->height) {
            P_SetMomentumToAngle(mo, mo->angle, 10 * FRACUNIT);
        } else {
            p->spinning = 0;
            P_EnterPlayerState(mo, PS_STAND);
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
    bool can_roll = (p->charflags & 0x2) != 0;
    bool small = InStates(mo, 2234, 2234) || p->powers[PW_FLYTIMER] || p->gliding ||
                 (p->ability == 1 && InStates(mo, 2218, 2221)) ||
                 (can_roll && (p->spinning || (p->jumped && !(p->charflags & 0x4))));
    // 1.75 is seven quarters.
    mo->height = small ? Wrap(int64_t(mo->info->height) * 4 / 7) : mo->info->height;
    if (mo->ceilingz - mo->floorz >= mo->height || (mo->flags & OF_PASSTHROUGH))
        return;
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
    p->dashcharge = 0;
    p->spinning = 1;
    P_EnterPlayerState(mo, PS_ROLL);
}

void P_PlayerStartJump(player_t *p, int with_sound)
{
    mobj_t *mo = p->mo;
    bool wet = (mo->statusflags & OS_UNDERWATER) != 0;
    if (p->climbing) {
        mo->momz = wet ? 2 * FRACUNIT : 3 * FRACUNIT + 3 * FRACUNIT / 4;
        mo->angle += ANG180;
        p->climbing = 0;
        P_SetMomentumToAngle(mo, mo->angle, 6 * FRACUNIT);
    } else if (!p->jumped) {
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
        p->jumpheld = 1;
    }
    mo->momz = Wrap(int64_t(mo->momz) * p->jumpfactor / 100);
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
    if (kart_mode)
        mo->momz = Wrap(int64_t(mo->momz) * p->jumpfactor / 250);
    mo->z = Wrap(int64_t(mo->z) + mo->floorspeed + 1);
}

static void P_JumpAndAbilities(player_t *p)
{
    mobj_t *mo = p->mo;
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    bool pain = InStates(mo, 2147, 2147) || InStates(mo, 2166, 2166) || InStates(mo, 2234, 2234);
    if (jump && !p->jumpdown && !p->exitcountdown && !(pain && p->powers[PW_FLASHING])) {
        if (player_onground || p->climbing || p->carried) {
            P_PlayerStartJump(p, 1);
            p->abilitystate = 0;
        } else if (!plorns_mode && !kart_mode) {
            P_AirAbilityPress(p);
        }
    }
    p->jumpdown = jump;
    if (!jump) {
        if (p->charflags & 0x40)
            p->abilitystate = 0;
        else if (p->ability == 4 && p->abilitystate == 1)
            p->abilitystate = 2;
    }
    if (p->abilitystate == 1 && jump) {
        p->spinning = 0;
        if (p->ability == 4) {
            if (p->powers[PW_HOVER] == 1 || p->exitcountdown)
                p->abilitystate = (p->charflags & 0x40) ? 0 : 2;
            if (p->powers[PW_HOVER] > 1 && !p->exitcountdown)
                mo->momz = 0;
        } else if (p->ability == 5 && mo->momz < -4 * gravity_value) {
            mo->momz = -4 * gravity_value;
        }
    }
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
    if (player_onground && p->jumped && !mo->momz && !p->homing) {
        p->trick = p->jumped = p->abilitystate = 0;
        if (!p->gliding)
            P_EnterPlayerState(mo, PS_STAND);
    }
    P_GlideFlyAndAbilityStates(p);
}

static void P_MovementSteps(player_t *p)
{
    mobj_t *mo = p->mo;
    // STAND-IN(play/p_mare): mare flight in levels that have it.
    // STAND-IN(play/p_objplace): the object-placement mode.
    P_MoveOnGround(p);
    P_Animate(p);
    // STAND-IN(play/p_race): the Plorns ride and the kart items.
    P_CheckLanding(p);
    P_LimitDash(p);
    if (!player_onground) {
        p->dashing = 0;
        p->dashspeed = 0;
    }
    // STAND-IN(play/p_powers): water running, rings, colour, air and drowning.
    if (p->score > 71)
        p->score = 71;
    // STAND-IN(play/p_user): the spin and dash trails.
    P_RollAndDash(p);
    P_JumpAndAbilities(p);
    // STAND-IN(play/p_race): race time.
    if (!P_IsRetired(&mo->thinker))
        P_CheckBodyHeight(p);
    if (!P_IsRetired(&mo->thinker))
        P_ClimbCarryAndSurfaces(p);
}

static void P_EndOfTic(player_t *p)
{
    mobj_t *mo = p->mo;
    auto down = [](int32_t &v) {
        if (v)
            v--;
    };
    if (TwoDimensional(mo)) {
        if (p->cmd.forwardmove == -50 && (p->cmd.buttons & BT_JUMP))
            p->usedown = 1;
        else if (p->cmd.forwardmove > -50)
            p->usedown = 0;
    } else if (!p->flightmode) {
        p->usedown = (p->cmd.buttons & BT_USE) ? (p->usedown ? p->usedown : 1) : 0;
    }
    down(p->countdown);
    down(p->notagtimer);
    down(p->notaglag);
    down(p->powers[PW_SNEAKERS]);
    down(p->powers[PW_INVULNERABILITY]);
    if (p->powers[PW_FLASHING] > 0 && (p->flightmode || p->powers[PW_FLASHING] < FLASHINGTICS))
        p->powers[PW_FLASHING]--;
    P_SpawnAbilityFollowers(p);
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    if (p->powers[PW_HOVER] > 1 && jump && !p->exitcountdown)
        p->powers[PW_HOVER]--;
    if (p->powers[PW_HOVER] > 0 && player_onground)
        p->powers[PW_HOVER] = 0;
    P_HoverSounds(p);
    if (leveltime < RACE_START_TICS)
        p->twodee = TwoDimensional(mo) ? 1 : 0;
    if (p->powers[PW_FLYTIMER] > 2 && p->ability != 7 && jump && !p->exitcountdown)
        p->powers[PW_FLYTIMER]--;
    if (p->powers[PW_UNDERWATER] && !(level_type & 0x40) &&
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
    if (!p->flightmode) {
        if (p->powers[PW_FLASHING] > 0 && p->powers[PW_FLASHING] < FLASHINGTICS && (leveltime & 1))
            mo->flags2 |= OF2_HIDDEN;
        else if (!(mo->tracer && mo->tracer->type == 208 && mo->tracer->health > 0))
            mo->flags2 &= ~uint32_t(OF2_HIDDEN);
    }
    mo->floorspeed = 0;
}

static void P_CameraStep(player_t *p)
{
    // Without a chase camera the eye follows the body.
    // STAND-IN(play/p_camera): the split-screen second player's camera.
    if (!P_ChaseCameraOn(0) || !P_IsLocalPlayer(p))
        P_UpdatePlayerViewZ(p);
    else
        P_UpdateChaseCamera(p, &chase_cameras[0], 0);
}

// The end of the level at exit countdown 2 is asked once per tic, however
// many players count down together.
static int32_t exit_asked_tic = -1;

void P_PlayerTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    player_onground = mo->z <= mo->floorz || (p->cheatflags & 0x8) || (mo->flags2 & 0x800);
    if (p->gliding && !InStates(mo, PS_GLIDE, PS_GLIDE2))
        P_EnterPlayerState(mo, PS_GLIDE);
    if (p->flashcount)
        p->flashcount--;
    if (p->bklumpcount > 4 && mo->health > 0) {
        p->bklumpcount--;
        if (p->bklumpcount == 4) {
            p->cheatflags = 0;
            // STAND-IN(play/p_user): the exit to map 4 that goes with this death.
            P_InflictDamage(mo, nullptr, nullptr, 10000);
        }
    }
    if (p->viewtics)
        p->viewtics--;
    if (p->cheatflags & 0x1)
        mo->flags |= OF_PASSTHROUGH;
    else if (!p->flightmode)
        mo->flags &= ~uint32_t(OF_PASSTHROUGH);
    // STAND-IN(play/p_race): the race end and the exit sector.
    if (p->exitcountdown >= 1 && p->exitcountdown <= 104)
        p->exitcountdown--;
    if (p->exitcountdown && exit_countdown2)
        p->exitcountdown = 5;
    if ((p->exitcountdown == 2 || exit_countdown2 == 2) && exit_asked_tic != leveltime) {
        exit_asked_tic = leveltime;
        // STAND-IN(play/p_user): the exit text command goes through the game flow.
        if (!(current_gametype == GT_RACE) && leveltime >= 98)
            leveltime -= 98;
    }
    p->hazardspecial = 0;
    // STAND-IN(play/p_spec): the player's sector specials.
    if (p->playerstate == PST_DEAD) {
        // STAND-IN(play/p_user): the dead think and the reborn rules.
        if (!p->deadtimer)
            p->deadtimer = 2100;
        p->deadtimer--;
        if ((p->cmd.buttons & BT_JUMP) &&
            (current_gametype == GT_MATCH || current_gametype == GT_TAG ||
             current_gametype == GT_CTF))
            p->playerstate = PST_REBORN;
        P_CameraStep(p);
        return;
    }
    if (IsRace() && p->lives < 1)
        p->lives = 1;
    if (IsRace() && leveltime < RACE_START_TICS) {
        p->cmd.sidemove = 0;
        p->cmd.buttons = 0;
        p->cmd.forwardmove = 0;
    }
    if (mo->reactiontime)
        mo->reactiontime--;
    else if (mo->target && mo->target->type == 20) {
        // STAND-IN(play/p_waypoint): the track ride.
    } else if (!countdown_time_up)
        P_MovementSteps(p);
    if (p->mo != mo || P_IsRetired(&mo->thinker))
        return;
    P_CameraStep(p);
    P_EndOfTic(p);
}
