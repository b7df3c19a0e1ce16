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
extern bool modifiedgame;
extern bool mod_keeps_data;
extern uint32_t progress_flags;
extern uint32_t level_start_tic;
extern int shown_player;
extern int secondarydisplayplayer;

void G_InitGameDefaults();
void G_BuildCheatTable();
void G_ReadGameDataFile();
void G_WriteGameDataFile();
void G_QueueLoadGame(unsigned slot);
bool G_ExitGameRequested();
void G_ClearExitGameRequest();
