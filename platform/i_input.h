// The SDL event pump: key, mouse and window events turned into the game's
// events, and the mouse grab.
#pragma once

struct cvar_t;

// "use_mouse", "use_mouse2": Off, On or Force for each local player's mouse;
// registered at start-up, saved in the configuration file.
extern cvar_t cv_use_mouse, cv_use_mouse2;

// The game's answers to window events, installed at start-up by
// D_InstallHooks; null before (the window events change only the platform).
extern void (*i_focus_lost)();     // after the mouse grab is released: pause, hold the music
extern void (*i_focus_gained)();   // after the mouse grab is taken back: the music goes on
extern bool (*i_resize_allowed)(); // the screen shown may take the window's new size
extern void (*i_quit_requested)(); // the window was closed

// Per-tic input poll: second mouse, joysticks, mouse, then SDL's queue.
void I_PollInput();
// Queues one event of the kind with its data words.
void I_PostEvent(int kind, int data1, int data2 = 0, int data3 = 0);
void I_PumpSdlEvents();

// Registers use_mouse and use_mouse2 (with the client console items).
void I_RegisterMouseVariables();
// Change callback of use_mouse.
void I_UpdateMouseGrab();
// The game's key code of an SDL key symbol; 0 when the key is not posted.
int I_TranslateSdlKey(int sym);
// Empty on this platform: the second mouse and the mouse itself are read
// through SDL's events.
void I_PollMouse2();
void I_PollMouse();
