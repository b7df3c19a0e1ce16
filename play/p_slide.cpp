/*
 * Moves an object or the chase camera on after a wall refused its step, and finds what a shot aims
 * at. A slide traces the leading corners of the body's box, keeps the nearest blocking line in
 * best_frac and best_line, moves up to it and spends the rest of the momentum along the wall.
 * Callbacks hand their results back through statics, so a trace has to be read before the next one
 * starts. A bouncy line turns the glide into a reflection. The aim narrows a window of slopes, and
 * the camera takes a new place only after probing it.
 */
#include "play/p_slide.h"

#include "core/m_bbox.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_camera.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdlib>

constexpr fixed_t NOSLIDE = FRACUNIT + 1; // beyond a whole trace
// The highest ledge, 24 units, that a line may have and still be passed as a step; the camera's
// probe uses the same limit.
constexpr fixed_t SLIDE_STEP = 24 * FRACUNIT;
constexpr uint16_t ML_BOUNCY = 0x4000; // glides become bounces
constexpr uint16_t ML_NOCLIMB = 0x40;
constexpr int TYPE_FIRESHOT = 427, SFX_BOUNCE = 31;
constexpr fixed_t KEEP_BOUNCE = 40960; // 0.625 of the momentum

static mobj_t *slide_object;
static camera_t *slide_camera;
static linedef_t *best_line, *second_line;
static fixed_t best_frac, second_frac;
static fixed_t slide_x, slide_y; // the momentum projected on the wall

mobj_t *aim_target;

// Callers add in 64 bits and narrow here, so a position near the end of the fixed-point range
// stops at the limit, where a 32-bit sum would wrap to the far side of the map.
static fixed_t Clamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

static angle_t LineAngle(const linedef_t *ld)
{
    return R_AngleBetween(0, 0, ld->dx, ld->dy);
}

// The momentum (mx, my) projected on the wall.
static void P_ProjectOnWall(const linedef_t *ld, fixed_t ox, fixed_t oy, fixed_t *mx, fixed_t *my)
{
    if (ld->slopetype == ST_HORIZONTAL) {
        *my = 0;
        return;
    }
    if (ld->slopetype == ST_VERTICAL) {
        *mx = 0;
        return;
    }
    angle_t la = LineAngle(ld);
    // From the back side the line is taken the other way round. The wall is then on the object's
    // left in both cases, and a move into it gives a delta between 0 and 180 degrees.
    if (P_LinePointSide(ox, oy, ld) == 1)
        la += ANG180;
    angle_t delta = R_AngleBetween(0, 0, *mx, *my) - la;
    if (delta > ANG180)
        delta += ANG180;
    fixed_t len = P_RoughDistance(*mx, *my);
    // Only the part along the wall is kept. With the wall at 45 degrees, a momentum of 10 units
    // due north gives a delta of 45 degrees, 7.07 units along the wall, and so 5 on each axis.
    fixed_t along = FixedProduct(len, fine_cosine[delta >> ANGLETOFINESHIFT]);
    *mx = FixedProduct(along, fine_cosine[la >> ANGLETOFINESHIFT]);
    *my = FixedProduct(along, fine_sine[la >> ANGLETOFINESHIFT]);
}

// The three traces from the leading corners of a box along (mx, my).
static void P_TraceCorners(fixed_t x, fixed_t y, fixed_t radius, fixed_t mx, fixed_t my,
                           crossingfunc_t callback)
{
    // The corner that trails on both axes gets no trace, since the other three span the two faces
    // that lead the move. A zero component counts as negative.
    fixed_t leadx = mx > 0 ? x + radius : x - radius, trailx = mx > 0 ? x - radius : x + radius;
    fixed_t leady = my > 0 ? y + radius : y - radius, traily = my > 0 ? y - radius : y + radius;
    best_frac = second_frac = NOSLIDE;
    best_line = second_line = nullptr;
    P_WalkTrace(leadx, leady, leadx + mx, leady + my, PT_ADDLINES, callback);
    P_WalkTrace(trailx, leady, trailx + mx, leady + my, PT_ADDLINES, callback);
    P_WalkTrace(leadx, traily, leadx + mx, traily + my, PT_ADDLINES, callback);
}

static void P_TurnView(mobj_t *mo, angle_t angle)
{
    mo->angle = angle;
    P_SetLocalAngle(mo->player, angle);
}

// Within limit of straight into the wall, or of the wall's direction while
// climbing; gives the direction the object turns to.
static bool P_HeadsIntoWall(const mobj_t *mo, const linedef_t *ld, int climbing, angle_t *into)
{
    angle_t wall = LineAngle(ld);
    // The direction is taken with the object on its right, so a quarter turn to the left points
    // into the wall. For a line running north with the object east of it, the wall is at 90
    // degrees and into is 180, due west.
    if (P_LinePointSide(mo->x, mo->y, ld) == 1)
        wall += ANG180;
    *into = wall + ANG90;
    // The cast to signed folds the difference into -180 to 180 degrees, so a heading of 350
    // against 10 is 20 degrees off, not 340.
    int32_t off = int32_t(mo->angle - *into);
    if (climbing == 0)
        return std::abs(int64_t(off)) < int64_t(ANG45);
    if (climbing == 1)
        return std::abs(int64_t(int32_t(mo->angle - wall))) < int64_t(ANG90 + ANG45) ||
               std::abs(int64_t(int32_t(mo->angle - (wall + ANG180)))) < int64_t(ANG90 + ANG45);
    return false;
}

// Keeps indexes and not pointers, so that the snapshot can write both fields as plain words. A
// touch from the back leaves the last values.
static void P_RememberRope(player_t *p, const linedef_t *ld, bool front)
{
    if (!front)
        return;
    p->ropeline = int32_t(ld - map_linedefs);
    p->ropesector = ld->sidenum[0];
}

// The hidden trigger on one line of map 2, in single play.
static void P_HiddenTrigger(const mobj_t *mo, const linedef_t *ld)
{
    constexpr int LINE = 3735, S_TAGGED = 562, S_FLOOR = 568, S_FLAT = 390;
    const player_t *p = mo->player;
    if (netgame || multiplayer || modifiedgame || current_map != 2 || !p || p->skin != 0)
        return;
    if (ld - map_linedefs != LINE || (emeralds & 0x80) || !(progress_flags & 0x400))
        return;
    if (num_sectors <= S_TAGGED || num_sectors <= S_FLOOR || num_sectors <= S_FLAT)
        return;
    // The trigger sets this tag to 4242 below, so the same test turns away later touches.
    if (map_sectors[S_TAGGED].tag != 0 || W_FindLumpByName("FLASHMAP") < 0)
        return;
    P_NewObject(-1024 * FRACUNIT, 4384 * FRACUNIT, 1536 * FRACUNIT, 231);
    map_sectors[S_FLOOR].floorpic = map_sectors[S_FLAT].floorpic;
    map_sectors[S_FLOOR].tag = 4242;
    map_sectors[S_TAGGED].tag = 4242;
}

// Returns 1 to let the trace go on and 0 to end it. A two-sided line is passed when the body fits
// its gap and the step is low enough, a one-sided line when it is met from behind. On a blocking
// line the player's reactions run first, and only then is the line weighed as the nearest.
int P_SlideLineCallback(crossing_t *in)
{
    if (!in->isaline)
        return 1;
    linedef_t *ld = in->d.line;
    mobj_t *mo = slide_object;
    const bool front = P_LinePointSide(mo->x, mo->y, ld) == 0;
    if (ld->backsector) {
        probe_object = mo;
        P_ComputeLineGap(ld);
        if (openrange >= mo->height && int64_t(opentop) - mo->z >= mo->height &&
            int64_t(openbottom) - mo->z <= SLIDE_STEP)
            return 1;
    } else if (!front) {
        return 1;
    }
    player_t *p = mo->player;
    angle_t into;
    if (p && plorns_mode && p->running && p->powers[PW_RIDESPEED] > 1 && mo->z == mo->floorz &&
        P_HeadsIntoWall(mo, ld, p->climbing == 1 ? 1 : 0, &into) &&
        P_WallAheadBlocksPlayer(p, into)) {
        P_TurnView(mo, into);
        P_RememberRope(p, ld, front);
        S_PlaySfx(mo, SFX_WALLBOUNCE);
        int32_t r = p->powers[PW_RIDESPEED];
        // The result is negative, so the test for more than 1 fails at the remaining corners and
        // the bounce is not repeated. A ride speed of 10 becomes -17, -9 or -13 by class; 15 in
        // class 0 would give -22 and is held at -20.
        r = p->boardclass == 0 ? -r - 7 : p->boardclass == 1 ? 1 - r : -r - 3;
        p->powers[PW_RIDESPEED] = r < -20 ? -20 : r;
        p->powers[PW_BRAKE] = 0;
        p->powers[PW_BOOST] = 70;
    }
    if (p && p->ability == 2 && (p->gliding || p->climbing) && !(ld->flags & ML_NOCLIMB) &&
        (p->climbing == 0 || p->climbing == 1) && P_HeadsIntoWall(mo, ld, p->climbing, &into) &&
        P_WallAheadBlocksPlayer(p, into)) {
        P_TurnView(mo, into);
        const int was = p->climbing;
        if (p->climbing == 0)
            p->climbing = 5;
        p->glidetime = p->gliding = p->jumped = p->spinning = p->abilitystate = p->trick = 0;
        // A fresh grab stops the object dead, while one already climbing keeps its momentum. The
        // push that follows goes into the wall, because P_TurnView has just set the angle.
        if (was != 1)
            mo->momx = mo->momy = mo->momz = 0;
        P_RememberRope(p, ld, front);
        mo->momx += FixedProduct(5 * FRACUNIT, fine_cosine[mo->angle >> ANGLETOFINESHIFT]);
        mo->momy += FixedProduct(5 * FRACUNIT, fine_sine[mo->angle >> ANGLETOFINESHIFT]);
    }
    P_HiddenTrigger(mo, ld);
    if (in->frac > best_frac)
        return 0;
    // A climber holds on to the wall, so the line is not recorded and the slide does not turn him
    // along it.
    if (p && p->climbing)
        return 0;
    second_frac = best_frac;
    second_line = best_line;
    best_frac = in->frac;
    best_line = ld;
    return 0;
}

// Steps a slide shares: the two tries and the final axis tries.
static int P_SlideTries(mobj_t *mo, fixed_t *mx, fixed_t *my, bool player2d)
{
    // The only caller passes pointers to the object's own momentum, so a push added by the
    // callback is seen by the steps below, while the three traces run on the values copied at the
    // call.
    int result = 0;
    for (int tries = 0; tries < 2; tries++) {
        slide_object = mo;
        P_TraceCorners(mo->x, mo->y, mo->radius, *mx, *my, P_SlideLineCallback);
        if (P_IsRetired(&mo->thinker))
            return 0;
        if (best_line && (best_line->flags & ML_BOUNCY)) {
            P_ReflectMove(mo);
            return 1;
        }
        if (best_frac == NOSLIDE)
            break;
        // Stops 1/32 of the trace short of the wall. A hit half way, at 0x8000, moves 0x7800 and
        // leaves 0xF800 - 0x8000 = 0x7800 for the slide; a hit before 0x800 skips the first move.
        fixed_t frac = best_frac - 0x800;
        if (frac > 0) {
            result = P_AttemptMove(mo, Clamp(int64_t(mo->x) + FixedProduct(*mx, frac)),
                                   Clamp(int64_t(mo->y) + FixedProduct(*my, frac)), 1);
            if (!result)
                break;
        }
        frac = 0xF800 - best_frac;
        if (frac > FRACUNIT)
            frac = FRACUNIT;
        if (frac <= 0)
            return result;
        slide_x = FixedProduct(*mx, frac);
        slide_y = FixedProduct(*my, frac);
        P_ProjectOnWall(best_line, mo->x, mo->y, &slide_x, &slide_y);
        // In flat play only x follows the wall. The stored y momentum stays as it was, though the
        // move below still uses the projected slide_y.
        if (player2d) {
            *mx = slide_x;
        } else {
            *mx = slide_x;
            *my = slide_y;
        }
        result =
            P_AttemptMove(mo, Clamp(int64_t(mo->x) + slide_x), Clamp(int64_t(mo->y) + slide_y), 1);
        if (result)
            return result;
    }
    // Reached when no line was recorded or a move was refused: tries y alone, then x alone, with
    // the momentum the tries above left.
    result = P_AttemptMove(mo, mo->x, Clamp(int64_t(mo->y) + *my), 1);
    if (!result)
        result = P_AttemptMove(mo, Clamp(int64_t(mo->x) + *mx), mo->y, 1);
    return result;
}

int P_GlideAlongWall(mobj_t *mo)
{
    const bool flat = mo->player && (flat_level_mode || (mo->flags2 & 0x80));
    return P_SlideTries(mo, &mo->momx, &mo->momy, flat);
}

void P_ReflectMove(mobj_t *mo)
{
    player_t *p = mo->player;
    // A player's bounce starts from rmomx and rmomy, not from the object's momentum, and each try
    // writes its result to cmomx and cmomy as well.
    fixed_t mx = p ? p->rmomx : mo->momx, my = p ? p->rmomy : mo->momy;
    for (int tries = 0; tries < 2; tries++) {
        slide_object = mo;
        P_TraceCorners(mo->x, mo->y, mo->radius, mx, my, P_SlideLineCallback);
        if (P_IsRetired(&mo->thinker))
            return;
        if (!best_line)
            break;
        if (mo->type == TYPE_FIRESHOT) {
            P_EnterState(mo, S_VANISH);
            return;
        }
        fixed_t kx = mx, ky = my;
        // A push ball keeps its full speed; other objects keep 0.625 per try, so two tries leave
        // about 0.39.
        if (mo->type == MT_PUSHBALL) {
            S_PlaySfx(mo, SFX_BOUNCE);
        } else {
            kx = FixedProduct(kx, KEEP_BOUNCE);
            ky = FixedProduct(ky, KEEP_BOUNCE);
        }
        if (best_line->slopetype == ST_HORIZONTAL) {
            ky = -ky;
        } else if (best_line->slopetype == ST_VERTICAL) {
            kx = -kx;
        } else {
            angle_t wall = LineAngle(best_line);
            // Mirrors the heading about the wall: a wall at 45 degrees turns a move due east, 0
            // degrees, into 90, due north. Unsigned wrapping takes care of a difference below
            // zero.
            angle_t a = 2 * wall - R_AngleBetween(0, 0, kx, ky);
            fixed_t len = P_RoughDistance(kx, ky);
            kx = FixedProduct(len, fine_cosine[a >> ANGLETOFINESHIFT]);
            ky = FixedProduct(len, fine_sine[a >> ANGLETOFINESHIFT]);
        }
        mo->momx = mx = kx;
        mo->momy = my = ky;
        if (p) {
            p->cmomx = kx;
            p->cmomy = ky;
        }
        if (P_AttemptMove(mo, Clamp(int64_t(mo->x) + kx), Clamp(int64_t(mo->y) + ky), 1))
            return;
    }
    // No reflected move fitted, or no line was found, so the object backs off against its
    // momentum. The momentum is reversed only if that move went through.
    if (!P_AttemptMove(mo, Clamp(int64_t(mo->x) - mo->momx), Clamp(int64_t(mo->y) - mo->momy), 1))
        return;
    mo->momx = -FixedProduct(mo->momx, KEEP_BOUNCE);
    mo->momy = -FixedProduct(mo->momy, KEEP_BOUNCE);
    if (p) {
        p->cmomx = -FixedProduct(p->cmomx, KEEP_BOUNCE);
        p->cmomy = -FixedProduct(p->cmomy, KEEP_BOUNCE);
    }
}

int P_WallAheadBlocksPlayer(player_t *player, angle_t angle)
{
    const mobj_t *mo = player->mo;
    if (!mo)
        return 0;
    fixed_t dist = mo->radius + 8 * FRACUNIT;
    fixed_t x = Clamp(int64_t(mo->x) + FixedProduct(dist, fine_cosine[angle >> ANGLETOFINESHIFT]));
    fixed_t y = Clamp(int64_t(mo->y) + FixedProduct(dist, fine_sine[angle >> ANGLETOFINESHIFT]));
    const sector_t *s = R_LocateSubsector(x, y)->sector;
    if (mo->subsector && s == mo->subsector->sector)
        return 0;
    int result = 0;
    for (const fof_t *fof = s->ffloors; fof; fof = fof->next) {
        if (!(fof->flags & FOF_SOLID))
            continue;
        // Blocks when the 3D floor reaches at least 16 units above the feet and starts no higher
        // than the head.
        result = int64_t(*fof->top_height) >= int64_t(mo->z) + 16 * FRACUNIT &&
                 int64_t(*fof->bottom_height) <= int64_t(mo->z) + mo->height;
        if (result)
            break;
    }
    // True only while falling or at rest: with z at 100 and momz at -8, a ceiling from 100 to 108
    // blocks.
    if (s->ceilingheight >= mo->z && int64_t(s->ceilingheight) <= int64_t(mo->z) - mo->momz)
        return 1;
    // A low sky ceiling counts as open even when the loop found a solid 3D floor, so this test has
    // to come before the last return.
    if (int64_t(s->ceilingheight) < int64_t(mo->z) + mo->height && s->ceilingpic == sky_flat)
        return 0;
    if (int64_t(s->floorheight) > int64_t(mo->z) + 16 * FRACUNIT || s->ceilingheight <= mo->z)
        return 1;
    return result;
}

// aiming

static mobj_t *aim_shooter;
static fixed_t aim_top, aim_bottom, aim_z, aim_length, aim_slope, aim_lastz;

int P_AimLineCallback(crossing_t *in)
{
    const fixed_t d = FixedProduct(aim_length, in->frac);
    if (in->isaline) {
        linedef_t *ld = in->d.line;
        if (!ld->backsector || !ld->frontsector)
            return 0;
        mobj_t *saved = probe_object;
        probe_object = nullptr;
        P_ComputeLineGap(ld);
        probe_object = saved;
        if (openbottom >= opentop || d <= 0)
            return 0;
        if (ld->frontsector->floorheight != ld->backsector->floorheight) {
            fixed_t s = P_SafeDiv(openbottom - aim_z, d);
            if (s > aim_bottom)
                aim_bottom = s;
        }
        if (ld->frontsector->ceilingheight != ld->backsector->ceilingheight) {
            fixed_t s = P_SafeDiv(opentop - aim_z, d);
            if (s < aim_top)
                aim_top = s;
        }
        if (aim_top <= aim_bottom)
            return 0;
        // Halved before the sum, so that two large slopes cannot overflow it.
        const fixed_t slope = (aim_top >> 1) + (aim_bottom >> 1);
        const fixed_t here = Clamp(int64_t(aim_z) + FixedProduct(slope, d));
        const int shooter_side = P_LinePointSide(aim_shooter->x, aim_shooter->y, ld);
        for (int side = 0; side < 2; side++) {
            const sector_t *s = side ? ld->backsector : ld->frontsector;
            for (const fof_t *fof = s->ffloors; fof; fof = fof->next) {
                if (!(fof->flags & FOF_EXISTS) || !(fof->flags & FOF_SOLID))
                    continue;
                fixed_t top = *fof->top_height, bottom = *fof->bottom_height;
                if (here >= bottom && here <= top)
                    return 0;
                // Catches a 3D floor crossed between two lines. Going down from 80 to 40 past one
                // that spans 48 to 64, neither height is inside it, yet the shot went through.
                if (side == shooter_side && ((slope < 0 && aim_lastz > top && here < top) ||
                                             (slope > 0 && aim_lastz < bottom && here > bottom)))
                    return 0;
            }
        }
        aim_lastz = here;
        return 1;
    }
    mobj_t *th = in->d.thing;
    if (th == aim_shooter || !(th->flags & OF_DAMAGEABLE) || (th->flags & OF_ITEMBOX))
        return 1;
    if (current_gametype == GT_CTF && th->player && th->player->ctfteam == 0)
        return 1;
    if (d <= 0)
        return 1;
    fixed_t top = P_SafeDiv(Clamp(int64_t(th->z) + th->height - aim_z), d);
    if (top < aim_bottom)
        return 1;
    fixed_t bottom = P_SafeDiv(th->z - aim_z, d);
    if (bottom > aim_top)
        return 1;
    if (top > aim_top)
        top = aim_top;
    if (bottom < aim_bottom)
        bottom = aim_bottom;
    // Aims at the middle of the part of the object that the window still shows, not at the middle
    // of the object.
    aim_slope = Clamp((int64_t(top) + bottom) / 2);
    aim_target = th;
    return 0;
}

fixed_t P_TraceAim(mobj_t *mo, angle_t angle, fixed_t distance)
{
    aim_shooter = mo;
    // 40960 is a slope of 0.625. Looking up at 45 degrees, with a tangent of 1, shifts the window
    // from -0.625 and 0.625 to 0.375 and 1.625.
    aim_top = 40960;
    aim_bottom = -40960;
    aim_length = distance;
    if (mo->player) {
        // The pitch is the high half of the binary angle; its tangent moves the window.
        int32_t pitch = int32_t(mo->player->aiming);
        // The tangent table starts at -90 degrees, so a quarter turn is added; a level pitch lands
        // on its middle entry.
        unsigned fa = (unsigned(pitch + int32_t(ANG90)) >> ANGLETOFINESHIFT) & (FINEANGLES / 2 - 1);
        fixed_t tan = fine_tangent[fa];
        aim_top = Clamp(int64_t(aim_top) + tan);
        aim_bottom = Clamp(int64_t(aim_bottom) + tan);
        aim_length = FixedProduct(distance, fine_cosine[mo->player->aiming >> ANGLETOFINESHIFT]);
    }
    aim_z = Clamp(int64_t(mo->z) + mo->height / 2 + 8 * FRACUNIT);
    aim_lastz = aim_z;
    aim_target = nullptr;
    aim_slope = 0;
    const unsigned fa = angle >> ANGLETOFINESHIFT;
    fixed_t x2 = Clamp(int64_t(mo->x) + (int64_t(aim_length >> FRACBITS) * fine_cosine[fa]));
    fixed_t y2 = Clamp(int64_t(mo->y) + (int64_t(aim_length >> FRACBITS) * fine_sine[fa]));
    P_WalkTrace(mo->x, mo->y, x2, y2, PT_ADDLINES | PT_ADDTHINGS, P_AimLineCallback);
    // A level hit also gives 0, so aim_target is what tells a hit from a miss.
    return aim_target ? aim_slope : 0;
}

// the camera

static camera_t *cprobe;
static fixed_t cprobe_box[4], cprobe_floor, cprobe_ceiling;

int P_CameraProbeLineCallback(linedef_t *ld)
{
    if (cprobe_box[BOXRIGHT] <= ld->bbox[BOXLEFT] || cprobe_box[BOXLEFT] >= ld->bbox[BOXRIGHT] ||
        cprobe_box[BOXTOP] <= ld->bbox[BOXBOTTOM] || cprobe_box[BOXBOTTOM] >= ld->bbox[BOXTOP])
        return 1;
    if (P_BoxOnLineSide(cprobe_box, ld) != -1)
        return 1;
    if (!ld->backsector)
        return 0;
    P_CameraLineGap(ld, cprobe->z, cprobe->height);
    if (opentop < cprobe_ceiling)
        cprobe_ceiling = opentop;
    if (openbottom > cprobe_floor)
        cprobe_floor = openbottom;
    return 1;
}

int P_CameraProbePosition(fixed_t x, fixed_t y, camera_t *cam)
{
    cprobe = cam;
    cprobe_box[BOXTOP] = Clamp(int64_t(y) + cam->radius);
    cprobe_box[BOXBOTTOM] = Clamp(int64_t(y) - cam->radius);
    cprobe_box[BOXLEFT] = Clamp(int64_t(x) - cam->radius);
    cprobe_box[BOXRIGHT] = Clamp(int64_t(x) + cam->radius);
    const sector_t *s = R_LocateSubsector(x, y)->sector;
    const sector_t *hs =
        s->heightsec >= 0 && s->heightsec < num_sectors ? &map_sectors[s->heightsec] : s;
    cprobe_floor = hs->floorheight;
    cprobe_ceiling = hs->ceilingheight;
    for (const fof_t *fof = s->ffloors; fof; fof = fof->next) {
        uint32_t f = fof->flags;
        if (!(f & FOF_EXISTS) || !(f & FOF_SOLID) || !(f & (FOF_SIDES | FOF_PLANES)))
            continue;
        int64_t top = *fof->top_height, bottom = *fof->bottom_height;
        int64_t mid = bottom + (top - bottom) / 2;
        // The nearer end of the camera decides whether the 3D floor is under or over it. With the
        // camera at 60, 16 high, and a floor from 0 to 64, the distances to the middle are 28 and
        // 44, so its top becomes the floor.
        int64_t dbot = std::llabs(int64_t(cam->z) - mid),
                dtop = std::llabs(int64_t(cam->z) + cam->height - mid);
        if (dbot < dtop) {
            if (top > cprobe_floor)
                cprobe_floor = fixed_t(top);
        } else if (bottom < cprobe_ceiling) {
            cprobe_ceiling = fixed_t(bottom);
        }
    }
    // A new count makes lines that lie in several blocks fresh for this probe, and lets them be
    // visited once.
    validcount++;
    if (bmapwidth > 0) {
        int64_t x0 = (int64_t(cprobe_box[BOXLEFT]) - bmaporgx) >> MAPBLOCKSHIFT;
        int64_t x1 = (int64_t(cprobe_box[BOXRIGHT]) - bmaporgx) >> MAPBLOCKSHIFT;
        int64_t y0 = (int64_t(cprobe_box[BOXBOTTOM]) - bmaporgy) >> MAPBLOCKSHIFT;
        int64_t y1 = (int64_t(cprobe_box[BOXTOP]) - bmaporgy) >> MAPBLOCKSHIFT;
        for (int64_t bx = x0 < 0 ? 0 : x0; bx <= x1 && bx < bmapwidth; bx++)
            for (int64_t by = y0 < 0 ? 0 : y0; by <= y1 && by < bmapheight; by++)
                if (!P_VisitBlockLines(int(bx), int(by), P_CameraProbeLineCallback))
                    return 0;
    }
    // The camera is written only after these tests, so a refused place leaves it untouched. Its z
    // is not changed here.
    if (int64_t(cprobe_ceiling) - cprobe_floor < cam->height ||
        int64_t(cprobe_ceiling) - cam->z < cam->height ||
        int64_t(cprobe_floor) - cam->z > SLIDE_STEP)
        return 0;
    cam->x = x;
    cam->y = y;
    cam->floorz = cprobe_floor;
    cam->ceilingz = cprobe_ceiling;
    return 1;
}

int P_CameraSlideLineCallback(crossing_t *in)
{
    if (!in->isaline)
        return 1;
    linedef_t *ld = in->d.line;
    camera_t *cam = slide_camera;
    if (ld->backsector) {
        P_CameraLineGap(ld, cam->z, cam->height);
        if (openrange >= cam->height && int64_t(opentop) - cam->z >= cam->height &&
            int64_t(openbottom) - cam->z <= SLIDE_STEP)
            return 1;
    } else if (P_LinePointSide(cam->x, cam->y, ld) != 0) {
        return 1;
    }
    if (in->frac > best_frac)
        return 0;
    second_frac = best_frac;
    second_line = best_line;
    best_frac = in->frac;
    best_line = ld;
    return 0;
}

void P_CameraSlide(camera_t *cam)
{
    slide_camera = cam;
    for (int tries = 0; tries < 2; tries++) {
        P_TraceCorners(cam->x, cam->y, cam->radius, cam->momx, cam->momy,
                       P_CameraSlideLineCallback);
        if (best_frac == NOSLIDE)
            break;
        fixed_t frac = best_frac - 0x800;
        // A refused first move goes straight to the single-axis tries, with the momentum not yet
        // turned.
        if (frac > 0 &&
            !P_CameraProbePosition(Clamp(int64_t(cam->x) + FixedProduct(cam->momx, frac)),
                                   Clamp(int64_t(cam->y) + FixedProduct(cam->momy, frac)), cam))
            break;
        frac = 0xF800 - best_frac;
        if (frac > FRACUNIT)
            frac = FRACUNIT;
        if (frac <= 0)
            return;
        slide_x = FixedProduct(cam->momx, frac);
        slide_y = FixedProduct(cam->momy, frac);
        P_ProjectOnWall(best_line, cam->x, cam->y, &slide_x, &slide_y);
        cam->momx = slide_x;
        cam->momy = slide_y;
        if (P_CameraProbePosition(Clamp(int64_t(cam->x) + slide_x),
                                  Clamp(int64_t(cam->y) + slide_y), cam))
            return;
    }
    if (!P_CameraProbePosition(cam->x, Clamp(int64_t(cam->y) + cam->momy), cam))
        P_CameraProbePosition(Clamp(int64_t(cam->x) + cam->momx), cam->y, cam);
}
