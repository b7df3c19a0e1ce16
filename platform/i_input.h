// The SDL event pump: key, mouse and window events turned into the game's
// events, and the mouse grab.
#pragma once

// Per-tic input poll: second mouse, joysticks, mouse, then SDL's queue.
void I_PollInput();
// Queues one event of the kind with its data words.
void I_PostEvent(int kind, int data1, int data2 = 0, int data3 = 0);
void I_PumpSdlEvents();
// Change callback of use_mouse.
void I_UpdateMouseGrab();
// The game's key code of an SDL key symbol; 0 when the key is not posted.
int I_TranslateSdlKey(int sym);
// Empty on this platform: the second mouse and the mouse itself are read
// through SDL's events.
void I_PollMouse2();
void I_PollMouse();
