// The chase cameras of the two local players.
#pragma once

#include "core/m_fixed.h"

struct player_t;
struct subsector_t;

// STAND-IN(play/p_camera): the fields the main loop and the camera moves read.
struct camera_t {
    int chase; // 1 once the camera has been placed at its player
    fixed_t x, y, z;
    fixed_t floorz, ceilingz;
    fixed_t radius, height;
    fixed_t momx, momy, momz;
    subsector_t *subsector;
};

// Index 0: the shown player's camera, 1: the second local player's.
extern camera_t chase_cameras[2];

// One tic of chase; use_local_angle takes the angle built from input ahead of the tic.
void P_UpdateChaseCamera(player_t *player, camera_t *camera, int use_local_angle);
// STAND-IN(play/p_camera): puts the camera back at the player.
void P_SnapCameraToPlayer(player_t *player, camera_t *camera);
// A rising floor lifts the chase camera of the player standing on it.
void P_LiftChaseCamera(player_t *player, fixed_t amount);
