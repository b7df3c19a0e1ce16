// Stand-in until the sound effects are built.
#include "sound/s_sound.h"

void S_PlaySfx(void *, int) {}
