// STAND-IN(play/p_camera): no camera chases until the chase camera is built.
#include "play/p_camera.h"

camera_t chase_cameras[2];

void P_UpdateChaseCamera(player_t *, camera_t *, int) {}
// STAND-IN(play/p_camera)
void P_SnapCameraToPlayer(player_t *, camera_t *camera) { camera->chase = 1; }
