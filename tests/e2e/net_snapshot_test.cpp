// The net snapshot in process: written on MAP05 with its movers, lights and
// objects running, read back into a freshly built level, and mutated.
#include "tests/support/tic_harness.h"

#include "core/cmd_buffer.h"
#include "net/d_netcmd.h"
#include "play/p_digest.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_snapshot.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "render/r_main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

void RunTics(int n, const ticcmd_t &cmd = ticcmd_t{})
{
    for (int i = 0; i < n; i++) {
        T_RunTic(cmd);
        CMD_RunQueue();
    }
}

// MAP05 after some play: he walks from the hall's door trigger, so the door,
// the lift, the crusher and the lights are all under way.
void StartMap05()
{
    ASSERT_TRUE(T_StartGame({"-server", "-warp", "5"}));
    D_AskMapChange(5, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, 5);
    mobj_t *mo = player_slots[0].mo;
    ASSERT_NE(mo, nullptr);
    // The hall's door trigger cell (column 1, row 3 of 128-unit cells from x 1408).
    P_DetachFromMap(mo);
    mo->x = (1408 + 128 + 64) * U;
    mo->y = (3 * 128 + 64) * U;
    mo->momx = mo->momy = mo->momz = 0;
    P_AttachToMap(mo);
    mo->z = mo->floorz = mo->subsector->sector->floorheight;
    ticcmd_t walk{};
    walk.forwardmove = 25;
    RunTics(40, walk);
    RunTics(60);
}

// Objects, or the other thinkers; the weather is cosmetic and made anew.
int CountThinkers(bool objects)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function && !P_IsRetired(t) && t->function != P_PrecipTic &&
            t->function != P_PrecipFallTic && (t->function == P_ObjectTic) == objects)
            n++;
    return n;
}

TEST(NetSnapshot, ReadIntoAFreshLevelGivesTheSameStateAndTheSameBytes)
{
    StartMap05();
    ASSERT_GT(CountThinkers(false), 0) << "movers and lights run";
    uint64_t digest = P_StateDigest();
    int objects = CountThinkers(true), others = CountThinkers(false);
    int32_t time = leveltime;
    std::vector<uint8_t> snapshot;
    P_WriteNetSnapshot(snapshot);
    ASSERT_EQ(snapshot.back(), 0x1D);

    ASSERT_TRUE(P_ReadNetSnapshot(snapshot));
    EXPECT_EQ(leveltime, time);
    EXPECT_EQ(CountThinkers(true), objects);
    EXPECT_EQ(CountThinkers(false), others);
    EXPECT_EQ(P_StateDigest(), digest);
    ASSERT_NE(player_slots[0].mo, nullptr);
    EXPECT_EQ(player_slots[0].mo->player, &player_slots[0]);

    // Field by field: writing the restored level again gives the same bytes.
    std::vector<uint8_t> again;
    P_WriteNetSnapshot(again);
    EXPECT_EQ(again, snapshot);
}

TEST(NetSnapshot, ARestoredLevelPlaysOnLikeTheOriginal)
{
    StartMap05();
    std::vector<uint8_t> snapshot;
    P_WriteNetSnapshot(snapshot);
    // The same commands from the same state: the same digest at every tic.
    ticcmd_t turn{};
    turn.forwardmove = 30;
    turn.angle = 0x2000;
    std::vector<uint64_t> first;
    for (int i = 0; i < 150; i++) {
        RunTics(1, i < 60 ? turn : ticcmd_t{});
        first.push_back(P_StateDigest());
    }
    ASSERT_TRUE(P_ReadNetSnapshot(snapshot));
    for (int i = 0; i < 150; i++) {
        RunTics(1, i < 60 ? turn : ticcmd_t{});
        ASSERT_EQ(P_StateDigest(), first[size_t(i)]) << "tic " << i;
    }
}

TEST(NetSnapshot, ThePlayerBlockCarriesTheWordsBesideHalfrun)
{
    StartMap05();
    player_t &p = player_slots[0];
    p.halfrun = 5;
    p.afterrun[0] = 11;
    p.afterrun[1] = -22;
    p.afterrun[2] = 33;
    p.looppower = 9;
    std::vector<uint8_t> snapshot;
    P_WriteNetSnapshot(snapshot);
    p.halfrun = p.afterrun[0] = p.afterrun[1] = p.afterrun[2] = p.looppower = 0;
    ASSERT_TRUE(P_ReadNetSnapshot(snapshot));
    EXPECT_EQ(player_slots[0].halfrun, 5);
    EXPECT_EQ(player_slots[0].afterrun[0], 11);
    EXPECT_EQ(player_slots[0].afterrun[1], -22);
    EXPECT_EQ(player_slots[0].afterrun[2], 33);
    EXPECT_EQ(player_slots[0].looppower, 9);
}

TEST(NetSnapshot, TruncatedOrBitFlippedSnapshotsAreRefusedOrLoaded)
{
    StartMap05();
    std::vector<uint8_t> snapshot;
    P_WriteNetSnapshot(snapshot);
    const size_t n = snapshot.size();
    // Every cut shorter than the whole is refused: the end byte is missing.
    for (size_t cut : {size_t(0), size_t(1), size_t(7), n / 8, n / 3, n / 2, n - 600, n - 100,
                       n - 9, n - 5, n - 1}) {
        std::vector<uint8_t> part(snapshot.begin(), snapshot.begin() + long(cut));
        EXPECT_FALSE(P_ReadNetSnapshot(part)) << "cut at " << cut;
    }
    // The level records lie after the players' state durations; flips there
    // hit masks, indices and counts. A fixed stride covers them evenly.
    // The first bytes, whatever the level holds, are the frame: its markers
    // and counts.
    size_t from = n > 40000 ? n - 40000 : 0;
    std::vector<size_t> spots;
    for (size_t at = 0; at < 64 && at < n; at++)
        spots.push_back(at);
    for (size_t at = from; at < n; at += 797)
        spots.push_back(at);
    int loaded = 0, refused = 0;
    for (size_t k = 0; k < spots.size(); k++) {
        std::vector<uint8_t> bad = snapshot;
        bad[spots[k]] ^= uint8_t(1u << (k % 8));
        (P_ReadNetSnapshot(bad) ? loaded : refused)++;
    }
    EXPECT_GT(refused, 0);
    // The whole snapshot still loads afterwards.
    ASSERT_TRUE(P_ReadNetSnapshot(snapshot));
    EXPECT_GT(loaded + refused, 40);
}

} // namespace
