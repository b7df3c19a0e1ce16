// CD audio.
#pragma once

void I_InitCD();
// Per-pass CD audio update.
void I_CDPoll();
void I_ShutdownCD();

// Stand-in until the module is built.
// Plays a CD track through the remap table.
void I_PlayCD(int track, int looping);
