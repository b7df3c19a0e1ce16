// Stand-in until the start-up sequence is built.
#include "game/d_main.h"

int dedicated;
int verbose;

void D_StartUp() {}

// Stand-in until the start-up sequence is built.
char data_folder[256] = ".";
char user_folder[256] = ".";
int use_home;
int movie_mode;

// Stand-in until the module is built.
#include "platform/i_input.h"
#include "platform/i_joystick.h"

static const cvchoice_t standin_yesno[] = {{0, "No"}, {1, "Yes"}, {0, nullptr}};
static const cvchoice_t standin_depth[] = {{8, "8 bits"}, {16, "16 bits"}, {24, "24 bits"}, {32, "32 bits"}, {0, nullptr}};
static const cvchoice_t standin_mouse[] = {{0, "Off"}, {1, "On"}, {2, "Force"}, {0, nullptr}};
cvar_t cv_fullscreen = {"fullscreen", "Yes", CVF_AUTOSAVE, standin_yesno, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_scr_depth = {"scr_depth", "8 bits", CVF_AUTOSAVE, standin_depth, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_use_mouse = {"use_mouse", "On", CVF_AUTOSAVE | CVF_ACTION, standin_mouse, I_UpdateMouseGrab, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_use_mouse2 = {"use_mouse2", "Off", CVF_AUTOSAVE, standin_mouse, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_use_joystick = {"use_joystick", "0", CVF_AUTOSAVE | CVF_ACTION, nullptr, I_OpenJoystick1, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_use_joystick2 = {"use_joystick2", "0", CVF_AUTOSAVE | CVF_ACTION, nullptr, I_OpenJoystick2, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_joyscale = {"joyscale", "1", CVF_AUTOSAVE | CVF_ACTION, nullptr, I_JoyScaleChanged, 0, nullptr, nullptr, 0, 0, nullptr};
cvar_t cv_joyscale2 = {"joyscale2", "1", CVF_AUTOSAVE | CVF_ACTION, nullptr, I_JoyScale2Changed, 0, nullptr, nullptr, 0, 0, nullptr};
