// The player think through the real start-up: tic commands held for a while
// move the player as the ground-movement rules say.
#include "tests/support/tic_harness.h"

#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Starts the map afresh in the given game type and waits for the level. Map 1
// is a Plorns circuit, where the board rules hold; map 5, the test room, has
// no racing mode, so the plain ground rules (the roll and spin dash among
// them) apply there.
const player_t *StartMap(int gametype, int map = 1)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", std::to_string(map)}));
    D_AskMapChange(map, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_gametype, gametype);
    EXPECT_NE(player_slots[0].mo, nullptr);
    // A new body waits out its reaction time before it moves.
    while (player_slots[0].mo->reactiontime)
        T_RunTic(ticcmd_t{});
    return &player_slots[0];
}

ticcmd_t Command(int forward, int16_t facing, uint8_t buttons = 0)
{
    ticcmd_t c{};
    c.forwardmove = int8_t(forward);
    c.angle = facing;
    c.buttons = buttons;
    return c;
}

// Runs the command `tics` times and returns the x step of each tic.
std::vector<fixed_t> Steps(const ticcmd_t &cmd, int tics)
{
    std::vector<fixed_t> dx;
    for (int i = 0; i < tics; i++) {
        fixed_t x = player_slots[0].mo->x;
        T_RunTic(cmd);
        dx.push_back(player_slots[0].mo->x - x);
    }
    return dx;
}

TEST(PlayerMove, SkinValuesReachThePlayer)
{
    const player_t *p = StartMap(GT_COOP);
    EXPECT_GT(p->normalspeed, 0);
    EXPECT_GT(p->maxdash, p->mindash);
    EXPECT_EQ(p->rings, 1);
    // The stand state lasts as long as the table says for this player too.
    EXPECT_EQ(player_state_tics[0][2120], state_table[2120].tics);
}

// The push of a full forward move at a whole-unit speed, in 16.16.
fixed_t ForwardPush(const player_t *p, int speed)
{
    return 50 * (p->acceleration * speed + p->accelstart) * p->thrustfactor;
}

TEST(PlayerMove, ForwardRunStaysUnderTopSpeedAndLevelsOff)
{
    const player_t *p = StartMap(GT_COOP, 5);
    std::vector<fixed_t> dx = Steps(Command(50, 0), 200);
    // The push is given while the whole-unit speed, read before the push, is
    // below the top, so one tic's step may pass the top by at most the push
    // at one unit under it.
    const fixed_t top = p->normalspeed * FRACUNIT;
    const fixed_t most = top + ForwardPush(p, p->normalspeed - 1);
    for (size_t i = 0; i < dx.size(); i++) {
        ASSERT_GE(dx[i], 0) << "tic " << i;
        ASSERT_LT(dx[i], most) << "tic " << i;
    }
    EXPECT_GT(dx[40], 0);
    // Levelled off: once a step reaches the top, the next ones stay between
    // what friction leaves of the top and the bound above.
    size_t at_top = 0;
    while (at_top < dx.size() && dx[at_top] < top)
        at_top++;
    ASSERT_LT(at_top + 6, dx.size());
    for (size_t i = at_top; i < at_top + 6; i++) {
        EXPECT_GE(dx[i], FixedProduct(top, ORIG_FRICTION)) << "tic " << i;
    }
    // The room's far wall stops him in the end.
    EXPECT_LT(std::abs(dx[199] - dx[190]), FRACUNIT);
}

TEST(PlayerMove, FacingAQuarterTurnKeepsXConstant)
{
    StartMap(GT_COOP);
    for (fixed_t step : Steps(Command(50, 0x4000), 60)) {
        ASSERT_EQ(step, 0);
    }
}

TEST(PlayerMove, SpinDashReleaseStartsBetweenTheDashLimits)
{
    const player_t *p = StartMap(GT_COOP, 5);
    Steps(Command(0, 0, BT_USE), 30);
    EXPECT_TRUE(p->dashing);
    fixed_t first = Steps(Command(0, 0), 1)[0];
    EXPECT_GE(first, p->mindash * FRACUNIT);
    EXPECT_LE(first, p->maxdash * FRACUNIT);
}

TEST(PlayerMove, RaceHoldsEveryoneStillForTheFirst140Tics)
{
    StartMap(GT_RACE);
    ticcmd_t forward = Command(50, 0);
    fixed_t x = player_slots[0].mo->x;
    while (leveltime < 140) {
        T_RunTic(forward);
        ASSERT_EQ(player_slots[0].mo->x, x) << "leveltime " << leveltime;
    }
    Steps(forward, 20);
    EXPECT_GT(player_slots[0].mo->x, x);
}

TEST(PlayerMove, JumpLiftsThePlayerOffTheFloor)
{
    StartMap(GT_COOP);
    const mobj_t *mo = player_slots[0].mo;
    Steps(Command(0, 0), 5);
    fixed_t floor = mo->z;
    Steps(Command(0, 0, BT_JUMP), 3);
    EXPECT_GT(mo->z, floor);
    EXPECT_TRUE(player_slots[0].jumped);
}

} // namespace
