// Computer-driven racers.
#pragma once

void BOT_Init();
// Stand-in until the module is built.
// Fills the tic command of the computer racer in the slot.
void BOT_DriveRacer(int slot);
// Empties the computer-racer table at level load.
void BOT_ClearRacers();
// Stand-in until the module is built: seats the queued computer racers.
void BOT_ProcessRequests(int owner);
