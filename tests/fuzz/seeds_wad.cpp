// Archives: small hand-made ones for each branch of the directory check, and
// small archives of base-data lumps.
#include "tests/fuzz/fz_seeds.h"

#include <cstdint>
#include <string>

static std::vector<uint8_t> Header(const char *id, uint32_t count, uint32_t offset)
{
    std::vector<uint8_t> out(id, id + 4);
    WW_PutLE32(out, count);
    WW_PutLE32(out, offset);
    return out;
}

void FZ_Seeds_wad()
{
    FZS_AddArchive("empty_pwad", WW_Begin("PWAD"));
    wadwriter_t one = WW_Begin("IWAD");
    WW_AddText(one, "PLAYPAL", "abc");
    FZS_AddArchive("one_lump", one);

    wadwriter_t names = WW_Begin("SDLL");
    WW_AddMarker(names, "S_START");
    WW_AddText(names, "PLAYPAL", "first");
    WW_AddText(names, "playpal", "lower case");
    WW_AddText(names, "PLAYPAL", "second of that name");
    WW_AddText(names, "ABCDEFGH", "eight characters");
    WW_AddMarker(names, "S_END");
    WW_AddText(names, "D_RUNNIN", "music");
    FZS_AddArchive("names", names);

    wadwriter_t music = WW_Begin("PWAD");
    WW_AddText(music, "O_TITLE", "song");
    WW_AddText(music, "DSPOP", "sound");
    WW_AddText(music, "ENKAUL", "end text");
    FZS_AddArchive("music_only", music);

    // Broken directories: a short header, a bad id, a directory past the
    // end, a lump past the end.
    FZS_Add("short_header", std::vector<uint8_t>{'P', 'W', 'A', 'D', 1, 0});
    FZS_Add("bad_id", Header("XWAD", 0, 12));
    FZS_Add("directory_past_end", Header("PWAD", 3, 12));
    std::vector<uint8_t> past = Header("PWAD", 1, 12);
    WW_PutLE32(past, 0);
    WW_PutLE32(past, 1000);
    for (char c : std::string("PLAYPAL\0", 8))
        past.push_back(uint8_t(c));
    FZS_Add("lump_past_end", past);

    // Small lumps of the main archive, in their order, markers included.
    std::vector<wadlump_t> base = FZS_ReadArchive("velk.wad");
    wadwriter_t small = WW_Begin("IWAD");
    for (const wadlump_t &l : base) {
        if (l.data.size() > 2048)
            continue;
        small.lumps.push_back(l);
        if (small.lumps.size() == 40)
            break;
    }
    FZS_AddArchive("velk_small_lumps", small);
    FZS_Add("auto_wpn", FZS_ReadFile("auto.wpn"));
}
