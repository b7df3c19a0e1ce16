// The game-data file: its bytes through the check and unpacking start-up
// reads the file with, then packed back as the shutdown writes it.
#include "game/g_gamedata.h"
#include "tests/fuzz/fz_game.h"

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
    static uint8_t packed[GAMEDATA_BUFFER];
    if (!G_UnpackGameData(data, size))
        return 0;
    // A file taken in packs back into one that is taken in again.
    G_PackGameData(packed);
    if (!G_UnpackGameData(packed, GAMEDATA_SIZE))
        __builtin_trap();
    return 0;
}
