// Stand-in until the sound driver is built: silence.
#include "sound/i_sound.h"

void I_StartupSound() {}
void I_ShutdownSound() {}
