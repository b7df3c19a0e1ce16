// Game states and actions, the tic runner, the game responder, and level
// start, exit and new game.
#pragma once

#include "game/d_ticcmd.h"
#include "play/p_game.h"

#include <cstdint>

struct event_t;
struct mapthing_t;

extern int32_t nextmap;      // the next map's number minus one
extern int32_t tokens_held; // tokens_collected lives with the spawner (play/p_mobj.h)
extern int32_t sstage_return_map; // the map to go on to after a special stage (minus one)
extern int32_t last_map;          // current_map minus one, kept for the intermission
extern int32_t level_exit_flag;   // the level ended without a tally
extern int32_t next_map_override; // replaces the header's next map; 0 none
extern int32_t reload_requested;  // a respawn in single play reloads the level
extern uint32_t level_start_tic;
extern int shown_player;
extern int secondarydisplayplayer;
extern bool time_attack_mode; // a time-attack run is recorded
extern bool singledemo;       // "-playdemo": quit when the demo ends

// Every player's tic commands of the last 32 tics; tic t uses row t % 32.
constexpr int BACKUPTICS = 32;
extern ticcmd_t tic_commands[BACKUPTICS][32];

// One tic of the game: reborns, the pending game action, the players'
// commands, then the current state's ticker.
void G_RunTic();
// The game responder, last to see an event; true when it used it.
bool G_HandleGameEvent(const event_t *event);

void G_RequestLevelComplete();
void G_RequestNextMap();
void G_MarkPlayerReborn(int n);
void G_RequestExitGame();
void G_InitGameDefaults();
void G_BuildCheatTable();
void G_ReadGameDataFile();
void G_WriteGameDataFile();
void G_QueueLoadGame(unsigned slot);
bool G_ExitGameRequested();
void G_ClearExitGameRequest();
bool G_ExitGameRequested();
// The stage numbers' defaults and the level loader's screen step; the first
// call of start-up.
void G_InitGameDefaults();
void G_ReportLevelLoadTime();
void G_SetMovieMode(int on);

// Change callbacks of `analog`, `analog2`, `useranalog` and `useranalog2`.
void G_AnalogChanged();
void G_Analog2Changed();
void G_UserAnalogChanged();
void G_UserAnalog2Changed();

// Level start, exit and new game.
void G_SetUpNewGame(int skill, const char *mapname, int resetplayers, int skipprecutscene);
void G_EnterLevel(int resetplayers);
void G_FinishLevel();
void G_ContinueAfterTally();
void G_NewGameFromMenu(int skill, const char *mapname, int character, int splitscreen, int value);

// The marker-lump name "MAPxx" of a map number, in one of two static buffers
// (the second keeps a name while the first is reused).
const char *G_MapLumpName(int map);
const char *G_MapLumpName2(int map);

// STAND-IN(game/g_game): cheats, the game-data file and the save and
// load driver.
void G_BuildCheatTable();
bool G_CheatResponder(const event_t *event);
void G_ReadGameDataFile();
void G_WriteGameDataFile();
void G_QueueLoadGame(unsigned slot);
