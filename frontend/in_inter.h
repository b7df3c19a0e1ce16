// The intermission tally.
#pragma once

// The game's way on once the tally is done (G_ContinueAfterTally), installed
// at start-up by D_InstallHooks; null before.
extern void (*in_tally_done)();

void IN_Paint();
// STAND-IN(frontend/in_inter): the tally is empty, so the first
// intermission tic goes on to the next map.
void IN_Begin();
void IN_Tick();
void IN_ReleaseGraphics();
void IN_FinishSpecialRoute();
