// Seeds of fuzz_demo: a lone player's demo that changes to the first map
// and moves, and one of two players.
#include "tests/fuzz/fz_seeds.h"

#include <string>
#include <vector>

namespace
{

// The header: version, skill, map, game type, the two analog settings, the
// view player, the time limit, multiplayer, then who is in the game.
std::vector<uint8_t> Header(int players)
{
    std::vector<uint8_t> h(41, 0);
    h[0] = 146;
    h[1] = 2;
    h[2] = 1;
    h[8] = players > 1;
    for (int i = 0; i < players; i++)
        h[9 + i] = 1;
    return h;
}

// The first record: the random index and the change to MAP01 as text commands.
void MapChange(std::vector<uint8_t> &d)
{
    std::vector<uint8_t> text = {17, 0, 6, 2, 0, 0, 0, 0, 'M', 'A', 'P', '0', '1', 0};
    d.push_back(0x40);
    d.push_back(uint8_t(text.size()));
    d.insert(d.end(), text.begin(), text.end());
}

} // namespace

void FZ_Seeds_demo()
{
    std::vector<uint8_t> lone = Header(1);
    MapChange(lone);
    for (int t = 0; t < 40; t++) {
        // Forward, angle now and then, jump on every tenth.
        uint8_t flags = 0x01 | (t % 4 == 0 ? 0x04 : 0) | (t % 10 == 0 ? 0x08 : 0);
        lone.push_back(flags);
        lone.push_back(25);
        if (flags & 0x04) {
            lone.push_back(uint8_t(t * 16));
            lone.push_back(0);
        }
        if (flags & 0x08)
            lone.push_back(t % 20 == 0 ? 2 : 0);
    }
    lone.push_back(0x80);
    FZS_Add("lone", lone);

    std::vector<uint8_t> two = Header(2);
    MapChange(two);
    two.push_back(0x00);
    for (int t = 0; t < 20; t++) {
        two.insert(two.end(), {0x03, 25, uint8_t(t)});
        two.insert(two.end(), {0x12, uint8_t(256 - t), 0x10, 0});
    }
    two.push_back(0x80);
    FZS_Add("two_players", two);
}
