// Level loading and map headers.
#pragma once

// Builds the level of a map; 0 when it cannot be loaded.
int P_BuildLevel(int map, int skill, const char *source);
