#include "play/p_addons.h"

#include "core/w_wad.h"
#include "game/g_game.h"
#include "play/p_header.h"
#include "play/zef_script.h"

#include <cstdio>

void P_RunMapHeaderLumps()
{
    for (int map = 1; map <= NUMMAPS; map++) {
        char name[16];
        std::snprintf(name, sizeof name, "%sD", G_MapLumpName(map));
        int lump = W_FindLumpByName(name);
        if (lump != -1 && W_LumpSize(lump) > 0)
            ZEF_ReadLump(lump);
    }
}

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
