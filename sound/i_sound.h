// The SDL sound driver and its software mixer, which runs on SDL's audio
// thread (as the device callback, or as SDL_mixer's post-mix hook).
#pragma once

#include <SDL.h>
#include <cstdint>

struct sfxrecord_t;

constexpr int NUMVOICES = 32;
constexpr uint32_t NORMAL_PITCH = 65536; // step table entry 128
constexpr int SFX_DEFAULTRATE = 11025;   // what a lump's rate of 0 stands for

// One mixer voice. end is null while the voice is free.
struct mixvoice_t {
    const uint8_t *cursor; // next sample
    const uint8_t *end;    // one past the last sample
    uint32_t pitch;
    uint32_t step;     // 16.16 advance per output frame
    uint32_t fraction; // low 16 bits of the position
    uint32_t rate;     // the sound's sample rate
    uint32_t starttic; // game tic of the start (0 after a halt)
    int32_t handle;    // 0..65534, -1 after a stop
    const void *sampledata;
    int32_t sfxid;
    int32_t volume;     // 0..255
    int32_t separation; // 0 fully left, 255 fully right, 128 centre
    const int16_t *rightrow, *leftrow;
};

// Guarded by the sound mutex while sound runs; cleared by the sound start-up.
extern mixvoice_t mix_voices[NUMVOICES];
// Built once by I_MixBuildTables: row v, sample s: (v * 256 * (s - 128)) / 191.
extern int16_t mix_volume_table[128][256];
// Built once by I_MixBuildTables: entry i: 2^((i - 128) / 64) in 16.16.
extern uint32_t mix_step_table[256];
// The device as opened: rate, samples per slice, the mixer as callback; set
// by the sound start-up (or the music's, which opens it through SDL_mixer).
extern SDL_AudioSpec sound_spec;
// The device runs; set by the sound start-up, cleared by its shutdown.
extern bool sound_started;

void I_StartupSound();
void I_ShutdownSound();
// Handle of the started voice: 0 with nosound, -1 when the sound has no data.
int I_MixStartSfx(int id, int volume, int separation, int pitch, int priority);
int I_MixFindVoice(int handle);
void I_HaltSfx(int handle);
bool I_SfxIsActive(int handle);
void I_AdjustSfx(int handle, int volume, int separation);
// Re-applies every active voice's parameters (after the effects volume changed).
void I_MixRefreshVoices();
void I_MixSetVoiceParams(mixvoice_t *voice, int volume, int separation, uint32_t pitch);
// The record's sample data, loaded when absent; null when the lump is unusable.
void *I_LoadSfxData(sfxrecord_t *sfx);
void I_ReleaseSfxData(sfxrecord_t *sfx);
void I_MixAudioCallback(void *data, Uint8 *stream, int length);
// Fills the step and volume tables (start-up does it; tests call it alone).
void I_MixBuildTables();
// Takes and gives back the sound mutex (nothing before start-up).
void I_LockSound();
void I_UnlockSound();
