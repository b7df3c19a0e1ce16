// The object-placement mode: the player's object becomes an editor cursor
// that flies through the level and adds or removes map things live.
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

struct player_t;
struct mapthing_t;

// Highest object type the selection steps through.
constexpr int PLACE_LASTTYPE = 442;
// Heights carried in the options: 12 bits above the 4 flag bits, or 11 bits
// above 5 for players and bosses.
constexpr int PLACE_MAXHEIGHT = 4095, PLACE_MAXHEIGHT5 = 2047;

// True while the console variable `objectplace` is on.
bool P_ObjectPlaceOn();
// The change routine of `objectplace`: only in a single-player level.
void P_ObjectPlaceChanged();
// True when the selection may stop at the object type.
bool P_PlaceTypeSelectable(int type);
// The coordinate rounded to the nearest multiple of `grid` whole units (a
// remainder of half a step or more rounds up); unchanged while `grid` is 0.
fixed_t P_SnapToPlaceGrid(fixed_t coordinate);
// One tic of the placement mode; replaces the player's movement.
void P_ObjectPlaceTic(player_t *player);
// The buttons of a player in mare flight place mare things, each once per
// press; run after the flight movement of each tic.
void P_MareFlightPlaceTic(player_t *player);

// Grows the map-thing array by one zeroed record at its end and returns it.
// Every link into the array (objects' spawn things, starts, respawn queue)
// follows the move; the records' object links move with the records.
mapthing_t *P_AppendMapThing();
// Removes the record at the index, closing the gap; links to it become null,
// links to later records follow them. Out-of-range indices do nothing.
void P_RemoveMapThing(int32_t index);
