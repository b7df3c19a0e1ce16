// The music driver on SDL_mixer: songs are spooled to a file in the user
// folder and played from there; the game's mixer rides on SDL_mixer's
// post-mix hook.
#pragma once

#include <cstddef>

enum { SONG_MIDI = 0, SONG_DIGITAL = 1 };

extern bool music_ready; // SDL_mixer opened; set by I_InitMusic, cleared by I_ShutdownMusic
// 0..62, what SDL_mixer is given (its scale is 0..128); set by each volume change.
extern int music_volume;

void I_InitMusic();
void I_InitMusicIfMidiOff();
void I_InitMusicIfDigitalOff();
void I_ShutdownMusic();
// The spool file of a song index, for this process ("" before start-up).
const char *I_SongFilePath(int index);
int I_SpoolMusicLump(void *data, size_t size, int index);
int I_PrepareMidiSong(void *data, size_t size);
int I_PlaySong(int song, int looping);
int I_StartDigSong(const char *name, int looping);
void I_FadeOutSong();
void I_HoldSong();
void I_ContinueSong();
void I_ApplyMidiVolume(int v);
void I_ApplyDigitalVolume(int v);
void I_ReleaseDigitalSong();
void I_ReleaseMidiSong();
