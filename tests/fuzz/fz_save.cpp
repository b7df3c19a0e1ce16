// Save games: the bytes of a save file through the loader that `load` runs,
// then a few tics of the loaded level, as the game goes on after a load.
#include "game/g_save.h"
#include "tests/fuzz/fz_game.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fzgame::Start();
    // The save of the first level, as `save` writes it, seeds the corpus.
    std::vector<uint8_t> file(SAVE_BUFFER_SIZE);
    size_t length = 0;
    fzgame::Guarded([&] { length = G_BuildSaveFile(file.data(), "fuzz seed"); });
    file.resize(length);
    if (length)
        fzgame::WriteOwnSeed(*argc, *argv, "first_level.sav", file);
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
