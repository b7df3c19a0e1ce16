// Missiles: launching from an object, from a point and as a player's shot,
// the first half step, detonation, homing, thrown rings, and the aiming and
// scattering helpers of the state actions.
#pragma once

#include "core/cvar_vars.h"
#include "core/m_fixed.h"
#include "core/tables.h"

struct mobj_t;

// Auto-aim of player shots is allowed while Yes.
extern cvar_t cv_allowautoaim;

mobj_t *P_SpawnMissile(mobj_t *source, mobj_t *dest, int type);
mobj_t *P_SpawnXYZMissile(mobj_t *source, mobj_t *dest, int type, fixed_t x, fixed_t y, fixed_t z);
mobj_t *P_LaunchPlayerShot(mobj_t *source, int type, angle_t angle);
int P_AdvanceNewMissile(mobj_t *missile);
void P_DetonateMissile(mobj_t *missile);
void P_SteerTowardTracer(mobj_t *object, mobj_t *facing, int use_target_speed);
void P_HomingStep(mobj_t *object);
void P_AdvanceThrownRing(mobj_t *ring);
int P_TargetRandomPlayer(mobj_t *object);
mobj_t *P_NearestAxis(mobj_t *object);
void P_SpawnRingOfObjects(fixed_t x, fixed_t y, fixed_t z, fixed_t radius, int count, int type,
                          angle_t tilt);
