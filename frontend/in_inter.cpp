// STAND-IN(frontend/in_inter): nothing is tallied until the intermission is built.
#include "frontend/in_inter.h"

void (*in_tally_done)();

void IN_Paint() {}
// STAND-IN(frontend/in_inter)
void IN_Begin() {}
void IN_Tick()
{
    if (in_tally_done)
        in_tally_done();
}
void IN_ReleaseGraphics() {}
void IN_FinishSpecialRoute() {}
