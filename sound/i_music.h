// Music driver on SDL_mixer.
#pragma once

// Stand-in until the module is built.
void I_HoldSong();
void I_ContinueSong();
