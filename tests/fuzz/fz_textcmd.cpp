// Net text commands: the bytes of one player's text-command buffer of a tic,
// as the tic exchange delivers it, run through the handlers the way every
// machine runs the tic's commands, then the tic itself.
//
// Input: a byte choosing the sender (low five bits) and whether this machine
// is the server (bit 5), then at most 255 buffer bytes.
#include "net/d_netcmd.h"
#include "tests/fuzz/fz_game.h"

#include "net/d_clisrv.h"
#include "play/p_game.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    int player = data[0] & 31;
    bool server = (data[0] & 0x20) != 0;
    size_t length = size - 1 > 255 ? 255 : size - 1;
    fzgame::Guarded([&] {
        fzgame::SeatPlayers(player);
        is_server = server;
        uint8_t *buffer = tic_textcmds[gametic % 32][player];
        buffer[0] = uint8_t(length);
        std::memcpy(buffer + 1, data + 1, length);
        D_ExecuteTextCmds(gametic);
        fzgame::RunTics(2);
    });
    fzgame::ClearTextCmds();
    return 0;
}
