// ANIMATED lumps over the harness's base (textures WALL1..WALL4, flats
// FLAT1..FLAT4): runs of each kind, a run with a missing end, the end marker
// and the base data's own lump.
#include "tests/fuzz/fz_seeds.h"

#include <cstring>

static void Record(std::vector<uint8_t> &out, uint8_t kind, const char *last, const char *first,
                   int32_t speed)
{
    out.push_back(kind);
    char name[9] = {};
    std::strncpy(name, last, 8);
    out.insert(out.end(), name, name + 9);
    std::memset(name, 0, sizeof name);
    std::strncpy(name, first, 8);
    out.insert(out.end(), name, name + 9);
    WW_PutLE32(out, uint32_t(speed));
}

void FZ_Seeds_animated()
{
    std::vector<uint8_t> both;
    Record(both, 0, "FLAT4", "FLAT1", 8);
    Record(both, 1, "WALL4", "WALL1", 3);
    both.push_back(255);
    FZS_Add("flats_and_walls", both);

    std::vector<uint8_t> odd;
    Record(odd, 1, "WALL3", "WALL2", 1);
    Record(odd, 0, "NOSUCH", "FLAT2", 4);
    Record(odd, 0, "FLAT3", "FLAT2", 0);
    Record(odd, 1, "WALL2", "WALL1", -5);
    FZS_Add("missing_end_and_bad_speeds", odd);

    std::vector<uint8_t> one;
    Record(one, 0, "FLAT1", "FLAT1", 8);
    one.push_back(255);
    FZS_Add("run_of_one", one);

    std::vector<wadlump_t> base = FZS_ReadArchive("velk.wad");
    if (const wadlump_t *l = FZS_FindLump(base, "ANIMATED"))
        FZS_Add("base_animated", l->data);
}
