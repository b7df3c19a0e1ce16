// Joysticks of the two local players: opened by their console variables,
// polled every tic, turned into key and axis-pair events.
#pragma once

#include <cstdint>

struct _SDL_Joystick;
struct cvar_t;

struct joydev_t {
    _SDL_Joystick *handle; // null when closed
    int device;            // 1-based as the variable gives it, -1 none
    int axes;              // at most 8
    int quantum;           // analog step, from joyscale (1 when that is 0)
    int buttons;           // at most 32
    int hats;              // at most 4
    int balls;
};
// The open device of each local player; filled by each open, reset on release.
extern joydev_t joystick1, joystick2;
// Each player's axes read as -1, 0, 1 (joyscale 0); set by each joyscale change.
extern bool joy_digital, joy2_digital;
// "use_joystick", "use_joystick2": the device of each local player (0 none);
// "joyscale", "joyscale2": the analog step of its axes. Registered at start-up.
extern cvar_t cv_use_joystick, cv_use_joystick2, cv_joyscale, cv_joyscale2;

// Registers the four joystick variables (with the client console items).
void I_RegisterJoystickVariables();

void I_OpenJoystick1();
void I_OpenJoystick2();
void I_ReleaseJoystick1();
void I_ReleaseJoystick2();
void I_ResetJoystickRecord(joydev_t *record);
void I_PostJoystick1Events();
void I_PostJoystick2Events();
void I_JoyScaleChanged();
void I_JoyScale2Changed();
int I_JoystickDeviceCount();
const char *I_JoystickDeviceName(int n);

// One raw axis value (-32768..32767) as the game sees it: digital -1, 0, 1;
// analog cut to the quantum with a dead zone.
int I_JoystickAxisValue(int raw, bool digital, int quantum);
// The hat-set bits of hat h (0..3) for SDL's hat position bits: up 4h,
// down 4h + 1, left 4h + 2, right 4h + 3.
uint64_t I_JoystickHatBits(int hat, unsigned position);
