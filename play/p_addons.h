// Level add-ons: archives added during play, map-header lumps, tools.
#pragma once

#include <cstdint>

// Runs the map-header lumps of the loaded archives.
void P_RunMapHeaderLumps();

// Adds an archive at run time; its lowest-numbered map goes to first_map (0
// none; may be null). False, with a message, when it cannot be opened.
bool P_AddWadFile(const char *name, int *first_map);
// Loads a ".zef" file, or else the lump of that name, through the script
// reader; 1 when something was run, 0 when nothing was found.
int P_LoadZefFileOrLump(const char *name);
// Sets the level's sky from a sky number: "SKY%d" becomes the sky texture.
void P_SetLevelSky(int skynum);
extern int32_t sky_number;  // N of the level's sky texture "SKYN"; set per level
extern int32_t sky_texture; // wall-texture number of the level's sky
// The seasonal bonus objects of April, entry i found when bit i of
// bonus_found is set; an entry of map 0 places nothing. Kept for the run.
constexpr int NUMBONUSES = 12;
struct bonusspot_t {
    int16_t mapnum;
    int16_t x, y, z; // map units
};
extern bonusspot_t bonus_spots[NUMBONUSES];
// Spawns the placed emblems of the current map (0: emblem objects not spawned)
// and, in April, its bonus objects not found yet.
void P_SpawnLevelEmblems(int spawn_emblems);
// Restarts the level without loading it: every map object goes, the players
// are reset and the map things and emblems are spawned again.
void P_ResetLevelObjects();
// Checkpoints that some player in the game has passed enter their passed state.
void P_MarkPassedCheckpoints();
// Writes the current map things to "newthings.lmp" in the THINGS layout.
void P_WriteThingsLump(int lump);
