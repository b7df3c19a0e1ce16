// Game-side sound effects.
#pragma once

#include <cstdint>

// Starts sound number sound at the origin (null: heard without position).
void S_PlaySfx(void *origin, int sound);
// Game-side sound: channels, volumes and music slots.

extern bool nosound;      // "-nosound" or a failed driver
extern bool nomidimusic;  // "-nomusic", "-nomidimusic"
extern bool nodigimusic;  // "-nomusic", "-nodigmusic"

void S_Init(int sfx_volume, int digital_music_volume, int midi_music_volume);
void S_RegisterAudioCvars();
// Per-pass sound update (volumes and channel positions).
void S_RefreshChannels();
// Game-side sound effects and music.

struct mobj_t;

// STAND-IN(sound/s_sound)
void S_StopAllSounds();
// Plays the current level header's music slot, looping.
void S_PlayLevelMusic();
// STAND-IN(sound/s_sound): music and CD audio go on after a pause.
void S_ResumeAudio();
// STAND-IN(sound/s_sound): stops every sound of the origin.
void S_SilenceOrigin(mobj_t *origin);
// Plays a CD track through the CD driver's remap table.
void S_PlayCDTrack(int track, int looping);

// STAND-IN(sound/s_sound): the sound-effect table's script fields.
struct sfxrecord_t {
    const char *name;
    int32_t singular; // only one instance plays at a time
    int32_t priority; // lower is more important
    int32_t flags;
};
constexpr int NUMSFX = 1760;
extern sfxrecord_t sfx_table[NUMSFX];
