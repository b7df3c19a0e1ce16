// Key names, mouse and joystick state, and the control bindings of the two
// local players.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/m_keys.h"

struct cvar_t;

constexpr int MOUSE_BUTTONS = 8;
constexpr int JOY_BUTTONS = 32;
constexpr int JOY_HATS = 4;
// A button's double-tap code is this much above its own.
constexpr int DOUBLE_TAP_OFFSET = 56;

// The controls of a local player, in the order of `control_names`.
enum {
    GC_NOTHING,
    GC_FORWARD,
    GC_BACKWARD,
    GC_STRAFE,
    GC_STRAFERIGHT,
    GC_STRAFELEFT,
    GC_TURNLEFT,
    GC_TURNRIGHT,
    GC_FIRE,
    GC_FIRENORMAL,
    GC_LIGHTDASH,
    GC_USE,
    GC_TAUNT,
    GC_CAMLEFT,
    GC_CAMRIGHT,
    GC_CAMRESET,
    GC_LOOKUP,
    GC_LOOKDOWN,
    GC_CENTERVIEW,
    GC_MOUSEAIMING,
    GC_TALKKEY,
    GC_SCORES,
    GC_JUMP,
    GC_CONSOLE,
    NUM_CONTROLS,
};

struct keyname_t {
    int code;
    const char *name;
};
constexpr int NUM_KEY_NAMES = 278;

// Scaled motion of the last mouse event: horizontal, vertical for moving,
// vertical for looking.
struct mousemotion_t {
    int x;
    int y;
    int look;
};

// x and y of the four axis pairs of each joystick.
constexpr int JOY_AXIS_PAIRS = 4;

// One double-tap record per button code that has a double-tap code: the
// mouse, joystick and hat codes of both devices (256..311, then 368..423).
struct doubletap_t {
    uint8_t counter; // events since the last change of state, wrapping at 256
    uint8_t last_state;
    uint8_t presses;
};
constexpr int DOUBLE_TAP_BUTTONS = 112;

// The key names and the control names; fixed.
extern const keyname_t key_names[NUM_KEY_NAMES];
extern const char *const control_names[NUM_CONTROLS];

// Two key codes per control (0 = no key), first and second local player; set
// by the default controls, `setcontrol`, `setcontrol2` and the configuration
// file, kept for the whole run.
extern int game_controls[NUM_CONTROLS][2];
extern int game_controls2[NUM_CONTROLS][2];

// Each local player's mouse motion; set by each mouse event, cleared at each
// level start.
extern mousemotion_t mouse_move;
extern mousemotion_t mouse2_move;

// Each joystick's axis pairs; set by each joystick event, cleared at each
// level start.
extern int32_t joy_axes[JOY_AXIS_PAIRS][2];
extern int32_t joy2_axes[JOY_AXIS_PAIRS][2];

// Updated by each event the game responder passes on; kept for the whole run.
extern doubletap_t double_tap_state[DOUBLE_TAP_BUTTONS];

// Console variables read here, registered at start-up with the net game's
// client items: mouse and look sensitivity of both mice, and whether a key may
// serve several controls (1 One, 2 Several).
extern cvar_t cv_mousesens, cv_mlooksens, cv_mousesens2, cv_mlooksens2;
extern cvar_t cv_controlperkey;

// Keeps the key, mouse and joystick state from an event the game responder
// did not use otherwise, and derives the double-tap codes.
void G_EventToControls(const event_t *event);
// The default bindings of the first player; the rest stays as it is.
void G_DefaultControls();
// The key code a name stands for; 0 when it names none, or names a code
// outside 0..483.
int G_KeyNumFromName(const char *name);
// The name of a key code (a static buffer for unnamed and one-character
// names, overwritten by the next call).
const char *G_KeyNameFromNum(int code);
// The shared part of `setcontrol` and `setcontrol2`: binds the control named
// by word 1 to the keys of words 2 and 3.
void G_SetControlKeys(int controls[NUM_CONTROLS][2], int word_count);
// With `controlperkey` One, takes the key code off every control of both players.
void G_EnforceOneKeyPerControl(int code);
// Clears both keys of control n.
void G_UnbindControl(int controls[NUM_CONTROLS][2], int n);
// Writes the "setcontrol" and "setcontrol2" lines of the configuration file.
void G_WriteControls(FILE *file);
// Handlers of the console commands `setcontrol` and `setcontrol2`.
void G_SetControlCommand();
void G_SetControl2Command();
