// The power rules through the real start-up: a body that stays under water
// drowns when his air runs out, unless a water shield came first; in tag the
// first player is "it" once he moves.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/m_flags.h"
#include "net/d_netcmd.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_powers.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int POOL_MAP = 13;

const std::string &PoolArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/pool.wad";
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                 {0, 512, "METALF", "METALF", 192, 0, 0}, "BRICK");
    // A second room: a single convex sector has no nodes.
    MW_AddSector(m, {{256, 0}, {256, 256}, {512, 256}, {512, 0}},
                 {0, 512, "METALF", "METALF", 192, 0, 0}, "BRICK");
    m.things.push_back({64, 128, 0, 1, 7});
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP13D", "LEVEL 13\nNEXTLEVEL = 13\nSKYNUM = 1\n\n");
    EXPECT_TRUE(MW_AddMap(wad, m, "MAP13"));
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

// Tics from going under to the death, or -1 when he is alive after `limit` tics.
int TicsToDrown(bool water_shield, int limit)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", PoolArchive()}));
    D_AskMapChange(POOL_MAP, GT_MATCH, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, POOL_MAP);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    // Water from the floor to 1000 units: the room is deep under it.
    static fixed_t top, bottom;
    static fof_t water;
    top = 1000 * FRACUNIT;
    bottom = -1000 * FRACUNIT;
    water = fof_t{};
    water.flags = FOF_EXISTS | FOF_WATER;
    water.top_height = &top;
    water.bottom_height = &bottom;
    sector_t *room = p->mo->subsector->sector;
    room->ffloors = &water;
    if (water_shield)
        p->powers[PW_WATERSHIELD] = 1;
    strcpy(player_names[0], "Tester");
    int went_under = -1, died = -1;
    std::string death_line;
    for (int tic = 0; tic < limit && died < 0; tic++) {
        T_StartCapture(T_DEBUGLOG);
        T_RunTic(ticcmd_t{});
        std::string log = T_StopCapture();
        if (went_under < 0 && (p->mo->statusflags & OS_UNDERWATER))
            went_under = tic;
        if (p->playerstate != PST_LIVE) {
            died = tic;
            death_line = log;
        }
    }
    // The obituary of a match comes in the tic of the death.
    if (died >= 0) {
        EXPECT_NE(death_line.find("Tester died.\n"), std::string::npos) << death_line;
    }
    room->ffloors = nullptr;
    p->powers[PW_WATERSHIELD] = 0;
    EXPECT_GE(went_under, 0);
    return died < 0 ? -1 : died - went_under;
}

TEST(PlayerAir, UnderWaterHeDrownsWhenHisAirRunsOut)
{
    // The think that sees him go under gives 1050 tics of air and one more;
    // the air left counts down at the end of each think, and the think that
    // finds 1 left drowns him: 1050 tics after the one he went under in.
    EXPECT_EQ(underwatertics, 1050);
    EXPECT_EQ(TicsToDrown(false, 1200), 1050);
}

TEST(PlayerAir, AWaterShieldTakenFirstKeepsHimBreathing)
{
    EXPECT_EQ(TicsToDrown(true, 1200), -1);
}

TEST(PlayerTag, FirstPlayerIsItOnTheFirstLevelTic)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", PoolArchive()}));
    strcpy(player_names[0], "Tester");
    for (player_t &p : player_slots)
        p.tagtimer = 0;
    T_StartCapture(T_DEBUGLOG);
    D_AskMapChange(POOL_MAP, GT_TAG, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    player_t *p = &player_slots[0];
    while (leveltime < 1)
        T_RunTic(ticcmd_t{});
    std::string first = T_StopCapture();
    // Named by his first think, while the start's reaction time still holds
    // his movement (and with it the count of his time as "it").
    EXPECT_EQ(T_CountLines(first, "Tester is it!\n"), 1) << first;
    ASSERT_NE(p->mo, nullptr);
    EXPECT_GT(p->mo->reactiontime, 0);
    EXPECT_EQ(p->tagtimer, 10501);
    T_StartCapture(T_DEBUGLOG);
    while (p->mo->reactiontime)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->tagtimer, 10501);
    T_RunTic(ticcmd_t{});
    T_RunTic(ticcmd_t{});
    std::string later = T_StopCapture();
    EXPECT_EQ(later.find("is it!"), std::string::npos) << later;
    // Counted down by each think that runs his movement.
    EXPECT_EQ(p->tagtimer, 10501 - 2);
    p->tagtimer = 0;
}

TEST(PlayerShield, OrbIsTheFirstShieldHeHolds)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", PoolArchive()}));
    D_AskMapChange(POOL_MAP, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    player_t *p = &player_slots[0];
    ASSERT_NE(p->mo, nullptr);
    struct {
        std::vector<int> held; // power slots
        int want_type;         // 0: no orb
    } cases[] = {
        {{}, 0},         {{4}, 28}, // fire
        {{10, 4}, 31},              // bomb before fire
        {{11, 10}, 30},             // water before bomb
        {{9, 11}, 29},              // ring before water
        {{3, 9, 4}, 32},            // jump first of all
    };
    for (const auto &c : cases) {
        for (int slot : {3, 4, 9, 10, 11})
            p->powers[slot] = 0;
        for (int slot : c.held)
            p->powers[slot] = 1;
        mobj_t *orb = P_SpawnShieldOrb(p);
        if (!c.want_type) {
            EXPECT_EQ(orb, nullptr);
            continue;
        }
        ASSERT_NE(orb, nullptr);
        EXPECT_EQ(orb->type, c.want_type);
        EXPECT_EQ(orb->target, p->mo);
        EXPECT_EQ(orb->x, p->mo->x);
        EXPECT_EQ(orb->y, p->mo->y);
    }
    for (int slot : {3, 4, 9, 10, 11})
        p->powers[slot] = 0;
}

} // namespace
