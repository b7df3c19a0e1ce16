// Packets on the server: datagrams from up to four peers through the
// transport and the server's dispatch (joins, client commands, text
// commands, server queries, quits, acknowledgement lists and the types a
// server never expects), then the tics that carry what they asked for: the
// server's own commands go out over the loop-back queue as in the main loop,
// and every machine's text commands run.
//
// Input: datagram records as fz_net.h reads them.
#include "tests/fuzz/fz_game.h"
#include "tests/fuzz/fz_net.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fzgame::Reset();
    fzgame::Guarded([&] {
        fznet::Install();
        fznet::Load(data, size);
        fznet::Deliver();
        for (int i = 0; i < 3; i++) {
            D_SendLocalCommands();
            GetPacket();
            fzgame::RunTics(1);
        }
    });
    return 0;
}
