// The screen wipe between game states.
#pragma once

extern int wipe_running;

void WIPE_CaptureStart();
void WIPE_CaptureEnd();
// One step toward the end picture; non-zero when a step changed nothing.
int WIPE_Step(int x, int y, int width, int height, int tics);
