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

// The camera zones' saves of cam_rotate (index 0) and cam2_rotate (1), in
// degrees; CAMZONE_NOSAVE while the player stands in no zone. Set and cleared
// by the camera zones.
constexpr int32_t CAMZONE_NOSAVE = -42;
extern int32_t camzone_saved_rotate[2];

// Clamps a vertical aim in place to what the renderer in use can show:
// +-0x30000000 in software, +-0x3FFFFFFF otherwise; returns its high half.
int16_t P_ClampAiming(int32_t *aiming);

// 1 while chasecam (which 0) or chasecam2 (which 1) is on; 0 where no view
// set-up registered them.
int P_ChaseCameraOn(int which);
// One tic of chase; use_local_angle takes the facing the tic builder built
// ahead of the tic (never in a demo, only while the console player is shown).
void P_UpdateChaseCamera(player_t *player, camera_t *camera, int use_local_angle);
// Puts the camera at the player's eyes, facing his way; a dead or missing body
// leaves it where it is.
void P_SnapCameraToPlayer(player_t *player, camera_t *camera);
// Change routine of cam_rotate and cam2_rotate: 360 degrees or more wraps to 0.
void P_WrapCameraRotation();
// A rising floor lifts the chase camera of the player standing on it.
void P_LiftChaseCamera(player_t *player, fixed_t amount);
