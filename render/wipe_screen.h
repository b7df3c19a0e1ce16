// The screen wipe between game states: a colour melt of the old picture
// (screen 2) into the new one (screen 3) through the translucency tables,
// shown in screen 0. Software screens only; the OpenGL callers pause instead.
#pragma once

// Set by the first step of a wipe, cleared by its last (and by the frame
// loop after a wipe); the screen set-up applies no mode change while set.
extern int wipe_running;

// Copies the visible frame into screen 2, the picture the wipe starts from.
void WIPE_CaptureStart();
// Copies the visible frame into screen 3, the picture the wipe ends at, and
// puts the start picture back into screen 0 over the rectangle (in pixels).
void WIPE_CaptureEnd(int x, int y, int width, int height);
// At most one melt step toward the end picture; 1 when a step changed
// nothing, so the wipe is done.
int WIPE_Step(int x, int y, int width, int height, int tics);
