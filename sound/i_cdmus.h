// CD audio.
#pragma once

void I_InitCD();
// Per-pass CD audio update.
void I_CDPoll();
void I_ShutdownCD();
