// The chase cameras of the two local players.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"

#include <cstdint>

struct player_t;
struct subsector_t;

struct camera_t {
    int chase;       // 1 once the camera has been placed at its player
    angle_t aiming;  // vertical aim
    fixed_t x, y, z; // z is the camera's bottom
    angle_t angle;
    subsector_t *subsector;
    fixed_t floorz, ceilingz;
    fixed_t radius, height; // 20 and 16 units
    fixed_t momx, momy, momz;
};

// Set on a player's body while the chase camera sits within 48 units of it.
constexpr uint32_t OF2_NEARCAMERA = 0x400000;

// Index 0: the shown player's camera, 1: the second local player's.
extern camera_t chase_cameras[2];

// 1 while chasecam (which 0) or chasecam2 (which 1) is on; 0 where no view
// set-up registered them.
int P_ChaseCameraOn(int which);
// One tic of chase; use_local_angle takes the angle built from input ahead of the tic.
void P_UpdateChaseCamera(player_t *player, camera_t *camera, int use_local_angle);
// Puts the camera at the player's eyes, facing his way; a dead or missing body
// leaves it where it is.
void P_SnapCameraToPlayer(player_t *player, camera_t *camera);
// Change routine of cam_rotate and cam2_rotate: 360 degrees or more wraps to 0.
void P_WrapCameraRotation();
// A rising floor lifts the chase camera of the player standing on it.
void P_LiftChaseCamera(player_t *player, fixed_t amount);
