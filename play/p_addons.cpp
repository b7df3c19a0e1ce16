// Stand-in until the level add-ons are built.
#include "play/p_addons.h"

void P_RunMapHeaderLumps() {}
