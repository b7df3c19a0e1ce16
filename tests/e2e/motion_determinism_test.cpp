// Every machine runs the same tics from the same commands: two runs of a
// level from the same start give the same state digest at every tic.
#include "tests/support/tic_harness.h"

#include "core/m_random.h"
#include "core/w_wad.h"
#include "game/g_game.h"
#include "play/p_digest.h"
#include "play/p_setup.h"
#include "play/p_tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int RUN_TICS = 3500;

// Warps to the map from the same play-time count (which seeds the game's
// random sequence at a level start) and records the digest after each tic.
std::vector<uint64_t> DigestsOfRun(int map)
{
    // The first warp leaves a running level behind; the second starts from
    // the same random index and play time, with the old level held still
    // (paused) for the tic that carries the request out.
    T_StartGame({"-server", "-warp", std::to_string(map)});
    M_SetRandomIndex(0);
    total_play_time = 0;
    paused = true;
    T_StartGame({"-server", "-warp", std::to_string(map)});
    std::vector<uint64_t> digests;
    digests.reserve(RUN_TICS);
    for (int i = 0; i < RUN_TICS; i++) {
        ticcmd_t cmd{};
        // A little steering so the player moves, the same in both runs.
        cmd.forwardmove = int8_t((i / 35) % 3 == 0 ? 50 : 0);
        cmd.angle = int16_t(i * 64);
        T_RunTic(cmd);
        digests.push_back(P_StateDigest());
    }
    return digests;
}

TEST(MotionDeterminism, TwoRunsOfEachBaseMapMatchAtEveryTic)
{
    ASSERT_TRUE(T_StartGame({"-server", "-warp", "1"}));
    // The circuit and the test room; the arena, MAP04, joins when the base
    // data holds it.
    std::vector<int> maps = {1, 5};
    if (W_FindLumpByName("MAP04") != -1)
        maps.push_back(4);
    for (int map : maps) {
        std::vector<uint64_t> first = DigestsOfRun(map);
        ASSERT_EQ(current_map, map);
        std::vector<uint64_t> second = DigestsOfRun(map);
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); i++) {
            ASSERT_EQ(first[i], second[i]) << "map " << map << ", tic " << i;
        }
        // The run did something: the state moved on over the run.
        EXPECT_NE(first.front(), first.back());
    }
}

} // namespace
