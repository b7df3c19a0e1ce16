/*
 * Turns a player's ability number into movement: flight, glide, wall climb, second jump, hover,
 * light dash and super form, plus the blocks he breaks, bounces off or sinks into. A press enters
 * through P_AirAbilityPress, which mostly just records state in the player record (flight timer,
 * gliding, abilitystate). P_GlideFlyAndAbilityStates and P_ClimbCarryAndSurfaces then read that
 * state tic by tic and write momentum and object states. P_SpawnAbilityFollowers and P_HoverSounds
 * consume small request values left in the same record. Sums are made in 64 bits and wrapped to
 * 32, and lengths use integer roots, so results do not depend on the build.
 */
#include "play/p_ability.h"
#include "play/p_powers.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_lineexec.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_race.h"
#include "play/p_scroll.h"
#include "play/p_setup.h"
#include "play/p_sight.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdlib>

// Gates for the sector walks in P_ClimbCarryAndSurfaces: while one is zero, its kind of block is
// not looked for at all, so a level having such blocks needs its gate nonzero.
int32_t level_has_sinking_fofs;
int32_t level_has_breakable_fofs;
int32_t level_special14;

namespace
{

// Player states the abilities enter and test.
enum {
    // These are indexes into state_table, and InStates tests them as ranges, so the numeric order
    // matters. The flight range 2218 to 2229, for example, holds both PS_FLY and PS_FLY8.
    PS_STAND = 2120,
    PS_WALK = 2121,
    PS_ROLL = 2133,
    PS_FLOAT_PLORNS = 2139,
    PS_SLIDE_END = 2170,
    PS_SPINJUMP = 2201,
    PS_NOSPINJUMP = 2206,
    PS_HOVER_SLOW = 2209,
    PS_HOVER_FAST = 2210,
    PS_SLOWFALL = 2211,
    PS_CLING = 2213,
    PS_CLIMB = 2214,
    PS_FLY = 2218,
    PS_FLY8 = 2222,
};

enum {
    SFX_FLY = 7,
    SFX_SUPER = 75,
    SFX_HOVER_ON = 1752,
    SFX_HOVER_OFF = 1753,
    SFX_FLY8 = 1756,
};

enum {
    MT_BUBBLE = 37,
    MT_DUST = 21,
    MT_DEBRIS = 210,
    MT_LIGHTDASH_RING = 5, // the two kinds a light dash follows
    MT_LIGHTDASH_OTHER = 201,
    MT_SUPERAURA = 208,
    MT_FOLLOWER0 = 423,
    MT_FOLLOWER1 = 424,
    MT_FOLLOWER2 = 425,
    MT_HOMING_FOLLOWER = 93, // homes at its player's top speed
};

constexpr int ST_LIGHTDASH_SPENT = 314; // a target in this state is taken already
// Compared with the rough distance of P_RoughDistance, not the exact one, so the true edge of the
// reach varies a little with direction.
constexpr fixed_t LIGHTDASH_REACH = 192 * FRACUNIT;
constexpr fixed_t LIGHTDASH_SPEED = 60 * FRACUNIT;

// Momentum sums wrap as the 32-bit machine words they are on every build.
fixed_t Wrap(int64_t v)
{
    // Going through unsigned types keeps the low 32 bits, so one past the largest positive value
    // becomes the most negative one.
    return fixed_t(uint32_t(uint64_t(v)));
}

fixed_t Units(int64_t whole)
{
    return Wrap(whole * FRACUNIT);
}

bool InStates(const mobj_t *mo, int first, int last)
{
    // Both ends belong to the range; passing the same number twice tests for a single state.
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

bool OnGround(const player_t *p)
{
    const mobj_t *mo = p->mo;
    // The cheat flag and the flags2 bit make this true at any height, so a player in mid-air can
    // also take the ground branches of the glide, climb and hover code.
    return mo->z <= mo->floorz || (p->cheatflags & 0x8) || (mo->flags2 & 0x800);
}

bool Underwater(const mobj_t *mo)
{
    return (mo->statusflags & OS_UNDERWATER) != 0;
}

sector_t *SectorOf(const mobj_t *mo)
{
    return mo->subsector ? mo->subsector->sector : nullptr;
}

// The control sector of a block, or null when its number lies outside the level.
sector_t *ControlOf(const fof_t *fof)
{
    if (fof->control_number < 0 || fof->control_number >= num_sectors)
        return nullptr;
    return &map_sectors[fof->control_number];
}

// Whole-number square root, the same on every build (no floating point).
uint64_t SquareRoot(unsigned __int128 n)
{
    // Finds the root one binary digit at a time, starting from the highest power of four that
    // fits. For n = 10, bit 4 leaves n = 6 and root 4, then bit 1 leaves n = 1 and root 3; the
    // result is rounded down.
    unsigned __int128 root = 0, bit = (unsigned __int128)1 << 126;
    while (bit > n)
        bit >>= 2;
    while (bit) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return uint64_t(root);
}

// The length of the vector, at least 1/65536 unit.
int64_t Distance3D(int64_t dx, int64_t dy, int64_t dz)
{
    using wide = __int128;
    // A coordinate difference can need 33 bits, so its square can pass 64 bits; the sum is
    // therefore made in 128.
    int64_t n =
        int64_t(SquareRoot((unsigned __int128)(wide(dx) * dx + wide(dy) * dy + wide(dz) * dz)));
    // Callers divide by this length, so two objects at the same spot must not give zero.
    return n < 1 ? 1 : n;
}

fixed_t MasterLength(const fof_t *fof)
{
    const linedef_t *l = fof->master_line;
    // A block without a master line counts as length 0, which gives BounceIn a strength of zero.
    return l ? Wrap(Distance3D(l->dx, l->dy, 0)) : 0;
}

void FaceToward(mobj_t *object, const mobj_t *tracer)
{
    object->angle = R_AngleBetween(object->x, object->y, tracer->x, tracer->y);
    // Only a player's own body turns his view (other objects may carry a player).
    if (object->player && object->player->mo == object)
        P_SetLocalAngle(object->player, object->angle);
}

// Momentum of `speed` toward the tracer's middle along all three axes.
void MomentumToward(mobj_t *object, const mobj_t *tracer, fixed_t speed)
{
    // Widened before subtracting, since objects at opposite ends of the map could overflow 32
    // bits.
    int64_t dx = int64_t(tracer->x) - object->x, dy = int64_t(tracer->y) - object->y;
    int64_t dz = int64_t(tracer->z) - object->z;
    int64_t d = Distance3D(dx, dy, dz);
    // Each axis gets its share of the speed. With offsets 300, 400 and 0 units the length is 500,
    // so a speed of 10 gives 6, 8 and 0.
    object->momx = Wrap(dx * speed / d);
    object->momy = Wrap(dy * speed / d);
    object->momz = Wrap(dz * speed / d);
}

bool MayBecomeSuper(const player_t *p)
{
    // Reads superready as P_AirAbilityPress has just set it, so that assignment must come before
    // this call. Any one of the listed powers still running refuses the form.
    const int32_t *pw = p->powers;
    return p->superready && !pw[PW_SUPER] && !pw[3] && !pw[PW_FIRESHIELD] && !pw[PW_RINGSHIELD] &&
           !pw[10] && !pw[PW_WATERSHIELD] && !pw[PW_INVULNERABILITY] && !(level_type & 0x40) &&
           (p->charflags & 0x8);
}

// Abilities 1, 6, 7 and 8: the flight starts on a press in the jump, or the
// press gives the Plorns lift while it runs.
bool FlyPress(player_t *p)
{
    mobj_t *mo = p->mo;
    bool wet = Underwater(mo);
    // No new flight starts while one runs or while trick is set. Ability 7 flies in water alone,
    // both for the start and for the lift.
    if (p->trick || p->powers[PW_FLYTIMER] || !p->jumped || (p->ability == 7 && !wet)) {
        if (p->powers[PW_FLYTIMER] && (p->ability != 7 || wet)) {
            // A press with lift left over replaces it with 2 instead of adding, so hammering the
            // button cuts the lift short: 15 tics left become 2. Ability 7 gets half, 10 or 1. Fly
            // spends the value.
            int lift = p->flylift ? 2 : 20;
            p->flylift = p->ability == 7 ? lift / 2 : lift;
        }
        return false;
    }
    if (level_type & 0x80) {
        P_EnterPlayerState(mo, PS_FLOAT_PLORNS);
        p->powers[PW_FLYTIMER] = FENKOFLYTICS / 2 + 1;
    } else {
        P_EnterPlayerState(mo, p->ability == 8 ? PS_FLY8 : PS_FLY);
        p->powers[PW_FLYTIMER] = FENKOFLYTICS + 1;
    }
    // With trick set, another press cannot start a second flight after the timer runs out, until
    // other code clears it.
    p->jumped = 0;
    p->trick = 1;
    p->dashing = 0;
    p->spinning = 0;
    return true;
}

// Ability 2's glide and the slide after it lands.
void GlideAndSlide(player_t *p)
{
    mobj_t *mo = p->mo;
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    bool ground = OnGround(p);
    // The gliding field holds 0 for none, 1 for the glide in the air and 2 for the slide on the
    // ground.
    if (p->gliding == 1 && !ground) {
        // Falls faster than 2 units a tic are slowed by three quarters of a unit each tic, so a
        // steep fall eases into a slow sink.
        if (mo->momz < -2 * FRACUNIT)
            mo->momz = Wrap(int64_t(mo->momz) + 3 * FRACUNIT / 4);
        // Steering shifts the direction of travel away from the facing by half a degree per unit
        // of side move: a side move of 50 gives 25 degrees.
        angle_t turn = M_DegreesToAngle(fixed_t(p->cmd.sidemove) * (FRACUNIT / 2));
        // Speed grows with glidetime: after 35 tics the bonus is 52500/65536, about 0.8 unit.
        // Under water both the base and the bonus are halved.
        int64_t speed = Underwater(mo) ? int64_t(p->actionspd) * FRACUNIT / 2 + p->glidetime * 750LL
                                       : int64_t(p->actionspd) * FRACUNIT + p->glidetime * 1500LL;
        P_SetPlanarMomentumToAngle(mo, mo->angle - turn, Wrap(speed));
        p->glidetime++;
        if (!jump) {
            P_ResetPlayerMoveStates(p);
            // The same two flags let P_AirAbilityPress start a glide although trick is set, so
            // here jumped stays on to allow another one. Otherwise letting go costs half the
            // speed.
            if ((level_type & 0x80) || (p->charflags & 0x40)) {
                p->jumped = 1;
            } else {
                mo->momx /= 2;
                mo->momy /= 2;
            }
            P_EnterPlayerState(mo, PS_ROLL);
        }
    } else if (p->gliding == 1 && ground) {
        // Touching down with jump still held turns the glide into a slide; with jump released the
        // glide simply ends.
        if (jump) {
            p->gliding = 2;
            p->spinning = 0;
            mobj_t *dust = P_NewObject(mo->x, mo->y, mo->z, MT_DUST);
            // The old colour bits are masked out first; OR-ing 13 over them would mix the two
            // colours.
            dust->flags = (dust->flags & ~OF_COLORMASK) | (13u << OF_COLORSHIFT);
        } else {
            p->gliding = p->glidetime = 0;
        }
    } else if (p->gliding == 2) {
        if (!ground) {
            // Sliding off an edge resumes the glide, and glidetime is kept, so the speed bonus
            // already earned carries on.
            p->gliding = 1;
        } else if (!jump || p->speed < 2) {
            p->gliding = p->glidetime = p->spinning = 0;
            P_EnterPlayerState(mo, PS_SLIDE_END);
            p->jumped = 0;
        }
    }
    // Gliding and sliding count as jumping. BreakIn relies on this for blocks that want a jumping
    // or spinning player.
    if (p->gliding > 0)
        p->jumped = 1;
}

void FloatStart(player_t *p)
{
    mobj_t *mo = p->mo;
    // Runs without a press: once ability 6 is off the ground with no timer running, flight begins
    // by itself. A later press then finds the timer set and FlyPress gives lift instead of a
    // start.
    if (p->ability != 6 || plorns_mode || kart_mode || OnGround(p) || p->powers[PW_FLYTIMER])
        return;
    if (InStates(mo, 2233, 2234) || InStates(mo, 2208, 2208))
        return;
    p->powers[PW_FLYTIMER] = 69;
    // The state must lie in the flight range, since Fly runs right after and clears the timer for
    // a player outside it.
    P_EnterPlayerState(mo, PS_FLY);
}

void Fly(player_t *p)
{
    mobj_t *mo = p->mo;
    // Leaving the flight states for any reason, such as a hit or a landing that changes the state,
    // ends the flight here.
    if (!InStates(mo, 2139, 2140) && !InStates(mo, 2218, 2229))
        p->powers[PW_FLYTIMER] = 0;
    const int64_t a = int64_t(p->actionspd) * FRACUNIT;
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    if (p->powers[PW_FLYTIMER]) {
        if (!plorns_mode || (p->charflags & 0x40)) {
            if (jump && !p->exitcountdown) {
                // Holding jump adds half of a each tic until the rise reaches 4a, and a timer of 2
                // or less gives no more climb. A fall faster than 5a gets an extra a on top.
                if (mo->momz < 4 * a && p->powers[PW_FLYTIMER] > 2)
                    mo->momz = Wrap(mo->momz + a / 2);
                if (mo->momz < -5 * a)
                    mo->momz = Wrap(mo->momz + a);
            }
        } else if (p->flylift) {
            // Here the climb does not depend on the button being held: flylift is a count of tics
            // of lift, used up one by one even when the speed cap blocks the push.
            if (mo->momz < 5 * a)
                mo->momz = Wrap(mo->momz + a / 2);
            p->flylift--;
        }
        // Use pushes him down by a full a per tic, twice the climbing step, until he falls at 5a.
        if ((p->cmd.buttons & BT_USE) && mo->momz > -5 * a)
            mo->momz = Wrap(mo->momz - a);
    }
    if (p->ability == 1 && InStates(mo, 2218, 2220) && leveltime % 10 == 0)
        S_PlaySfx(mo, SFX_FLY);
    if (p->ability == 8) {
        if (InStates(mo, 2222, 2229)) {
            // The counter runs 1 to 18 and the sound starts at 2, so it repeats every 18 tics.
            // Leaving these states resets it, and the next flight starts the sound on its second
            // tic.
            p->powers[PW_ABILITYSOUND]++;
            if (p->powers[PW_ABILITYSOUND] == 2)
                S_PlaySfx(mo, SFX_FLY8);
            if (p->powers[PW_ABILITYSOUND] > 18)
                p->powers[PW_ABILITYSOUND] = 1;
        } else {
            p->powers[PW_ABILITYSOUND] = 0;
        }
    }
    if (Underwater(mo) && p->powers[PW_FLYTIMER] && p->ability != 7 && (leveltime & 1)) {
        // The bubbles leave from both sides, the side angle stepping by a degree a tic.
        angle_t step = angle_t(uint64_t(ANG90) * uint64_t(leveltime % 45) / 90);
        // Spawned one and a half radii out, clear of his body, and at two thirds of his height.
        fixed_t side = Wrap(int64_t(mo->radius) * 3 / 2);
        fixed_t z = Wrap(int64_t(mo->z) + int64_t(mo->height) * 2 / 3);
        for (angle_t a2 : {mo->angle + ANG90 + step, mo->angle - ANG90 - step})
            P_NewObject(Wrap(int64_t(mo->x) + P_AngleStepX(mo, a2, side)),
                        Wrap(int64_t(mo->y) + P_AngleStepY(mo, a2, side)), z, MT_BUBBLE);
    }
}

void AbilityStates(player_t *p)
{
    mobj_t *mo = p->mo;
    if (plorns_mode)
        return;
    // The pose is put back whenever something else changed it, for as long as abilitystate stays
    // 1.
    if (p->ability == 5 && p->abilitystate == 1) {
        if (!InStates(mo, 2211, 2212))
            P_EnterPlayerState(mo, PS_SLOWFALL);
    } else if (p->ability == 4 && p->abilitystate == 1) {
        // At exactly the run speed neither branch applies and the current state stays.
        if (p->speed < p->runspeed && !InStates(mo, 2209, 2209))
            P_EnterPlayerState(mo, PS_HOVER_SLOW);
        else if (p->speed > p->runspeed && !InStates(mo, 2210, 2210))
            P_EnterPlayerState(mo, PS_HOVER_FAST);
    } else if ((p->ability == 4 || p->ability == 5) && InStates(mo, 2209, 2212)) {
        // The ability has ended but the hover or slow-fall pose is still showing, so it is swapped
        // for a jump state.
        P_EnterPlayerState(mo, (p->charflags & 0x4) ? PS_NOSPINJUMP : PS_SPINJUMP);
    }
    if (p->ability == 8 && leveltime && !p->abilityobject[0])
        p->abilityobject[0] = 2;
}

// The wall he clings to, tested 8 units beyond his radius ahead.
void Climb(player_t *p)
{
    mobj_t *mo = p->mo;
    // Values above 1 count down an approach at 4 units a tic; 1 means clinging. The 5 set by
    // TwoDimensionalWallIn thus gives four tics of approach before the wall tests below start.
    if (p->climbing > 1) {
        P_SetMomentumToAngle(mo, mo->angle, 4 * FRACUNIT);
        p->climbing--;
        return;
    }
    if (p->climbing != 1)
        return;
    auto let_go = [&] {
        p->climbing = 0;
        p->jumped = 1;
        P_EnterPlayerState(mo, PS_ROLL);
    };
    // Tested before the wall, so climbing down to the floor ends in a stand instead of a fall.
    if (OnGround(p)) {
        P_ResetPlayerMoveStates(p);
        P_EnterPlayerState(mo, PS_STAND);
        return;
    }
    // Use kicks him off the wall, 4 units a tic up and 4 backward.
    if (p->cmd.buttons & BT_USE) {
        let_go();
        mo->momz = 4 * FRACUNIT;
        P_SetMomentumToAngle(mo, mo->angle, -4 * FRACUNIT);
        return;
    }
    fixed_t reach = Wrap(int64_t(mo->radius) + 8 * FRACUNIT);
    fixed_t ax = Wrap(int64_t(mo->x) + P_AngleStepX(mo, mo->angle, reach));
    fixed_t ay = Wrap(int64_t(mo->y) + P_AngleStepY(mo, mo->angle, reach));
    // The result is null when the point lies outside the map; the tests of the sector ahead are
    // then skipped and he keeps clinging.
    const subsector_t *ahead = R_SubsectorIfInside(ax, ay);
    sector_t *own = SectorOf(mo);
    // A wall needs a different sector behind it. With his own sector ahead, he has climbed past
    // the end of the wall or turned away from it.
    if (ahead && ahead->sector == own) {
        let_go();
        return;
    }
    const int64_t top = int64_t(mo->z) + mo->height;
    auto climb_over = [&] {
        // Adds a little rise to the climbing speed and pushes him forward onto the top he has
        // reached.
        p->climbing = 0;
        p->jumped = 1;
        mo->momz = Wrap(int64_t(mo->momz) + 2 * FRACUNIT);
        P_SetMomentumToAngle(mo, mo->angle, 4 * FRACUNIT);
        P_EnterPlayerState(mo, PS_ROLL);
    };
    if (ahead) {
        const sector_t *s = ahead->sector;
        bool wall_block = false;
        for (const fof_t *fof = s->ffloors; fof; fof = fof->next) {
            if (!(fof->flags & FOF_EXISTS) || !(fof->flags & FOF_SOLID))
                continue;
            fixed_t ftop = *fof->top_height, fbottom = *fof->bottom_height;
            // Blocks wholly above his head or below his feet are not the wall he holds.
            if (top < fbottom || mo->z > ftop)
                continue;
            // A moving control sector carries him with it.
            if (const sector_t *control = ControlOf(fof))
                if (control->floordata || control->ceilingdata)
                    mo->momz = Wrap(int64_t(mo->momz) + control->fof_motion[SECTOR_FLOORSPEED]);
            bool open_above = s->ceilingheight - int64_t(ftop) >= mo->height;
            // He may pull himself up from 16 units below the top, provided his height fits under
            // the ceiling. With a top at 128, feet at 112 are enough and feet at 111 are not.
            if (int64_t(mo->z) >= int64_t(ftop) - 16 * FRACUNIT && open_above) {
                climb_over();
                return;
            }
            wall_block = true; // the first block along his body decides
            break;
        }
        // A ledge: the wall is the step up to the floor ahead, with room above it.
        bool open_ceiling = int64_t(s->ceilingheight) - s->floorheight >= mo->height;
        // A solid block beside his body takes precedence: the step in the floor is considered only
        // when no such block was found.
        bool ledge = !wall_block && own && s->floorheight > own->floorheight;
        if (ledge && int64_t(mo->z) >= int64_t(s->floorheight) - 16 * FRACUNIT && open_ceiling) {
            climb_over();
            return;
        }
        // A sky ceiling is open air, so once his head reaches it there is nothing left to hold;
        // the same test follows for his own sector.
        if (s->ceilingpic == sky_flat && top >= s->ceilingheight) {
            let_go();
            return;
        }
    }
    if (own && own->ceilingpic == sky_flat && top >= own->ceilingheight) {
        let_go();
        return;
    }
    // Clinging, only the side move (set by the ground movement) moves him
    // across the wall: what the wall contact added would build up unchecked.
    if (!p->cmd.sidemove)
        mo->momx = mo->momy = 0;
    // A moving wall carries him along its line at its scroll speed.
    if (p->ropesector >= 0 && p->ropeline >= 0 && p->ropeline < num_linedefs) {
        // Both indexes are -1 when no wall is recorded, and the line number is checked against the
        // level before use.
        const linedef_t *line = &map_linedefs[p->ropeline];
        int64_t len = Distance3D(line->dx, line->dy, 0);
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
            if (t->function != P_ScrollerTic)
                continue;
            const surfacescroll_t *sc = reinterpret_cast<const surfacescroll_t *>(t);
            // Several scrollers may act on one wall; their sideways speeds add up over the loop.
            if (sc->kind != SC_WALL || sc->affected != p->ropesector)
                continue;
            // The line's offset over its length is a unit direction, so sc->dx is spread along the
            // wall: a line running straight along x gives the whole speed to momx.
            mo->momx = Wrap(int64_t(mo->momx) + int64_t(line->dx) * sc->dx / len);
            mo->momy = Wrap(int64_t(mo->momy) + int64_t(line->dy) * sc->dx / len);
            // While he climbs, the wall's speed is added to his own. Without a forward move it
            // replaces momz, so he rides the wall and old vertical speed does not pile up.
            mo->momz = p->cmd.forwardmove ? Wrap(int64_t(mo->momz) + sc->dy) : sc->dy;
        }
    }
    // Tested after the scrollers, so a player carried by a moving wall shows the climbing state
    // even without pressing anything.
    if (mo->momx || mo->momy || mo->momz) {
        if (!InStates(mo, 2214, 2217))
            P_EnterPlayerState(mo, PS_CLIMB);
    } else if (!InStates(mo, PS_CLING, PS_CLING)) {
        P_EnterPlayerState(mo, PS_CLING);
    }
}

void Carried(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!p->carried)
        return;
    mobj_t *carrier = mo->tracer;
    if (!P_ObjectPresent(carrier) || carrier->health <= 0) {
        p->carried = 0;
        return;
    }
    if (mo->info)
        mo->height = Wrap(int64_t(mo->info->height) * 5 / 7);
    fixed_t z = Wrap(int64_t(carrier->z) - mo->height - FRACUNIT);
    // When he no longer fits between the carrier and the floor, he is set down.
    if (z < mo->floorz) {
        p->carried = 0;
        return;
    }
    mo->z = z;
    // His height in the air is set first, so the move is tried at the level where he hangs.
    P_AttemptMove(mo, carrier->x, carrier->y, 1);
    // Moving can retire the object, after which nothing of it may be touched;
    // P_ClimbCarryAndSurfaces repeats this test for the same reason.
    if (P_IsRetired(&mo->thinker))
        return;
    mo->momx = mo->momy = 0;
    mo->momz = carrier->momz;
    if (current_gametype == GT_COOP)
        mo->angle = carrier->angle;
    // If something blocked the move, he is still away from the carrier; more than his own radius
    // apart breaks the hold.
    if (P_RoughDistance(Wrap(int64_t(mo->x) - carrier->x), Wrap(int64_t(mo->y) - carrier->y)) >
        mo->radius)
        p->carried = 0;
}

bool LightDashTarget(player_t *p, mobj_t *m)
{
    if (m->type != MT_LIGHTDASH_RING && m->type != MT_LIGHTDASH_OTHER)
        return false;
    if (m->health <= 0 || InStates(m, ST_LIGHTDASH_SPENT, ST_LIGHTDASH_SPENT))
        return false;
    const mobj_t *mo = p->mo;
    // The flat distance is combined with the height difference in a second step, giving a rough
    // distance in three dimensions. The sight check comes last because it is the costly one.
    fixed_t flat = P_RoughDistance(Wrap(int64_t(m->x) - mo->x), Wrap(int64_t(m->y) - mo->y));
    if (P_RoughDistance(flat, Wrap(int64_t(m->z) - mo->z)) > LIGHTDASH_REACH)
        return false;
    return P_HasLineOfSight(p->mo, m) != 0;
}

bool LightDashAllowed(const player_t *p)
{
    // The variable's record is static: found once, it stays valid.
    static const cvar_t *var;
    if (!var)
        var = CVAR_Lookup("lightdash");
    return (var && var->value) || (p->charflags & 0x80);
}

void LightDash(player_t *p)
{
    p->lightdashready = LightDashAllowed(p) ? P_TargetInRange(p) : 0;
    uint8_t b = p->cmd.buttons;
    // attackdown makes this a fresh press: it is cleared below only when both fire and light dash
    // are up, so holding either button starts no second dash.
    if (p->lightdashready && (b & BT_LIGHTDASH) && !p->attackdown) {
        p->attackdown = 1;
        p->lightdashtimer = 35;
    }
    if (!(b & BT_FIRE) && !(b & BT_LIGHTDASH))
        p->attackdown = 0;
    // Nothing here counts the timer down. It works as a switch that keeps the dash going from
    // target to target until P_PlayerHomingStep finds none and clears it.
    if (p->lightdashtimer) {
        P_PlayerHomingStep(p);
        p->powers[PW_FLASHING] = 2;
    }
}

bool BreakingKind(const player_t *p)
{
    return plorns_mode ? p->boardclass == 2 : p->ability == 2;
}

// Calls `visit` for the sectors he touches and the one his momentum leads
// into, until it returns true.
void ForTouchedSectors(player_t *p, bool (*visit)(player_t *, sector_t *))
{
    mobj_t *mo = p->mo;
    fixed_t x = Wrap(int64_t(mo->x) + mo->momx), y = Wrap(int64_t(mo->y) + mo->momy);
    sector_t *ahead = nullptr;
    if (const subsector_t *ss = R_SubsectorIfInside(x, y))
        ahead = ss->sector;
    // Remembers whether the list already covered the sector ahead, so it is not visited a second
    // time at the end.
    bool ahead_seen = false;
    for (touchnode_t *n = mo->touching_sectorlist; n; n = n->tnext) {
        if (n->sector == ahead)
            ahead_seen = true;
        // Returning at once also means the list is not read again after a visit that broke or
        // changed something.
        if (visit(p, n->sector))
            return;
    }
    sector_t *own = SectorOf(mo);
    // Stands in for an empty touch list. When his own sector is also the one ahead, the final step
    // visits it instead.
    if (!mo->touching_sectorlist && own && own != ahead && visit(p, own))
        return;
    if (ahead && !ahead_seen)
        visit(p, ahead);
}

// The first block of the sector he breaks; true when one broke.
bool BreakIn(player_t *p, sector_t *s)
{
    mobj_t *mo = p->mo;
    for (fof_t *fof = s->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_EXISTS) || !(fof->flags & FOF_BREAKABLE))
            continue;
        const sector_t *control = ControlOf(fof);
        // A nonzero collapse_state rules the block out, as does a control number outside the
        // level.
        if (!control || control->collapse_state)
            continue;
        uint32_t f = fof->flags;
        // This kind needs a jump or a spin, and a dash being charged does not count even though
        // spinning may be set.
        if ((f & FOF_BREAK4000000) && (!(p->jumped || p->spinning) || p->dashing))
            continue;
        bool breaks = (f & (FOF_BREAK2000000 | FOF_BREAK4000000)) || p->spinning ||
                      p->powers[PW_SUPER] || BreakingKind(p);
        // This flag narrows the choice: spinning or the super form no longer help, and only the
        // breaking kind of player gets through, unless FOF_BREAK2000000 is set as well.
        if ((f & FOF_BREAK8000000) && !(f & FOF_BREAK2000000))
            breaks = BreakingKind(p);
        if (!breaks)
            continue;
        int64_t ftop = *fof->top_height, fbottom = *fof->bottom_height;
        bool contact;
        if (f & FOF_BREAKBELOW) {
            // For breaking from below, the head's height after this tic's move decides. With feet
            // at 100, height 48 and momz 8 the head comes to 156, which meets a block from 150 to
            // 170.
            int64_t head = int64_t(mo->z) + mo->height + mo->momz;
            contact = head >= fbottom && head <= ftop;
        } else {
            int64_t z = mo->z;
            // These two kinds break on the coming position, before the block can stop him; other
            // kinds need actual overlap now.
            if (f & (FOF_BREAK2000000 | FOF_BREAK4000000))
                z += mo->momz;
            contact = z < ftop && z + mo->height > fbottom;
        }
        if (!contact)
            continue;
        // Read before the block is shattered, so the executor test below does not depend on what
        // P_ShatterFof leaves in it.
        linedef_t *master = fof->master_line;
        P_ShatterFof(s, fof);
        P_PlornsBlockBroken(p);
        // A master line with flag 0x400 runs the executors tagged with its length.
        if (master && (master->flags & 0x400))
            P_TriggerExecutorsByTag(P_RoughDistance(master->dx, master->dy) >> FRACBITS, mo,
                                    nullptr);
        return true;
    }
    return false;
}

// The first bouncy block of the sector he moves into; true when there was one.
bool BounceIn(player_t *p, sector_t *s)
{
    mobj_t *mo = p->mo;
    const int64_t nz = int64_t(mo->z) + mo->momz;
    for (fof_t *fof = s->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_EXISTS))
            continue;
        const sector_t *control = ControlOf(fof);
        if (!control || control->special != 14)
            continue;
        int64_t ftop = *fof->top_height, fbottom = *fof->bottom_height;
        // Uses the height he is about to reach, so the bounce comes before the block would stop
        // him.
        if (nz >= ftop || nz + mo->height <= fbottom)
            continue;
        // Strength: the master line's length in hundreds of units, as 16.16.
        int64_t k = int64_t(MasterLength(fof)) / 100;
        // If he is still wholly above or below the block, he is hitting its top or bottom;
        // otherwise he came from the side. A strength of 1.0 needs a master line of 100 units, and
        // one of 80 units turns a fall of 10 into a rise of 8.
        bool vertical = int64_t(mo->z) + mo->height <= fbottom || mo->z >= ftop;
        if (vertical) {
            int64_t momz = -int64_t(mo->momz) * k / FRACUNIT;
            // A rebound under twice the strength is dropped, so he comes to rest instead of
            // bouncing ever smaller. It still returns true, which ends the search.
            if (std::llabs(momz) < 2 * k)
                return true;
            const linedef_t *line = fof->master_line;
            if (!(line && (line->flags & 0x4000))) {
                // Without flag 0x4000 on the master line, a bounce that happens is raised to at
                // least 8 units a tic, up or down.
                if (momz > 0 && momz < 8 * FRACUNIT)
                    momz = 8 * FRACUNIT;
                if (momz < 0 && momz > -8 * FRACUNIT)
                    momz = -8 * FRACUNIT;
            }
            mo->momz = Wrap(momz);
        } else {
            mo->momx = Wrap(-int64_t(mo->momx) * k / FRACUNIT);
            mo->momy = Wrap(-int64_t(mo->momy) * k / FRACUNIT);
        }
        if (p->spinning) {
            // A spin turns into a jump with trick set, which blocks the start of a flight and,
            // without the special flags, of a glide.
            p->spinning = 0;
            p->trick = 1;
            p->jumped = 1;
        } else if (p->speed < 1 && mo->momz) {
            p->jumped = 1;
        }
        return true;
    }
    return false;
}

// Two-dimensional levels: a glide that would end inside a block, below a
// touched sector's floor or above its ceiling turns into a wall approach.
bool TwoDimensionalWallIn(player_t *p, sector_t *s)
{
    mobj_t *mo = p->mo;
    // His own sector's floor is where he lands, not a wall.
    if (s == SectorOf(mo))
        return false;
    const int64_t nz = int64_t(mo->z) + mo->momz, top = nz + mo->height;
    bool hit = nz < s->floorheight;
    // A sky ceiling is no wall when the sector behind it is tall enough for him to fit in.
    if (top > s->ceilingheight &&
        !(s->ceilingpic == sky_flat && int64_t(s->ceilingheight) - s->floorheight >= mo->height))
        hit = true;
    for (const fof_t *fof = s->ffloors; fof && !hit; fof = fof->next)
        if ((fof->flags & FOF_EXISTS) && (fof->flags & FOF_SOLID) && nz < *fof->top_height &&
            top > *fof->bottom_height)
            hit = true;
    if (!hit)
        return false;
    // The reset comes first so that it cannot wipe the climbing count set next. Climb has already
    // run in this tic and takes over at its next call.
    P_ResetPlayerMoveStates(p);
    p->climbing = 5;
    mo->momx = mo->momy = mo->momz = 0;
    return true;
}

void SinkingFofs(player_t *p)
{
    mobj_t *mo = p->mo;
    sector_t *s = SectorOf(mo);
    // Rising players are left alone, which lets a jump carry him out of the block.
    if (!s || mo->momz > 0)
        return;
    for (const fof_t *fof = s->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_EXISTS) || !(fof->flags & FOF_SINK) || !fof->master_line)
            continue;
        int64_t ftop = *fof->top_height, fbottom = *fof->bottom_height;
        if (mo->z > ftop || int64_t(mo->z) + mo->height < fbottom)
            continue;
        const linedef_t *line = fof->master_line;
        // The line's width sets the sinking speed: 70 units give one unit a tic. The sector's
        // floor stops him.
        int64_t drop = std::llabs(int64_t(line->dx)) / 2 / 35;
        int64_t z = int64_t(mo->z) - drop;
        mo->z = Wrap(z < s->floorheight ? s->floorheight : z);
        // The line's height difference in 64ths is the drag, as a 16.16 factor.
        int64_t factor = std::llabs(int64_t(line->dy)) / 64;
        // A height difference of 48 units keeps three quarters of the sideways speed each tic, 64
        // leaves it unchanged and 0 stops him.
        mo->momx = Wrap(int64_t(mo->momx) * factor / FRACUNIT);
        mo->momy = Wrap(int64_t(mo->momy) * factor / FRACUNIT);
    }
}

void SpawnFollower(mobj_t *mo, int type)
{
    mobj_t *f = P_NewObject(mo->x, mo->y, mo->z, type);
    f->target = mo;
}

} // namespace

void P_ClearSurfaceGates()
{
    level_has_sinking_fofs = level_has_breakable_fofs = level_special14 = 0;
}

void P_ResetPlayerAbilities(player_t *p)
{
    p->abilityobject[0] = p->abilityobject[1] = p->abilityobject[2] = 0;
    p->flylift = p->lightdashready = p->lightdashtimer = 0;
    // Zero is a real sector or line number, so -1 marks that no wall is recorded.
    p->ropesector = p->ropeline = -1;
}

int P_InSinkingFof(const mobj_t *mo)
{
    const sector_t *s = SectorOf(mo);
    if (!s)
        return 0;
    // The block must reach from his feet or higher down to his middle or lower. With feet at 0 and
    // height 48, a bottom at 24 counts and one at 25 does not.
    for (const fof_t *fof = s->ffloors; fof; fof = fof->next)
        if ((fof->flags & FOF_EXISTS) && (fof->flags & FOF_SINK) && *fof->top_height >= mo->z &&
            int64_t(*fof->bottom_height) <= int64_t(mo->z) + mo->height / 2)
            return 1;
    return 0;
}

void P_EnterSuperForm(player_t *p, int)
{
    mobj_t *mo = p->mo;
    p->powers[PW_SUPER] = 1;
    P_SuperFormMusic(p);
    S_PlaySfx(mo, SFX_SUPER);
    if (p->skin == 0) {
        mobj_t *aura = P_NewObject(mo->x, mo->y, mo->z, MT_SUPERAURA);
        // The aura takes the tracer field, which Carried and the light dash also use, and the
        // player's own body is hidden behind it.
        mo->tracer = aura;
        mo->flags2 |= OF2_HIDDEN;
    }
    p->jumped = p->abilitystate = 0;
    mo->momx = mo->momy = mo->momz = 0;
    P_EnterPlayerState(mo, PS_WALK);
    // The form takes the place of these three powers, so their remaining time is lost.
    p->powers[PW_INVULNERABILITY] = p->powers[8] = p->powers[PW_SNEAKERS] = 0;
}

void P_AirAbilityPress(player_t *p)
{
    mobj_t *mo = p->mo;
    if (p->climbing || p->carried || plorns_mode || kart_mode)
        return;
    // In this game type either of the two low gotflag bits disables air abilities, the super form
    // included.
    if (current_gametype == GT_CTF && (p->gotflag & 0x3))
        return;
    // All seven low bits must be set: 0x3F is refused.
    p->superready = (emeralds & 0x7F) == 0x7F && !kart_mode;
    // For abilities up to 5 the form comes first and uses up the press, so the ability itself does
    // not start.
    if (p->ability <= 5 && MayBecomeSuper(p)) {
        P_EnterSuperForm(p, 0);
        return;
    }
    switch (p->ability) {
    case 1:
    case 6:
    case 7:
    case 8:
        // Past ability 5 the super form is the press's second choice.
        if (!FlyPress(p) && MayBecomeSuper(p))
            P_EnterSuperForm(p, 0);
        break;
    case 2:
        if (p->jumped && (!p->trick || (level_type & 0x80) || (p->charflags & 0x40))) {
            p->trick = 1;
            p->gliding = 1;
            p->glidetime = 0;
            P_EnterPlayerState(mo, PS_FLY);
            P_SetMomentumToAngle(mo, mo->angle, Units(p->actionspd));
            p->dashing = p->spinning = 0;
        }
        break;
    case 3:
        if (p->jumped && !p->abilitystate) {
            // abilitystate allows one extra jump and blocks a third until other code clears it.
            p->jumped = 0;
            P_PlayerStartJump(p, 1);
            p->abilitystate = 1;
        }
        break;
    case 4:
    case 5:
        if (p->jumped && !p->abilitystate) {
            p->abilitystate = 1;
            // The hover time is filled only when it is at zero, so a half-used hover goes on with
            // what is left.
            if (p->ability == 4 && !p->powers[PW_HOVER])
                p->powers[PW_HOVER] = 97;
            // The value 1 asks P_HoverSounds for the starting sound.
            p->powers[PW_ABILITYSOUND] = 1;
        }
        break;
    default:
        break;
    }
}

void P_GlideFlyAndAbilityStates(player_t *p)
{
    mobj_t *mo = p->mo;
    if (p->ability != 2) {
        // Clears what a glide or climb left behind when the ability is no longer 2.
        p->gliding = p->glidetime = p->climbing = 0;
    } else {
        if (OnGround(p) && InStates(mo, 2201, 2204) && !p->spinning && !p->dashing)
            P_EnterPlayerState(mo, PS_STAND);
        GlideAndSlide(p);
    }
    // Comes before Fly, so a float that begins now already moves him in the same tic.
    FloatStart(p);
    if (p->ability == 1 || p->ability >= 6)
        Fly(p);
    else if (!InStates(mo, 2139, 2140) && !InStates(mo, 2218, 2229))
        p->powers[PW_FLYTIMER] = 0;
    AbilityStates(p);
}

void P_ClimbCarryAndSurfaces(player_t *p)
{
    mobj_t *mo = p->mo;
    if (p->ability == 2)
        Climb(p);
    // Forgets the wall once he has let go, so a later climb is not carried by an old scroller.
    if (!p->climbing)
        p->ropesector = p->ropeline = -1;
    Carried(p);
    if (P_IsRetired(&mo->thinker))
        return;
    LightDash(p);
    if (flat_level_mode && p->gliding && p->ability == 2)
        ForTouchedSectors(p, TwoDimensionalWallIn);
    if (level_has_breakable_fofs)
        ForTouchedSectors(p, BreakIn);
    if (level_special14)
        ForTouchedSectors(p, BounceIn);
    if (level_has_sinking_fofs)
        SinkingFofs(p);
}

void P_SpawnAbilityFollowers(player_t *p)
{
    mobj_t *mo = p->mo;
    if (p->abilityobject[0] == 2) {
        // A request of 2 is used up by the spawn, so one request makes one follower. Ability 8
        // rests at 3 and the others at 1.
        p->abilityobject[0] = p->ability == 8 ? 3 : 1;
        SpawnFollower(mo, MT_FOLLOWER0);
    } else if (p->abilityobject[0] == 3 && p->ability != 8) {
        // After a change of ability the slot returns to 0, and going back to ability 8 makes
        // AbilityStates ask again.
        p->abilityobject[0] = 0;
    }
    if (p->abilityobject[1] == 2) {
        p->abilityobject[1] = 1;
        SpawnFollower(mo, MT_FOLLOWER1);
    }
    if (p->abilityobject[2] == 2) {
        p->abilityobject[2] = 1;
        SpawnFollower(mo, MT_FOLLOWER2);
    }
}

void P_HoverSounds(player_t *p)
{
    // The kart mode's final-lap music uses the same counter.
    if (kart_mode) {
        P_KartLapMusicTic(p);
        return;
    }
    if (p->ability != 4)
        return;
    mobj_t *mo = p->mo;
    bool jump = (p->cmd.buttons & BT_JUMP) != 0;
    bool ground = OnGround(p);
    int32_t &hover = p->powers[PW_HOVER], &sound = p->powers[PW_ABILITYSOUND];
    // The sound value goes from 1, asked for, to 2, playing, to 0, ended. The starting sound waits
    // until jump is held in the air with hover time left.
    if (hover > 1 && sound == 1 && jump && !ground) {
        S_PlaySfx(mo, SFX_HOVER_ON);
        sound = 2;
    } else if (sound == 2 && ((hover > 1 && !jump && !ground) || ground || hover == 1)) {
        // Ends on release in the air, on landing or with the last tic of hover time. Clearing the
        // value keeps the ending sound from repeating.
        S_PlaySfx(mo, SFX_HOVER_OFF);
        sound = 0;
    }
}

void P_HomeOnTracer(mobj_t *object, mobj_t *tracer)
{
    // The object's stored tracer must still be present, while the direction comes from the one
    // passed in, which must have health left.
    if (!P_ObjectPresent(object->tracer) || !tracer || !tracer->health)
        return;
    FaceToward(object, tracer);
    int64_t speed;
    if (object->type == 0 && object->player) {
        // A player homes at two thirds of his action speed: 60 gives 40 units a tic.
        speed = int64_t(object->player->actionspd) * FRACUNIT * 2 / 3;
    } else if (object->type == MT_HOMING_FOLLOWER) {
        const player_t *owner = tracer->player ? tracer->player : object->player;
        // The top speed divided by 77101/65536 (about 1.18).
        speed = owner ? int64_t(owner->normalspeed) * FRACUNIT * 65536 / 77101 : 0;
    } else {
        speed = object->info ? object->info->speed : 0;
        if (object->threshold == 32000)
            speed /= 2;
    }
    MomentumToward(object, tracer, Wrap(speed));
}

void P_DashTowardTracer(mobj_t *object, mobj_t *tracer)
{
    if (!tracer)
        return;
    FaceToward(object, tracer);
    MomentumToward(object, tracer, LIGHTDASH_SPEED);
}

int P_TargetInRange(player_t *p)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // The list mixes kinds of thinkers, so the cast below holds only after this test.
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        if (LightDashTarget(p, m))
            return 1;
    }
    return 0;
}

void P_PlayerHomingStep(player_t *p)
{
    mobj_t *mo = p->mo;
    // Cleared before the search, so no old target remains when none is found. This also drops a
    // carrier or aura stored in tracer.
    mo->target = mo->tracer = nullptr;
    mobj_t *best = nullptr;
    fixed_t best_d = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        if (!LightDashTarget(p, m))
            continue;
        fixed_t flat = P_RoughDistance(Wrap(int64_t(m->x) - mo->x), Wrap(int64_t(m->y) - mo->y));
        fixed_t d = P_RoughDistance(flat, Wrap(int64_t(m->z) - mo->z));
        // With equal distances the one later in the list wins.
        if (!best || d <= best_d) {
            best = m;
            best_d = d;
        }
    }
    if (best) {
        mo->tracer = best;
        P_ResetPlayerMoveStates(p);
        P_EnterPlayerState(mo, PS_STAND);
        p->dashcharge = 0;
        // Momentum is set last, after the reset and the state change, so neither can alter the
        // dash speed.
        P_DashTowardTracer(mo, best);
    } else {
        // With no target left, the dash ends at half speed instead of a dead stop, and clearing
        // the timer stops further steps.
        mo->momx /= 2;
        mo->momy /= 2;
        mo->momz /= 2;
        p->lightdashtimer = 0;
    }
}
