// Stand-in until the sound and music drivers are built: silence.
#include "sound/i_sound.h"

void I_StartupSound() {}
void I_ShutdownSound() {}
void I_InitMusic() {}
void I_ShutdownMusic() {}
