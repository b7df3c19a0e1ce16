#include "game/g_game.h"

// stand-in until the module is built
bool G_HandleGameEvent(const event_t *)
{
    return false;
}

int gamestate;
int current_gametype;
bool time_attack_mode;
int devmode;
// stand-in until the module is built
int gameaction;
int game_skill = 2;
int16_t current_map = 1;
bool paused;
bool singledemo;
bool modifiedgame;
bool mod_keeps_data;
uint32_t progress_flags;
uint32_t level_start_tic;
int shown_player;
int secondarydisplayplayer;

void G_InitGameDefaults() {}
void G_BuildCheatTable() {}
void G_ReadGameDataFile() {}
void G_WriteGameDataFile() {}
void G_QueueLoadGame(unsigned) {}
bool G_ExitGameRequested() { return false; }
void G_ClearExitGameRequest() {}
