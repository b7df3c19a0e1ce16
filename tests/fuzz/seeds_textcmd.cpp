// Seeds of fuzz_textcmd: one buffer per kind of net text command, as the
// server (first byte 0x20 and the sender) or a client (0x00) runs it, and a
// buffer of several.
#include "tests/fuzz/fz_seeds.h"
#include "tests/fuzz/seeds_net.h"

#include <string>
#include <vector>

void FZ_Seeds_textcmd()
{
    struct seed_t {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> info = {0x21, 1, 5};
    SN_Text(info, "Zyrel");
    SN_Text(info, "fenko");
    std::vector<uint8_t> netvar = {0x20, 4};
    SN_NetVar(netvar, "numlaps", "7");
    std::vector<uint8_t> chat = {0x21, 5, 0, 0};
    SN_Text(chat, "hello there");
    // Map change: skill, keep players (2), game type, skip cutscene, value, name.
    std::vector<uint8_t> map = {0x20, 17, 9, 6, 2, 0, 0, 0, 0};
    SN_Text(map, "MAP01");
    std::vector<uint8_t> save = {0x20, 10};
    SN_Text(save, "a saved game");
    std::vector<uint8_t> bot = {0x20, 23, 1, 2};
    SN_Text(bot, "Vun");
    seed_t seeds[] = {
        {"playerinfo", info},
        {"autoaim", {0x21, 2, 1}},
        {"kick", {0x20, 3, 1, 1}},
        {"netvar", netvar},
        {"chat", chat},
        {"mapchange", map},
        {"exitlevel", {0x20, 7}},
        {"savegame", save},
        {"loadgame", {0x20, 9, 0}},
        {"pause", {0x20, 11, 1}},
        {"addplayer", {0x20, 12, 1, 2}},
        {"teamchange", {0x21, 13, 1, 1}},
        {"clearscores", {0x20, 14}},
        {"login", {0x21, 15, 1, 2, 3, 4, 5, 6, 7, 8, 0}},
        {"admingranted", {0x20, 16, 1}},
        {"randomindex", {0x20, 17, 42}},
        {"botjoined", bot},
        {"orderpizza", {0x21, 18, 18, 18, 18}},
        {"unknown", {0x21, 99}},
        {"client_kick", {0x00, 3, 0, 2}},
    };
    for (const seed_t &s : seeds)
        FZS_Add(s.name, s.bytes);
}
