// CD audio.
#pragma once

void I_InitCD();
// Per-pass CD audio update.
void I_CDPoll();
void I_ShutdownCD();

// STAND-IN(sound/i_cdmus)
// Plays a CD track through the remap table.
void I_PlayCD(int track, int looping);
