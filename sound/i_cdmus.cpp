// STAND-IN(sound/i_cdmus): no CD plays until CD audio is built.
#include "sound/i_cdmus.h"

void I_InitCD() {}
void I_CDPoll() {}
void I_ShutdownCD() {}

// STAND-IN(sound/i_cdmus)
void I_PlayCD(int, int) {}
