// Stand-in until level loading is built: no level loads.
#include "play/p_setup.h"

bool P_BuildLevel(int, int, int) { return false; }
void P_ResetAllMapHeaders() {}
void P_RunMapHeaderLumps() {}
