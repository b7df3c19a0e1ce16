// The SDL sound driver and the software mixer. Sound lumps become 8-bit
// sample data at a rate the device can step through, and up to 32 voices are
// added into the 16-bit stereo stream through precomputed volume rows.
#include "sound/i_sound.h"

#include "core/con_console.h"
#include "core/m_argv.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "sound/hw3_sound.h"
#include "sound/i_music.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Turns sound lumps into sample blocks, starts them on voices and adds the voices to the output
// stream. I_LoadSfxData fills a record's block and length, I_MixStartSfx points a voice at that
// block, and I_MixAudioCallback steps through it to the end and frees the voice. The game and the
// audio thread share mix_voices, so both sides work under sound_mutex. While hw3s_mode is set,
// loading, release and shutdown go to the 3D driver instead.
mixvoice_t mix_voices[NUMVOICES];
int16_t mix_volume_table[128][256];
uint32_t mix_step_table[256];
SDL_AudioSpec sound_spec;
bool sound_started;

static SDL_mutex *sound_mutex;
static int stored_samples = 2048; // samples per slice before a rate change
static int next_handle;

// Sounds that never overlap themselves: a new start frees the old voice.
static bool PlaysOnce(int id)
{
    // The ids are positions in the table of sound/s_sfxinfo.cpp, for example 5 spndsh and 57 to 63
    // the thunder and rain sounds, so reordering that table changes which sounds are caught here.
    return id == 5 || id == 19 || (id >= 57 && id <= 63) || id == 112 || id == 115;
}

static uint32_t GameTic()
{
    return sound_hooks.game_tic ? sound_hooks.game_tic() : 0;
}

void I_LockSound()
{
    if (sound_mutex)
        SDL_LockMutex(sound_mutex);
}

void I_UnlockSound()
{
    if (sound_mutex)
        SDL_UnlockMutex(sound_mutex);
}

// Step entry 128 is 65536 and entry 192 is 131072, one octave up. In the volume table sample 128
// is silence; the extremes of row 127 are -21788 and 21617, so one voice fits in 16 bits but two
// loud ones may not.
void I_MixBuildTables()
{
    for (int i = 0; i < 256; i++)
        mix_step_table[i] = uint32_t(std::pow(2.0, (i - 128) / 64.0) * 65536.0);
    for (int v = 0; v < 128; v++)
        for (int s = 0; s < 256; s++)
            mix_volume_table[v][s] = int16_t((v * 256 * (s - 128)) / 191);
}

void I_MixSetVoiceParams(mixvoice_t *voice, int volume, int separation, uint32_t pitch)
{
    voice->volume = volume;
    voice->separation = separation;
    voice->pitch = pitch;
    uint32_t device = uint32_t(std::max(1, sound_spec.freq));
    // The rate comes from a 16-bit field, so the shift fits in 32 bits. A rate of 11025 on a 22050
    // Hz device gives 32768, half a sample per frame.
    uint32_t base = (voice->rate << 16) / device;
    if (pitch == NORMAL_PITCH)
        voice->step = voice->rate != device ? base : 65536;
    else
        voice->step = base - 65536 + pitch;
    int v = (volume * cv_soundvolume.value) >> 7;
    // Separation 0 puts the sound in the left speaker, 255 in the right, so
    // a source the attenuation places to the left (separation below 128) is
    // heard on the left.
    int left = v - ((separation * separation * v) >> 16);
    // Each side loses volume with the square of the distance from its own end: with v 64,
    // separation 0 gives left 64 and right 1, and 128 gives 48 and 49.
    int right = v - (((255 - separation) * (255 - separation) * v) >> 16);
    if (right > 127)
        right = 63;
    if (left > 127)
        left = 63;
    right = std::clamp(right, 0, 127);
    left = std::clamp(left, 0, 127);
    voice->rightrow = mix_volume_table[right];
    voice->leftrow = mix_volume_table[left];
}

// The caller must hold the sound lock. Stopped voices carry -1, so looking up -1 can return a free
// voice; a caller that needs a playing one also tests end.
int I_MixFindVoice(int handle)
{
    for (int i = 0; i < NUMVOICES; i++)
        if (mix_voices[i].handle == handle)
            return i;
    return -1;
}

static void FreeVoice(mixvoice_t &voice)
{
    voice.end = nullptr;
    voice.starttic = 0;
    voice.handle = -1;
}

void I_HaltSfx(int handle)
{
    I_LockSound();
    int i = I_MixFindVoice(handle);
    if (i >= 0)
        FreeVoice(mix_voices[i]);
    I_UnlockSound();
}

bool I_SfxIsActive(int handle)
{
    I_LockSound();
    int i = I_MixFindVoice(handle);
    bool active = i >= 0 && mix_voices[i].end != nullptr;
    I_UnlockSound();
    return active;
}

void I_AdjustSfx(int handle, int volume, int separation)
{
    I_LockSound();
    int i = I_MixFindVoice(handle);
    if (i >= 0 && mix_voices[i].end)
        I_MixSetVoiceParams(&mix_voices[i], volume, separation, NORMAL_PITCH);
    I_UnlockSound();
}

void I_MixRefreshVoices()
{
    I_LockSound();
    for (mixvoice_t &v : mix_voices)
        if (v.end)
            I_MixSetVoiceParams(&v, v.volume, v.separation, v.pitch);
    I_UnlockSound();
}

int I_MixStartSfx(int id, int volume, int separation, int, int)
{
    if (nosound)
        return 0;
    if (id <= 0 || id >= NUMSFX)
        return -1;
    sfxrecord_t &sfx = sfx_table[id];
    if (!sfx.data || sfx.length <= 0)
        return -1;
    uint32_t tic = GameTic();
    I_LockSound();
    if (PlaysOnce(id)) {
        for (mixvoice_t &v : mix_voices)
            if (v.end && v.sfxid == id) {
                FreeVoice(v);
                break;
            }
    }
    int chosen = -1;
    for (int i = 0; i < NUMVOICES && chosen < 0; i++)
        if (!mix_voices[i].end)
            chosen = i;
    if (chosen < 0) {
        // With no voice free, the one with the smallest start tic is replaced. If all of them
        // began in this tic, none is smaller and voice 0 is taken.
        uint32_t oldest = tic;
        for (int i = 0; i < NUMVOICES; i++)
            if (mix_voices[i].starttic < oldest) {
                oldest = mix_voices[i].starttic;
                chosen = i;
            }
    }
    if (chosen < 0)
        chosen = 0;
    // Handles run from 0 to 65534 and wrap. Counting on, instead of taking the lowest unused
    // number, keeps a handle held for a finished sound from soon naming a new one.
    int handle = next_handle;
    while (I_MixFindVoice(handle) >= 0)
        handle = handle == 65534 ? 0 : handle + 1;
    next_handle = handle == 65534 ? 0 : handle + 1;

    mixvoice_t &v = mix_voices[chosen];
    const uint8_t *block = static_cast<const uint8_t *>(sfx.data);
    v.cursor = block + 8;
    v.rate = READ_LE16(block + 2);
    // A rate of 0 would give a step of 0, and the voice would never reach its end.
    if (v.rate == 0)
        v.rate = SFX_DEFAULTRATE;
    v.fraction = 0;
    v.starttic = tic;
    v.handle = handle;
    I_MixSetVoiceParams(&v, volume, separation, NORMAL_PITCH);
    v.sfxid = id;
    v.sampledata = sfx.data;
    v.end = v.cursor + sfx.length;
    I_UnlockSound();
    return handle;
}

void I_MixAudioCallback(void *data, Uint8 *stream, int length)
{
    if (!sound_started || !data)
        return;
    I_LockSound();
    mixvoice_t *voices = static_cast<mixvoice_t *>(data);
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    int frames = length / 4;
    for (int f = 0; f < frames; f++) {
        // The sum starts from what the stream already holds, which keeps the music when this runs
        // as the post-mix hook. It stays in 32 bits and is clamped only after the last voice.
        int32_t left = out[2 * f];
        int32_t right = out[2 * f + 1];
        for (int i = 0; i < NUMVOICES; i++) {
            mixvoice_t &v = voices[i];
            if (!v.end)
                continue;
            uint8_t s = *v.cursor;
            left += v.leftrow[s];
            right += v.rightrow[s];
            // The upper 16 bits are whole samples to move, and the lower ones carry over. With
            // step 32768 the first frame stays on its sample and the second moves on by one.
            v.fraction += v.step;
            const uint8_t *next = v.cursor + (v.fraction >> 16);
            if (next < v.end) {
                v.cursor = next;
                v.fraction &= 0xFFFF;
            } else {
                FreeVoice(v);
            }
        }
        out[2 * f] = int16_t(std::clamp(left, -32768, 32767));
        out[2 * f + 1] = int16_t(std::clamp(right, -32768, 32767));
    }
    I_UnlockSound();
}

// The longest converted sound, in samples (95 s at 44100 Hz). A lump at a
// rate of a few hertz would otherwise grow by the ratio of the rates, into
// gigabytes; such a sound is not converted but played at its own rate.
constexpr uint64_t MAX_CONVERTED_SAMPLES = 1u << 22;

// Resamples 8-bit unsigned mono by linear interpolation; empty when the
// result would be longer than MAX_CONVERTED_SAMPLES.
static std::vector<uint8_t> ConvertRate(const uint8_t *samples, size_t count, uint32_t from,
                                        uint32_t to)
{
    // The division rounds down, so a very short sound can come out empty as well: one sample from
    // 44100 to 22050 Hz gives 0. The source rate must not be 0.
    uint64_t wanted = uint64_t(count) * to / from;
    if (wanted > MAX_CONVERTED_SAMPLES)
        return {};
    size_t out_count = size_t(wanted);
    std::vector<uint8_t> out(out_count);
    for (size_t i = 0; i < out_count; i++) {
        // Samples 0 and 200 taken from 8000 to 16000 Hz have positions 0, 128, 256 and 384 and
        // become 0, 100, 200 and 200; b stops at the last sample.
        uint64_t pos = uint64_t(i) * from * 256 / to; // 24.8 source position
        size_t a = size_t(pos >> 8);
        size_t b = std::min(a + 1, count - 1);
        uint32_t t = uint32_t(pos & 255);
        out[i] = uint8_t((samples[a] * (256 - t) + samples[b] * t) >> 8);
    }
    return out;
}

void *I_LoadSfxData(sfxrecord_t *sfx)
{
    if (sfx->lumpnum < 0)
        sfx->lumpnum = S_FindSfxLump(sfx);
    if (hw3s_mode) {
        HW3S_LoadSfx(sfx);
        return sfx->data;
    }
    if (sfx->data)
        return sfx->data;
    size_t size = W_LumpSize(sfx->lumpnum);
    // The header alone is 8 bytes: anything shorter is no sound at all.
    if (size < 8) {
        CON_Output("Sound lump %s is too short\n", sfx->name ? sfx->name : "?");
        return nullptr;
    }
    std::vector<uint8_t> lump(size);
    if (W_ReadLumpData(sfx->lumpnum, lump.data()) != size)
        return nullptr;
    uint32_t rate = READ_LE16(lump.data() + 2);
    if (rate == 0)
        rate = SFX_DEFAULTRATE;
    uint32_t device = uint32_t(std::max(1, sound_spec.freq));
    size_t count = size - 8;
    // Multiples of 11025 that are no higher than the device rate are left to the mixer's step. On
    // a 22050 Hz device 11025 stays as it is, while 44100 and 8000 are converted.
    if (count > 0 && (device < rate || rate % SFX_DEFAULTRATE != 0)) {
        std::vector<uint8_t> converted = ConvertRate(lump.data() + 8, count, rate, device);
        if (!converted.empty()) {
            uint8_t *block =
                static_cast<uint8_t *>(Z_AllocBlock(8 + converted.size(), ZT_SOUND, &sfx->data, 0));
            std::memcpy(block, lump.data(), 8);
            // The samples are now at the device rate, and I_MixStartSfx takes a voice's rate from
            // this header.
            WRITE_LE16(block + 2, uint16_t(device));
            std::memcpy(block + 8, converted.data(), converted.size());
            sfx->length = int32_t(converted.size());
            return sfx->data;
        }
    }
    uint8_t *block = static_cast<uint8_t *>(Z_AllocBlock(size, ZT_SOUND, &sfx->data, 0));
    std::memcpy(block, lump.data(), size);
    WRITE_LE16(block + 2, uint16_t(rate));
    sfx->length = int32_t(count);
    return sfx->data;
}

void I_ReleaseSfxData(sfxrecord_t *sfx)
{
    if (hw3s_mode) {
        HW3S_ReleaseSfx(sfx);
        return;
    }
    void *block = sfx->data;
    if (block) {
        I_LockSound();
        // Several records may point to one block, so each of them is reset before the block is
        // released.
        for (int i = 1; i < NUMSFX; i++) {
            sfxrecord_t &other = sfx_table[i];
            if (other.data != block)
                continue;
            if (&other != sfx)
                other.data = nullptr;
            other.lumpnum = -1;
            other.length = 0;
        }
        // Voices still reading the block are stopped under the same lock, or the audio thread
        // would read freed memory.
        for (mixvoice_t &v : mix_voices)
            if (v.end && v.sampledata == block)
                FreeVoice(v);
        Z_ReleaseBlock(block);
        I_UnlockSound();
    }
    sfx->lumpnum = -1;
    sfx->data = nullptr;
}

// The 3D driver object named on the command line, or null.
static const char *DriverObjectName()
{
    // The first option found wins. hw3s_mode is set before the driver is loaded, so the caller has
    // to reset it when loading fails.
    if (M_FindArgument("-fmod3d")) {
        hw3s_mode = HW3S_FMOD;
        return "./s_fmod.so";
    }
    if (M_FindArgument("-openal")) {
        hw3s_mode = HW3S_OPENAL;
        return "./s_openal.so";
    }
    if (M_FindArgument("-sounddriver") && M_HasNextArgument()) {
        hw3s_mode = HW3S_OWNDRIVER;
        return M_TakeNextArgument();
    }
    return nullptr;
}

void I_StartupSound()
{
    std::memset(mix_voices, 0, sizeof mix_voices);
    for (mixvoice_t &v : mix_voices)
        v.handle = -1;
    sound_spec = SDL_AudioSpec{};
    sound_spec.format = AUDIO_S16SYS;
    sound_spec.channels = 2;
    sound_spec.callback = I_MixAudioCallback;
    sound_spec.userdata = mix_voices;

    if (dedicated) {
        nosound = nomidimusic = nodigimusic = true;
        return;
    }
    CON_Output("I_StartupSound:\n");
    // A rate of 0 means nothing: the default rate stands in for it.
    int rate = cv_samplerate.value > 0 ? cv_samplerate.value : 22050;
    int samples = stored_samples;
    if (M_FindArgument("-freq") && M_HasNextArgument()) {
        int asked = std::atoi(M_TakeNextArgument());
        if (asked > 0)
            rate = asked;
        // Larger slices at higher rates keep the duration about the same: 2048 samples at 22050 Hz
        // become 4096 at 44100 Hz, both about 93 ms.
        samples = stored_samples * std::max(1, rate / 22050);
        CON_Output(" requested frequency of %d hz\n", rate);
    }
    sound_spec.freq = rate;
    sound_spec.samples = uint16_t(std::min(samples, 65535));
    if (nosound)
        return;

    if (const char *driver = DriverObjectName()) {
        if (HW3S_LoadDriver(driver, rate)) {
            CON_Output(" Using 3D sound driver\n");
            sound_started = true;
            sound_mutex = SDL_CreateMutex();
            return;
        }
        // Without this the later hw3s_mode tests would call a driver that was not loaded.
        hw3s_mode = HW3S_NONE;
    }

    if (!music_ready) {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (SDL_OpenAudio(&sound_spec, nullptr) < 0) {
            CON_Output(" couldn't open audio with desired format\n");
            SDL_CloseAudio();
            nosound = true;
            return;
        }
    }
    char name[64] = "";
    SDL_AudioDriverName(name, sizeof name);
    CON_Output(" Staring up with audio driver : %s\n", name);
    stored_samples = sound_spec.samples;
    CVAR_SetInt(&cv_samplerate, rate);
    CON_Output(" configured audio device with %d samples/slice at %ikhz(%dms buffer)\n",
               int(sound_spec.samples), rate / 1000, int(sound_spec.samples * 1000.0 / rate));
    CON_Output("I_InitSound: sound module ready\n");
    I_MixBuildTables();
    sound_started = true;
    sound_mutex = SDL_CreateMutex();
    // SDL opens the device paused, so its callback first runs after this call, when the tables and
    // the mutex are ready.
    if (!music_ready)
        SDL_PauseAudio(0);
}

void I_ShutdownSound()
{
    if (!sound_started || nosound)
        return;
    CON_Output("I_ShutdownSound: ");
    if (hw3s_mode) {
        HW3S_UnloadDriver();
        CON_Output("shut down\n");
        sound_started = false;
        return;
    }
    if (!music_ready)
        SDL_CloseAudio();
    CON_Output("shut down\n");
    sound_started = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The null pointer makes I_LockSound and I_UnlockSound do nothing from here on.
    if (sound_mutex) {
        SDL_DestroyMutex(sound_mutex);
        sound_mutex = nullptr;
    }
}
