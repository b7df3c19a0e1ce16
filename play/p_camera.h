// The chase cameras of the two local players.
#pragma once

struct player_t;

// STAND-IN(play/p_camera): the field the main loop reads.
struct camera_t {
    int chase; // 1 once the camera has been placed at its player
};

// Index 0: the shown player's camera, 1: the second local player's.
extern camera_t chase_cameras[2];

// One tic of chase; use_local_angle takes the angle built from input ahead of the tic.
void P_UpdateChaseCamera(player_t *player, camera_t *camera, int use_local_angle);
// STAND-IN(play/p_camera): puts the camera back at the player.
void P_SnapCameraToPlayer(player_t *player, camera_t *camera);
