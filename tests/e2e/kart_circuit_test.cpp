// The kart circuit of the base data: it loads as a kart race, a race on it
// runs, and finishing the board circuit leads to it.
#include "tests/support/tic_harness.h"

#include "core/w_wad.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int KART_MAP = 3;

int CountType(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

int CountSectors(int special)
{
    int n = 0;
    for (int32_t i = 0; i < num_sectors; i++)
        n += map_sectors[i].special == special;
    return n;
}

// Reads the base archive's own header of the map again, whatever an added
// archive of an earlier test said.
void BaseHeader(int map, const char *lump)
{
    P_ResetMapHeader(map);
    int found = W_FindLumpInFile(lump, 0, 0);
    ASSERT_GE(found, 0);
    ZEF_ReadLump(found);
}

TEST(KartCircuit, LoadsAsAKartRaceWithItsStartsAndCheckpoints)
{
    ASSERT_TRUE(T_StartGame({"-server", "-warp", "5"}));
    BaseHeader(KART_MAP, "MAP03D");
    const levelheader_t *h = P_MapHeader(KART_MAP);
    EXPECT_EQ(h->typeoflevel, 0x5002);
    EXPECT_EQ(h->nextlevel, 1101);
    D_AskMapChange(KART_MAP, GT_RACE, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, KART_MAP);
    EXPECT_TRUE(kart_mode);
    EXPECT_FALSE(plorns_mode);
    EXPECT_EQ(numplayerstarts, 8);
    EXPECT_EQ(CountType(MT_STARPOST), 3);
    EXPECT_EQ(CountType(MT_WAYPOINT), 3 * 22); // three routes, one per section
    EXPECT_EQ(CountSectors(994), 1);
    EXPECT_EQ(CountSectors(993), 3);
    EXPECT_EQ(CountSectors(976), 1);
    EXPECT_EQ(CountSectors(977), 1);

    // After the start freeze, the accelerator (the jump button of a kart)
    // drives the kart off the grid along the start straight.
    player_t *p = &player_slots[0];
    ASSERT_NE(p->mo, nullptr);
    ticcmd_t forward{};
    forward.buttons = BT_JUMP;
    forward.angle = 0;
    std::vector<ticcmd_t> freeze(140, forward), drive(70, forward);
    T_RunTics(freeze);
    fixed_t x0 = p->mo->x;
    T_RunTics(drive);
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(current_map, KART_MAP);
    EXPECT_GT(p->mo->x, x0 + 64 * FRACUNIT);
}

TEST(KartCircuit, FinishingTheBoardCircuitEntersTheKartCircuit)
{
    ASSERT_TRUE(T_StartGame({"-server", "-warp", "1"}));
    BaseHeader(1, "MAP01D");
    BaseHeader(KART_MAP, "MAP03D");
    ASSERT_EQ(P_MapHeader(1)->nextlevel, KART_MAP);
    D_AskMapChange(1, GT_RACE, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, 1);
    G_RequestLevelComplete();
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(nextmap, KART_MAP - 1);
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 2000));
    EXPECT_EQ(current_map, KART_MAP);
    EXPECT_NE(player_slots[0].mo, nullptr);
}

} // namespace
