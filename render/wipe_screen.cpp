// STAND-IN(render/wipe_screen): every wipe is done at once.
#include "render/wipe_screen.h"

int wipe_running;

void WIPE_CaptureStart() {}
void WIPE_CaptureEnd() {}
int WIPE_Step(int, int, int, int, int) { return 1; }
