// What an object does after a wall refused its move: it glides along the wall
// or bounces off it; the racing rules' wall bounce; the auto-aim trace; and the
// chase camera's own probe and slide.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"

struct mobj_t;
struct player_t;
struct camera_t;
struct crossing_t;
struct linedef_t;

constexpr int SFX_WALLBOUNCE = 1751;

int P_GlideAlongWall(mobj_t *object);
void P_ReflectMove(mobj_t *object);
int P_SlideLineCallback(crossing_t *crossing);
int P_CameraSlideLineCallback(crossing_t *crossing);
int P_WallAheadBlocksPlayer(player_t *player, angle_t angle);
// The slope of a shot that hits the first damageable object, 0 when none;
// aim_target then holds that object.
fixed_t P_TraceAim(mobj_t *object, angle_t angle, fixed_t distance);
int P_AimLineCallback(crossing_t *crossing);
extern mobj_t *aim_target; // the object the last aim found, or null; set by each aim
int P_CameraProbePosition(fixed_t x, fixed_t y, camera_t *camera);
int P_CameraProbeLineCallback(linedef_t *line);
void P_CameraSlide(camera_t *camera);
