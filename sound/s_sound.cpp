#include "sound/s_sound.h"

// Stand-in until the module is built.
void S_PlaySfx(mobj_t *, int) {}
void S_StopAllSounds() {}
