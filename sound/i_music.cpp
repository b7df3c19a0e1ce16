// Stand-in until the music driver is built: no music.
#include "sound/i_music.h"

void I_InitMusic() {}
void I_ShutdownMusic() {}
// Stand-in until the module is built.

void I_HoldSong() {}
void I_ContinueSong() {}
