// Object movement: horizontal moves in half steps with wall handling and
// friction, vertical moves with 3D floors, gravity, landing and ceilings, the
// light scenery variant, the chase camera's move and water contact.
#pragma once

#include "core/m_fixed.h"

struct mobj_t;
struct camera_t;
struct fof_t;
struct sector_t;

constexpr fixed_t MAXMOMENTUM = 60 * FRACUNIT; // momentum cap per axis
constexpr fixed_t MAXSTEP = 30 * FRACUNIT;     // larger moves go in half steps
constexpr fixed_t STOPSPEED = 0xFFFE;          // both components within this stop
// A splash makes at most this many bubbles, however hard the fall.
constexpr int MAXSPLASHBUBBLES = 32;

void P_CapMomentum(mobj_t *object);
// Takes the next step (sx, sy) off the remaining move (dx, dy): half of it while
// either part is above MAXSTEP, else all that is left.
void P_NextHalfStep(fixed_t *dx, fixed_t *dy, fixed_t *sx, fixed_t *sy);
void P_DampenMomentum(mobj_t *object, fixed_t oldx, fixed_t oldy);
void P_MoveObjectXY(mobj_t *object);
void P_MoveObjectZ(mobj_t *object);
void P_MovePlayerZ(mobj_t *object);
void P_SceneryMove(mobj_t *object);
void P_MoveCamera(camera_t *camera);
void P_ObjectWaterContact(mobj_t *object);
void P_SceneryWaterContact(mobj_t *object);
// 0 for a solid block, else whether the object's span meets the block's.
int P_OverlapsFof(const mobj_t *object, const fof_t *fof);
// 1 when the height lies within a water block of the sector.
int P_HeightInWater(const sector_t *sector, fixed_t height);
// The gravity of this tic for the object (water and the first falling tic included).
fixed_t P_ObjectGravity(const mobj_t *object, bool scenery);
// The line that limited the ceiling of the last probe is a sky wall above the object.
bool P_HitSkyWall(const mobj_t *object);
// The object's sector shows the sky at the object's ceiling.
bool P_UnderSkyCeiling(const mobj_t *object);
// Division that saturates instead of overflowing; 0 for a zero divisor.
fixed_t P_SafeDiv(fixed_t a, fixed_t b);
