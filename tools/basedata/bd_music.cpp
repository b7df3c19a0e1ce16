// Base data: the music-only archives "music.dta" and "plornsmusic.plrn".
// Songs are short loops: digital ones ("O_") as 8-bit WAV files, MIDI ones
// ("D_") as Standard MIDI Files. The sound effects ("DS"), one per named
// sound record and made from tone descriptions, live in "music.dta"
// too, as the music-only rule allows. Only integer arithmetic is used, so the
// bytes are the same on every machine.
#include "tools/basedata/bd_local.h"

#include "sound/s_sound.h"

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

// The start-up additions 1738..1759 of the play simulation.
constexpr const char *added_sound_names[] = {
    "boop",  "beep",   "menu2",  "grind", "boost", "lvlup",  "board",  "bike",
    "kart1", "kart2",  "kart3",  "jump2", "skate", "bounce", "sfloat", "sfall",
    "popr",  "bmper2", "pulpul", "mlap",  "bomb",  "dwnind",
};

// A tone description: a sweep from one pitch to another over a length, an
// attack and a decay shape, a share of noise and a wave shape.
struct tone_t {
    const char *name;
    int start_hz, end_hz;
    int ms;      // length
    int noise;   // 0..100 percent of noise mixed in
    bool square; // square wave instead of triangle
};

// The sounds heard in normal play get their own tones; the rest are made
// from their number.
constexpr tone_t tones[] = {
    {"thok", 900, 300, 150, 0, false},     {"menu1", 660, 660, 100, 0, true},
    {"homing", 1200, 1200, 120, 0, true},  {"chchng", 440, 880, 160, 0, false},
    {"stnmov", 520, 520, 100, 0, true},    {"swtchn", 440, 660, 120, 0, false},
    {"swtchx", 660, 330, 120, 0, false},   {"pop", 300, 1200, 120, 30, false},
    {"itemup", 500, 1500, 250, 0, false},  {"spring", 200, 1400, 300, 0, false},
    {"jump", 300, 900, 200, 0, false},     {"gloop", 500, 150, 250, 10, false},
    {"splash", 800, 200, 400, 80, false},  {"floush", 300, 100, 450, 70, false},
    {"splish", 1000, 400, 200, 60, false}, {"cgot", 660, 1320, 400, 0, true},
    {"lose", 440, 110, 500, 0, true},      {"alert", 880, 880, 200, 0, true},
    {"rainin", 400, 400, 500, 100, false}, {"telept", 200, 2000, 400, 20, false},
    {"boop", 440, 440, 200, 0, true},      {"beep", 880, 880, 300, 0, true},
    {"menu2", 990, 990, 100, 0, true},     {"mlap", 660, 990, 350, 0, true},
    {"dwnind", 880, 440, 200, 0, true},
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

// The tone of a sound with no description of its own: a sweep and noise
// chosen from its number, so every sound is told apart.
tone_t MadeUpTone(const char *name, int index)
{
    uint32_t seed = uint32_t(index) * 2654435761u + 7;
    tone_t t{name,
             200 + int(Next(seed) % 1200),
             200 + int(Next(seed) % 1200),
             100 + int(Next(seed) % 250),
             index % 5 == 3 ? 50 : 0,
             index % 3 == 0};
    return t;
}

tone_t ToneOf(const char *name, int index)
{
    for (const tone_t &t : tones)
        if (std::string(t.name) == name)
            return t;
    return MadeUpTone(name, index);
}

// A sound lump: two unused bytes, the rate (u16), four unused bytes, then
// unsigned 8-bit samples of the tone, fading out with a short attack.
std::vector<uint8_t> SoundLump(const tone_t &tone, uint32_t seed)
{
    int samples = SAMPLE_RATE * tone.ms / 1000;
    std::vector<uint8_t> out;
    WW_PutLE16(out, 3);
    WW_PutLE16(out, SAMPLE_RATE);
    WW_PutLE32(out, uint32_t(samples));
    uint32_t phase = 0;
    for (int i = 0; i < samples; i++) {
        int hz = tone.start_hz + (tone.end_hz - tone.start_hz) * i / samples;
        phase += uint32_t(hz) * 65536u / SAMPLE_RATE;
        int amp = 100 * (samples - i) / samples;
        if (i < 32)
            amp = amp * i / 32;
        int v = tone.square ? ((phase >> 15) & 1 ? amp : -amp) * 3 / 4 : Triangle(phase, amp);
        int noise = int(Next(seed) % uint32_t(2 * amp + 1)) - amp;
        v = (v * (100 - tone.noise) + noise * tone.noise) / 100;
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
    // "DSTHOK" is the fallback of every lookup and must exist.
    std::vector<const char *> names = {"thok"};
    for (int id = 1; id < SFX_FIRSTFREESLOT; id++)
        if (sfx_table[id].name && std::string(sfx_table[id].name) != "thok")
            names.push_back(sfx_table[id].name);
    names.insert(names.end(), std::begin(added_sound_names), std::end(added_sound_names));
    for (size_t i = 0; i < names.size(); i++) {
        tone_t tone = ToneOf(names[i], int(i));
        WW_AddLump(bd_archives[BD_MUSIC], "DS" + Upper(names[i]),
                   SoundLump(tone, uint32_t(i) * 40503u + 3));
    }
}
