// Seeds of fuzz_gamedata: the file of a new player (nothing found yet) and
// one with progress, laid out by the file's rule: three words stored as
// value * scale + offset, a byte per map visited, a byte per emblem (its
// flag plus a quarter of its index plus 0x29), a zero, the modified flag,
// the completions, then a best time per map.
#include "tests/fuzz/fz_seeds.h"

#include <vector>

namespace
{

void Put32(std::vector<uint8_t> &d, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        d[at + i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> GameData(uint32_t bonus, uint32_t progress, uint32_t completions, bool found)
{
    std::vector<uint8_t> d(5705, 0);
    Put32(d, 0, bonus * 3 + 0x2C51);
    Put32(d, 4, found ? 35 * 60 * 90 : 0);
    Put32(d, 8, progress * 5 + 0x61A7);
    for (int i = 0; i < 512; i++)
        d[1047 + i] = uint8_t((found && i % 3 == 0 ? 1 : 0) + i / 4 + 0x29);
    if (found)
        for (int i = 0; i < 1035; i += 7) {
            d[12 + i] = 1;
            Put32(d, 1565 + 4 * i, uint32_t(35 * (40 + i)));
        }
    Put32(d, 1561, completions * 7 + 0x1F03);
    return d;
}

} // namespace

void FZ_Seeds_gamedata()
{
    FZS_Add("new_player", GameData(0, 0, 0, false));
    FZS_Add("progress", GameData(0x15, 1000, 3, true));
}
