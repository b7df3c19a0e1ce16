// Base data: the music-only archives "music.dta" and "plornsmusic.plrn".
// Songs are short loops: digital ones ("O_") as 8-bit WAV files, MIDI ones
// ("D_") as Standard MIDI Files. The sound effects ("DS") live in "music.dta"
// too, as the music-only rule allows. Only integer arithmetic is used, so the
// bytes are the same on every machine.
#include "tools/basedata/bd_local.h"

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int SAMPLE_RATE = 11025; // no conversion needed by the mixer

struct song_t {
    const char *slot; // music slot name
    bool racing;      // in "plornsmusic.plrn" instead of "music.dta"
    bool midi;        // "D_" only instead of "O_"
};

// The named slots 1036..1054 and the slots of the shipped maps. The arena's
// level music and two menu slots are MIDI only, so both music paths run.
constexpr song_t songs[] = {
    {"titles", false, false}, {"read_m", false, false}, {"lclear", false, false},
    {"invinc", false, false}, {"shoes", false, false},  {"minvnc", true, false},
    {"drown", false, false},  {"gmover", false, false}, {"xtlife", false, false},
    {"contsc", false, false}, {"supers", false, false}, {"chrsel", true, false},
    {"credit", false, false}, {"racent", true, false},  {"mfin", true, false},
    {"rfin", true, false},    {"menu", false, true},    {"opmenu", false, true},
    {"ngguu", false, false},  {"map01m", false, false}, {"map03m", false, false},
    {"map04m", false, true},  {"map05m", false, false}, {"map06m", false, false},
    {"map50m", false, false},
};

// Sound records whose names are fixed, and "thok", which must exist.
constexpr const char *sound_names[] = {
    "thok",   "menu1",  "chchng", "stnmov", "swtchn", "swtchx", "pop",    "itemup",
    "spring", "jump",   "gloop",  "splash", "floush", "splish", "cgot",   "lose",
    "boop",   "beep",   "menu2",  "grind",  "boost",  "lvlup",  "board",  "bike",
    "kart1",  "kart2",  "kart3",  "jump2",  "skate",  "bounce", "sfloat", "sfall",
    "popr",   "bmper2", "pulpul", "mlap",   "bomb",   "dwnind",
};

void PutBytes(std::vector<uint8_t> &out, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes)
        out.push_back(b);
}

std::string Upper(std::string text)
{
    for (char &c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A small deterministic generator for the melodies and noise.
uint32_t Next(uint32_t &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// One sample of a triangle wave: phase is 16.16 cycles, the result -amp..amp.
int Triangle(uint32_t phase, int amp)
{
    int p = int((phase >> 6) & 1023);    // 0..1023 over one cycle
    int v = p < 512 ? p - 256 : 767 - p; // -256..255
    return v * amp / 256;
}

// Pitches of two octaves of a pentatonic scale, in hertz.
constexpr int scale_hz[] = {262, 294, 330, 392, 440, 523, 587, 659, 784, 880};

std::vector<uint8_t> Melody(uint32_t seed, int notes, int note_samples)
{
    std::vector<uint8_t> samples;
    for (int n = 0; n < notes; n++) {
        int hz = scale_hz[Next(seed) % std::size(scale_hz)];
        uint32_t step = uint32_t(hz) * 65536u / SAMPLE_RATE;
        uint32_t phase = 0;
        for (int i = 0; i < note_samples; i++) {
            // Fades out over the note, with a short attack against clicks.
            int amp = 90 * (note_samples - i) / note_samples;
            if (i < 64)
                amp = amp * i / 64;
            samples.push_back(uint8_t(128 + Triangle(phase, amp)));
            phase += step;
        }
    }
    return samples;
}

std::vector<uint8_t> WaveFile(const std::vector<uint8_t> &samples)
{
    std::vector<uint8_t> out;
    PutBytes(out, {'R', 'I', 'F', 'F'});
    WW_PutLE32(out, uint32_t(36 + samples.size()));
    PutBytes(out, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    WW_PutLE32(out, 16);
    WW_PutLE16(out, 1); // PCM
    WW_PutLE16(out, 1); // mono
    WW_PutLE32(out, SAMPLE_RATE);
    WW_PutLE32(out, SAMPLE_RATE); // bytes per second
    WW_PutLE16(out, 1);           // bytes per sample frame
    WW_PutLE16(out, 8);           // bits per sample
    PutBytes(out, {'d', 'a', 't', 'a'});
    WW_PutLE32(out, uint32_t(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// A format-0 Standard MIDI File: one track of quarter notes on channel 0.
std::vector<uint8_t> MidiFile(uint32_t seed, int notes)
{
    constexpr uint8_t midi_scale[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81};
    std::vector<uint8_t> track;
    PutBytes(track, {0x00, 0xC0, uint8_t(Next(seed) % 8)}); // piano family
    for (int n = 0; n < notes; n++) {
        uint8_t key = midi_scale[Next(seed) % std::size(midi_scale)];
        PutBytes(track, {0x00, 0x90, key, 0x60}); // note on
        PutBytes(track, {0x60, 0x80, key, 0x40}); // 96 ticks later, off
    }
    PutBytes(track, {0x00, 0xFF, 0x2F, 0x00}); // end of track
    std::vector<uint8_t> out;
    PutBytes(out, {'M', 'T', 'h', 'd'});
    WW_PutBE32(out, 6);
    WW_PutBE16(out, 0);  // format 0
    WW_PutBE16(out, 1);  // one track
    WW_PutBE16(out, 96); // ticks per quarter note
    PutBytes(out, {'M', 'T', 'r', 'k'});
    WW_PutBE32(out, uint32_t(track.size()));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

// A sound lump: two unused bytes, the rate (u16), four unused bytes, then
// unsigned 8-bit samples. Each sound is a short sweep, some with noise.
std::vector<uint8_t> SoundLump(int index)
{
    uint32_t seed = uint32_t(index) * 2654435761u + 7;
    int samples = SAMPLE_RATE / 10 + int(Next(seed) % (SAMPLE_RATE / 4));
    int start_hz = 200 + int(Next(seed) % 1200);
    int end_hz = 200 + int(Next(seed) % 1200);
    bool noisy = index % 5 == 3;
    std::vector<uint8_t> out;
    WW_PutLE16(out, 3);
    WW_PutLE16(out, SAMPLE_RATE);
    WW_PutLE32(out, uint32_t(samples));
    uint32_t phase = 0;
    for (int i = 0; i < samples; i++) {
        int hz = start_hz + (end_hz - start_hz) * i / samples;
        phase += uint32_t(hz) * 65536u / SAMPLE_RATE;
        int amp = 100 * (samples - i) / samples;
        int v = Triangle(phase, amp);
        if (noisy)
            v = (v + int(Next(seed) % 81) - 40) / 2;
        out.push_back(uint8_t(128 + v));
    }
    return out;
}

} // namespace

void BD_AddMusic()
{
    for (size_t i = 0; i < std::size(songs); i++) {
        const song_t &s = songs[i];
        wadwriter_t &wad = bd_archives[s.racing ? BD_PLORNSMUSIC : BD_MUSIC];
        uint32_t seed = uint32_t(i) * 40503u + 11;
        if (s.midi)
            WW_AddLump(wad, "D_" + Upper(s.slot), MidiFile(seed, 8));
        else
            WW_AddLump(wad, "O_" + Upper(s.slot), WaveFile(Melody(seed, 8, SAMPLE_RATE / 4)));
    }
    for (size_t i = 0; i < std::size(sound_names); i++)
        WW_AddLump(bd_archives[BD_MUSIC], "DS" + Upper(sound_names[i]), SoundLump(int(i)));
}
