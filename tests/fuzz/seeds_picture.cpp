// Pictures: the base data's small picture lumps, each behind a position and
// flags word, and a few hand-made ones.
#include "tests/fuzz/fz_seeds.h"

#include <cstdio>
#include <set>
#include <string>

// A rough test of the picture layout (sizes, offsets inside the lump), enough
// to pick pictures out of the base archive.
static bool LooksLikePicture(const std::vector<uint8_t> &l)
{
    if (l.size() < 12)
        return false;
    int width = l[0] | l[1] << 8, height = l[2] | l[3] << 8;
    if (width <= 0 || width > 1024 || height <= 0 || height > 1024 ||
        l.size() < 8 + 4 * size_t(width))
        return false;
    for (int c = 0; c < width; c++) {
        const uint8_t *p = &l[8 + 4 * size_t(c)];
        uint32_t at = uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
        if (at < 8 + 4 * uint32_t(width) || at >= l.size())
            return false;
    }
    return true;
}

static void AddPicture(const std::string &file, int16_t x, int16_t y, uint32_t flags,
                       const std::vector<uint8_t> &lump)
{
    std::vector<uint8_t> out;
    WW_PutLE16(out, uint16_t(x));
    WW_PutLE16(out, uint16_t(y));
    WW_PutLE32(out, flags);
    out.insert(out.end(), lump.begin(), lump.end());
    FZS_Add(file, out);
}

void FZ_Seeds_picture()
{
    // Two columns: a post of 2 at row 0; a post of 1 at row 3 then another.
    std::vector<uint8_t> small;
    WW_PutLE16(small, 2);
    WW_PutLE16(small, 5);
    WW_PutLE16(small, 1);
    WW_PutLE16(small, 2);
    WW_PutLE32(small, 16);
    WW_PutLE32(small, 22);
    for (uint8_t b : {0, 2, 0, 10, 11, 0, 255, 3, 1, 0, 12, 0, 4, 1, 0, 13, 0, 255})
        small.push_back(b);
    AddPicture("small", 10, 20, 0, small);
    AddPicture("small_edge", 318, 198, 0x10000, small);                      // real position
    AddPicture("small_trans_right", -1, -1, 0x80000000u | 0x4000000, small); // snapped
    AddPicture("small_noscale", 300, 5, 0x80000 | 2, small);                 // screen 2

    std::vector<wadlump_t> base = FZS_ReadArchive("velk.wad");
    int added = 0;
    std::set<std::string> families;
    for (const wadlump_t &l : base) {
        // One of each family of names (fonts, sprites, menu pictures).
        std::string prefix(l.name, 4);
        if (families.count(prefix) || l.data.size() > 6000 || !LooksLikePicture(l.data))
            continue;
        families.insert(prefix);
        char name[32];
        std::snprintf(name, sizeof name, "base_%.8s", l.name);
        AddPicture(name, 160, 100, added % 2 ? 0x400000u : 0u, l.data);
        if (++added == 24)
            break;
    }
}
