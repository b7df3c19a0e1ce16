// Computer-driven racers.
#pragma once

void BOT_Init();
// STAND-IN(play/b_bot)
// Fills the tic command of the computer racer in the slot.
void BOT_DriveRacer(int slot);
// Empties the computer-racer table at level load.
void BOT_ClearRacers();
// STAND-IN(play/b_bot): seats the queued computer racers.
void BOT_ProcessRequests(int owner);
