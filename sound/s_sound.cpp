// STAND-IN(sound/s_sound): nothing plays until the sound effects are built.
#include "sound/s_sound.h"

#include "sound/i_cdmus.h"

void S_PlaySfx(void *, int) {}
// STAND-IN(sound/s_sound): game-side sound.

bool nosound;
bool nomidimusic;
bool nodigimusic;

void S_Init(int, int, int) {}
void S_RegisterAudioCvars() {}
void S_RefreshChannels() {}

// STAND-IN(sound/s_sound)
void S_PlaySfx(mobj_t *, int) {}
void S_StopAllSounds() {}
void S_PlayLevelMusic() {}
// STAND-IN(sound/s_sound)
void S_ResumeAudio() {}

// STAND-IN(sound/s_sound)
void S_SilenceOrigin(mobj_t *) {}

void S_PlayCDTrack(int track, int looping)
{
    I_PlayCD(track, looping);
}

// STAND-IN(sound/s_sound)
sfxrecord_t sfx_table[NUMSFX];
