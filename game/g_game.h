// Game states and actions, the tic runner, the game responder, and level
// start, exit and new game.
#pragma once

#include "core/m_flags.h"
#include "game/d_ticcmd.h"
#include "play/p_game.h"

#include <cstdint>

struct event_t;
struct mapthing_t;

// Every player's tic commands of the last 32 tics; tic t uses row t % 32.
constexpr int BACKUPTICS = 32;

// The level flow's memory between levels.
extern int32_t nextmap; // the next map's number minus one; set by each level exit
// The map to go on to after a special stage (minus one); cleared by each new
// game, set by each level exit outside a special stage.
extern int32_t sstage_return_map;
extern int32_t last_map; // current_map minus one, set by each level exit for the intermission
// The level ended without a tally; a next map replacing the header's (0
// none). Read by each level exit; nothing sets them yet.
extern int32_t level_exit_flag;
extern int32_t next_map_override;
// A respawn in single play reloads the level even where the header says not
// to; cleared by each such respawn, nothing sets it yet.
extern int32_t reload_requested;
extern uint32_t level_start_tic; // game tic of the level's start; set by each level start
extern bool singledemo;          // "-playdemo": quit when the demo ends; set at start-up
// A match, tag or capture round has been decided (its level completed); set by
// the level-complete request, cleared by each level start.
extern bool round_over;

// Filled each tic, by the local command builder and by the net layer.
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
