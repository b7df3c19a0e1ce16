// Music slots: the song of each slot, the current song, pause and resume.
#pragma once

#include <array>
#include <cstdint>

struct musicslot_t {
    const char *name; // 6 characters used
    int32_t lumpnum;  // MIDI lump, 0 until looked up
    void *data;       // the MIDI lump while it is handed to the driver (zone tag 3)
    int32_t song;     // the driver's song handle, -1 until first use
};

constexpr int NUMMUSIC = 1055;
constexpr int MUS_LASTSLOT = NUMMUSIC - 1;
// The slot of a level music number; the bits above it mark how the song was
// chosen (0x800 by a map special, 0x1000 by hand).
constexpr int MUSIC_SLOTBITS = 0x7FF;

// 1..99 "map01m".., 100..1035 "mapa0m".."mapzzm", 1036..1053 the named
// songs, 1054 set by the start-up additions; kept for the whole run.
extern std::array<musicslot_t, NUMMUSIC> music_table;
extern musicslot_t *current_music; // null when none plays; set by each switch, cleared by a halt
extern bool music_paused; // set by S_PauseAudio, cleared by S_ResumeAudio and each level's song

void S_SwitchMusic(int number, int looping);
void S_SwitchMusicOnce(int number);
// The current level header's slot, looping.
void S_PlayLevelMusic();
void S_HaltMusic();
void S_PauseAudio();
void S_ResumeAudio();
// True when a script may name the slot (1..1054).
bool S_ValidMusicNumber(int number);
