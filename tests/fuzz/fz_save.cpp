// Save games: the bytes of a save file through the loader that `load` runs,
// then a few tics of the loaded level, as the game goes on after a load.
#include "game/g_save.h"
#include "tests/fuzz/fz_game.h"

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
        if (G_LoadSaveFile(data, size) == 0)
            fzgame::RunTics(4);
    });
    return 0;
}
