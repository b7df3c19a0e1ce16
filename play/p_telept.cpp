/*
 * Puts an object at another point in one step and brings a player's eye, facing and camera along.
 * P_WarpObject goes through P_RelocateObject and can carry the speed over; P_SwapIntoPosition
 * writes the coordinates itself and stops the object. Whenever the momentum is dropped, a player
 * also loses his special moves, stands and is frozen for WARP_FREEZE_TICS.
 */
#include "play/p_telept.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "play/p_camera.h"
#include "play/p_contact.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_user.h"

namespace
{

constexpr int WARP_FREEZE_TICS = 17;
constexpr int WARP_FLASH_TICS = 10;
constexpr int STANDING_STATE = 2120;

bool SplitScreen()
{
    // A lookup that finds nothing counts as split screen off.
    const cvar_t *var = CVAR_Lookup("splitscreen");
    return var && var->value;
}

// The local view angle and the chase camera of a player follow his body.
void FollowView(player_t *p, angle_t angle)
{
    P_SetLocalAngle(p, angle);
    int slot = int(p - player_slots);
    // Tested first, so in split screen the second player moves camera 1 even when he is also the
    // shown player.
    if (SplitScreen() && slot == secondarydisplayplayer) {
        if (P_ChaseCameraOn(1))
            P_SnapCameraToPlayer(p, &chase_cameras[1]);
    } else if (slot == shown_player && P_ChaseCameraOn(0)) {
        P_SnapCameraToPlayer(p, &chase_cameras[0]);
    }
}

} // namespace

int P_WarpObject(mobj_t *object, fixed_t x, fixed_t y, fixed_t z, angle_t angle, int flash,
                 int keep_momentum)
{
    if (!object)
        return 0;
    P_RelocateObject(object, x, y, z);
    object->angle = angle;
    if (keep_momentum) {
        // The length must be taken before the momentum is overwritten. momz is left alone, so a
        // fall goes on after the warp.
        fixed_t speed = P_RoughDistance(object->momx, object->momy);
        P_SetPlanarMomentumToAngle(object, angle, speed);
    } else {
        object->momx = object->momy = object->momz = 0;
    }
    player_t *p = object->player;
    if (!p)
        return 1;
    // Summed in 64 bits, so the addition itself can't overflow before the cast.
    p->viewz = fixed_t(int64_t(object->z) + p->viewheight);
    if (!keep_momentum)
        object->reactiontime = WARP_FREEZE_TICS;
    FollowView(p, angle);
    if (!keep_momentum) {
        p->speed = 0;
        p->rmomx = p->rmomy = 0;
        p->cmomx = p->cmomy = 0;
        P_ResetPlayerMoveStates(object);
        P_EnterPlayerState(object, STANDING_STATE);
    }
    if (flash)
        p->flashcount = WARP_FLASH_TICS;
    return 1;
}

void P_SwapIntoPosition(mobj_t *object, fixed_t x, fixed_t y, fixed_t z, angle_t angle)
{
    if (!object)
        return;
    // The coordinates change only after the object has been taken off the map.
    P_DetachFromMap(object);
    object->x = x;
    object->y = y;
    object->z = z;
    if (player_t *p = object->player) {
        p->viewz = fixed_t(int64_t(z) + p->viewheight);
        object->reactiontime = WARP_FREEZE_TICS;
        FollowView(p, angle);
        p->speed = 0;
        p->rmomx = p->rmomy = 0;
        p->cmomx = p->cmomy = 0;
        P_ResetPlayerMoveStates(object);
        P_EnterPlayerState(object, STANDING_STATE);
        p->flashcount = WARP_FLASH_TICS;
    }
    object->angle = angle;
    object->momx = object->momy = object->momz = 0;
}
