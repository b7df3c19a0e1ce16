// What the probed object does when it meets another object during a position
// probe (missiles, shoves, springs, boxes, tag, carrying, crushers, bounces,
// stacking), the spring launch and area damage.
#pragma once

#include "core/cvar_vars.h"
#include "core/m_fixed.h"

struct mobj_t;

// Set when the last contact test launched the probed object off a spring.
extern int probe_sprung;

// Players carry one another while on.
extern cvar_t cv_fenkopickup;
// Team-less players block missiles in capture the flag while on.
extern cvar_t cv_solidspectator;

// 1 lets the probe go on, 0 blocks the probed object.
int P_ProbeThingCallback(mobj_t *other);
void P_SpringLaunch(mobj_t *spring, mobj_t *object);
// Hurts every damageable object within range map units of the source.
void P_AreaDamage(mobj_t *source, mobj_t *inflictor, int range);
int P_AreaDamageCallback(mobj_t *object);
// The move-state reset of the object's player (P_ResetPlayerMoveStates of
// play/p_user.h); nothing for an object without one.
void P_ResetPlayerMoveStates(mobj_t *object);
