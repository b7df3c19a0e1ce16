// Sector specials each tic: what the sector under a player (or a 3D floor he
// touches) does to him: laps and the finish, exits, pads, tracks, the team
// bases, hazards, step-on movers and executor triggers.
#pragma once

#include <cstdint>

struct mobj_t;
struct player_t;
struct sector_t;

// Once per tic from the player think.
void P_PlayerSectorSpecialCheck(player_t *player);
// One sector special; from_fof 1 when the sector controls a 3D floor he touches.
void P_ApplySectorSpecial(player_t *player, sector_t *sector, int from_fof);
// The control sector of the first 3D floor around the object with a special, or null.
sector_t *P_ObjectOnSpecialFof(mobj_t *object);
// 1 when a flag of the type (77 red, 78 blue) stands in its own base.
int P_FlagInBase(int type);
// Wakes the type-73 objects of the player's sector still in their spawn state.
void P_AlertSectorObjects(player_t *player);
// The exit line (special 71) of the sector's tag: the next map and the skip flag.
void P_ApplyExitLine(const sector_t *sector);

// A team choice from a base (slot, team 1 red or 2 blue): set by the net
// layer to run the local player's team-change command; null does nothing.
extern void (*sector_team_choice)(int slot, int team);
// Set by a level's exit line in a multiplayer game: 0..4, or -1 none.
extern int32_t exit_side_value;
