// STAND-IN(sound/hw3_sound): no driver until the 3D sound layer is built.
#include "sound/hw3_sound.h"

void HW3S_FrameBegin() {}
void HW3S_FrameEnd() {}
