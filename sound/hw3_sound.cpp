// Stand-in until the 3D sound layer is built: no driver.
#include "sound/hw3_sound.h"

void HW3S_FrameBegin() {}
void HW3S_FrameEnd() {}
