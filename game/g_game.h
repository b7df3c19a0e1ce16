// Game states, the tic runner and the game responder.
#pragma once

struct event_t;

// The game responder, last to see an event; true when it used it.
bool G_HandleGameEvent(const event_t *event);

extern int gamestate;          // the screen the game is in
extern int current_gametype;   // 0 coop, 1 match, 2 race, 3 tag, 4 CTF, 43 time race
extern bool time_attack_mode;  // a time-attack run is recorded
extern int devmode;            // developer mode (the devmode command)
#include <cstdint>

// stand-in until the module is built: what start-up, the main loop and the
// shutdown need of the game flow.
extern int gameaction;
extern int game_skill;        // 1..5
extern int16_t current_map;
extern bool paused;
extern bool singledemo;
extern bool demo_recording;
extern bool demo_playback;
extern bool modifiedgame;
extern bool mod_keeps_data;
extern uint32_t progress_flags;
extern uint32_t level_start_tic;
extern int shown_player;
extern int secondarydisplayplayer;

void G_InitGameDefaults();
void G_BuildCheatTable();
// Stand-in until the module is built: first single-player and race maps.
extern int32_t spstage_start, racestage_start;
// Stand-in until the module is built: the game-data file's name (in the user
// folder) and the mod folder name used for replays.
extern char gamedata_name[64];
extern char mod_folder_name[64];
void G_ReadGameDataFile();
void G_WriteGameDataFile();
void G_QueueLoadGame(unsigned slot);
bool G_ExitGameRequested();
void G_ClearExitGameRequest();
// Game flow: game state, the current map and level entry.


// Stand-in until the module is built.

// The marker-lump name "MAPxx" of a map number, in one of two static buffers
// (the second keeps a name while the first is reused).
const char *G_MapLumpName(int map);
const char *G_MapLumpName2(int map);

// Stand-in until the module is built: set on focus loss in a level.
// Stand-in until the module is built: 1 for each map number (index - 1)
// the player has visited.
extern uint8_t map_visited[1035];

// Stand-in until the module is built.
// Places the player of the slot at a match start.
void G_RespawnPlayer(int slot);
// Places the player of the slot at a start of its team, or at its checkpoint.
void G_SpawnAtTeamStart(int slot, int at_checkpoint);
