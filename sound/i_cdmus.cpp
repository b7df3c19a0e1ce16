// Stand-in until CD audio is built.
#include "sound/i_cdmus.h"

void I_InitCD() {}
void I_CDPoll() {}
void I_ShutdownCD() {}

// Stand-in until the module is built.
void I_PlayCD(int, int) {}
