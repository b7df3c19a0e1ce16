// The music driver on SDL_mixer. Starting it takes the audio device over:
// the sound driver's plain device is closed, SDL_mixer opens its own, and
// the game's mixer becomes SDL_mixer's post-mix hook so effects still play.
#include "sound/i_music.h"

#include "core/con_console.h"
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "sound/hw3_sound.h"
#include "sound/i_sound.h"
#include "sound/s_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

// Plays MIDI and digital songs by writing each lump to a file and letting SDL_mixer load that
// file. I_InitMusic must succeed first; it sets music_ready, which the playing, volume and release
// calls test. There is one song slot for each kind, but SDL_mixer plays a single piece of music at
// a time, so halting for one kind also silences the other. A song is halted, then freed, and only
// then is its file deleted. Sound effects keep going through the post-mix hook.
bool music_ready;
int music_volume;

static Mix_Music *songs[2];
static SDL_mutex *music_mutex;
static bool digital_looping;
// Spool files carry the process id, so two programs sharing a user folder
// never write over each other's songs.
static char song_paths[2][512];
static const char *const song_file_names[2] = {"velkmusic", "velkwav"};

// Returns a static buffer for each kind, rewritten on each call, so callers must not free it. Any
// other index yields an empty path and leaves the buffers alone.
const char *I_SongFilePath(int index)
{
    if (index != SONG_MIDI && index != SONG_DIGITAL)
        return "";
    const char *folder = sound_hooks.user_folder ? sound_hooks.user_folder() : ".";
    std::snprintf(song_paths[index], sizeof song_paths[index], "%s/%s.%ld", folder,
                  song_file_names[index], long(getpid()));
    return song_paths[index];
}

static void DeleteSongFile(int index)
{
    std::remove(I_SongFilePath(index));
}

void I_InitMusic()
{
    if ((nomidimusic && nodigimusic) || dedicated)
        return;
    CON_Output("Compiled for SDL_mixer version: %d.%d.%d\n", SDL_MIXER_MAJOR_VERSION,
               SDL_MIXER_MINOR_VERSION, SDL_MIXER_PATCHLEVEL);
    const SDL_version *linked = Mix_Linked_Version();
    CON_Output("Linked with SDL_mixer version: %d.%d.%d\n", linked->major, linked->minor,
               linked->patch);
    int rate = std::max(1, sound_spec.freq);
    int samples = sound_spec.samples;
    if (rate < 44100 && !M_FindArgument("-freq")) {
        // Raising the rate stretches the buffer to keep its duration: 1024 samples at 22050 become
        // 2048 at 44100, about 46 ms either way. The division is whole-number, so a rate of 32000
        // keeps its sample count.
        samples *= 44100 / rate;
        rate = 44100;
    }
    // sound_spec.samples is 16 bits wide, so a larger count would wrap when stored below.
    samples = std::min(samples, 65535);
    // True only when the plain SDL device is open and must be closed before SDL_mixer can take
    // over.
    bool plain_open = sound_started && !hw3s_mode && !nosound;
    if (plain_open) {
        CON_Output("Temp Shutdown of SDL Audio System");
        SDL_CloseAudio();
        CON_Output(" Done\n");
    }
    CON_Output("I_InitMusic:");
    if (Mix_OpenAudio(rate, sound_spec.format, sound_spec.channels, samples) < 0) {
        CON_Output(" Unable to open music: %s\n", Mix_GetError());
        nomidimusic = nodigimusic = true;
        if (plain_open) {
            // sound_spec has not been changed yet, so this asks for the old settings again.
            if (SDL_OpenAudio(&sound_spec, nullptr) == 0) {
                char name[64] = "";
                SDL_AudioDriverName(name, sizeof name);
                CON_Output(" Restaring up with audio driver : %s\n", name);
                // SDL opens a device paused, so effects stay silent until this call.
                SDL_PauseAudio(0);
            } else {
                CON_Output(" couldn't reopen audio with desired format\n");
                SDL_CloseAudio();
                sound_started = false;
                // Neither device could be opened, so effects are turned off along with music.
                nosound = true;
            }
        }
        return;
    }
    char name[64] = "";
    SDL_AudioDriverName(name, sizeof name);
    CON_Output(" Staring up with audio driver : %s with SDL_Mixer\n", name);
    // Stored only after success, which keeps the old values available for the fallback above.
    sound_spec.freq = rate;
    sound_spec.samples = uint16_t(samples);
    CVAR_SetInt(&cv_samplerate, rate);
    CON_Output(plain_open ? " Reconfigured SDL Audio System" : " Configured SDL_Mixer System");
    CON_Output(" with %d samples/slice at %ikhz(%dms buffer)\n", samples, rate / 1000,
               int(samples * 1000.0 / rate));
    // The voices started at the old rate step on at the new one.
    I_MixRefreshVoices();
    Mix_SetPostMix(I_MixAudioCallback, mix_voices);
    CON_Output("I_InitMusic: music initialized\n");
    music_ready = true;
    music_mutex = SDL_CreateMutex();
}

void I_InitMusicIfMidiOff()
{
    if (nomidimusic)
        I_InitMusic();
}

void I_InitMusicIfDigitalOff()
{
    if (nodigimusic)
        I_InitMusic();
}

// Clears the pointer after freeing, so calling it again for an empty slot is harmless.
static void FreeSong(int index)
{
    if (songs[index]) {
        Mix_FreeMusic(songs[index]);
        songs[index] = nullptr;
    }
}

// Halts the music and waits (a bounded time) until SDL_mixer has let go of it.
static void HaltAndWait()
{
    // The finished hook is removed first so that halting does not trigger it.
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    // Waits at most 200 times 5 ms, about one second.
    for (int tries = 0; tries < 200 && Mix_PlayingMusic(); tries++)
        SDL_Delay(5);
}

void I_ShutdownMusic()
{
    if ((nomidimusic && nodigimusic) || !music_ready)
        return;
    CON_Output("I_ShutdownMusic: ");
    // Songs are halted and freed while SDL_mixer is still open, and the hook is removed before the
    // device closes. The files go after the songs that were loaded from them.
    HaltAndWait();
    FreeSong(SONG_MIDI);
    FreeSong(SONG_DIGITAL);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    DeleteSongFile(SONG_MIDI);
    DeleteSongFile(SONG_DIGITAL);
    CON_Output("shut down\n");
    music_ready = false;
    if (music_mutex) {
        SDL_DestroyMutex(music_mutex);
        music_mutex = nullptr;
    }
}

// Writes a song to its file and loads it into its slot, returning 1 on success. It takes over
// non-null data and releases the block on success and failure alike, so callers must not use it
// afterwards. Null data only deletes the file. The index must be SONG_MIDI or SONG_DIGITAL.
int I_SpoolMusicLump(void *data, size_t size, int index)
{
    const char *path = I_SongFilePath(index);
    if (!data)
        return std::remove(path) == 0;
    // The old song may still be reading from this path, so it is freed before the file is
    // overwritten.
    FreeSong(index);
    FILE *file = std::fopen(path, "wb");
    if (!file) {
        CON_Output("Couldn't open file %s to write music in\n", path);
        Z_ReleaseBlock(data);
        return 0;
    }
    size_t written = std::fwrite(data, 1, size, file);
    // Buffered data may fail to reach the disk only at closing, so a failed close counts as a
    // failed write.
    bool closed = std::fclose(file) == 0;
    Z_ReleaseBlock(data);
    if (written != size || !closed)
        return 0;
    songs[index] = Mix_LoadMUS(path);
    return songs[index] != nullptr;
}

int I_PrepareMidiSong(void *data, size_t size)
{
    if (nomidimusic || !music_ready || !data)
        return 0;
    return I_SpoolMusicLump(data, size, SONG_MIDI);
}

static void SetMusicVolume()
{
    Mix_VolumeMusic(music_volume);
}

// The song number only has to be nonzero; what plays is the MIDI slot filled by I_PrepareMidiSong.
// A loop count of -1 repeats without end, and the fade-in takes half a second.
int I_PlaySong(int song, int looping)
{
    if (nomidimusic || !music_ready || !song || !songs[SONG_MIDI])
        return 0;
    Mix_HookMusicFinished(nullptr);
    if (Mix_FadeInMusic(songs[SONG_MIDI], looping ? -1 : 0, 500) == -1) {
        CON_Output("I_PlaySong: Couldn't play song because %s\n", Mix_GetError());
        return 0;
    }
    SetMusicVolume();
    return 1;
}

// Builds the lump name from at most six characters, so "intermission" looks for "o_interm". The
// previous digital song is released before the lookup, and is therefore gone even when no lump is
// found.
int I_StartDigSong(const char *name, int looping)
{
    if (nodigimusic || !music_ready)
        return 0;
    char lumpname[16];
    std::snprintf(lumpname, sizeof lumpname, "o_%.6s", name);
    I_ReleaseDigitalSong();
    int lump = W_FindLumpByName(lumpname);
    if (lump != -1) {
        size_t size = W_LumpSize(lump);
        void *data = W_LoadLumpTagged(lump, ZT_MUSIC);
        SDL_LockMutex(music_mutex);
        digital_looping = looping != 0;
        // The data block belongs to I_SpoolMusicLump from here on, so neither outcome releases it
        // here.
        if (I_SpoolMusicLump(data, size, SONG_DIGITAL) &&
            Mix_PlayMusic(songs[SONG_DIGITAL], digital_looping ? -1 : 0) != -1) {
            SetMusicVolume();
            SDL_UnlockMutex(music_mutex);
            return 1;
        }
        SDL_UnlockMutex(music_mutex);
    }
    if (verbose)
        CON_Output("I_StartDigSong: Couldn't play song %s because %s\n", name, Mix_GetError());
    return 0;
}

// Starts a half-second fade and returns without waiting; the song stays loaded.
void I_FadeOutSong()
{
    if (nomidimusic || !music_ready)
        return;
    Mix_FadeOutMusic(500);
}

void I_HoldSong()
{
    if ((nomidimusic && nodigimusic) || !music_ready)
        return;
    Mix_PauseMusic();
}

void I_ContinueSong()
{
    if ((nomidimusic && nodigimusic) || !music_ready)
        return;
    Mix_ResumeMusic();
    SetMusicVolume();
}

// Doubles the setting for SDL_mixer's scale of 0 to 128, so 31 becomes 62. Both kinds of song
// share this one level, and it is not stored while music is not ready.
static void ApplyVolume(int v)
{
    if ((nomidimusic && nodigimusic) || !music_ready)
        return;
    SDL_LockMutex(music_mutex);
    music_volume = 2 * v;
    SDL_UnlockMutex(music_mutex);
    SetMusicVolume();
}

void I_ApplyMidiVolume(int v)
{
    ApplyVolume(v);
}
void I_ApplyDigitalVolume(int v)
{
    ApplyVolume(v);
}

void I_ReleaseDigitalSong()
{
    if (nodigimusic || !music_ready)
        return;
    // Halted before freeing, and freed before the file is deleted, because SDL_mixer may still be
    // reading from it.
    HaltAndWait();
    FreeSong(SONG_DIGITAL);
    DeleteSongFile(SONG_DIGITAL);
}

void I_ReleaseMidiSong()
{
    if (nomidimusic || !music_ready)
        return;
    HaltAndWait();
    FreeSong(SONG_MIDI);
    DeleteSongFile(SONG_MIDI);
}
