// The music driver on SDL_mixer.
#pragma once

void I_InitMusic();
void I_ShutdownMusic();
// Music driver on SDL_mixer.

// STAND-IN(sound/i_music)
void I_HoldSong();
void I_ContinueSong();
