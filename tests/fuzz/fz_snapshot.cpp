// The net snapshot: the bytes a joining client receives through the reader
// that rebuilds the running level from them, then a few tics of that level.
#include "play/p_snapshot.h"
#include "tests/fuzz/fz_game.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fzgame::Start();
    // The snapshot of the first level, as the server sends it, seeds the corpus.
    std::vector<uint8_t> snapshot;
    fzgame::Guarded([&] { P_WriteNetSnapshot(snapshot); });
    if (!snapshot.empty())
        fzgame::WriteOwnSeed(*argc, *argv, "first_level.snap", snapshot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fzgame::Reset();
    fzgame::Guarded([&] {
        if (P_ReadNetSnapshot(std::span<const uint8_t>(data, size)))
            fzgame::RunTics(4);
    });
    return 0;
}
