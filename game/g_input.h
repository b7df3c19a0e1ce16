// Key codes, the key-state table, mouse and joystick state, and the control
// bindings of the two local players.
#pragma once

#include <cstdint>
#include <cstdio>

struct event_t;
struct cvar_t;

// Key codes. 33..122 (except 96) are the printable character itself, letters
// in lower case; the console key is the unnamed code 96.
enum {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_CONSOLE = 96,
    KEY_CTRL = 157,
    KEY_SHIFT = 182,
    KEY_ALT = 184,
    KEY_CAPSLOCK = 186,
    KEY_F1 = 187, // F1..F10 are 187..196
    KEY_F10 = 196,
    KEY_NUMLOCK = 197,
    KEY_SCROLLLOCK = 198,
    KEY_KEYPAD7 = 199,
    KEY_KEYPAD8 = 200,
    KEY_KEYPAD9 = 201,
    KEY_KPADMINUS = 202,
    KEY_KEYPAD4 = 203,
    KEY_KEYPAD5 = 204,
    KEY_KEYPAD6 = 205,
    KEY_KPADPLUS = 206,
    KEY_KEYPAD1 = 207,
    KEY_KEYPAD2 = 208,
    KEY_KEYPAD3 = 209,
    KEY_KEYPAD0 = 210,
    KEY_KPADDOT = 211,
    KEY_F11 = 215,
    KEY_F12 = 216,
    KEY_LEFTWIN = 219,
    KEY_RIGHTWIN = 220,
    KEY_MENU = 221,
    KEY_KPADSLASH = 228,
    KEY_HOME = 229,
    KEY_UPARROW = 230,
    KEY_PGUP = 231,
    KEY_LEFTARROW = 233,
    KEY_RIGHTARROW = 235,
    KEY_END = 237,
    KEY_DOWNARROW = 238,
    KEY_PGDN = 239,
    KEY_INS = 240,
    KEY_DEL = 241,

    KEY_MOUSE1 = 256,    // MOUSE1..MOUSE8
    KEY_JOY1 = 264,      // JOY1..JOY32, first joystick
    KEY_HAT1 = 296,      // up, down, left, right of four hats
    KEY_DBLMOUSE1 = 312, // double taps of the mouse buttons
    KEY_DBLJOY1 = 320,   // double taps of the joystick buttons
    KEY_DBLHAT1 = 352,   // double taps of the hats
    KEY_SEC_MOUSE = 368, // second mouse: 368 is its button 2, 369 its button 1
    KEY_SEC_JOY = 376,   // second joystick buttons
    KEY_SEC_HAT = 408,   // second joystick hats
    KEY_DBLSEC_MOUSE = 424,
    KEY_DBLSEC_JOY = 432,
    KEY_DBLSEC_HAT = 464,
    KEY_WHEEL1UP = 480,
    KEY_WHEEL1DOWN = 481,
    KEY_WHEEL2UP = 482,
    KEY_WHEEL2DOWN = 483,

    NUM_KEYCODES = 484,
};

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
extern const keyname_t key_names[NUM_KEY_NAMES];
extern const char *const control_names[NUM_CONTROLS];

// Two key codes per control (0 = no key), first and second local player.
extern int game_controls[NUM_CONTROLS][2];
extern int game_controls2[NUM_CONTROLS][2];

// 1 while the key code is down.
extern uint8_t key_down[NUM_KEYCODES];

// Scaled motion of the last mouse event: horizontal, vertical for moving,
// vertical for looking.
struct mousemotion_t {
    int x;
    int y;
    int look;
};
extern mousemotion_t mouse_move;
extern mousemotion_t mouse2_move;

// x and y of the four axis pairs of each joystick.
constexpr int JOY_AXIS_PAIRS = 4;
extern int32_t joy_axes[JOY_AXIS_PAIRS][2];
extern int32_t joy2_axes[JOY_AXIS_PAIRS][2];

// One double-tap record per button code that has a double-tap code: the
// mouse, joystick and hat codes of both devices (256..311, then 368..423).
struct doubletap_t {
    uint8_t counter; // events since the last change of state, wrapping at 256
    uint8_t last_state;
    uint8_t presses;
};
constexpr int DOUBLE_TAP_BUTTONS = 112;
extern doubletap_t double_tap_state[DOUBLE_TAP_BUTTONS];

// Console variables read here, registered with the net game's client items:
// mouse and look sensitivity of both mice, and whether a key may serve
// several controls (1 One, 2 Several).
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
