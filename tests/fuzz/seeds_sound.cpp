// Sound lumps behind a device-rate choice, a volume and a separation byte:
// the base data's sounds (kept with the music) and hand-made ones at rates that need conversion.
#include "tests/fuzz/fz_seeds.h"

#include <cstring>
#include <string>

static void AddSound(const std::string &file, uint8_t device, uint8_t volume, uint8_t separation,
                     const std::vector<uint8_t> &lump)
{
    std::vector<uint8_t> out{device, volume, separation};
    out.insert(out.end(), lump.begin(), lump.end());
    FZS_Add(file, out);
}

static std::vector<uint8_t> Tone(uint16_t rate, size_t samples)
{
    std::vector<uint8_t> out;
    WW_PutLE16(out, 3);
    WW_PutLE16(out, rate);
    WW_PutLE32(out, uint32_t(samples));
    for (size_t i = 0; i < samples; i++)
        out.push_back(uint8_t(128 + ((i / 8) % 2 ? 60 : -60)));
    return out;
}

void FZ_Seeds_sound()
{
    AddSound("tone_11025_on_22050", 1, 127, 128, Tone(11025, 300));
    AddSound("tone_44100_on_11025", 0, 64, 0, Tone(44100, 500));
    AddSound("tone_8000_on_48000", 3, 100, 255, Tone(8000, 200));
    AddSound("rate_zero", 2, 127, 128, Tone(0, 50));
    AddSound("header_only", 1, 127, 128, Tone(22050, 0));
    std::vector<wadlump_t> base = FZS_ReadArchive("music.dta");
    int added = 0;
    for (const wadlump_t &l : base) {
        if (l.name[0] != 'D' || l.name[1] != 'S' || l.data.size() > 20000)
            continue;
        AddSound("base_" + std::string(l.name, strnlen(l.name, 8)), uint8_t(added), 127,
                 uint8_t(added * 37), l.data);
        if (++added == 8)
            break;
    }
}
