// Tic command building: the local players' ticcmd_t, once per tic, from the
// key-state table, the mouse and the joysticks through the control bindings.
#pragma once

#include "game/d_ticcmd.h"

#include <cstdint>

struct cvar_t;

// Absolute aiming angles of the two local players, kept between builds for
// the whole run; the command carries their high halves. Their facing angles,
// which the player code also sets, are local_angle and local_angle2 of
// play/p_user.h.
extern int32_t local_aiming, local_aiming2;

// Turn steps in 1/65536 of the angle field's unit; the first is unused. Fixed.
extern const int32_t turn_steps[3];

// The command builder's console variables of both local players, registered
// at start-up (G_RegisterTiccmdVariables): mouse look, its inversion, mouse
// moving, the joystick axes' roles, analog control and its user setting.
extern cvar_t cv_alwaysmlook, cv_alwaysmlook2;
extern cvar_t cv_invertmouse, cv_invertmouse2;
extern cvar_t cv_mousemove, cv_mousemove2;
extern cvar_t cv_joyaxis_turn, cv_joyaxis_move, cv_joyaxis_look, cv_joyaxis_side;
extern cvar_t cv_joyaxis2_turn, cv_joyaxis2_move, cv_joyaxis2_look, cv_joyaxis2_side;
extern cvar_t cv_analog, cv_analog2;
extern cvar_t cv_useranalog, cv_useranalog2;

// Fill the command of the first (second) local player; realtics is the
// number of tics since the previous build.
void G_SampleLocalCommand(ticcmd_t *cmd, int realtics);
void G_SampleLocalCommand2(ticcmd_t *cmd, int realtics);
// The axis value of a role (1 turn, 2 move, 3 look, 4 strafe), -1023..1023.
int G_JoyAxisValue(int role);
int G_JoyAxisValue2(int role);
// Forgets the turn-held counters, keyboard-look flags and pending motion.
void G_ClearLocalInputState();
// Registers the variables of this module (the client's console items).
void G_RegisterTiccmdVariables();
