// The music driver on SDL_mixer.
#pragma once

void I_InitMusic();
void I_ShutdownMusic();
