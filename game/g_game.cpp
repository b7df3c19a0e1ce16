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
bool demo_recording;
bool demo_playback;
bool modifiedgame;
bool mod_keeps_data;
uint32_t progress_flags;
uint32_t level_start_tic;
int shown_player;
int secondarydisplayplayer;

void G_InitGameDefaults() {}
void G_BuildCheatTable() {}
// Stand-in until the module is built.
int32_t spstage_start = 1, racestage_start = 1;
char gamedata_name[64] = "velkplorns.dat";
char mod_folder_name[64] = "plornsmod";
void G_ReadGameDataFile() {}
void G_WriteGameDataFile() {}
void G_QueueLoadGame(unsigned) {}
bool G_ExitGameRequested() { return false; }
void G_ClearExitGameRequest() {}
#include <cstdio>

// Stand-in until the module is built.

static void G_FormatMapName(char *out, int map)
{
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (map < 100) {
        std::snprintf(out, 9, "MAP%.2d", map < 0 ? 0 : map);
        return;
    }
    int n = map - 100;
    std::snprintf(out, 9, "MAP%c%c", n / 36 < 26 ? char('A' + n / 36) : '?', symbols[n % 36]);
}

const char *G_MapLumpName(int map)
{
    static char name[9];
    G_FormatMapName(name, map);
    return name;
}

const char *G_MapLumpName2(int map)
{
    static char name[9];
    G_FormatMapName(name, map);
    return name;
}

// Stand-in until the module is built.

// Stand-in until the module is built.
uint8_t map_visited[1035];

// Stand-in until the module is built.
void G_RespawnPlayer(int) {}
void G_SpawnAtTeamStart(int, int) {}
