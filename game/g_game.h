// Game flow: game state, the current map and level entry.
#pragma once

#include <cstdint>

// Stand-in until the module is built.
extern int16_t current_map;
extern int32_t current_gametype;
extern bool paused;
extern bool demo_playback;
extern bool modifiedgame;

// The marker-lump name "MAPxx" of a map number, in one of two static buffers
// (the second keeps a name while the first is reused).
const char *G_MapLumpName(int map);
const char *G_MapLumpName2(int map);
