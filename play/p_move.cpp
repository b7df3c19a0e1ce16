/*
 * Moves objects, players, scenery and the camera in fixed point: momentum is spent on position,
 * floors and ceilings stop it, and gravity, friction and water change it for the next move.
 * Horizontal moves are tried in parts, each through a collision probe; vertical moves first
 * tighten floorz and ceilingz by the sector's FOFs and then clamp z between them. The probes leave
 * their results in shared probe_ globals, which must be read before another probe overwrites them.
 * Many steps here can retire the object, so a mover checks for that or returns at once. Sums are
 * taken in 64 bits and saturated on the way back.
 */
#include "play/p_move.h"

#include "core/m_random.h"
#include "play/p_camera.h"
#include "play/p_contact.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_slide.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdlib>

constexpr int SFX_SPLISH = 51, SFX_BOUNCE = 31;
constexpr int TYPE_BUBBLE_SMALL = 37, TYPE_BUBBLE_BIG = 38, TYPE_SPLASH = 70;
constexpr int TYPE_FLOATER = 66, TYPE_BOUNCER = 25, TYPE_SHARD = 203, TYPE_SPARK = 175;
constexpr int TYPE_DROPPER = 168, TYPE_LANDER = 178, TYPE_MINE = 67;
constexpr int TYPE_BOUNCEPAD = 76, TYPE_ROLLER = 152, TYPE_FIRESHOT = 427;
constexpr int TYPE_CRUSHER_DOWN = 111, TYPE_CRUSHER_UP = 112, TYPE_CHARGER = 3;
// The same bit is tested as a plain 0x40 in P_ObjectWaterContact, so the two places must change
// together.
constexpr uint16_t LT_NOBOUNCELOSS = 0x40;
constexpr int32_t UNDERWATERTICS = 1050;

// Saturates instead of wrapping: a z near INT32_MAX plus an upward momz stays at INT32_MAX, where
// a 32-bit sum would overflow and could put the object far below the map.
static fixed_t Clamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

// The numerator is widened before the shift so that no high bits are lost, and the quotient
// saturates. Three units over two units gives 1.5 units; a zero divisor gives 0 rather than a
// trap.
fixed_t P_SafeDiv(fixed_t a, fixed_t b)
{
    if (b == 0)
        return 0;
    return Clamp((int64_t(a) << FRACBITS) / b);
}

static bool TypeIn(int type, std::initializer_list<int> set)
{
    for (int t : set)
        if (t == type)
            return true;
    return false;
}

// An object without a subsector is looked up by its x and y, so the callers need not care whether
// it is linked into the map.
static sector_t *SectorOf(const mobj_t *mo)
{
    return mo->subsector ? mo->subsector->sector : R_LocateSubsector(mo->x, mo->y)->sector;
}

// Each axis is capped by itself, so a diagonal move can still be longer than MAXMOMENTUM, and
// capping one axis alone turns the direction a little.
void P_CapMomentum(mobj_t *mo)
{
    for (fixed_t *m : {&mo->momx, &mo->momy}) {
        if (*m > MAXMOMENTUM)
            *m = MAXMOMENTUM;
        else if (*m < -MAXMOMENTUM)
            *m = -MAXMOMENTUM;
    }
}

// Both axes must be within STOPSPEED before the object stops dead; a slow x with a fast y is still
// only scaled. Without the cut-off, scaling alone would leave a long creeping tail.
void P_DampenMomentum(mobj_t *mo, fixed_t oldx, fixed_t oldy)
{
    if (mo->momx >= -STOPSPEED && mo->momx <= STOPSPEED && mo->momy >= -STOPSPEED &&
        mo->momy <= STOPSPEED) {
        mo->momx = mo->momy = 0;
        return;
    }
    // An object that did not get anywhere is slowed by the standard factor (0xE800, about 0.906),
    // whatever the floor's friction says.
    fixed_t f = (mo->x == oldx && mo->y == oldy) ? ORIG_FRICTION : mo->friction;
    mo->momx = FixedProduct(mo->momx, f);
    mo->momy = FixedProduct(mo->momy, f);
    // The floor's friction counts for one use only; whatever sets it has to set it again before
    // the next call. The early return above leaves it as it was.
    mo->friction = ORIG_FRICTION;
}

// Both ends are inclusive, so an object whose feet are exactly at the top, or whose head is
// exactly at the bottom, still overlaps. A solid FOF never counts as overlapped.
int P_OverlapsFof(const mobj_t *mo, const fof_t *fof)
{
    if (fof->flags & FOF_SOLID)
        return 0;
    return mo->z <= *fof->top_height && int64_t(mo->z) + mo->height >= *fof->bottom_height;
}

int P_HeightInWater(const sector_t *sector, fixed_t height)
{
    for (const fof_t *fof = sector->ffloors; fof; fof = fof->next)
        if ((fof->flags & FOF_EXISTS) && (fof->flags & FOF_WATER) &&
            height >= *fof->bottom_height && height <= *fof->top_height)
            return 1;
    return 0;
}

// The level's gravity scaled by a gravity sector: its floor height in whole
// units per thousand.
static int64_t SectorGravity(const sector_t *gravity_sector)
{
    // The fraction of the floor height is dropped. A floor at 500 gives half the level's gravity,
    // one at 0 gives none, and a negative floor turns the pull around.
    return int64_t(gravity_value) * (gravity_sector->floorheight >> FRACBITS) / 1000;
}

// Returns the amount to subtract from momz. The first overlapped FOF whose control sector names a
// gravity sector overrides the object's own sector; scenery skips that search. The factors then
// stack: an underwater object with no vertical speed gets a third, doubled, so two thirds.
fixed_t P_ObjectGravity(const mobj_t *mo, bool scenery)
{
    int64_t g = gravity_value;
    const sector_t *own = SectorOf(mo);
    const sector_t *scale = own->gravity_sector;
    if (!scenery) {
        for (const fof_t *fof = own->ffloors; fof; fof = fof->next) {
            if (!(fof->flags & FOF_EXISTS) || !P_OverlapsFof(mo, fof))
                continue;
            const linedef_t *line = fof->master_line;
            if (line && line->frontsector && line->frontsector->gravity_sector) {
                scale = line->frontsector->gravity_sector;
                break;
            }
        }
    }
    if (scale)
        g = SectorGravity(scale);
    if (mo->statusflags & OS_UNDERWATER)
        g /= 3;
    // Only an object with no vertical speed gets the double pull, such as one that has just lost
    // its floor; once momz is nonzero the normal rate applies.
    if (mo->momz == 0)
        g *= 2;
    return Clamp(g);
}

// ceilingz may come from a FOF or a neighbouring sector, so the sky flat alone is not enough: the
// limit above the object must be the sector's own ceiling.
bool P_UnderSkyCeiling(const mobj_t *mo)
{
    const sector_t *s = SectorOf(mo);
    return s->ceilingpic == sky_flat && s->ceilingheight == mo->ceilingz;
}

// Judges the ceiling line left by the last probe, so it must be asked right after the refused
// move. It holds when both sides have sky ceilings and the object is already above the back
// sector's ceiling, as with a shot flying over a low outer wall.
bool P_HitSkyWall(const mobj_t *mo)
{
    const linedef_t *ld = probe_ceilingline;
    if (!ld || !ld->backsector || !ld->frontsector)
        return false;
    const sector_t *back = ld->backsector;
    return back->ceilingpic == sky_flat && ld->frontsector->ceilingpic == back->ceilingpic &&
           SectorOf(mo)->ceilingheight == mo->ceilingz && mo->z > back->ceilingheight;
}

// Which FOFs count as floor or ceiling in P_FofLimits. The player rule alone lets water carry
// someone, and the scenery and player rules both ask for FOF_EXISTS.
enum { LIMITS_OBJECT, LIMITS_SCENERY, LIMITS_PLAYER };

// Water bears a player who is faster than his runspeed, has his feet within 30 units of the
// surface, either side of it, and has room for his height between the surface and ceilingz.
// Outside plorns_mode the FOF must also carry FOF_RUNWATER.
static bool RunsOnWater(const mobj_t *mo, const fof_t *fof)
{
    const player_t *p = mo->player;
    if (!p || p->flightmode || !(fof->flags & FOF_WATER))
        return false;
    if (!plorns_mode && !(fof->flags & FOF_RUNWATER))
        return false;
    int64_t top = *fof->top_height;
    return int64_t(mo->ceilingz) - top >= mo->height && p->speed > p->runspeed &&
           std::llabs(int64_t(mo->z) - top) <= 30 * FRACUNIT;
}

// Starts from the floorz and ceilingz already in the object and tightens them. The side is chosen
// by whether feet or head are nearer the FOF's middle. For a FOF from 64 to 96 the middle is 80:
// an object 56 high at z 100 has distances 20 and 76, so 96 becomes its floor; at z 0 they are 80
// and 24, so 64 becomes its ceiling.
static void P_FofLimits(mobj_t *mo, int rule)
{
    for (const fof_t *fof = SectorOf(mo)->ffloors; fof; fof = fof->next) {
        uint32_t f = fof->flags;
        bool ok;
        if (rule == LIMITS_PLAYER)
            ok = (f & FOF_EXISTS) && ((f & (FOF_SOLID | FOF_SINK)) || RunsOnWater(mo, fof));
        else
            ok = f && (f & (FOF_SOLID | FOF_SINK)) && !(f & FOF_WATER) &&
                 (rule == LIMITS_OBJECT || (f & FOF_EXISTS));
        if (!ok)
            continue;
        int64_t top = *fof->top_height, bottom = *fof->bottom_height;
        int64_t obot = mo->z, otop = int64_t(mo->z) + mo->height;
        // An object inside a sinkable FOF gets its own height as floor. It can stand there without
        // being lifted to the top, and its ceiling is left alone.
        if ((f & FOF_SINK) && top > obot && bottom < otop) {
            mo->floorz = mo->z;
            continue;
        }
        int64_t mid = bottom + (top - bottom) / 2;
        int64_t dbot = std::llabs(obot - mid), dtop = std::llabs(otop - mid);
        if (dbot < dtop && top > mo->floorz)
            mo->floorz = fixed_t(top);
        // A platform never lowers the ceiling, which is what lets an object rise through it from
        // below. Equal distances count as being under the FOF.
        if (dtop <= dbot && bottom < mo->ceilingz && !(f & FOF_PLATFORM))
            mo->ceilingz = fixed_t(bottom);
    }
}

// The stored speed waits while the object rests on its floor and is handed to momz once, when the
// two part; clearing it keeps it from being added again on the next move.
static void P_ApplyFloorSpeed(mobj_t *mo)
{
    if (mo->floorspeed && mo->z != mo->floorz) {
        mo->momz = Clamp(int64_t(mo->momz) + mo->floorspeed);
        mo->floorspeed = 0;
    }
}

// Four bubbles thrown from a point, the x offset of each pair drawn first.
void P_SpawnBubbleBurst(mobj_t *mo, int type)
{
    for (int k = 0; k < 4; k++) {
        mobj_t *b = P_NewObject(mo->x, mo->y, mo->z, type);
        // Two separate initialisers fix the order of the draws. As arguments of one call their
        // order would be unspecified, and x and y could swap between compilers.
        int rx = M_GameRandom(), ry = M_GameRandom();
        int dx, dy;
        // Each bubble gets its own quadrant, so the burst spreads to all sides whatever is drawn;
        // the sizes of the ranges differ from one to the next.
        switch (k) {
        case 0:
            dx = rx & 31;
            dy = ry & 31;
            break;
        case 1:
            dx = rx & 63;
            dy = -(ry & 63);
            break;
        case 2:
            dx = -(rx & 127);
            dy = ry & 127;
            break;
        default:
            dx = -(rx % 96);
            dy = -(ry % 96);
            break;
        }
        b->momx = dx * 0x2000;
        b->momy = dy * 0x2000;
    }
}

// The state change may remove the object, so callers must not go on moving it afterwards.
static void P_Vanish(mobj_t *mo)
{
    P_EnterState(mo, S_VANISH);
}

// Takes the next part out of the remaining move: either half of it, with the other half left over,
// or all of it, with zero left, which ends the caller's loop. A dx of 4 * MAXSTEP is walked as 2,
// 1 and 1 times MAXSTEP.
void P_NextHalfStep(fixed_t *dx, fixed_t *dy, fixed_t *sx, fixed_t *sy)
{
    if (*dx > MAXSTEP || *dy > MAXSTEP) {
        *sx = *dx / 2;
        *sy = *dy / 2;
        *dx >>= 1;
        *dy >>= 1;
    } else {
        *sx = *dx;
        *sy = *dy;
        *dx = *dy = 0;
    }
}

// The half steps of every horizontal mover; fail handles a refused step and
// says whether the loop ends.
template <typename Try, typename Fail> static void P_HalfSteps(mobj_t *mo, Try attempt, Fail fail)
{
    // The move is copied up front, so later changes to momentum do not bend the steps still to
    // come. Because the test is at the end, a motionless object is still tried once at its own
    // position.
    fixed_t dx = mo->momx, dy = mo->momy;
    do {
        fixed_t sx, sy;
        P_NextHalfStep(&dx, &dy, &sx, &sy);
        if (!attempt(Clamp(int64_t(mo->x) + sx), Clamp(int64_t(mo->y) + sy))) {
            if (fail())
                return;
        }
        // A step can retire the object, for instance through something it touched; the record is
        // still readable, but it must not be moved further.
        if (P_IsRetired(&mo->thinker))
            return;
    } while (dx || dy);
}

// Moves an object or player horizontally, answers the first wall it meets by its kind, and applies
// friction last. Projectiles, homing players and most airborne objects leave before the friction.
void P_MoveObjectXY(mobj_t *mo)
{
    player_t *player = mo->player;
    const sector_t *sec = SectorOf(mo);
    // Only an object exactly on its floor is tested, against the special of the sector it is in
    // before this move. Flags and shovable objects react to specials 4, 5, 7, 11 and 16, a
    // TYPE_BOUNCER only to 5 and 16.
    if (mo->z == mo->floorz) {
        int sp = sec->special;
        if ((mo->type == TYPE_BOUNCER && (sp == 16 || sp == 5)) ||
            ((mo->type == MT_REDFLAG || mo->type == MT_BLUEFLAG || (mo->flags & OF_SHOVABLE)) &&
             (sp == 16 || sp == 5 || sp == 7 || sp == 4 || sp == 11)))
            mo->fuse = 1;
    }
    // A charge is over once its horizontal momentum is gone. The flag must go before the state
    // change, and since that change may remove the object, nothing follows it.
    if ((mo->flags2 & OF2_CHARGING) && !mo->momx && !mo->momy) {
        mo->flags2 &= ~OF2_CHARGING;
        mo->momz = 0;
        if (mo->type != TYPE_CHARGER) {
            P_EnterState(mo, mo->info->spawnstate);
            return;
        }
    }

    P_CapMomentum(mo);
    const fixed_t oldx = mo->x, oldy = mo->y;
    bool blocked = false;
    P_HalfSteps(
        mo, [&](fixed_t x, fixed_t y) { return P_AttemptMove(mo, x, y, 1) != 0; },
        [&]() {
            // A step refused because of a spring is no wall: false lets the loop try the remaining
            // steps and leaves blocked unset.
            if (probe_sprung)
                return false;
            blocked = true;
            // Bouncing is asked first, so a projectile that also has OF_BOUNCES reflects instead
            // of detonating.
            if (mo->flags & OF_BOUNCES) {
                P_ReflectMove(mo);
            } else if (mo->type == MT_PLAYER || (mo->flags & (OF_SLIDES | OF_SHOVABLE))) {
                P_GlideAlongWall(mo);
            } else if ((mo->flags & OF_PROJECTILE) || mo->type == TYPE_FIRESHOT ||
                       mo->type == TYPE_ROLLER) {
                if (P_HitSkyWall(mo)) {
                    P_Vanish(mo);
                } else {
                    if (mo->type == TYPE_ROLLER)
                        S_PlaySfx(mo, SFX_BOUNCE);
                    P_DetonateMissile(mo);
                }
            } else {
                mo->momx = mo->momy = 0;
            }
            // The rest of the move is dropped, because it was measured from the momentum before
            // the bounce, slide or detonation.
            return true;
        });
    if (P_IsRetired(&mo->thinker))
        return;

    // A blocked flier is turned around and set back on the circle around his target at the new
    // angle; with a transferline he is put back by one step of momentum instead. An angle of 270
    // becomes 450 and wraps to 90.
    if (blocked && player && player->flightmode && P_ObjectPresent(mo->target)) {
        player->flyangle = (player->flyangle + 180) % 360;
        // The integer division comes first, so the result is a multiple of 4: a speed of 52
        // becomes 40, not 41.
        player->speed = player->speed / 5 * 4;
        player->oldflyangle = player->flyangle;
        fixed_t nx, ny;
        if (player->transferline == 0) {
            angle_t a = M_DegreesToAngle(player->flyangle * FRACUNIT);
            nx = mo->target->x +
                 FixedProduct(mo->target->radius, fine_cosine[a >> ANGLETOFINESHIFT]);
            ny = mo->target->y + FixedProduct(mo->target->radius, fine_sine[a >> ANGLETOFINESHIFT]);
        } else {
            nx = mo->x - mo->momx;
            ny = mo->y - mo->momy;
        }
        // The momentum may be cleared only now, as the step back above is computed from it. The
        // object leaves the map's lists before its coordinates change and rejoins them after, so
        // it is not left linked at the old place.
        mo->momx = mo->momy = mo->momz = 0;
        P_DetachFromMap(mo);
        mo->x = nx;
        mo->y = ny;
        P_AttachToMap(mo);
    }

    if (mo->type == TYPE_ROLLER || mo->type == MT_PUSHBALL || mo->type == TYPE_FIRESHOT ||
        (mo->flags & OF_PROJECTILE) || (player && player->homing))
        return;
    // In the air there is no friction, except for a player with a fly timer: a positive one brakes
    // him from half his normal speed upwards, a negative one at any speed.
    if (mo->z > mo->floorz) {
        if (!player)
            return;
        int fly = player->powers[PW_FLYTIMER];
        if (!((fly > 0 && player->speed >= player->normalspeed / 2) || fly < 0))
            return;
    }
    // A rolling player keeps about 99.5% of his momentum per call (0xFEBC), and the floor's
    // friction is neither used nor reset here.
    if (player && player->spinning == 1 && (player->rmomx || player->rmomy) && !player->dashing) {
        mo->momx = FixedProduct(mo->momx, 0xFEBC);
        mo->momy = FixedProduct(mo->momy, 0xFEBC);
        return;
    }
    if (player) {
        bool still = player->rmomx >= -STOPSPEED && player->rmomx <= STOPSPEED &&
                     player->rmomy >= -STOPSPEED && player->rmomy <= STOPSPEED &&
                     !player->cmd.forwardmove && !player->cmd.sidemove && !player->spinning;
        if (still) {
            if (player->walking == 1)
                P_EnterPlayerState(mo, 2120);
            // A player at rest takes on cmomx and cmomy rather than zero, so motion given to him
            // from outside his own input carries on.
            mo->momx = player->cmomx;
            mo->momy = player->cmomy;
            return;
        }
        fixed_t f = (mo->x == oldx && mo->y == oldy) ? ORIG_FRICTION : mo->friction;
        mo->momx = FixedProduct(mo->momx, f);
        mo->momy = FixedProduct(mo->momy, f);
        mo->friction = ORIG_FRICTION;
        return;
    }
    P_DampenMomentum(mo, oldx, oldy);
}

// Tells whether what is underfoot ends a fall. Null means plain floor and does; so do shovable and
// standable objects, players and TYPE_CRUSHER_UP. On anything else the caller leaves the downward
// momentum in place.
static bool Falls(const mobj_t *fo)
{
    return !fo || (fo->flags & OF_SHOVABLE) || (fo->flags2 & OF2_STANDABLE) ||
           fo->type == MT_PLAYER || fo->type == TYPE_CRUSHER_UP;
}

// Steps z directly by 4 units instead of changing momz. The step is taken only when the target is
// closer horizontally than three times the height difference: with the target 40 units lower, at
// less than 120 units.
static void P_HoverTowardTarget(mobj_t *mo)
{
    if (!(mo->flags & OF_HOVERS) || !P_ObjectPresent(mo->target) || mo->health <= 0)
        return;
    if (TypeIn(mo->type, {93, 89, 90, 104, MT_BOSS}) || (mo->flags2 & (OF2_CHARGING | 0x20)))
        return;
    int64_t d = int64_t(mo->target->z) + mo->height / 2 - mo->z;
    int64_t dist = P_RoughDistance(mo->x - mo->target->x, mo->y - mo->target->y);
    if (d < 0 && dist < -3 * d) {
        if (mo->type != TYPE_CHARGER ||
            int64_t(mo->z) - 4 * FRACUNIT >= int64_t(mo->floorz) + 33 * FRACUNIT)
            mo->z -= 4 * FRACUNIT;
    } else if (d > 0 && dist < 3 * d) {
        mo->z += 4 * FRACUNIT;
    }
    // This floor distance holds even when no step was taken, so a TYPE_CHARGER that has a target
    // and passes the tests above is lifted to 33 units over a rising floor.
    if (mo->type == TYPE_CHARGER && int64_t(mo->z) < int64_t(mo->floorz) + 33 * FRACUNIT)
        mo->z = Clamp(int64_t(mo->floorz) + 33 * FRACUNIT);
}

// Spawned by a falling dropper at its floor: which of three kinds by one draw.
static void P_DropperLands(mobj_t *mo)
{
    // Draws below 64 give type 130, 64 to 191 give 13 and the rest 129. The new object is placed
    // at floorz, since the dropper itself may already be below it.
    int r = M_GameRandom();
    int type = r < 64 ? 130 : r < 192 ? 13 : 129;
    P_NewObject(mo->x, mo->y, mo->floorz, type);
    P_Vanish(mo);
}

// Runs after the floor has been handled, so in a gap lower than the object the ceiling wins and z
// ends below floorz. Under open sky a shot vanishes without detonating.
static void P_CeilingHit(mobj_t *mo)
{
    if ((mo->flags2 & OF2_UNCLAMPED) || int64_t(mo->z) + mo->height <= mo->ceilingz)
        return;
    if (mo->momz > 0)
        mo->momz = 0;
    mo->z = Clamp(int64_t(mo->ceilingz) - mo->height);
    if (mo->flags2 & OF2_CHARGING)
        mo->momz = -mo->momz;
    if (mo->type == TYPE_ROLLER) {
        if (P_UnderSkyCeiling(mo)) {
            P_Vanish(mo);
        } else {
            S_PlaySfx(mo, SFX_BOUNCE);
            P_DetonateMissile(mo);
        }
    } else if (((mo->flags & OF_PROJECTILE) && !(mo->flags & OF_PASSTHROUGH)) ||
               mo->type == TYPE_FIRESHOT) {
        if (P_UnderSkyCeiling(mo))
            P_Vanish(mo);
        else
            P_DetonateMissile(mo);
    }
}

// The order matters: the FOF limits must be known before z moves, and gravity is added after the
// move, so it acts on position only at the next call. The ceiling is checked last.
void P_MoveObjectZ(mobj_t *mo)
{
    const fixed_t oldz = mo->z;
    P_FofLimits(mo, LIMITS_OBJECT);
    P_ApplyFloorSpeed(mo);
    mo->z = Clamp(int64_t(mo->z) + mo->momz);

    // The height before the move is compared, so a bubble goes only if it already started at or
    // below its floor.
    if (mo->type == TYPE_BUBBLE_SMALL && oldz <= mo->floorz) {
        P_Vanish(mo);
        return;
    }
    if (mo->type == TYPE_BUBBLE_BIG && oldz <= mo->floorz) {
        P_SpawnBubbleBurst(mo, TYPE_BUBBLE_SMALL);
        P_Vanish(mo);
        return;
    }
    // A floater rising through the surface is pinned there and made weightless; otherwise gravity
    // would pull it under again. The matching case for one falling onto the water comes after
    // gravity below.
    if (mo->type == TYPE_FLOATER && oldz < mo->watertop && mo->z >= mo->watertop && mo->momz > 0) {
        mo->z = mo->watertop;
        mo->momz = 0;
        mo->flags |= OF_WEIGHTLESS;
    }
    // These kinds stay where they are while they have no momentum at all, even in mid-air; going
    // on would let gravity pull a hanging ring to the floor.
    if (TypeIn(mo->type,
               {MT_RING, TYPE_BOUNCER, 115, 116, 117, 118, 119, TYPE_SPARK, MT_COIN, TYPE_SHARD}) &&
        !mo->momx && !mo->momy && !mo->momz)
        return;
    // For this type info->meleestate serves as the landing state. The momz test keeps one that
    // lies still from entering it over and over.
    if (mo->type == TYPE_LANDER && mo->z <= mo->floorz && mo->momz) {
        P_EnterState(mo, mo->info->meleestate);
        return;
    }
    if ((mo->flags2 & OF2_FALLSTRAIGHT) && mo->momz < 0)
        mo->momx = mo->momy = 0;
    P_HoverTowardTarget(mo);

    if (mo->z > mo->floorz || (mo->flags2 & OF2_UNCLAMPED)) {
        if (!(mo->flags & OF_WEIGHTLESS)) {
            mo->statusflags &= ~OS_JUSTLANDED;
            fixed_t g = P_ObjectGravity(mo, false);
            // Gravity works upwards for this type: it speeds up towards the ceiling and loses its
            // momentum on reaching it.
            if (mo->type == TYPE_CRUSHER_DOWN) {
                if (int64_t(mo->z) + mo->height < mo->ceilingz)
                    mo->momz = Clamp(int64_t(mo->momz) + g);
                else
                    mo->momz = 0;
            } else {
                mo->momz = Clamp(int64_t(mo->momz) - g);
            }
        }
        if (mo->type == TYPE_FLOATER && oldz > mo->watertop && mo->z <= mo->watertop) {
            mo->z = mo->watertop;
            mo->momz = 0;
            mo->flags |= OF_WEIGHTLESS;
        }
    } else {
        if ((mo->flags & OF_PROJECTILE) && !(mo->flags & OF_PASSTHROUGH)) {
            mo->z = mo->floorz;
            P_DetonateMissile(mo);
            return;
        }
        if (mo->type == TYPE_ROLLER) {
            mo->momz = 5 * FRACUNIT;
            mo->z = mo->floorz;
            // The mine goes off on the floor unless it is still in one of the five states from its
            // spawnstate on: for a spawnstate of 100, states 100 to 104 are spared.
            if (mo->flags2 & OF2_CHARGING)
                mo->momz = -mo->momz;
        } else if (mo->type == TYPE_MINE && mo->state && mo->info &&
                   !(mo->state >= &state_table[mo->info->spawnstate] &&
                     mo->state < &state_table[mo->info->spawnstate] + 5)) {
            P_DetonateMissile(mo);
            return;
        } else if (mo->momz < 0) {
            if (mo->type == TYPE_DROPPER) {
                P_DropperLands(mo);
                return;
            }
            // This is the shared result of the latest probe, null when no object is underfoot. A
            // box or shovable object that is itself in the air gets knocked upwards by the
            // landing.
            mobj_t *fo = probe_floor_object;
            if (P_ObjectPresent(fo) && (fo->flags & (OF_ITEMBOX | OF_SHOVABLE)) &&
                fo->z > fo->floorz)
                fo->momz = 4 * FRACUNIT;
            bool lands = Falls(fo);
            if (lands)
                mo->statusflags |= OS_JUSTLANDED;
            if (TypeIn(mo->type, {TYPE_BOUNCER, TYPE_SHARD, 115, 116, 117, 118, 119})) {
                // A fall at 10 units per tic comes back as about 8.5 (0xD999 is 0.85). In levels
                // with the flag the speed is divided by ten instead, giving 1.
                mo->momz = (level_type & LT_NOBOUNCELOSS) ? -P_SafeDiv(mo->momz, 10 * FRACUNIT)
                                                          : -FixedProduct(mo->momz, 0xD999);
            } else if (lands) {
                mo->momz = 0;
            }
        }
        if (mo->type != TYPE_BOUNCEPAD)
            mo->z = mo->floorz;
    }
    P_CeilingHit(mo);
}

static bool InStates(const mobj_t *mo, int first, int last)
{
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

// Item blocks of the sectors he touches whose bottom he hits from below.
static void BumpItemBlocks(mobj_t *mo)
{
    for (touchnode_t *n = mo->touching_sectorlist; n; n = n->tnext) {
        sector_t *s = n->sector;
        for (fof_t *fof = s ? s->ffloors : nullptr; fof; fof = fof->next) {
            // P_FofLimits copies a FOF's bottom into ceilingz unchanged, so the exact comparison
            // picks the block that really stopped him and not others in the same sector.
            if (!(fof->flags & FOF_EXISTS) || !(fof->flags & FOF_ITEMBLOCK) ||
                *fof->bottom_height != mo->ceilingz)
                continue;
            // The control number becomes an index into map_sectors, so a value outside the table
            // must be dropped first.
            if (fof->control_number < 0 || fof->control_number >= num_sectors)
                continue;
            // What it holds pops out on top of it.
            P_BumpFofFromBelow(&map_sectors[fof->control_number], s, *fof->top_height, fof, mo);
        }
    }
}

// The player's counterpart of P_MoveObjectZ, with view smoothing, flight and the landing rules. An
// object without a player is passed on, so callers may use it for either.
void P_MovePlayerZ(mobj_t *mo)
{
    player_t *p = mo->player;
    if (!p) {
        P_MoveObjectZ(mo);
        return;
    }
    P_FofLimits(mo, LIMITS_PLAYER);
    // When the floor is above his feet he is about to be lifted, so the view drops by the same
    // amount and then recovers. With the view at eye height, a step of 24 units lowers it by 24
    // and raises it again at 3 per tic.
    if (mo->z < mo->floorz) {
        // A body falls without end: keep the view's sums in range.
        p->viewheight = Clamp(int64_t(p->viewheight) - (int64_t(mo->floorz) - mo->z));
        p->deltaviewheight = Clamp((int64_t(P_EyeHeight()) - p->viewheight) / 8);
    }
    mo->z = Clamp(int64_t(mo->z) + mo->momz);
    // A dead player falls with the level's plain gravity and leaves before the floor and ceiling
    // clamps, so he drops out through the floor.
    if (p->playerstate == PST_DEAD) {
        mo->momz = Clamp(int64_t(mo->momz) - gravity_value);
        return;
    }
    if (mo->z > mo->floorz) {
        if (!(mo->flags & OF_WEIGHTLESS)) {
            mo->statusflags &= ~OS_JUSTLANDED;
            int64_t g = P_ObjectGravity(mo, false);
            // The reductions multiply: both together leave a sixth of what P_ObjectGravity
            // returned. Climbing and flying players get no pull at all.
            if (plorns_mode && (p->boardclass == 1 || p->powers[PW_SUPER]) &&
                (p->powers[PW_FLYTIMER] || InStates(mo, 2133, 2136) || InStates(mo, 2152, 2153)))
                g /= 2;
            if (p->gliding)
                g /= 3;
            if (!p->climbing && !p->flightmode)
                mo->momz = Clamp(int64_t(mo->momz) - g);
        }
    } else {
        if (p->flightmode) {
            int d = p->flyangle;
            p->flyangle = (d >= 90 && d <= 269) ? d - 90 : d + 90;
            mo->z = mo->floorz;
            p->speed = p->speed / 5 * 4;
        } else {
            if (InStates(mo, 2147, 2147) || InStates(mo, 2166, 2166) || InStates(mo, 2234, 2234))
                P_EnterPlayerState(mo, 2120);
            mo->z = mo->floorz;
            if (mo->momz < 0) {
                // Only a landing faster than 8 units per tic dips the view: at 16 units per tic
                // the dip starts at 2.
                if (mo->momz < -8 * FRACUNIT)
                    p->deltaviewheight = mo->momz / 8;
                mobj_t *fo = probe_floor_object;
                // Without a jump he simply stands on the box. Clearing the global as well as the
                // local makes both Falls tests below see plain floor; after a jump the object
                // stays known, and an item box that is neither shovable nor standable leaves his
                // downward momentum.
                if (fo && !p->jumped &&
                    ((fo->flags & (OF_ITEMBOX | OF_SHOVABLE)) || (fo->flags2 & OF2_STANDABLE)))
                    probe_floor_object = fo = nullptr;
                if (Falls(fo)) {
                    mo->statusflags |= OS_JUSTLANDED;
                    if (!p->cmd.forwardmove && !p->cmd.sidemove && !p->cmomx && !p->cmomy &&
                        !p->spinning) {
                        mo->momx /= 2;
                        mo->momy /= 2;
                    }
                }
                // Someone landing in a held spin keeps his state; any other living player is
                // matched to running, walking or standing.
                if (mo->health > 0 && !(p->spinning && p->usedown && !p->jumped)) {
                    bool moving = mo->momx || mo->momy ||
                                  ((p->cmomx || p->cmomy) && (std::abs(p->rmomx) >= FRACUNIT ||
                                                              std::abs(p->rmomy) >= FRACUNIT));
                    if (p->speed > p->runspeed && !p->running)
                        P_EnterPlayerState(mo, 2129);
                    else if (moving && !p->walking)
                        P_EnterPlayerState(mo, 2121);
                    else if (!moving && !p->walking && !p->running)
                        P_EnterPlayerState(mo, 2120);
                }
                // The order counts: jumped is read here before it is cleared below, and dashcharge
                // depends on the new value of spinning. A landing from a jump always ends the
                // spin, while rolling off a ledge keeps it as long as the button is held.
                if (p->jumped || !p->usedown)
                    p->spinning = 0;
                if (!(p->spinning && p->usedown))
                    p->dashcharge = 0;
                p->climbing = p->jumped = p->abilitystate = p->trick = 0;
                if (!p->spinning)
                    p->dashing = 0;
                if (Falls(probe_floor_object))
                    mo->momz = 0;
            }
        }
    }
    if (int64_t(mo->z) + mo->height > mo->ceilingz) {
        if (p->flightmode) {
            int d = p->flyangle;
            d = (d >= 90 && d <= 269) ? d + 90 : d - 90;
            p->flyangle = d % 360;
            p->speed = p->speed / 5 * 4;
        }
        // A player without a team in CTF bumps no blocks, though the ceiling stops him all the
        // same.
        if (!(current_gametype == GT_CTF && !p->ctfteam))
            BumpItemBlocks(mo);
        if (mo->momz > 0 && !p->climbing)
            mo->momz = 0;
        mo->z = Clamp(int64_t(mo->ceilingz) - mo->height);
    }
}

// Runs a full tic for a piece of scenery: horizontal move, vertical move, then its state timer. It
// uses simpler rules than P_MoveObjectXY and P_MoveObjectZ: a wall just stops it.
void P_SceneryMove(mobj_t *mo)
{
    // For risers, info->damage is a height above the floor and info->speed the climbing speed.
    // With a damage of 32 units it climbs until 32 above floorz and then stops.
    if (mo->flags & OF_RISER)
        mo->momz = int64_t(mo->z) < int64_t(mo->floorz) + mo->info->damage ? mo->info->speed : 0;
    if (mo->momx || mo->momy) {
        P_CapMomentum(mo);
        const fixed_t oldx = mo->x, oldy = mo->y;
        P_HalfSteps(
            mo, [&](fixed_t x, fixed_t y) { return P_SceneryAttemptMove(mo, x, y) != 0; },
            [&]() {
                mo->momx = mo->momy = 0;
                // Momentum is gone, but the remaining parts of this move are still tried, since
                // they come from the copy in P_HalfSteps.
                return false;
            });
        if (P_IsRetired(&mo->thinker))
            return;
        if (mo->z <= mo->floorz)
            P_DampenMomentum(mo, oldx, oldy);
    }
    // Scenery resting on its floor skips the whole vertical move and the extra probe.
    if ((mo->statusflags & OS_ONFLOOR) && mo->z == mo->floorz && mo->momz == 0) {
        mo->statusflags &= ~OS_JUSTLANDED;
    } else {
        P_SceneryMoveZ(mo);
        const fixed_t oldz = mo->z;
        P_FofLimits(mo, LIMITS_SCENERY);
        P_ApplyFloorSpeed(mo);
        mo->z = Clamp(int64_t(mo->z) + mo->momz);
        if ((mo->type == TYPE_BUBBLE_SMALL || mo->type == TYPE_BUBBLE_BIG) && oldz <= mo->floorz) {
            if (mo->type == TYPE_BUBBLE_BIG)
                P_SpawnBubbleBurst(mo, TYPE_BUBBLE_SMALL);
            P_Vanish(mo);
            return;
        }
        if (mo->z > mo->floorz) {
            if (!(mo->flags & OF_WEIGHTLESS))
                mo->momz = Clamp(int64_t(mo->momz) - P_ObjectGravity(mo, true));
        } else {
            if (mo->momz < 0) {
                if (Falls(probe_floor_object))
                    mo->statusflags |= OS_JUSTLANDED;
                if (!probe_floor_object)
                    mo->momz = 0;
            }
            mo->z = mo->floorz;
        }
        if (!(mo->flags2 & OF2_UNCLAMPED) && int64_t(mo->z) + mo->height > mo->ceilingz) {
            if (mo->momz > 0)
                mo->momz = 0;
            mo->z = Clamp(int64_t(mo->ceilingz) - mo->height);
        }
        // P_FofLimits only tightens the limits, so they are measured afresh here for the next tic.
        // They must be copied at once, and the probe itself may retire the object.
        P_ProbePosition(mo, mo->x, mo->y);
        mo->floorz = probe_floorz;
        mo->ceilingz = probe_ceilingz;
        if (P_IsRetired(&mo->thinker))
            return;
    }
    // A count of -1 marks a state that lasts forever; without the test it would count on downwards
    // and change state at once.
    if (mo->tics != -1) {
        mo->tics--;
        if (mo->tics <= 0 && mo->state)
            P_EnterState(mo, mo->state->nextstate);
    }
}

// Works like the object movers, but with the camera's own probe: the first refused step slides and
// ends the move. Without vertical momentum it returns early and floorz and ceilingz keep their old
// values.
void P_MoveCamera(camera_t *cam)
{
    for (fixed_t *m : {&cam->momx, &cam->momy}) {
        if (*m > MAXMOMENTUM)
            *m = MAXMOMENTUM;
        else if (*m < -MAXMOMENTUM)
            *m = -MAXMOMENTUM;
    }
    fixed_t dx = cam->momx, dy = cam->momy;
    do {
        fixed_t sx, sy;
        P_NextHalfStep(&dx, &dy, &sx, &sy);
        if (!P_CameraProbePosition(Clamp(int64_t(cam->x) + sx), Clamp(int64_t(cam->y) + sy), cam)) {
            P_CameraSlide(cam);
            break;
        }
    } while (dx || dy);
    // The sector's heights and FOFs are read below, so the subsector has to follow the new
    // position first.
    cam->subsector = R_LocateSubsector(cam->x, cam->y);
    if (!cam->momz)
        return;
    // A valid heightsec supplies the floor and ceiling, while the FOFs still come from the real
    // sector.
    const sector_t *s = cam->subsector->sector;
    const sector_t *hs =
        s->heightsec >= 0 && s->heightsec < num_sectors ? &map_sectors[s->heightsec] : s;
    // Unlike an object's, these limits restart from the sector each time, so a FOF the camera has
    // left no longer holds it.
    cam->floorz = hs->floorheight;
    cam->ceilingz = hs->ceilingheight;
    for (const fof_t *fof = s->ffloors; fof; fof = fof->next) {
        uint32_t f = fof->flags;
        // A FOF with neither sides nor planes does not limit the camera, even when it is solid.
        if (!(f & FOF_EXISTS) || !(f & (FOF_SOLID | FOF_SINK)) || !(f & (FOF_SIDES | FOF_PLANES)))
            continue;
        int64_t top = *fof->top_height, bottom = *fof->bottom_height;
        int64_t mid = bottom + (top - bottom) / 2;
        int64_t dbot = std::llabs(int64_t(cam->z) - mid),
                dtop = std::llabs(int64_t(cam->z) + cam->height - mid);
        if (dbot < dtop && top > cam->floorz)
            cam->floorz = fixed_t(top);
        if (dtop <= dbot && bottom < cam->ceilingz)
            cam->ceilingz = fixed_t(bottom);
    }
    cam->z = Clamp(int64_t(cam->z) + cam->momz);
    // Floor before ceiling: in a gap lower than the camera, the ceiling has the last word.
    if (cam->z < cam->floorz)
        cam->z = cam->floorz;
    if (int64_t(cam->z) + cam->height > cam->ceilingz) {
        if (cam->momz > 0)
            cam->momz = 0;
        cam->z = Clamp(int64_t(cam->ceilingz) - cam->height);
    }
}

// The water extent of the object's sector; below is the depth used when none.
static bool P_FindWater(mobj_t *mo, int64_t below, bool scenery, const fof_t **found)
{
    const sector_t *sec = SectorOf(mo);
    int64_t def = int64_t(sec->floorheight) - below;
    // Without water the extent has no thickness and lies far below the floor, so later comparisons
    // find the object above it.
    mo->watertop = mo->waterbottom = Clamp(def);
    mo->statusflags &= ~(OS_TOUCHWATER | OS_UNDERWATER);
    // The type's height is used, so a change to the object's own height does not move its middle
    // and flip the water flags.
    const fixed_t H = mo->info ? mo->info->height : mo->height;
    bool any = false;
    for (const fof_t *fof = sec->ffloors; fof; fof = fof->next) {
        if (!fof->flags || !(fof->flags & FOF_WATER) || (fof->flags & FOF_SOLID))
            continue;
        int64_t top = *fof->top_height, bottom = *fof->bottom_height;
        // An object exactly at the surface still counts as in contact, scenery there does not.
        // Water that begins above the middle is ignored.
        if ((scenery ? top <= mo->z : top < mo->z) || bottom > int64_t(mo->z) + H / 2)
            continue;
        // Each matching FOF overwrites the flags and extent, so the last one in the list decides.
        // For a height of 48 at z 0, water up to 30 sets both flags (head 48 above it, middle 24
        // below); water up to 20 sets only OS_TOUCHWATER.
        if (int64_t(mo->z) + H > top)
            mo->statusflags |= OS_TOUCHWATER;
        else
            mo->statusflags &= ~OS_TOUCHWATER;
        mo->watertop = fixed_t(top);
        mo->waterbottom = fixed_t(bottom);
        if (int64_t(mo->z) + H / 2 < top)
            mo->statusflags |= OS_UNDERWATER;
        else
            mo->statusflags &= ~OS_UNDERWATER;
        *found = fof;
        any = true;
    }
    return any;
}

void P_SceneryWaterContact(mobj_t *mo)
{
    const fof_t *fof = nullptr;
    P_FindWater(mo, 10000LL * FRACUNIT, true, &fof);
}

void P_ObjectWaterContact(mobj_t *mo)
{
    // Must be saved first, because P_FindWater clears the flag before it looks.
    const bool wasunder = mo->statusflags & OS_UNDERWATER;
    const fof_t *fof = nullptr;
    P_FindWater(mo, 1000LL * FRACUNIT, false, &fof);
    const bool under = mo->statusflags & OS_UNDERWATER;
    player_t *p = mo->player;
    if (p && under && !wasunder && fof) {
        if (!p->powers[PW_SUPER] && !p->powers[PW_INVULNERABILITY] && !kart_mode) {
            // A control sector with special 7 or 519 lets the fire shield survive; water without a
            // control sector puts it out.
            const sector_t *control = fof->master_line ? fof->master_line->frontsector : nullptr;
            if (!control || (control->special != 7 && control->special != 519))
                p->powers[PW_FIRESHIELD] = 0;
            if (p->powers[PW_RINGSHIELD]) {
                p->powers[PW_RINGSHIELD] = 0;
                p->flashcount = 1;
            }
        }
        // A timer that is already running is not restarted, so ducking in and out does not refill
        // it here.
        if (p->powers[PW_UNDERWATER] <= 0 && !p->powers[PW_WATERSHIELD] && !(level_type & 0x40) &&
            !kovar_mode)
            p->powers[PW_UNDERWATER] = UNDERWATERTICS + 1;
    }

    const bool splashes = (p && mo->health > 0) || (mo->flags & OF_SHOVABLE) ||
                          (mo->info && (mo->info->flags & int32_t(OF_SHOVABLE)) && mo->fuse);
    // At leveltime 0 nothing splashes, so things that start the level in water make no noise;
    // after that only a change of the underwater flag counts.
    if (!splashes || leveltime == 0 || under == wasunder)
        return;
    const fixed_t H = mo->info ? mo->info->height : mo->height;
    // Water no deeper than half the height is too shallow to splash: a body of 48 needs more than
    // 24.
    if (int64_t(mo->watertop) - mo->waterbottom <= H / 2)
        return;
    // Taking momz off z gives the middle before the last move. It must be computed before momz
    // changes below, and it shows whether the surface was really crossed or the water itself
    // moved.
    const int64_t oldmiddle = int64_t(mo->z) - mo->momz + H / 2;
    if (!under) {
        // Leaving the water multiplies the vertical speed by about 1.707, so 6 units per tic
        // become about 10.2; a player's is then scaled by jumpfactor as a percentage.
        mo->momz = FixedProduct(mo->momz, 0x1B4EF);
        if (p)
            mo->momz = Clamp(int64_t(mo->momz) * p->jumpfactor / 100);
        if (oldmiddle < mo->watertop)
            P_NewObject(mo->x, mo->y, mo->watertop, TYPE_SPLASH);
    } else {
        if (oldmiddle > mo->watertop)
            P_NewObject(mo->x, mo->y, mo->watertop, TYPE_SPLASH);
        // A spinning player skips off the surface if half his speed exceeds his vertical speed in
        // whole units: at speed 40 he must be below 20. A fall at 8 comes back as 4, and the rise
        // is capped at 6.
        if (p && p->skim && !p->jumped && p->spinning &&
            p->speed / 2 > (std::abs(int64_t(mo->momz)) >> FRACBITS)) {
            mo->momz = -mo->momz / 2;
            if (mo->momz > 6 * FRACUNIT)
                mo->momz = 6 * FRACUNIT;
        }
    }
    S_PlaySfx(mo, SFX_SPLISH);
    // One bubble per whole unit of vertical speed, measured after the boost or skip above: 5.9
    // gives 5.
    int64_t count = std::abs(int64_t(mo->momz)) >> FRACBITS;
    if (count > MAXSPLASHBUBBLES)
        count = MAXSPLASHBUBBLES;
    const bool falling = mo->momz < 0;
    for (int64_t i = 0; i < count; i++) {
        // Six draws per bubble in a fixed order. Adding, dropping or swapping one changes what
        // every later user of the generator gets.
        int kind = M_GameRandom();
        int xv = M_GameRandom(), xs = M_GameRandom();
        int yv = M_GameRandom(), ys = M_GameRandom();
        int zv = M_GameRandom();
        // The lowest bit of the second draw picks the side. Offsets go in eighths of a unit, so a
        // draw of 255 lands just under 32 units away.
        fixed_t bx = mo->x + ((xs & 1) ? -xv : xv) * 0x2000;
        fixed_t by = mo->y + ((ys & 1) ? -yv : yv) * 0x2000;
        mobj_t *b = P_NewObject(bx, by, Clamp(int64_t(mo->z) + zv * 0x4000),
                                kind < 32 ? TYPE_BUBBLE_BIG : TYPE_BUBBLE_SMALL);
        b->momz = falling ? mo->momz / 16 : 0;
    }
}
