// Demos: the bytes of a demo file through playback, tic by tic as the main
// loop runs it (the tic runner reads each slot's record, the tic's text
// commands run, a requested map change is carried out), until the demo ends.
#include "game/g_demo.h"
#include "tests/fuzz/fz_game.h"

#include "play/p_game.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fzgame::Reset();
    fzgame::Guarded([&] {
        if (!G_BeginDemoPlayback(std::span<const uint8_t>(data, size)))
            return;
        // A record takes at least its flag byte: a demo cannot run longer
        // than its bytes, and a few hundred tics show every kind of record.
        for (int tic = 0; tic < 350 && demo_playback; tic++)
            fzgame::RunTics(1);
        if (demo_playback)
            G_FinishDemo();
    });
    return 0;
}
