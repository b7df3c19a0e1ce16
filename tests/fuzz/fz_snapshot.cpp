// The net snapshot: the bytes a joining client receives through the reader
// that rebuilds the running level from them, then a few tics of that level.
#include "play/p_snapshot.h"
#include "play/p_user.h"
#include "tests/fuzz/fz_game.h"

#include <climits>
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
    // And one whose player counts that step down each tic are the lowest
    // word: a snapshot may carry any value, and the step must not overflow.
    player_t &p = player_slots[0];
    p.flashcount = p.viewtics = p.drilldelay = INT32_MIN;
    p.powers[PW_UNDERWATER] = INT32_MIN;
    snapshot.clear();
    fzgame::Guarded([&] { P_WriteNetSnapshot(snapshot); });
    if (!snapshot.empty())
        fzgame::WriteOwnSeed(*argc, *argv, "lowest_counts.snap", snapshot);
    fzgame::Reset();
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
