// Stand-in until the level add-ons are built.
#include "play/p_addons.h"

void P_RunMapHeaderLumps() {}

// Stand-in until the module is built.
bool P_AddWadFile(const char *, int *first_map)
{
    *first_map = 0;
    return false;
}
void P_LoadZefFileOrLump(const char *) {}
void P_SetLevelSky(int) {}
void P_SpawnLevelEmblems(int) {}
// Stand-in until the module is built.
void P_ResetLevelObjects() {}
void P_MarkPassedCheckpoints() {}
