// Game-side sound effects and music.
#pragma once

struct mobj_t;

// Stand-in until the module is built.
void S_PlaySfx(mobj_t *origin, int sound);
void S_StopAllSounds();
