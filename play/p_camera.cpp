// STAND-IN(play/p_camera): no camera chases until the chase camera is built.
#include "play/p_camera.h"

#include "play/p_game.h"
#include "play/p_user.h"

camera_t chase_cameras[2];

void P_UpdateChaseCamera(player_t *, camera_t *, int) {}
// STAND-IN(play/p_camera)
void P_SnapCameraToPlayer(player_t *, camera_t *camera) { camera->chase = 1; }

void P_LiftChaseCamera(player_t *player, fixed_t amount)
{
    // STAND-IN(play/p_camera): the first camera follows the console player,
    // the second the other local player, until the chase variables move here.
    int slot = int(player - player_slots);
    camera_t *cam = slot == consoleplayer ? &chase_cameras[0] : nullptr;
    if (cam && cam->chase)
        cam->z += amount;
}
