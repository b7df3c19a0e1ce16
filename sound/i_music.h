// The music driver on SDL_mixer.
#pragma once

void I_InitMusic();
void I_ShutdownMusic();
// Music driver on SDL_mixer.

// Stand-in until the module is built.
void I_HoldSong();
void I_ContinueSong();
