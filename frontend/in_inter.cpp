// STAND-IN(frontend/in_inter): nothing is tallied until the intermission is built.
#include "frontend/in_inter.h"

void IN_Paint() {}
// STAND-IN(frontend/in_inter)
#include "game/g_game.h"
void IN_Begin() {}
void IN_Tick() { G_ContinueAfterTally(); }
void IN_ReleaseGraphics() {}
void IN_FinishSpecialRoute() {}
