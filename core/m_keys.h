// Key codes and the input event record: what the platform's event pump
// posts, the console and the game's responders read. They live at the bottom
// so that the console and the platform can read them without the game.
#pragma once

#include <cstdint>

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

// Event kinds.
enum {
    EV_KEYDOWN = 0,
    EV_KEYUP = 1,
    EV_TEXT = 2,      // a typed character; read by the platform's last-key query
    EV_MOUSE = 3,     // first mouse motion
    EV_JOYSTICK = 4,  // first joystick, one axis pair
    EV_MOUSE2 = 5,    // second mouse motion
    EV_JOYSTICK2 = 6, // second joystick, one axis pair
};

// A joystick coordinate that did not change since the last event.
constexpr int32_t EV_AXIS_UNCHANGED = 0x7FFFFFFF;

struct event_t {
    int32_t kind;
    int32_t data1; // key code (keys, text); axis-pair index 0..3 (joysticks)
    int32_t data2; // horizontal motion (mice); x value (joysticks)
    int32_t data3; // vertical motion (mice); y value (joysticks)
};

// 1 while the key code is down; set from the events the game responder did
// not use, cleared for the keyboard when the window loses the focus and for
// the wheel after each pass of the event pump.
extern uint8_t key_down[NUM_KEYCODES];
