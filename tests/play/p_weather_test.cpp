#include "game/g_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_weather.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr fixed_t U = FRACUNIT;

class MapThingRules : public testing::Test
{
  protected:
    int16_t saved_map = 0;
    int32_t saved_start = 0, saved_end = 0;
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        P_ClearThinkerList();
        P_BackupObjectTables();
        game_skill = 2;
        leveltime = 0;
        current_gametype = 0;
        item_respawn_write = item_respawn_read = 0;
        saved_map = current_map;
        saved_start = sstage_start;
        saved_end = sstage_end;
    }
    void TearDown() override
    {
        current_map = saved_map;
        sstage_start = saved_start;
        sstage_end = saved_end;
        P_RestoreObjectTables(7);
        game_skill = 2;
        leveltime = 0;
        token_count = tokens_collected = 0;
        item_respawn_write = item_respawn_read = 0;
        cv_respawnitem.value = 0;
        cv_respawnitemtime.value = 3;
    }
};

TEST_F(MapThingRules, UnknownThingIsReportedWithItsPlaceAndSkipped)
{
    mapthing_t unknown{64, 64, 0, 9999, 7, 0, 0, nullptr};
    mobjtype_table[300] = {};
    mobjtype_table[300].doomednum = 700;
    mapthing_t known{96, 64, 0, 700, 7, 0, 0, nullptr};
    T_StartCapture(T_STDOUT | T_STDERR);
    P_SpawnMapThing(&unknown);
    P_SpawnMapThing(&known);
    std::string out = T_StopCapture();
    EXPECT_NE(out.find("P_SpawnMapThing: Unknown type 9999 at (64, 64)"), std::string::npos);
    EXPECT_EQ(unknown.mobj, nullptr);
    EXPECT_NE(known.mobj, nullptr) << "the things after it are still placed";
}

TEST_F(MapThingRules, RingHeightIsTheOptionsOffsetPlusThirtyTwoForOptionEight)
{
    struct {
        int options;
        int want_z;
    } cases[] = {
        {8 + (16 << 4), 48}, // 16 from the options, 32 more for bit 8
        {16 << 4, 16},
        {8, 32},
        {0, 0},
    };
    for (const auto &c : cases) {
        mapthing_t mt{64, 64, 0, 2014, int16_t(c.options | 7), 0, 0, nullptr};
        P_SpawnPatternThing(&mt);
        ASSERT_NE(mt.mobj, nullptr) << c.options;
        EXPECT_EQ(mt.mobj->z, c.want_z * U) << "options " << c.options;
        EXPECT_EQ(mt.z, c.want_z) << "options " << c.options;
    }
}

TEST_F(MapThingRules, OnlyThirtyTokensArePlaced)
{
    token_count = tokens_collected = 0;
    mobjtype_table[8].doomednum = 701; // the token type, under a number of the test's
    static mapthing_t tokens[31];
    int placed = 0;
    for (mapthing_t &mt : tokens) {
        mt = {64, 64, 0, 701, 7, 0, 0, nullptr};
        P_SpawnMapThing(&mt);
        placed += mt.mobj != nullptr;
    }
    EXPECT_EQ(placed, 30);
    EXPECT_EQ(tokens[30].mobj, nullptr);
    EXPECT_EQ(tokens[29].mobj->health, int32_t(1u << 29)) << "each token holds its own bit";
}

TEST_F(MapThingRules, PickedUpItemComesBackAfterRespawnItemTimeSeconds)
{
    current_gametype = 1; // not single play, so the item respawn may be On
    cv_respawnitem.value = 1;
    cv_respawnitemtime.value = 3;
    // Outside the special stages, which never bring items back.
    current_map = 1;
    sstage_start = sstage_end = 50;
    mapthing_t mt{64, 64, 0, 2014, 7, 0, 0, nullptr};
    P_SpawnPatternThing(&mt);
    ASSERT_NE(mt.mobj, nullptr);
    leveltime = 100;
    mobj_t *old = mt.mobj;
    P_DeleteObject(old);
    // 3 seconds of 35 tics after tic 100.
    int back = -1;
    for (leveltime = 100; leveltime <= 300 && back < 0; leveltime++) {
        P_WeatherAndRespawnTic();
        if (mt.mobj != old)
            back = leveltime;
    }
    EXPECT_EQ(back, 205);
    ASSERT_NE(mt.mobj, nullptr);
    EXPECT_EQ(mt.mobj->type, MT_RING);
    EXPECT_EQ(mt.mobj->spawnpoint, &mt);
}

} // namespace
