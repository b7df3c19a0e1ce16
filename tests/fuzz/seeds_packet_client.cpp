// Seeds of fuzz_packet_client: the server's answer to a join (its
// configuration, a refusal), its tics with text commands, server
// information and a shutdown.
#include "tests/fuzz/fz_seeds.h"
#include "tests/fuzz/seeds_net.h"

#include <vector>

void FZ_Seeds_packet_client()
{
    // SERVERCFG: version, server player 0, two slots, tic 65, this client's
    // node 1, the game between levels (state 0), players 0 and 1, the game type,
    // not modified, no administrator, then net variables.
    std::vector<uint8_t> config;
    SN_Version(config);
    config.insert(config.end(), {0, 2, 0, 0, 0, 0, 0, 65, 1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 255});
    SN_NetVar(config, "numlaps", "5");
    SN_NetVar(config, "gravity", "0.25");
    std::vector<uint8_t> joining = {0};
    SN_Record(joining, 0, 1, 0, SP_SERVERCFG, config);
    FZS_Add("config", joining);

    std::vector<uint8_t> refused = {0};
    std::vector<uint8_t> reason = {'F', 'u', 'l', 'l', 0};
    SN_Record(refused, 0, 1, 0, SP_SERVERREFUSE, reason);
    FZS_Add("refused", refused);

    // SERVERTICS from tic 65: two tics, one slot, each command 8 bytes, then
    // for each tic its text entries: (player, length, bytes).
    std::vector<uint8_t> tics = {65, 2, 1, 0};
    tics.insert(tics.end(), {25, 0, 0, 1, 0, 0, 0, 0, 25, 0, 0, 3, 0, 0, 0, 0});
    std::vector<uint8_t> chat = {5, 0, 0}; // to everybody, no flags
    SN_Text(chat, "hello");
    tics.insert(tics.end(), {1, 0, uint8_t(chat.size())});
    tics.insert(tics.end(), chat.begin(), chat.end());
    tics.push_back(0);
    std::vector<uint8_t> playing = {1};
    SN_Record(playing, 0, 0, 0, SP_SERVERTICS, tics);
    SN_Record(playing, 0, 1, 0, SP_SERVERSHUTDOWN, {});
    FZS_Add("tics_shutdown", playing);

    // SERVERINFO: version, subversion, players, maximum, game type,
    // modified, administrator, padding, the echoed time, a word, the map
    // name (8), the server name (32), the file count.
    std::vector<uint8_t> info;
    SN_Version(info);
    info.insert(info.end(), {1, 8, 2, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const char map[8] = {'M', 'A', 'P', '0', '1'};
    info.insert(info.end(), map, map + 8);
    char name[32] = "A server";
    info.insert(info.end(), name, name + 32);
    info.push_back(0);
    std::vector<uint8_t> found = {0};
    SN_Record(found, 2, 0, 0, SP_SERVERINFO, info);
    SN_Record(found, 0, 0, 0, SP_SERVERINFO, info);
    FZS_Add("server_info", found);
}
