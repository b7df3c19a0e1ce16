// Enemies and bosses through the real start-up: looking for players, the
// chase that ends in a hit, the race's quiet start, the orbiting boss without
// an axis, and the boss of the test room whose death raises its ledge.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/m_random.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_enemy.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int BLUE_CRAWLA = 1, BOSS2 = 177;

// Map 21: one room in two halves, x 0..1024 by y 0..256, floor 0, the player starting at
// (64, 128) facing east.
const std::string &EnemyArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/enemy.wad";
    mapsource_t m;
    // Two halves, so that the node builder has a line to split at.
    MW_AddSector(m, {{0, 0}, {0, 256}, {512, 256}, {512, 0}},
                 {0, 256, "METALF", "METALF", 192, 0, 0}, "BRICK");
    MW_AddSector(m, {{512, 0}, {512, 256}, {1024, 256}, {1024, 0}},
                 {0, 256, "METALF", "METALF", 192, 0, 0}, "BRICK");
    m.things.push_back({64, 128, 0, 1, 7});
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP21D", "LEVEL 21\nNEXTLEVEL = 21\nSKYNUM = 1\n\n");
    std::vector<wadlump_t> lumps;
    EXPECT_TRUE(MW_BuildMap(m, "MAP21", lumps));
    for (const wadlump_t &l : lumps)
        WW_AddLump(wad, std::string_view(l.name, strnlen(l.name, 8)), l.data);
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int map, int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", EnemyArchive()}));
    D_AskMapChange(map, gametype, 2, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    return p;
}

mobj_t *FirstOfType(int type)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic || P_IsRetired(t))
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == type)
            return mo;
    }
    return nullptr;
}

bool InStates(const mobj_t *mo, int first, int last)
{
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

TEST(Enemy, LooksAheadAndOnlyCloseBehind)
{
    // Facing east from x 512: a player ahead is seen at any range; one behind
    // only within 64 units, unless the enemy looks all around.
    struct {
        int player_x;
        bool all_around;
        bool found;
    } cases[] = {
        {800, false, true}, {452, false, true},  {442, false, false},
        {442, true, true},  {200, false, false},
    };
    player_t *p = StartMap(21, GT_COOP);
    for (const auto &c : cases) {
        P_DetachFromMap(p->mo);
        p->mo->x = c.player_x * U;
        p->mo->y = 128 * U;
        P_AttachToMap(p->mo);
        mobj_t *mo = P_NewObject(512 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
        mo->angle = 0;
        EXPECT_EQ(P_ScanForPlayers(mo, c.all_around, false), c.found) << c.player_x;
        EXPECT_EQ(mo->target, c.found ? p->mo : nullptr) << c.player_x;
        // As tracer the find goes to the other field.
        mobj_t *seeker = P_NewObject(512 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
        seeker->angle = 0;
        EXPECT_EQ(P_ScanForPlayers(seeker, c.all_around, true), c.found);
        EXPECT_EQ(seeker->tracer, c.found ? p->mo : nullptr);
        EXPECT_EQ(seeker->target, nullptr);
        P_EnterState(mo, S_VANISH);
        P_EnterState(seeker, S_VANISH);
    }
}

TEST(Enemy, WalkerBoxedInOnEverySideEndsWithoutDirection)
{
    // A walker wedged into the room's corner, its target beyond the walls:
    // every heading fails and it is left with none.
    player_t *p = StartMap(21, GT_COOP);
    mobj_t *mo = P_NewObject(24 * U, 24 * U, ONFLOORZ, BLUE_CRAWLA);
    mobj_t *goal = P_NewObject(24 * U, 24 * U, ONFLOORZ, BLUE_CRAWLA);
    goal->flags &= ~(OF_BLOCKING | OF_DAMAGEABLE);
    P_DetachFromMap(goal);
    goal->x = -200 * U;
    goal->y = -200 * U;
    P_AttachToMap(goal);
    mo->target = goal;
    mo->movedir = MD_SOUTHWEST;
    // Fence it in with two blocking objects on its free sides.
    for (auto at : {std::pair{56, 24}, std::pair{24, 56}, std::pair{56, 56}})
        P_NewObject(at.first * U, at.second * U, ONFLOORZ, BLUE_CRAWLA)->flags |= OF_BLOCKING;
    P_ChooseChaseHeading(mo);
    EXPECT_EQ(mo->movedir, MD_NONE);
    EXPECT_EQ(mo->x, 24 * U);
    EXPECT_EQ(mo->y, 24 * U);
    (void)p;
}

TEST(Enemy, CrawlaSeesThePlayerChasesHimAndHurtsHim)
{
    player_t *p = StartMap(21, GT_COOP);
    p->powers[PW_FLASHING] = 0;
    p->rings = 5;
    p->mo->health = 6;
    // He stands at x 900, ahead of a crawla at x 448 facing east (a fresh
    // walker's heading).
    P_DetachFromMap(p->mo);
    p->mo->x = 900 * U;
    P_AttachToMap(p->mo);
    mobj_t *mo = P_NewObject(448 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
    mo->angle = 0;
    const fixed_t start_x = mo->x;
    // Its look runs once every 5 tics; the player stands in front of it.
    for (int tic = 0; tic < 6; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(mo->target, p->mo);
    EXPECT_TRUE(InStates(mo, 1001, 1006));
    int tics = 0;
    while (p->rings == 5 && tics++ < 600)
        T_RunTic(ticcmd_t{});
    EXPECT_GT(mo->x, start_x + 300 * U) << "it walked toward him";
    EXPECT_EQ(p->rings, 0) << "the crawla's touch scattered his rings";
    EXPECT_GT(p->powers[PW_FLASHING], 0);
    EXPECT_GT(p->mo->health, 0);
}

TEST(Enemy, RaceEnemiesKeepStillForTheFirst140Tics)
{
    player_t *p = StartMap(21, GT_RACE);
    ASSERT_EQ(current_gametype, GT_RACE);
    mobj_t *mo = P_NewObject(448 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
    mo->angle = ANG180;
    while (leveltime < 139) {
        T_RunTic(ticcmd_t{});
        ASSERT_EQ(mo->lastlook, -1)
            << "no scan, so no draw of its first slot, at tic " << leveltime;
        ASSERT_EQ(mo->state, &state_table[1000]);
    }
    for (int tic = 0; tic < 8; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(mo->target, p->mo);
    EXPECT_TRUE(InStates(mo, 1001, 1006));
}

TEST(Enemy, SecondBossWithoutAxisReportsAndDies)
{
    player_t *p = StartMap(21, GT_COOP);
    mobj_t *boss = P_NewObject(700 * U, 128 * U, ONFLOORZ, BOSS2);
    T_Capture capture(T_DEBUGLOG);
    T_RunTic(ticcmd_t{});
    EXPECT_NE(capture.Log().find("Error: Boss2 has no target!\n"), std::string::npos)
        << capture.Log();
    EXPECT_EQ(boss->health, 0);
    (void)p;
}

TEST(Enemy, PennedCrawlaOfTheTestRoomChasesAlongItsFence)
{
    // The pen south of MAP05's start room: its crawla sees the player at his
    // start through the fence, walks up to it and stays on its side.
    player_t *p = StartMap(5, GT_COOP);
    mobj_t *pen = nullptr;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic || P_IsRetired(t))
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == BLUE_CRAWLA && mo->y < 0)
            pen = mo;
    }
    ASSERT_NE(pen, nullptr);
    const fixed_t start_y = pen->y;
    for (int tic = 0; tic < 10; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(pen->target, p->mo);
    for (int tic = 0; tic < 350; tic++) {
        T_RunTic(ticcmd_t{});
        ASSERT_LT(pen->y, 0) << "the fence holds at tic " << tic;
    }
    EXPECT_GT(pen->y, start_y + 64 * U) << "it walked toward him";
    EXPECT_EQ(pen->target, p->mo);
}

TEST(Enemy, BossOfTheTestRoomOrbitsAndItsDeathRaisesTheLedge)
{
    player_t *p = StartMap(5, GT_COOP);
    mobj_t *boss = FirstOfType(BOSS2);
    ASSERT_NE(boss, nullptr);
    mobj_t *axis = FirstOfType(MT_AXIS);
    ASSERT_NE(axis, nullptr);
    sector_t *ledge = nullptr;
    for (int i = 0; i < num_sectors; i++)
        if (map_sectors[i].tag == 680)
            ledge = &map_sectors[i];
    ASSERT_NE(ledge, nullptr);
    EXPECT_EQ(ledge->floorheight, -32 * U);
    // It circles 384 units from its axis.
    for (int tic = 0; tic < 10; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(boss->target, axis);
    EXPECT_NEAR(std::hypot(double(boss->x) - axis->x, double(boss->y) - axis->y) / U, 384.0, 1.0);
    // The last hit: 35 tics struck down, then its death state.
    boss->health = 1;
    P_InflictDamage(boss, p->mo, p->mo, 1);
    EXPECT_EQ(boss->health, 0);
    EXPECT_EQ(boss->state, &state_table[1071]);
    for (int tic = 0; tic < 40; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(boss->state, &state_table[1073]);
    EXPECT_TRUE(boss->flags & OF_WEIGHTLESS);
    EXPECT_GT(boss->momz, 0);
    EXPECT_GT(ledge->floorheight, -32 * U);
    for (int tic = 0; tic < 70; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(ledge->floorheight, 0);
}

} // namespace
