// The SDL event pump: key, mouse and window events turned into the game's events.
#pragma once

// Per-tic input poll: second mouse, joysticks, mouse, then SDL's queue.
void I_PollInput();
// Empty on this platform: the mice arrive through SDL's events.
void I_PollMouse2();
void I_PollMouse();
