// Stand-in until the music driver is built: no music.
#include "sound/i_music.h"

void I_InitMusic() {}
void I_ShutdownMusic() {}
