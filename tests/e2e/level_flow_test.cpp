// The level flow through the real start-up in this process: "-warp" starts
// the game, the tic harness drives it, and finishing a level moves on.
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_wadwriter.h"

#include "game/g_game.h"
#include "play/p_header.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// "-warp 1" on a server, with an added archive whose map-header lump gives
// map 1 the next map `next` (5 is the base data's other map).
std::vector<std::string> WarpOne(int next)
{
    std::string path = T_ScratchFolder() + "/next" + std::to_string(next) + ".wad";
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP01D", "LEVEL 1\nNEXTLEVEL = " + std::to_string(next) + "\n\n");
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return {"-server", "-warp", "1", "-file", path};
}

// The player's body stands on the map's start for his slot.
void ExpectAtStart(int slot)
{
    const player_t *p = &player_slots[slot];
    ASSERT_NE(player_starts[slot], nullptr);
    ASSERT_NE(p->mo, nullptr);
    EXPECT_EQ(p->mo->x, player_starts[slot]->x * 65536);
    EXPECT_EQ(p->mo->y, player_starts[slot]->y * 65536);
    EXPECT_EQ(p->mo->player, p);
    EXPECT_EQ(p->playerstate, PST_LIVE);
}

TEST(LevelFlow, WarpOneReachesTheLevelWithPlayerOneAtItsStart)
{
    ASSERT_TRUE(T_StartGame(WarpOne(5)));
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, 1);
    EXPECT_TRUE(player_in_game[0]);
    ExpectAtStart(0);

    int32_t start_time = leveltime;
    ticcmd_t forward{};
    forward.forwardmove = 50;
    std::vector<ticcmd_t> cmds(10, forward);
    std::vector<ticcmd_t> seen = T_RunTics(cmds);
    EXPECT_EQ(leveltime, start_time + 10) << "every tic ran the world";
    for (const ticcmd_t &c : seen) {
        EXPECT_EQ(c.forwardmove, 50);
    }
    EXPECT_EQ(gamestate, GS_LEVEL);
}

TEST(LevelFlow, FinishedLevelGoesThroughTheIntermissionToTheHeadersNextMap)
{
    ASSERT_TRUE(T_StartGame(WarpOne(5)));
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, 1);
    ASSERT_EQ(P_MapHeader(1)->nextlevel, 5);

    G_RequestLevelComplete();
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(gamestate, GS_INTERMISSION);
    EXPECT_EQ(nextmap, 4);
    // The single-play tally: 35 tics, the count-up (at most 50000 of time
    // bonus at 222 a tic) and 105 tics more.
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 35 + 50000 / 222 + 1 + 105 + 5));
    EXPECT_EQ(current_map, 5);
    ExpectAtStart(0);
    int32_t start_time = leveltime;
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(leveltime, start_time + 1);
}

TEST(LevelFlow, RebornPlayerInSinglePlayReloadsTheLevelAtItsStart)
{
    ASSERT_TRUE(T_StartGame(WarpOne(5)));
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    std::vector<ticcmd_t> idle(20, ticcmd_t{});
    T_RunTics(idle);
    ASSERT_GE(leveltime, 20);

    G_MarkPlayerReborn(0);
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(leveltime, 1) << "the level was loaded again and ran one tic";
    ExpectAtStart(0);
}

TEST(LevelFlow, TopSkillNeedsItsProgressBit)
{
    ASSERT_TRUE(T_StartGame(WarpOne(5)));
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    const struct {
        int skill;
        uint32_t progress;
        int want;
    } cases[] = {{5, 0, 4}, {5, 0x80, 5}, {0, 0, 1}, {9, 0x80, 5}, {9, 0, 4}, {3, 0, 3}};
    for (const auto &c : cases) {
        progress_flags = c.progress;
        G_SetUpNewGame(c.skill, "MAP01", 1, 1);
        EXPECT_EQ(game_skill, c.want) << "skill " << c.skill << " progress " << c.progress;
        EXPECT_EQ(gamestate, GS_LEVEL);
        EXPECT_EQ(player_slots[0].lives, c.want == 1 ? 5 : 1);
        EXPECT_EQ(player_slots[0].continues, c.want == 1 ? 2 : 0);
    }
    progress_flags = 0;
}

TEST(LevelFlow, NextLevelOutsideTheMapsStopsTheGame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            T_StartGame(WarpOne(1050));
            T_RunUntilState(GS_LEVEL, 3);
            G_RequestLevelComplete();
            T_RunTic(ticcmd_t{});
        },
        testing::ExitedWithCode(255), "Followed map 1 to invalid map 1050\n");
}

TEST(LevelFlow, RealProgramWarpsAndSpawnsThePlayer)
{
    programrun_t run = T_RunVelk({"-server", "-warp", "1", "-debug", "+wait", "10", "+quit"});
    std::string all = run.out + run.err;
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << all;
    size_t loaded = all.find("Level loaded\n");
    EXPECT_NE(loaded, std::string::npos) << all;
    // The reborn player is set up while the level places him.
    size_t reborn = all.find("Current mare is 0\n");
    EXPECT_NE(reborn, std::string::npos) << all;
    EXPECT_LT(reborn, loaded);
}

} // namespace
