// The chase cameras of the two local players: placing a camera at its player
// and one tic of chase behind him.
#include "play/p_camera.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mare.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <cmath>
#include <cstring>

camera_t chase_cameras[2];
int32_t camzone_saved_rotate[2] = {CAMZONE_NOSAVE, CAMZONE_NOSAVE};

// The camera height over a player in mare flight.
constexpr fixed_t MARE_CAMERA_HEIGHT = 320 * FRACUNIT;

// A camera variable by its first camera's name; the second camera's has "cam2_".
static cvar_t *CameraVar(const camera_t *camera, const char *name)
{
    if (camera == &chase_cameras[1]) {
        char second[32] = "cam2_";
        std::strncat(second, name + 4, sizeof second - 6);
        return CVAR_Lookup(second);
    }
    return CVAR_Lookup(name);
}

static int32_t VarValue(const cvar_t *var, int32_t fallback)
{
    return var ? var->value : fallback;
}

static fixed_t EyeHeight()
{
    return VarValue(CVAR_Lookup("viewheight"), 41) * FRACUNIT;
}

// Sets a variable back to its default text, saying nothing and sending
// nothing when it already holds it.
static void QuietlyDefault(cvar_t *var)
{
    if (var && var->text && std::strcmp(var->text, var->defaultvalue))
        CVAR_SetSilently(var, var->defaultvalue);
}

static void QuietlySet(cvar_t *var, const char *text)
{
    if (var && (!var->text || std::strcmp(var->text, text)))
        CVAR_SetSilently(var, text);
}

static fixed_t Clamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

static const sector_t *CeilingSector(const sector_t *sector)
{
    return sector->heightsec >= 0 ? &map_sectors[sector->heightsec] : sector;
}

void P_SnapCameraToPlayer(player_t *player, camera_t *camera)
{
    const mobj_t *mo = player ? player->mo : nullptr;
    if (!mo || mo->health <= 0)
        return;
    camera->x = mo->x;
    camera->y = mo->y;
    camera->z = mo->z + EyeHeight();
    camera->chase = 1;
    camera->aiming = 0;
    camera->angle = mo->angle;
    camera->subsector = R_LocateSubsector(camera->x, camera->y);
    camera->radius = 20 * FRACUNIT;
    camera->height = 16 * FRACUNIT;
}

int16_t P_ClampAiming(int32_t *aiming)
{
    // The software renderer's view shears, so it looks less far up and down.
    int32_t limit = render_system == RENDER_SOFTWARE ? 0x30000000 : 0x3FFFFFFF;
    *aiming = *aiming < -limit ? -limit : *aiming > limit ? limit : *aiming;
    return int16_t(*aiming >> 16);
}

void P_WrapCameraRotation()
{
    for (const char *name : {"cam_rotate", "cam2_rotate"}) {
        cvar_t *var = CVAR_Lookup(name);
        if (var && var->value >= 360)
            CVAR_SetInt(var, 0);
    }
}

static angle_t Degrees(int32_t degrees)
{
    return angle_t(int64_t(degrees) * 0x100000000LL / 360);
}

// The camera turning buttons: without analog controls they step the rotation
// variable by 2 degrees, with them they turn the camera angle itself.
static void TurnButtons(const player_t *player, cvar_t *rotate, bool analog, int32_t rotspeed,
                        angle_t *a)
{
    if (player->cmd.buttons & BT_CAMLEFT) {
        if (analog)
            *a -= Degrees(rotspeed);
        else if (rotate)
            CVAR_SetInt(rotate, rotate->value ? rotate->value - 2 : 358);
    } else if (player->cmd.buttons & BT_CAMRIGHT) {
        if (analog) {
            *a += Degrees(rotspeed);
        } else if (rotate) {
            CVAR_SetInt(rotate, rotate->value + 2);
            P_WrapCameraRotation();
        }
    }
}

// In a level with level-type bit 0x80 an analog camera looks at the first
// live boss that has a target.
static const mobj_t *WatchedBoss()
{
    if (!(level_type & 0x80))
        return nullptr;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *mo = reinterpret_cast<const mobj_t *>(t);
        if ((mo->flags & OF_BOSSTYPE) && mo->health > 0 && mo->target)
            return mo;
    }
    return nullptr;
}

// In mare flight the camera looks across the flight circle at the axis, or
// square to the line of the line-transfer mode.
static angle_t FlightAngle(const player_t *player)
{
    const mobj_t *mo = player->mo, *axis = mo->target;
    if (player->transferline && player->transfer1 && player->transfer2)
        return R_AngleBetween(player->transfer1->x, player->transfer1->y, player->transfer2->x,
                              player->transfer2->y) +
               ANG90;
    if (!P_ObjectPresent(axis))
        return mo->angle;
    if (axis->flags & OF_MAPOPTION)
        return R_AngleBetween(axis->x, axis->y, mo->x, mo->y);
    return R_AngleBetween(mo->x, mo->y, axis->x, axis->y);
}

// Keeps the target height clear of the solid 3D floors of the sector between
// camera and body; a block lying between the two puts the camera back at him.
static fixed_t UnderSolidBlocks(player_t *player, camera_t *camera, const sector_t *sector,
                                fixed_t tz)
{
    const mobj_t *mo = player->mo;
    for (const fof_t *fof = sector->ffloors; fof; fof = fof->next) {
        uint32_t f = fof->flags;
        if (!(f & FOF_EXISTS) || !(f & FOF_SOLID) || !(f & (FOF_SIDES | FOF_PLANES)))
            continue;
        fixed_t top = *fof->top_height, bottom = *fof->bottom_height;
        if (int64_t(bottom) - camera->height < tz && camera->z < bottom)
            tz = Clamp(int64_t(bottom) - camera->height - 11 * FRACUNIT);
        else if (int64_t(tz) < int64_t(top) + camera->height && camera->z > top)
            tz = top;
        bool body_above = mo->z >= top && camera->z < bottom;
        bool body_below = mo->z < bottom && camera->z >= top && int64_t(mo->z) + mo->height < top;
        if (body_above || body_below)
            P_SnapCameraToPlayer(player, camera);
    }
    return tz;
}

// The facing the tic builder turned this player to ahead of the tic: the
// shown player's, the second local player's, or 0 for anyone else.
static angle_t LocalFacing(const player_t *player)
{
    int slot = int(player - player_slots);
    if (slot == shown_player)
        return local_angle;
    if (slot == secondarydisplayplayer)
        return local_angle2;
    return 0;
}

int P_ChaseCameraOn(int which)
{
    return VarValue(CVAR_Lookup(which ? "chasecam2" : "chasecam"), 0) != 0;
}

void P_UpdateChaseCamera(player_t *player, camera_t *camera, int use_local_angle)
{
    if (!P_ChaseCameraOn(camera == &chase_cameras[1]))
        return;
    if (!camera->chase)
        P_SnapCameraToPlayer(player, camera);
    mobj_t *mo = player ? player->mo : nullptr;
    if (!mo)
        return;

    angle_t focus = mo->angle;
    if (use_local_angle && !demo_playback && shown_player == consoleplayer)
        focus = LocalFacing(player);
    P_MoveCamera(camera);

    bool second = camera == &chase_cameras[1];
    bool flat = flat_level_mode || (mo->flags2 & 0x80);
    bool still = VarValue(CameraVar(camera, "cam_still"), 0) != 0;
    bool analog = VarValue(CVAR_Lookup(second ? "analog2" : "analog"), 0) != 0;
    bool flying = player->flightmode && (level_type & LT_MAREFLIGHT);
    cvar_t *rotate = CameraVar(camera, "cam_rotate");
    angle_t a;
    if (flat) {
        a = ANG90;
    } else if (still) {
        a = camera->angle;
    } else if (flying) {
        a = FlightAngle(player);
    } else if (analog && P_IsLocalPlayer(player)) {
        const mobj_t *boss = WatchedBoss();
        const mobj_t *seen = boss ? boss : mo;
        a = R_AngleBetween(camera->x, camera->y, seen->x, seen->y);
    } else {
        a = focus + Degrees(VarValue(rotate, 0));
    }
    // Inside a camera zone an analog camera takes the zone's rotation as its
    // own angle.
    if (analog && camzone_saved_rotate[second] != CAMZONE_NOSAVE) {
        a = Degrees(VarValue(rotate, 0));
        camera->angle = a;
    }
    if (!flat && !VarValue(CVAR_Lookup("objectplace"), 0))
        TurnButtons(player, rotate, analog, VarValue(CameraVar(camera, "cam_rotspeed"), 10), &a);

    cvar_t *speed_var = CameraVar(camera, "cam_speed");
    cvar_t *height_var = CameraVar(camera, "cam_height");
    fixed_t dist;
    if (!flat) {
        QuietlyDefault(speed_var);
        QuietlyDefault(height_var);
        dist = VarValue(CameraVar(camera, "cam_dist"), 128 * FRACUNIT);
        if (player->climbing)
            dist *= 2;
    } else {
        QuietlySet(speed_var, "0");
        QuietlySet(height_var, "20");
        camera->x = mo->x;
        dist = 420 * FRACUNIT;
    }
    fixed_t speed = VarValue(speed_var, FRACUNIT / 4);

    fixed_t tx = mo->x - FixedProduct(dist, fine_cosine[a >> ANGLETOFINESHIFT]);
    fixed_t ty = mo->y - FixedProduct(dist, fine_sine[a >> ANGLETOFINESHIFT]);
    // A flying player is followed from 320 units up; the variable keeps its
    // own value, so the per-tic reset above never fights the flight.
    fixed_t height = flying ? MARE_CAMERA_HEIGHT : VarValue(height_var, 64 * FRACUNIT);
    fixed_t tz = mo->z + EyeHeight() + height;

    // Keep the target under the ceiling between the camera and the body.
    subsector_t *mid =
        R_SubsectorIfInside((camera->x >> 1) + (mo->x >> 1), (camera->y >> 1) + (mo->y >> 1));
    if (!mid) {
        fixed_t ceiling = CeilingSector(mo->subsector->sector)->ceilingheight;
        if (ceiling - camera->height < tz) {
            camera->ceilingz = ceiling;
            tz = ceiling - camera->height - 11 * FRACUNIT;
        }
    } else {
        const sector_t *s = CeilingSector(mid->sector);
        camera->floorz = s->floorheight;
        camera->ceilingz = s->ceilingheight;
        if (camera->floorz != camera->ceilingz && camera->ceilingz - camera->height < tz)
            tz = camera->ceilingz - camera->height - 11 * FRACUNIT;
        tz = UnderSolidBlocks(player, camera, mid->sector, tz);
    }
    if (camera->subsector) {
        camera->ceilingz = CeilingSector(camera->subsector->sector)->ceilingheight;
        if (camera->ceilingz - camera->height < tz)
            tz = camera->ceilingz - camera->height - 11 * FRACUNIT;
    }

    // The camera looks at a point 64 units ahead of the body.
    fixed_t lookx = mo->x + FixedProduct(64 * FRACUNIT, fine_cosine[a >> ANGLETOFINESHIFT]);
    fixed_t looky = mo->y + FixedProduct(64 * FRACUNIT, fine_sine[a >> ANGLETOFINESHIFT]);
    if (!still)
        camera->angle = R_AngleBetween(camera->x, camera->y, lookx, looky);
    if (flat)
        camera->angle = a;

    // A camera left far behind (by more than three distances on an axis) is
    // placed at the player again; a still camera (speed 0) never is.
    auto far = [dist](fixed_t d) { return int64_t(std::abs(int64_t(d))) > 3 * int64_t(dist); };
    if (player->playerstate == PST_LIVE && speed &&
        (far(camera->x - mo->x) || far(camera->y - mo->y) || far(camera->z - mo->z)))
        P_SnapCameraToPlayer(player, camera);

    if (!flat) {
        camera->momx = FixedProduct(tx - camera->x, speed);
        camera->momy = FixedProduct(ty - camera->y, speed);
        camera->momz = FixedProduct(tz - camera->z, speed);
        const sector_t *under = camera->subsector ? camera->subsector->sector : nullptr;
        if (under && under->special == 16 && camera->z < under->floorheight + 256 * FRACUNIT &&
            camera->momz < 0)
            camera->momz = 0;
    } else {
        camera->momx = tx - camera->x;
        camera->momy = ty - camera->y;
        camera->momz = tz - camera->z;
    }

    // The aim moves an eighth of the way toward the look point each tic,
    // computed in doubles the same way on every build.
    double dx = double(lookx - camera->x), dy = double(looky - camera->y);
    double d = std::sqrt(dx * dx + dy * dy);
    fixed_t look_z = mo->z + P_TypeHeight(mo->type) / 2 +
                     FixedProduct(64 * FRACUNIT, fine_sine[player->aiming >> ANGLETOFINESHIFT]);
    angle_t target = R_AngleBetween(0, camera->z, fixed_t(d), look_z);
    if (flat || !still) {
        int32_t want = int32_t(target);
        P_ClampAiming(&want);
        camera->aiming -= angle_t(int32_t(camera->aiming - angle_t(want)) >> 3);
    }

    if (!multiplayer && !netgame) {
        if (P_RoughDistance(camera->x - mo->x, camera->y - mo->y) < 48 * FRACUNIT)
            mo->flags2 |= OF2_NEARCAMERA;
        else
            mo->flags2 &= ~OF2_NEARCAMERA;
    }
}

void P_LiftChaseCamera(player_t *player, fixed_t amount)
{
    // The first camera follows the shown player, the second the other local
    // player of split screen.
    int slot = int(player - player_slots);
    camera_t *cam = slot == shown_player ? &chase_cameras[0] : nullptr;
    if (!cam && VarValue(CVAR_Lookup("splitscreen"), 0) && slot == secondarydisplayplayer)
        cam = &chase_cameras[1];
    if (cam && cam->chase)
        cam->z += amount;
}
