// Seeds of fuzz_netvars: a server's variable block (first byte 0) and single
// records from the server's player (1) and another player (3).
#include "tests/fuzz/fz_seeds.h"
#include "tests/fuzz/seeds_net.h"

#include <vector>

void FZ_Seeds_netvars()
{
    std::vector<uint8_t> block = {0};
    SN_NetVar(block, "racetype", "Time_only");
    SN_NetVar(block, "numlaps", "9");
    SN_NetVar(block, "gravity", "0.25");
    SN_NetVar(block, "timelimit", "5");
    SN_NetVar(block, "teamplay", "On");
    FZS_Add("block", block);
    std::vector<uint8_t> server = {1};
    SN_NetVar(server, "pointlimit", "20");
    SN_NetVar(server, "advancemap", "Random");
    FZS_Add("server_record", server);
    std::vector<uint8_t> other = {3};
    SN_NetVar(other, "friendlyfire", "No");
    FZS_Add("other_record", other);
    std::vector<uint8_t> cut = {0, 0x12};
    FZS_Add("cut_short", cut);
}
