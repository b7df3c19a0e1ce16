// STAND-IN(sound/i_music): no music until the music driver is built.
#include "sound/i_music.h"

void I_InitMusic() {}
void I_ShutdownMusic() {}
// STAND-IN(sound/i_music)

void I_HoldSong() {}
void I_ContinueSong() {}
