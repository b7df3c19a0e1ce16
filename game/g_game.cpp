// Stand-in until the game states are built.
#include "game/g_game.h"

int gamestate;
int current_gametype;
bool time_attack_mode;
int devmode;
