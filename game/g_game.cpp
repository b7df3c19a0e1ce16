#include "game/g_game.h"

// stand-in until the module is built
bool G_HandleGameEvent(const event_t *)
{
    return false;
}

#include "game/g_game.h"

int gamestate;
int current_gametype;
bool time_attack_mode;
int devmode;
