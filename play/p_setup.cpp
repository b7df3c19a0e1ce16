// Stand-in until level loading is built: no level loads.
#include "play/p_setup.h"

int P_BuildLevel(int, int, const char *) { return 0; }
