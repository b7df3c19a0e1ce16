// Respawning and start spots: where a player's body is placed at a level
// start or after a death, and what of his record a rebirth keeps.
#pragma once

struct mapthing_t;
struct player_t;

// Forgets the player's checkpoint, so he starts over at a start spot.
void G_ClearRespawnPoint(player_t *p);
// Brings a player back after a death: reloads the level in single play,
// else places a new body at a start spot of the game type.
void G_RespawnPlayer(int slot);
// Resets a reborn player's record; lives, colours, team, laps and the
// checkpoint are kept.
void G_PlayerReborn(int slot);
// Places the player at a free match start, else at a player start.
void G_SpawnAtMatchStart(int slot);
// Places the player at a team start (CTF), his checkpoint, or his player start.
void G_SpawnAtTeamStart(int slot, int at_checkpoint);
// True when the spot is usable and no lower slot's body stands on it (or,
// with a body of his own, when that body fits there).
bool G_StartSpotFree(int slot, const mapthing_t *spot);
// The second local player of a split screen takes the first free slot (a
// body at his start when a level runs); false when every slot is taken.
bool G_JoinSecondLocalPlayer();
// The second local player leaves: his body and his slot are given up.
void G_DropSecondLocalPlayer();
