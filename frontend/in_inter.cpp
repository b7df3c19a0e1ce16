// Stand-in until the intermission is built.
#include "frontend/in_inter.h"

void IN_Paint() {}
// Stand-in until the module is built.
#include "game/g_game.h"
void IN_Begin() {}
void IN_Tick() { G_ContinueAfterTally(); }
void IN_ReleaseGraphics() {}
void IN_FinishSpecialRoute() {}
