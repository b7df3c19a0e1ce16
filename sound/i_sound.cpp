// STAND-IN(sound/i_sound): silence until the sound driver is built.
#include "sound/i_sound.h"

void I_StartupSound() {}
void I_ShutdownSound() {}
