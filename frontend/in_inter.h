// The intermission tally.
#pragma once

void IN_Paint();
// STAND-IN(frontend/in_inter): the tally is empty, so the first
// intermission tic goes on to the next map.
void IN_Begin();
void IN_Tick();
void IN_ReleaseGraphics();
void IN_FinishSpecialRoute();
