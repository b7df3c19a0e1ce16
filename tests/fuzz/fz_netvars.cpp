// Net-variable payloads: the variable block of a SERVERCFG or a snapshot
// through the reader a joining client applies it with, and a single net
// variable text command from a player, as the tic's commands run it.
//
// Input: a byte choosing the route (bit 0: one player's record, else the
// server's whole block) and the sender (bits 1..5), then the payload.
#include "core/cvar_vars.h"
#include "tests/fuzz/fz_game.h"

#include "net/d_netcmd.h"
#include "play/p_game.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    fzgame::Reset();
    bool record = data[0] & 1;
    int player = (data[0] >> 1) & 31;
    fzgame::Guarded([&] {
        const uint8_t *cursor = data + 1;
        const uint8_t *end = data + size;
        if (record) {
            fzgame::SeatPlayers(player);
            while (cursor < end)
                CVAR_ReceiveNetVar(&cursor, end, player);
        } else {
            CVAR_ReadNetVars(&cursor, end);
        }
        fzgame::RunTics(2);
    });
    return 0;
}
