// Console text that came from data (a level's script, a downloaded
// archive's lines): queued as untrusted text and run by the command buffer
// once a tic, as the main loop runs it, for a few tics of the game.
#include "tests/fuzz/fz_game.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fzgame::Reset();
    // The text as a C string: it ends at its first NUL, as queued text does.
    std::string text(reinterpret_cast<const char *>(data), size);
    fzgame::Guarded([&] {
        // A `connect` finds no network driver rather than searching for a
        // server until a key is pressed.
        netdrv_open = nullptr;
        CMD_QueueUntrustedText(text.c_str());
        for (int tic = 0; tic < 4; tic++) {
            CMD_RunQueue();
            CON_Tick();
            fzgame::RunTics(1);
        }
        // What a `wait` held back runs now, so little is left for the next input.
        for (int pass = 0; pass < 8; pass++) {
            cmd_wait = 0;
            CMD_RunQueue();
        }
    });
    return 0;
}
