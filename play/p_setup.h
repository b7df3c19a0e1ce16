// Level loading and map headers.
#pragma once

// Builds the level of a map; false when it cannot be loaded.
bool P_BuildLevel(int map, int skill, int flags);
// Resets every map header to its defaults.
void P_ResetAllMapHeaders();
// Runs the map-header lumps of the loaded archives.
void P_RunMapHeaderLumps();
