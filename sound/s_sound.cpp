// Stand-in until the sound effects are built.
#include "sound/s_sound.h"

#include "sound/i_cdmus.h"

void S_PlaySfx(void *, int) {}
// Stand-in until game-side sound is built: nothing plays.

bool nosound;
bool nomidimusic;
bool nodigimusic;

void S_Init(int, int, int) {}
void S_RegisterAudioCvars() {}
void S_RefreshChannels() {}

// Stand-in until the module is built.
void S_PlaySfx(mobj_t *, int) {}
void S_StopAllSounds() {}
void S_PlayLevelMusic() {}
// Stand-in until the module is built.
void S_ResumeAudio() {}

// Stand-in until the module is built.
void S_SilenceOrigin(mobj_t *) {}

void S_PlayCDTrack(int track, int looping)
{
    I_PlayCD(track, looping);
}

// Stand-in until the module is built.
sfxrecord_t sfx_table[NUMSFX];
