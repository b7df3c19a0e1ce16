/*
 * Turns input events into key states, scaled mouse motion and joystick axes, and keeps the two
 * tables that bind controls to keys. G_EventToControls handles one event at a time and afterwards
 * derives the double taps from the key states, storing them in key_down under codes of their own,
 * so that a double tap can be bound like a plain key. The key name table serves both directions:
 * the setcontrol commands turn names into codes, and G_WriteControls turns codes back into names
 * as lines those commands can read. In the binding tables 0 stands for no key.
 */
#include "game/g_input.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "game/d_event.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <strings.h>

// The named keys, then the mouse, joystick, hat, double-tap and second-device
// families, then the wheels.
const keyname_t key_names[NUM_KEY_NAMES] = {
    {KEY_SPACE, "SPACE"},
    {KEY_ENTER, "ENTER"},
    {KEY_TAB, "TAB"},
    {KEY_ESCAPE, "ESCAPE"},
    {KEY_BACKSPACE, "BACKSPACE"},
    {KEY_CAPSLOCK, "CAPS LOCK"},
    {KEY_NUMLOCK, "NUMLOCK"},
    {KEY_SCROLLLOCK, "SCROLLLOCK"},
    {KEY_LEFTWIN, "LEFTWIN"},
    {KEY_RIGHTWIN, "RIGHTWIN"},
    {KEY_MENU, "MENU"},
    {KEY_SHIFT, "SHIFT"},
    {KEY_CTRL, "CTRL"},
    {KEY_ALT, "ALT"},
    {KEY_KPADSLASH, "KEYPAD /"},
    {KEY_KEYPAD7, "KEYPAD 7"},
    {KEY_KEYPAD8, "KEYPAD 8"},
    {KEY_KEYPAD9, "KEYPAD 9"},
    {KEY_KPADMINUS, "KEYPAD -"},
    {KEY_KEYPAD4, "KEYPAD 4"},
    {KEY_KEYPAD5, "KEYPAD 5"},
    {KEY_KEYPAD6, "KEYPAD 6"},
    {KEY_KPADPLUS, "KEYPAD +"},
    {KEY_KEYPAD1, "KEYPAD 1"},
    {KEY_KEYPAD2, "KEYPAD 2"},
    {KEY_KEYPAD3, "KEYPAD 3"},
    {KEY_KEYPAD0, "KEYPAD 0"},
    {KEY_KPADDOT, "KEYPAD ."},
    {KEY_HOME, "HOME"},
    {KEY_UPARROW, "UP ARROW"},
    {KEY_PGUP, "PGUP"},
    {KEY_LEFTARROW, "LEFT ARROW"},
    {KEY_RIGHTARROW, "RIGHT ARROW"},
    {KEY_END, "END"},
    {KEY_DOWNARROW, "DOWN ARROW"},
    {KEY_PGDN, "PGDN"},
    {KEY_INS, "INS"},
    {KEY_DEL, "DEL"},
    {KEY_F1, "F1"},
    {KEY_F1 + 1, "F2"},
    {KEY_F1 + 2, "F3"},
    {KEY_F1 + 3, "F4"},
    {KEY_F1 + 4, "F5"},
    {KEY_F1 + 5, "F6"},
    {KEY_F1 + 6, "F7"},
    {KEY_F1 + 7, "F8"},
    {KEY_F1 + 8, "F9"},
    {KEY_F1 + 9, "F10"},
    {KEY_F11, "F11"},
    {KEY_F12, "F12"},
    {KEY_MOUSE1, "MOUSE1"},
    {KEY_MOUSE1 + 1, "MOUSE2"},
    {KEY_MOUSE1 + 2, "MOUSE3"},
    {KEY_MOUSE1 + 3, "MOUSE4"},
    {KEY_MOUSE1 + 4, "MOUSE5"},
    {KEY_MOUSE1 + 5, "MOUSE6"},
    {KEY_MOUSE1 + 6, "MOUSE7"},
    {KEY_MOUSE1 + 7, "MOUSE8"},
    {KEY_JOY1, "JOY1"},
    {KEY_JOY1 + 1, "JOY2"},
    {KEY_JOY1 + 2, "JOY3"},
    {KEY_JOY1 + 3, "JOY4"},
    {KEY_JOY1 + 4, "JOY5"},
    {KEY_JOY1 + 5, "JOY6"},
    {KEY_JOY1 + 6, "JOY7"},
    {KEY_JOY1 + 7, "JOY8"},
    {KEY_JOY1 + 8, "JOY9"},
    {KEY_JOY1 + 9, "JOY10"},
    {KEY_JOY1 + 10, "JOY11"},
    {KEY_JOY1 + 11, "JOY12"},
    {KEY_JOY1 + 12, "JOY13"},
    {KEY_JOY1 + 13, "JOY14"},
    {KEY_JOY1 + 14, "JOY15"},
    {KEY_JOY1 + 15, "JOY16"},
    {KEY_JOY1 + 16, "JOY17"},
    {KEY_JOY1 + 17, "JOY18"},
    {KEY_JOY1 + 18, "JOY19"},
    {KEY_JOY1 + 19, "JOY20"},
    {KEY_JOY1 + 20, "JOY21"},
    {KEY_JOY1 + 21, "JOY22"},
    {KEY_JOY1 + 22, "JOY23"},
    {KEY_JOY1 + 23, "JOY24"},
    {KEY_JOY1 + 24, "JOY25"},
    {KEY_JOY1 + 25, "JOY26"},
    {KEY_JOY1 + 26, "JOY27"},
    {KEY_JOY1 + 27, "JOY28"},
    {KEY_JOY1 + 28, "JOY29"},
    {KEY_JOY1 + 29, "JOY30"},
    {KEY_JOY1 + 30, "JOY31"},
    {KEY_JOY1 + 31, "JOY32"},
    {KEY_HAT1, "HATUP"},
    {KEY_HAT1 + 1, "HATDOWN"},
    {KEY_HAT1 + 2, "HATLEFT"},
    {KEY_HAT1 + 3, "HATRIGHT"},
    {KEY_HAT1 + 4, "HATUP2"},
    {KEY_HAT1 + 5, "HATDOWN2"},
    {KEY_HAT1 + 6, "HATLEFT2"},
    {KEY_HAT1 + 7, "HATRIGHT2"},
    {KEY_HAT1 + 8, "HATUP3"},
    {KEY_HAT1 + 9, "HATDOWN3"},
    {KEY_HAT1 + 10, "HATLEFT3"},
    {KEY_HAT1 + 11, "HATRIGHT3"},
    {KEY_HAT1 + 12, "HATUP4"},
    {KEY_HAT1 + 13, "HATDOWN4"},
    {KEY_HAT1 + 14, "HATLEFT4"},
    {KEY_HAT1 + 15, "HATRIGHT4"},
    {KEY_DBLMOUSE1, "DBLMOUSE1"},
    {KEY_DBLMOUSE1 + 1, "DBLMOUSE2"},
    {KEY_DBLMOUSE1 + 2, "DBLMOUSE3"},
    {KEY_DBLMOUSE1 + 3, "DBLMOUSE4"},
    {KEY_DBLMOUSE1 + 4, "DBLMOUSE5"},
    {KEY_DBLMOUSE1 + 5, "DBLMOUSE6"},
    {KEY_DBLMOUSE1 + 6, "DBLMOUSE7"},
    {KEY_DBLMOUSE1 + 7, "DBLMOUSE8"},
    {KEY_DBLJOY1, "DBLJOY1"},
    {KEY_DBLJOY1 + 1, "DBLJOY2"},
    {KEY_DBLJOY1 + 2, "DBLJOY3"},
    {KEY_DBLJOY1 + 3, "DBLJOY4"},
    {KEY_DBLJOY1 + 4, "DBLJOY5"},
    {KEY_DBLJOY1 + 5, "DBLJOY6"},
    {KEY_DBLJOY1 + 6, "DBLJOY7"},
    {KEY_DBLJOY1 + 7, "DBLJOY8"},
    {KEY_DBLJOY1 + 8, "DBLJOY9"},
    {KEY_DBLJOY1 + 9, "DBLJOY10"},
    {KEY_DBLJOY1 + 10, "DBLJOY11"},
    {KEY_DBLJOY1 + 11, "DBLJOY12"},
    {KEY_DBLJOY1 + 12, "DBLJOY13"},
    {KEY_DBLJOY1 + 13, "DBLJOY14"},
    {KEY_DBLJOY1 + 14, "DBLJOY15"},
    {KEY_DBLJOY1 + 15, "DBLJOY16"},
    {KEY_DBLJOY1 + 16, "DBLJOY17"},
    {KEY_DBLJOY1 + 17, "DBLJOY18"},
    {KEY_DBLJOY1 + 18, "DBLJOY19"},
    {KEY_DBLJOY1 + 19, "DBLJOY20"},
    {KEY_DBLJOY1 + 20, "DBLJOY21"},
    {KEY_DBLJOY1 + 21, "DBLJOY22"},
    {KEY_DBLJOY1 + 22, "DBLJOY23"},
    {KEY_DBLJOY1 + 23, "DBLJOY24"},
    {KEY_DBLJOY1 + 24, "DBLJOY25"},
    {KEY_DBLJOY1 + 25, "DBLJOY26"},
    {KEY_DBLJOY1 + 26, "DBLJOY27"},
    {KEY_DBLJOY1 + 27, "DBLJOY28"},
    {KEY_DBLJOY1 + 28, "DBLJOY29"},
    {KEY_DBLJOY1 + 29, "DBLJOY30"},
    {KEY_DBLJOY1 + 30, "DBLJOY31"},
    {KEY_DBLJOY1 + 31, "DBLJOY32"},
    {KEY_DBLJOY1 + 32, "DBLHATUP"},
    {KEY_DBLJOY1 + 33, "DBLHATDOWN"},
    {KEY_DBLJOY1 + 34, "DBLHATLEFT"},
    {KEY_DBLJOY1 + 35, "DBLHATRIGHT"},
    {KEY_DBLJOY1 + 36, "DBLHATUP2"},
    {KEY_DBLJOY1 + 37, "DBLHATDOWN2"},
    {KEY_DBLJOY1 + 38, "DBLHATLEFT2"},
    {KEY_DBLJOY1 + 39, "DBLHATRIGHT2"},
    {KEY_DBLJOY1 + 40, "DBLHATUP3"},
    {KEY_DBLJOY1 + 41, "DBLHATDOWN3"},
    {KEY_DBLJOY1 + 42, "DBLHATLEFT3"},
    {KEY_DBLJOY1 + 43, "DBLHATRIGHT3"},
    {KEY_DBLJOY1 + 44, "DBLHATUP4"},
    {KEY_DBLJOY1 + 45, "DBLHATDOWN4"},
    {KEY_DBLJOY1 + 46, "DBLHATLEFT4"},
    {KEY_DBLJOY1 + 47, "DBLHATRIGHT4"},
    {KEY_SEC_MOUSE, "SEC_MOUSE2"},
    {KEY_SEC_MOUSE + 1, "SEC_MOUSE1"},
    {KEY_SEC_MOUSE + 2, "SEC_MOUSE3"},
    {KEY_SEC_MOUSE + 3, "SEC_MOUSE4"},
    {KEY_SEC_MOUSE + 4, "SEC_MOUSE5"},
    {KEY_SEC_MOUSE + 5, "SEC_MOUSE6"},
    {KEY_SEC_MOUSE + 6, "SEC_MOUSE7"},
    {KEY_SEC_MOUSE + 7, "SEC_MOUSE8"},
    {KEY_SEC_JOY, "SEC_JOY1"},
    {KEY_SEC_JOY + 1, "SEC_JOY2"},
    {KEY_SEC_JOY + 2, "SEC_JOY3"},
    {KEY_SEC_JOY + 3, "SEC_JOY4"},
    {KEY_SEC_JOY + 4, "SEC_JOY5"},
    {KEY_SEC_JOY + 5, "SEC_JOY6"},
    {KEY_SEC_JOY + 6, "SEC_JOY7"},
    {KEY_SEC_JOY + 7, "SEC_JOY8"},
    {KEY_SEC_JOY + 8, "SEC_JOY9"},
    {KEY_SEC_JOY + 9, "SEC_JOY10"},
    {KEY_SEC_JOY + 10, "SEC_JOY11"},
    {KEY_SEC_JOY + 11, "SEC_JOY12"},
    {KEY_SEC_JOY + 12, "SEC_JOY13"},
    {KEY_SEC_JOY + 13, "SEC_JOY14"},
    {KEY_SEC_JOY + 14, "SEC_JOY15"},
    {KEY_SEC_JOY + 15, "SEC_JOY16"},
    {KEY_SEC_JOY + 16, "SEC_JOY17"},
    {KEY_SEC_JOY + 17, "SEC_JOY18"},
    {KEY_SEC_JOY + 18, "SEC_JOY19"},
    {KEY_SEC_JOY + 19, "SEC_JOY20"},
    {KEY_SEC_JOY + 20, "SEC_JOY21"},
    {KEY_SEC_JOY + 21, "SEC_JOY22"},
    {KEY_SEC_JOY + 22, "SEC_JOY23"},
    {KEY_SEC_JOY + 23, "SEC_JOY24"},
    {KEY_SEC_JOY + 24, "SEC_JOY25"},
    {KEY_SEC_JOY + 25, "SEC_JOY26"},
    {KEY_SEC_JOY + 26, "SEC_JOY27"},
    {KEY_SEC_JOY + 27, "SEC_JOY28"},
    {KEY_SEC_JOY + 28, "SEC_JOY29"},
    {KEY_SEC_JOY + 29, "SEC_JOY30"},
    {KEY_SEC_JOY + 30, "SEC_JOY31"},
    {KEY_SEC_JOY + 31, "SEC_JOY32"},
    {KEY_SEC_HAT, "SEC_HATUP"},
    {KEY_SEC_HAT + 1, "SEC_HATDOWN"},
    {KEY_SEC_HAT + 2, "SEC_HATLEFT"},
    {KEY_SEC_HAT + 3, "SEC_HATRIGHT"},
    {KEY_SEC_HAT + 4, "SEC_HATUP2"},
    {KEY_SEC_HAT + 5, "SEC_HATDOWN2"},
    {KEY_SEC_HAT + 6, "SEC_HATLEFT2"},
    {KEY_SEC_HAT + 7, "SEC_HATRIGHT2"},
    {KEY_SEC_HAT + 8, "SEC_HATUP3"},
    {KEY_SEC_HAT + 9, "SEC_HATDOWN3"},
    {KEY_SEC_HAT + 10, "SEC_HATLEFT3"},
    {KEY_SEC_HAT + 11, "SEC_HATRIGHT3"},
    {KEY_SEC_HAT + 12, "SEC_HATUP4"},
    {KEY_SEC_HAT + 13, "SEC_HATDOWN4"},
    {KEY_SEC_HAT + 14, "SEC_HATLEFT4"},
    {KEY_SEC_HAT + 15, "SEC_HATRIGHT4"},
    {KEY_DBLSEC_MOUSE, "DBLSEC_MOUSE2"},
    {KEY_DBLSEC_MOUSE + 1, "DBLSEC_MOUSE1"},
    {KEY_DBLSEC_MOUSE + 2, "DBLSEC_MOUSE3"},
    {KEY_DBLSEC_MOUSE + 3, "DBLSEC_MOUSE4"},
    {KEY_DBLSEC_MOUSE + 4, "DBLSEC_MOUSE5"},
    {KEY_DBLSEC_MOUSE + 5, "DBLSEC_MOUSE6"},
    {KEY_DBLSEC_MOUSE + 6, "DBLSEC_MOUSE7"},
    {KEY_DBLSEC_MOUSE + 7, "DBLSEC_MOUSE8"},
    {KEY_DBLSEC_JOY, "DBLSEC_JOY1"},
    {KEY_DBLSEC_JOY + 1, "DBLSEC_JOY2"},
    {KEY_DBLSEC_JOY + 2, "DBLSEC_JOY3"},
    {KEY_DBLSEC_JOY + 3, "DBLSEC_JOY4"},
    {KEY_DBLSEC_JOY + 4, "DBLSEC_JOY5"},
    {KEY_DBLSEC_JOY + 5, "DBLSEC_JOY6"},
    {KEY_DBLSEC_JOY + 6, "DBLSEC_JOY7"},
    {KEY_DBLSEC_JOY + 7, "DBLSEC_JOY8"},
    {KEY_DBLSEC_JOY + 8, "DBLSEC_JOY9"},
    {KEY_DBLSEC_JOY + 9, "DBLSEC_JOY10"},
    {KEY_DBLSEC_JOY + 10, "DBLSEC_JOY11"},
    {KEY_DBLSEC_JOY + 11, "DBLSEC_JOY12"},
    {KEY_DBLSEC_JOY + 12, "DBLSEC_JOY13"},
    {KEY_DBLSEC_JOY + 13, "DBLSEC_JOY14"},
    {KEY_DBLSEC_JOY + 14, "DBLSEC_JOY15"},
    {KEY_DBLSEC_JOY + 15, "DBLSEC_JOY16"},
    {KEY_DBLSEC_JOY + 16, "DBLSEC_JOY17"},
    {KEY_DBLSEC_JOY + 17, "DBLSEC_JOY18"},
    {KEY_DBLSEC_JOY + 18, "DBLSEC_JOY19"},
    {KEY_DBLSEC_JOY + 19, "DBLSEC_JOY20"},
    {KEY_DBLSEC_JOY + 20, "DBLSEC_JOY21"},
    {KEY_DBLSEC_JOY + 21, "DBLSEC_JOY22"},
    {KEY_DBLSEC_JOY + 22, "DBLSEC_JOY23"},
    {KEY_DBLSEC_JOY + 23, "DBLSEC_JOY24"},
    {KEY_DBLSEC_JOY + 24, "DBLSEC_JOY25"},
    {KEY_DBLSEC_JOY + 25, "DBLSEC_JOY26"},
    {KEY_DBLSEC_JOY + 26, "DBLSEC_JOY27"},
    {KEY_DBLSEC_JOY + 27, "DBLSEC_JOY28"},
    {KEY_DBLSEC_JOY + 28, "DBLSEC_JOY29"},
    {KEY_DBLSEC_JOY + 29, "DBLSEC_JOY30"},
    {KEY_DBLSEC_JOY + 30, "DBLSEC_JOY31"},
    {KEY_DBLSEC_JOY + 31, "DBLSEC_JOY32"},
    {KEY_DBLSEC_JOY + 32, "DBLSEC_HATUP"},
    {KEY_DBLSEC_JOY + 33, "DBLSEC_HATDOWN"},
    {KEY_DBLSEC_JOY + 34, "DBLSEC_HATLEFT"},
    {KEY_DBLSEC_JOY + 35, "DBLSEC_HATRIGHT"},
    {KEY_DBLSEC_JOY + 36, "DBLSEC_HATUP2"},
    {KEY_DBLSEC_JOY + 37, "DBLSEC_HATDOWN2"},
    {KEY_DBLSEC_JOY + 38, "DBLSEC_HATLEFT2"},
    {KEY_DBLSEC_JOY + 39, "DBLSEC_HATRIGHT2"},
    {KEY_DBLSEC_JOY + 40, "DBLSEC_HATUP3"},
    {KEY_DBLSEC_JOY + 41, "DBLSEC_HATDOWN3"},
    {KEY_DBLSEC_JOY + 42, "DBLSEC_HATLEFT3"},
    {KEY_DBLSEC_JOY + 43, "DBLSEC_HATRIGHT3"},
    {KEY_DBLSEC_JOY + 44, "DBLSEC_HATUP4"},
    {KEY_DBLSEC_JOY + 45, "DBLSEC_HATDOWN4"},
    {KEY_DBLSEC_JOY + 46, "DBLSEC_HATLEFT4"},
    {KEY_DBLSEC_JOY + 47, "DBLSEC_HATRIGHT4"},
    {KEY_WHEEL1UP, "Wheel 1 UP"},
    {KEY_WHEEL1DOWN, "Wheel 1 Down"},
    {KEY_WHEEL2UP, "Wheel 2 UP"},
    {KEY_WHEEL2DOWN, "Wheel 2 Down"},
};

// The index of a name is its control number, so the order has to agree with the GC_ constants. The
// names also appear in the written setcontrol lines, so a renamed control is no longer found when
// older lines are read.
const char *const control_names[NUM_CONTROLS] = {
    "nothing",    "forward",     "backward", "strafe",     "straferight", "strafeleft",
    "turnleft",   "turnright",   "fire",     "firenormal", "lightdash",   "use",
    "taunt",      "camleft",     "camright", "camreset",   "lookup",      "lookdown",
    "centerview", "mouseaiming", "talkkey",  "scores",     "jump",        "console",
};

// Each row holds the first and second key code of one control. This table belongs to setcontrol,
// the next one to setcontrol2.
int game_controls[NUM_CONTROLS][2];
int game_controls2[NUM_CONTROLS][2];
// Holds the motion of the latest mouse event only; each new event replaces the values and does not
// add to them.
mousemotion_t mouse_move;
mousemotion_t mouse2_move;
// One row for each axis pair. A value stays until an event brings a new one for that axis, so a
// stick held still keeps its reading.
int32_t joy_axes[JOY_AXIS_PAIRS][2];
int32_t joy2_axes[JOY_AXIS_PAIRS][2];

// The history of each button between events; DoubleTapButton maps the index to the key code.
doubletap_t double_tap_state[DOUBLE_TAP_BUTTONS];

// The button code of each record: 256..311 for the first devices, 368..423
// for the second.
static int DoubleTapButton(int i)
{
    // The count of first-device buttons, 56 by the ranges above. Record 0 is code 256, record 55
    // is 311, and record 56 starts the second device at 368. This relies on mouse, joystick and
    // hat codes following each other without a gap, in that order, on both devices.
    constexpr int first_device = MOUSE_BUTTONS + JOY_BUTTONS + JOY_HATS * 4;
    return i < first_device ? KEY_MOUSE1 + i : KEY_SEC_MOUSE + (i - first_device);
}

// Two changes of state more than 1 and at most 20 events apart, the second a
// press, give a double tap lasting one event.
static int DetectDoubleTap(doubletap_t &dt, int state)
{
    // The counter goes up once for each event handled, of whatever kind, so it measures events and
    // not time. A change that comes while it is 0 or 1 is treated as bounce: last_state keeps the
    // old value, so a change that lasts is taken up a little later. The shortest double tap is a
    // press, two unchanged events, the release, two more unchanged events and the second press.
    if (state == dt.last_state || dt.counter <= 1) {
        dt.counter++;
        // Too long without an accepted change, so the first tap is forgotten. A button still held
        // then looks newly pressed at the next event, but presses restarts from 0 and reaches only
        // 1, so holding a button never makes a double tap.
        if (dt.counter > 20) {
            dt.last_state = 0;
            dt.presses = 0;
        }
        return 0;
    }
    // Only accepted changes are recorded. Releases pass through here too; they restart the counter
    // but do not add to presses.
    dt.last_state = (uint8_t)state;
    if (state == 1)
        dt.presses++;
    // The second press ends the sequence, so a third quick press begins a new one. The counter is
    // not reset here and is still above 1, so the release that follows is accepted at once.
    if (dt.presses == 2) {
        dt.presses = 0;
        return 1;
    }
    dt.counter = 0;
    return 0;
}

// The values are those of the defaults until registration applies them.
// The menu's slider stops at MAXCURSOR; typed values may go up to MAX.
static const cvchoice_t sensitivity_range[] = {
    {1, "MIN"}, {40, "MAXCURSOR"}, {2147483647, "MAX"}, {0, nullptr}};
// At 1, binding a key takes it away from the controls that had it; see G_EnforceOneKeyPerControl.
static const cvchoice_t controlperkey_choices[] = {{1, "One"}, {2, "Several"}, {0, nullptr}};

// The mousesens pair scales the x and y motion and the mlooksens pair scales the look motion; the
// names ending in 2 serve the second mouse.
cvar_t cv_mousesens = {"mousesens", "10", CVF_AUTOSAVE, sensitivity_range, nullptr, 10};
cvar_t cv_mlooksens = {"mlooksens", "10", CVF_AUTOSAVE, sensitivity_range, nullptr, 10};
cvar_t cv_mousesens2 = {"mousesens2", "10", CVF_AUTOSAVE, sensitivity_range, nullptr, 10};
cvar_t cv_mlooksens2 = {"mlooksens2", "10", CVF_AUTOSAVE, sensitivity_range, nullptr, 10};
cvar_t cv_controlperkey = {"controlperkey", "One", CVF_AUTOSAVE, controlperkey_choices, nullptr, 1};

// The sensitivity squared overflows above 46340, and a larger factor only
// saturates the motion anyway.
constexpr int32_t MAX_SENSITIVITY = 46340;

// The factor grows with the square of the setting, which gives fine steps at the low end: 1 gives
// about 0.11, the default 10 about 1.01 and the slider's end at 40 about 14.65.
static float MouseFactor(int32_t sensitivity)
{
    // Without this floor a negative setting would act like its positive twin, since the square
    // drops the sign.
    if (sensitivity < 1)
        sensitivity = 1;
    if (sensitivity > MAX_SENSITIVITY)
        sensitivity = MAX_SENSITIVITY;
    return (float)(sensitivity * sensitivity) / 110.0f + 0.1f;
}

// Truncates the scaled motion, saturating where it leaves the int range.
static int ScaleMotion(int32_t motion, float factor)
{
    float v = (float)motion * factor;
    // Converting a float outside the int range is undefined in C++, so the range is tested before
    // the cast. INT_MAX has no exact float form, hence the comparison with 2^31 itself; -2^31 is
    // exact and a valid int, so only smaller values saturate below.
    if (v >= 2147483648.0f) // 2^31
        return INT_MAX;
    if (v < -2147483648.0f)
        return INT_MIN;
    // The fraction is dropped toward zero and not carried to the next event: at sensitivity 1 a
    // motion of 3 gives about 0.33 and so 0, while at 10 a motion of 10 gives 10.
    return (int)v;
}

// The vertical motion data3 is stored twice under different sensitivities, as y for moving and as
// look for looking, so the reader can pick either without scaling again.
static void ScaleMouse(mousemotion_t &m, const event_t *ev, int32_t sens, int32_t looksens)
{
    float f = MouseFactor(sens);
    float g = MouseFactor(looksens);
    m.x = ScaleMotion(ev->data2, f);
    m.y = ScaleMotion(ev->data3, f);
    m.look = ScaleMotion(ev->data3, g);
}

static void StoreAxes(int32_t axes[JOY_AXIS_PAIRS][2], const event_t *ev)
{
    // The pair number comes from the event and is used as an index, so a number outside the table
    // drops the whole event.
    if (ev->data1 < 0 || ev->data1 >= JOY_AXIS_PAIRS)
        return;
    // The marker value lets an event report one axis of a pair without disturbing the other.
    if (ev->data2 != EV_AXIS_UNCHANGED)
        axes[ev->data1][0] = ev->data2;
    if (ev->data3 != EV_AXIS_UNCHANGED)
        axes[ev->data1][1] = ev->data3;
}

void G_EventToControls(const event_t *ev)
{
    switch (ev->kind) {
    case EV_KEYDOWN:
    case EV_KEYUP:
        // Codes outside the table are ignored. The comparison stores exactly 0 or 1, and
        // DetectDoubleTap depends on that when it tests for a press with state == 1.
        if (ev->data1 >= 0 && ev->data1 < NUM_KEYCODES)
            key_down[ev->data1] = ev->kind == EV_KEYDOWN;
        break;
    case EV_MOUSE:
        ScaleMouse(mouse_move, ev, cv_mousesens.value, cv_mlooksens.value);
        break;
    case EV_MOUSE2:
        ScaleMouse(mouse2_move, ev, cv_mousesens2.value, cv_mlooksens2.value);
        break;
    case EV_JOYSTICK:
        StoreAxes(joy_axes, ev);
        break;
    case EV_JOYSTICK2:
        StoreAxes(joy2_axes, ev);
        break;
    default:
        break;
    }

    // Runs after the switch, so a press in this event already counts, and runs for events of other
    // kinds as well, because the tap counters advance by events. It also ends a double tap: the
    // event after the one that raised it stores 0 again.
    for (int i = 0; i < DOUBLE_TAP_BUTTONS; i++) {
        int code = DoubleTapButton(i);
        key_down[code + DOUBLE_TAP_OFFSET] =
            (uint8_t)DetectDoubleTap(double_tap_state[i], key_down[code]);
    }
}

// Fills game_controls only; game_controls2 keeps what it has. The keys are stored directly,
// without the one-key-per-control rule, so a key that was bound elsewhere before stays bound there
// too unless its row is overwritten here.
void G_DefaultControls()
{
    static const struct {
        int control;
        int key;
        int second; // 0 leaves the second key as it is
    } defaults[] = {
        {GC_FORWARD, KEY_UPARROW, KEY_MOUSE1 + 2},
        {GC_BACKWARD, KEY_DOWNARROW, 0},
        {GC_STRAFE, KEY_ALT, KEY_MOUSE1 + 1},
        {GC_STRAFERIGHT, '[', 0},
        {GC_STRAFELEFT, ']', 0},
        {GC_TURNLEFT, KEY_LEFTARROW, 0},
        {GC_TURNRIGHT, KEY_RIGHTARROW, 0},
        {GC_FIRE, KEY_CTRL, KEY_MOUSE1},
        {GC_FIRENORMAL, ';', 0},
        {GC_LIGHTDASH, '\'', 0},
        {GC_USE, '.', 0},
        {GC_TAUNT, ',', 0},
        {GC_CAMLEFT, 'o', 0},
        {GC_CAMRIGHT, 'p', 0},
        {GC_CAMRESET, 'c', 0},
        {GC_LOOKUP, KEY_PGUP, 0},
        {GC_LOOKDOWN, KEY_PGDN, 0},
        {GC_CENTERVIEW, KEY_END, 0},
        {GC_MOUSEAIMING, 's', 0},
        {GC_TALKKEY, 't', 0},
        {GC_SCORES, KEY_TAB, 0},
        {GC_JUMP, '/', 0},
        {GC_CONSOLE, KEY_CONSOLE, 0},
    };
    for (const auto &d : defaults) {
        game_controls[d.control][0] = d.key;
        if (d.second)
            game_controls[d.control][1] = d.second;
    }
}

// The codes from '!' to 'z', which stand for themselves in a binding. A blank is left out and goes
// by its name SPACE; codes from 123 up use the name table or the KEY number form.
static bool IsCharacterCode(int code)
{
    return code >= 33 && code <= 122;
}

// The decimal value from the fourth character on, as "KEY%d" writes it:
// optional blanks and sign, then digits up to the first other character.
// Returns false when the value lies outside the key codes.
static bool ParseKeyNumber(const char *text, int *code)
{
    while (std::isspace((unsigned char)*text))
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    long value = 0;
    for (; std::isdigit((unsigned char)*text); text++) {
        value = value * 10 + (*text - '0');
        // Tested after each digit, so a long row of digits is refused before the value can
        // overflow.
        if (value >= NUM_KEYCODES)
            return false;
    }
    // "-0" still passes as 0, while "-5" is refused. Text without digits leaves the value at 0,
    // which means no key.
    if (negative && value != 0)
        return false;
    *code = (int)value;
    return true;
}

// The code of a name, or -1 for a number form outside the key codes.
static int LookupKeyName(const char *name)
{
    size_t len = std::strlen(name);
    // A single character is its own code and keeps its case, so "a" is 97 and "A" is 65, whereas
    // the names below are compared without regard to case.
    if (len == 1 && IsCharacterCode((unsigned char)name[0]))
        return (unsigned char)name[0];
    // The table has to be searched before the number form, because names such as "KEYPAD 7" also
    // begin with KEY and would otherwise be parsed as a number without digits, giving 0.
    for (const keyname_t &k : key_names) {
        if (strcasecmp(k.name, name) == 0)
            return k.code;
    }
    // Reads back what G_KeyNameFromNum writes for a code without a name: "KEY200" gives 200.
    if (len >= 4) {
        int code;
        return ParseKeyNumber(name + 3, &code) ? code : -1;
    }
    return 0;
}

// Folds the -1 of an invalid number into 0, so the result can always be stored as a binding. A
// caller that must tell a bad number from no key uses LookupKeyName, as G_SetControlKeys does.
int G_KeyNumFromName(const char *name)
{
    int code = LookupKeyName(name);
    return code < 0 ? 0 : code;
}

// Named keys return a string from the table, but characters and numbers share one static buffer
// that the next such call overwrites. Use or copy the result before asking for another name.
const char *G_KeyNameFromNum(int code)
{
    static char buffer[16];
    // KEY_CONSOLE has no entry under that constant in key_names, so it is written in the number
    // form, which LookupKeyName turns back into the same code.
    if (IsCharacterCode(code) && code != KEY_CONSOLE) {
        buffer[0] = (char)code;
        buffer[1] = 0;
        return buffer;
    }
    for (const keyname_t &k : key_names) {
        if (k.code == code)
            return k.name;
    }
    // The longest possible text, "KEY-2147483648", takes 15 bytes with its end mark and so fits
    // the buffer. Code 0 becomes "KEY0", which reads back as no key.
    std::snprintf(buffer, sizeof buffer, "KEY%d", code);
    return buffer;
}

// Clears the code from both key slots of every control in both tables, so a key bound through
// setcontrol2 is also taken from the setcontrol table. Call it before storing the new binding, or
// it would erase that one as well. Code 0 matches only slots that are already empty.
void G_EnforceOneKeyPerControl(int code)
{
    if (cv_controlperkey.value != 1)
        return;
    int(*const both[2])[2] = {game_controls, game_controls2};
    for (int(*controls)[2] : both) {
        for (int c = 0; c < NUM_CONTROLS; c++) {
            for (int k = 0; k < 2; k++) {
                if (controls[c][k] == code)
                    controls[c][k] = 0;
            }
        }
    }
}

// Frees both keys of one control in whichever table the caller passes; a number outside the table
// is ignored.
void G_UnbindControl(int controls[NUM_CONTROLS][2], int n)
{
    if (n < 0 || n >= NUM_CONTROLS)
        return;
    controls[n][0] = 0;
    controls[n][1] = 0;
}

// word_count includes the command itself, so 3 means one key and 4 means two. The control name and
// the number forms of the keys are checked before anything is changed, so a refused command leaves
// both tables as they were.
void G_SetControlKeys(int controls[NUM_CONTROLS][2], int word_count)
{
    const char *name = CMD_Arg(1);
    int control = -1;
    for (int c = 0; c < NUM_CONTROLS; c++) {
        if (strcasecmp(control_names[c], name) == 0) {
            control = c;
            break;
        }
    }
    if (control < 0) {
        CON_Output("Control '%s' unknown\n", name);
        return;
    }
    // A number form outside the key codes would index past the key-state
    // table when the control is tested; such a command changes nothing.
    for (int w = 2; w < word_count && w < 4; w++) {
        if (LookupKeyName(CMD_Arg(w)) < 0) {
            CON_Output("Invalid key name\n");
            return;
        }
    }
    // The checks above have ruled out invalid numbers, so 0 here means no key or an unknown name,
    // and the slot ends up empty. The key is released from other controls first and stored
    // afterwards.
    int first = G_KeyNumFromName(CMD_Arg(2));
    G_EnforceOneKeyPerControl(first);
    controls[control][0] = first;
    // A command with one key also empties the second slot, so a binding is replaced as a whole:
    // after "setcontrol fire CTRL" an earlier MOUSE1 in the second slot is gone.
    controls[control][1] = word_count == 4 ? G_KeyNumFromName(CMD_Arg(3)) : 0;
}

void G_SetControlCommand()
{
    int count = CMD_ArgCount();
    // Guarantees that a control name and at least one key were typed before G_SetControlKeys reads
    // those words.
    if (count != 3 && count != 4) {
        CON_Output("setcontrol <controlname> <keyname> [<2nd keyname>]\n");
        return;
    }
    G_SetControlKeys(game_controls, count);
}

// Same syntax as setcontrol but for the second table. The one-key rule still reaches into the
// first table.
void G_SetControl2Command()
{
    int count = CMD_ArgCount();
    if (count != 3 && count != 4) {
        CON_Output("setcontrol2 <controlname> <keyname> [<2nd keyname>]\n");
        return;
    }
    G_SetControlKeys(game_controls2, count);
}

// Writes one command line per control, for example setcontrol "fire" "CTRL" "MOUSE1", in the form
// the command itself accepts. Control 0, "nothing", is skipped.
static void WriteControlLines(FILE *file, const char *command, int controls[NUM_CONTROLS][2])
{
    for (int c = 1; c < NUM_CONTROLS; c++) {
        // Two calls: the key names may share one static buffer.
        std::fprintf(file, "%s \"%s\" \"%s\"", command, control_names[c],
                     G_KeyNameFromNum(controls[c][0]));
        // The first key is written even when empty, as "KEY0", because it holds the place before
        // the second. An empty second key can be left out, since reading a line with one key
        // clears that slot.
        if (controls[c][1])
            std::fprintf(file, " \"%s\"\n", G_KeyNameFromNum(controls[c][1]));
        else
            std::fprintf(file, "\n");
    }
}

// Writes to a file the caller has opened and leaves it open. Each table goes out under its own
// command name, so reading the lines back fills the right one.
void G_WriteControls(FILE *file)
{
    WriteControlLines(file, "setcontrol", game_controls);
    WriteControlLines(file, "setcontrol2", game_controls2);
}
