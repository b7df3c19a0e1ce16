// Stand-in until the module is built.
#include "sound/i_music.h"

void I_HoldSong() {}
void I_ContinueSong() {}
