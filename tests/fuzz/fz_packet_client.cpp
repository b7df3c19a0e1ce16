// Packets on a client: datagrams from the server (node 1) and from three
// other nodes through the transport and the client's dispatch (the server's
// configuration and refusal while joining, its tics in the game, server
// information, shutdown), then the tics the server's packets made runnable,
// with the text commands they carried.
//
// Input: a byte choosing the join stage (bit 0: in the game, else waiting
// for the server's configuration), then datagram records as fz_net.h reads
// them.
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
    if (size < 1)
        return 0;
    fzgame::Reset();
    bool in_game = data[0] & 1;
    fzgame::Guarded([&] {
        fznet::Install();
        is_server = false;
        server_running = false;
        server_node = 1;
        if (in_game) {
            // Joined: the server's node is in the game and sends the tics.
            node_in_game[1] = true;
            client_state = 5;
        } else {
            client_state = 3;
            gamestate = GS_WAITING;
        }
        fznet::Load(data + 1, size - 1);
        fznet::Deliver();
        // The tics the server sent, a few at most, as the main loop runs them.
        for (int i = 0; i < 8 && gametic < neededtic && !is_server; i++) {
            G_RunTic();
            D_ExecuteTextCmds(gametic);
            gametic++;
        }
        D_SendLocalCommands();
    });
    return 0;
}
