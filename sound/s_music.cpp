// Music slots: each slot's song is found by name, digital ("o_") first and
// MIDI ("d_") second, and handed to the music driver.
#include "sound/s_music.h"

#include "core/con_console.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_setup.h"
#include "sound/i_cdmus.h"
#include "sound/i_music.h"
#include "sound/s_sound.h"

#include <array>

namespace
{

// Builds the slot table at compile time and switches, halts, pauses and resumes the song of a
// slot. S_SwitchMusic ends the old song, tries the digital form of the new one, then the MIDI
// lump, and records the slot in current_music only when a driver call succeeds. The halt and pause
// functions act on that pointer and on music_paused.
constexpr int FIRSTLETTERSLOT = 100; // "mapa0m" onwards
// The letter names fill 26 * 36 = 936 slots after the first 100, which gives 1036.
constexpr int FIRSTNAMEDSLOT = 1036;

constexpr const char *named_songs[] = {
    "titles", "read_m", "lclear", "invinc", "shoes",  "minvnc", "drown", "gmover", "xtlife",
    "contsc", "supers", "chrsel", "credit", "racent", "mfin",   "rfin",  "menu",   "opmenu",
};

// "map01m".."map99m", then "mapa0m".."mapzzm": a letter for each 36 levels
// and a digit or letter for the level within them.
constexpr std::array<std::array<char, 7>, FIRSTNAMEDSLOT> MakeMapSongNames()
{
    constexpr char digits36[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::array<std::array<char, 7>, FIRSTNAMEDSLOT> names{};
    for (int n = 1; n < FIRSTNAMEDSLOT; n++) {
        std::array<char, 7> &s = names[n];
        s[0] = 'm';
        s[1] = 'a';
        s[2] = 'p';
        if (n < FIRSTLETTERSLOT) {
            s[3] = char('0' + n / 10);
            s[4] = char('0' + n % 10);
        } else {
            // Slot 100 gives "mapa0m", slot 147 has offset 47 = 36 + 11 and gives "mapbbm", and
            // slot 1035 gives "mapzzm". The seventh character stays 0 and ends the string.
            s[3] = char('a' + (n - FIRSTLETTERSLOT) / 36);
            s[4] = digits36[(n - FIRSTLETTERSLOT) % 36];
        }
        s[5] = 'm';
    }
    return names;
}
// The music table keeps pointers into this array, so it must exist for the whole run.
constexpr std::array<std::array<char, 7>, FIRSTNAMEDSLOT> map_song_names = MakeMapSongNames();

constexpr std::array<musicslot_t, NUMMUSIC> MakeMusicTable()
{
    std::array<musicslot_t, NUMMUSIC> table{};
    table[0] = musicslot_t{"none", 0, nullptr, 0};
    for (int n = 1; n < NUMMUSIC; n++) {
        const char *name = nullptr;
        // Slots past the last named song keep a null name, which S_SwitchMusic turns into an empty
        // string.
        if (n < FIRSTNAMEDSLOT)
            name = map_song_names[n].data();
        else if (n - FIRSTNAMEDSLOT < int(std::size(named_songs)))
            name = named_songs[n - FIRSTNAMEDSLOT];
        table[n] = musicslot_t{name, 0, nullptr, -1};
    }
    return table;
}

} // namespace

constinit std::array<musicslot_t, NUMMUSIC> music_table = MakeMusicTable();
musicslot_t *current_music;
bool music_paused;

bool S_ValidMusicNumber(int number)
{
    return number >= 1 && number <= MUS_LASTSLOT;
}

void S_SwitchMusic(int number, int looping)
{
    if (nomidimusic && nodigimusic)
        return;
    if (midi_muted && digital_muted)
        return;
    if (number == 0)
        return;
    if (number < 0 || number > MUS_LASTSLOT)
        I_FatalError("Bad music number %d\n", number);
    musicslot_t *slot = &music_table[number];
    // Asking for the current slot leaves its song playing without a restart, and a different
    // looping value is ignored.
    if (slot == current_music)
        return;
    if (!nomidimusic)
        S_HaltMusic();
    const char *name = slot->name ? slot->name : "";
    if (!nodigimusic && !digital_muted && I_StartDigSong(name, looping)) {
        current_music = slot;
        return;
    }
    if (!nomidimusic && !midi_muted) {
        bool found = true;
        // Only a successful lookup is stored, so a missing lump is searched for again at the next
        // switch.
        if (slot->lumpnum == 0) {
            int lump = W_FindLumpByName(M_FormatTemp("d_%s", name));
            if (lump == -1)
                found = false;
            else
                slot->lumpnum = lump;
        }
        if (found) {
            size_t size = W_LumpSize(slot->lumpnum);
            slot->data = W_LoadLumpTagged(slot->lumpnum, ZT_MUSIC);
            slot->song = I_PrepareMidiSong(slot->data, size);
            // The driver has taken (and released) the lump.
            slot->data = nullptr;
            if (I_PlaySong(slot->song, looping)) {
                current_music = slot;
                return;
            }
        }
    }
    CON_Output("ERROR: Music lump %.6s not found!\n", name);
}

void S_SwitchMusicOnce(int number)
{
    S_SwitchMusic(number, 0);
}

void S_PlayLevelMusic()
{
    music_paused = false;
    // The mask drops the marker bits: 0x1005 becomes 5, the slot of "map05m".
    S_SwitchMusic(mapmusic & MUSIC_SLOTBITS, 1);
}

void S_HaltMusic()
{
    if (!current_music)
        return;
    // A held song is set going again before it is faded out and released.
    if (music_paused)
        I_ContinueSong();
    if (!nodigimusic)
        I_ReleaseDigitalSong();
    I_FadeOutSong();
    I_ReleaseMidiSong();
    current_music->data = nullptr;
    current_music = nullptr;
}

void S_PauseAudio()
{
    if (!nodigimusic)
        I_HoldSong();
    // The flag keeps a second pause from holding the song again, and tells S_HaltMusic that it
    // must be resumed first.
    if (current_music && !music_paused) {
        I_HoldSong();
        music_paused = true;
    }
    I_CDPauseTrack();
}

void S_ResumeAudio()
{
    if (nodigimusic) {
        if (current_music && music_paused) {
            I_ContinueSong();
            music_paused = false;
        }
    } else {
        I_ContinueSong();
    }
    I_CDResumeTrack();
}
