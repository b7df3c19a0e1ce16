// Stand-in until the module is built.
#include "game/g_game.h"

int gamestate;
bool paused;
bool netgame;
