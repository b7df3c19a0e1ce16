/*
 * Checks how map things become objects, how a removed ring returns, where rain and snow fall, and
 * how loud the weather is at a spot. The MapThingRules fixture loads a small map, empties the
 * thinker list and backs up the object tables, so that its tests may rewrite type entries. The
 * precipitation and sound tests build maps with a sky room beside roofed ones; the former count
 * drops by walking the list from thinker_anchor, the latter asks for a volume at chosen points.
 * Settings shared with other tests are put back at the end.
 */
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "game/g_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_weather.h"
#include "sound/s_sound.h"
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
        // Emptied after the load, so that a walk from thinker_anchor meets what the test itself
        // placed and not the map's own things.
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
        // Undoes the edits to mobjtype_table. Otherwise made-up numbers such as 700 would still
        // find a type in later tests.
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
    // A blank entry with its own number is enough for the lookup to find a type, which gives the
    // unknown thing a good neighbour to compare with.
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
    // The offset sits above the low four bits: 8 + (16 << 4) is 264, and 264 >> 4 gives 16, to
    // which bit 8 adds 32. The floor at this spot is at 0, so the height over the floor is also
    // the z.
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
        // The 7 sets only the three lowest bits, so it changes neither bit 8 nor the offset above
        // it.
        mapthing_t mt{64, 64, 0, 2014, int16_t(c.options | 7), 0, 0, nullptr};
        P_SpawnPatternThing(&mt);
        ASSERT_NE(mt.mobj, nullptr) << c.options;
        EXPECT_EQ(mt.mobj->z, c.want_z * U) << "options " << c.options;
        EXPECT_EQ(mt.z, c.want_z) << "options " << c.options;
    }
}

TEST_F(MapThingRules, HoopOfTheHighestOptionsStaysInsideTheFixedRange)
{
    // 65535 units over the floor is past the range of a 16.16 height.
    mapthing_t mt{64, 64, 0, 57, -1, 0, 0, nullptr};
    P_SpawnPatternThing(&mt);
    const mobj_t *centre = nullptr;
    int parts = 0;
    // Each thinker is read as a mobj_t without looking at its function, which relies on SetUp
    // having emptied the list.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        const mobj_t *mo = reinterpret_cast<const mobj_t *>(t);
        if (mo->type == 173)
            centre = mo;
        else if (mo->type == 171 || mo->type == 172)
            parts++;
    }
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->z, ONCEILINGZ - 1) << "held at the top, not the ceiling's own mark";
    EXPECT_EQ(parts, 32 + 16 + 16);
}

TEST_F(MapThingRules, VeryHardSkillLeavesHelpingBoxesOutOfSpecialStages)
{
    sstage_start = 50;
    sstage_end = 57;
    // The range includes both ends: maps 50 and 57 refuse the listed types at skill 5, while map
    // 58 places them.
    struct {
        int skill, map, type;
        bool placed;
    } cases[] = {
        {5, 50, 6, false},  {5, 57, 49, false},
        {5, 53, 10, false}, {5, 58, 6, true}, // outside the special stages
        {4, 50, 6, true},                     // a lower skill
        {5, 50, 9, true},                     // a type not in the list
    };
    for (const auto &c : cases) {
        // Each case has its own backup and restore. If an earlier type kept the number 702, the
        // lookup could find that one instead of the type being tested.
        P_BackupObjectTables();
        mobjtype_table[c.type] = {};
        mobjtype_table[c.type].doomednum = 702;
        mobjtype_table[c.type].spawnstate = 0;
        game_skill = c.skill;
        current_map = int16_t(c.map);
        mapthing_t mt{64, 64, 0, 702, 7, 0, 0, nullptr};
        P_SpawnMapThing(&mt);
        EXPECT_EQ(mt.mobj != nullptr, c.placed) << c.skill << " " << c.map << " " << c.type;
        P_RestoreObjectTables(7);
    }
}

TEST_F(MapThingRules, OnlyThirtyTokensArePlaced)
{
    token_count = tokens_collected = 0;
    mobjtype_table[8].doomednum = 701; // the token type, under a number of the test's
    // One more than the limit, so the last must stay without an object. The thirtieth, at index
    // 29, carries bit 29 in its health.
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

// Two 4096-unit cubes: the left open to the sky, the right under a roof.
const std::vector<wadlump_t> &SkyLumps()
{
    static std::vector<wadlump_t> lumps = [] {
        mapsource_t m;
        // The corners run clockwise with y pointing up, as in the other outlines here, because the
        // front of a Doom line is on its right and the room has to lie there. This sector is added
        // first, which makes it map_sectors[0], the one CountPrecip expects drops in.
        MW_AddSector(m, {{0, 0}, {0, 4096}, {4096, 4096}, {4096, 0}},
                     {0, 4096, "FLOOR", "F_SKY1", 160, 0, 0}, "WALL");
        MW_AddSector(m, {{4096, 0}, {4096, 4096}, {8192, 4096}, {8192, 0}},
                     {16, 4096, "FLOOR2", "CEIL", 160, 0, 0}, "WALL");
        m.things.push_back({64, 64, 90, 1, 7});
        return T_BuildLumps(m);
    }();
    return lumps;
}

struct PrecipCount {
    int count = 0, outside = 0;
};

PrecipCount CountPrecip(thinkfunc_t function)
{
    PrecipCount c;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // The function is what tells flakes from drops, and it must be checked before the cast,
        // since other thinkers in the list need not be precip_t.
        if (t->function != function)
            continue;
        const precip_t *pr = reinterpret_cast<const precip_t *>(t);
        c.count++;
        const sector_t *sec = pr->subsector->sector;
        // The floor itself counts as inside, the ceiling as outside.
        if (sec != &map_sectors[0] || pr->z < sec->floorheight || pr->z >= sec->ceilingheight)
            c.outside++;
    }
    return c;
}

TEST(Precipitation, FallsOnlyUnderTheSkyAndAnyDensityValueIsSafe)
{
    T_LoadLumps(SkyLumps());
    P_ClearThinkerList();
    const int saved_weather = current_weather;
    const bool saved_dedicated = dedicated;
    dedicated = false;
    // A renderer may have registered the densities; a test process may not have
    // (the registered list keeps the record, so it outlives the test).
    static cvar_t own_snow = {"numsnow", "Light", 0, nullptr, nullptr, 4};
    static cvar_t own_rain = {"raindensity", "Light", 0, nullptr, nullptr, 4};
    // A record already registered under the name is used as it is; the local one is registered
    // only when the lookup finds none, so a name is not entered twice.
    cvar_t *snow = CVAR_Lookup("numsnow") ? CVAR_Lookup("numsnow") : &own_snow;
    cvar_t *rain = CVAR_Lookup("raindensity") ? CVAR_Lookup("raindensity") : &own_rain;
    if (snow == &own_snow)
        CVAR_Register(snow);
    if (rain == &own_rain)
        CVAR_Register(rain);
    const int saved_snow = snow->value, saved_rain = rain->value;
    struct {
        int weather;
        int density;
        thinkfunc_t function;
    } cases[] = {
        {2, 4, P_PrecipFallTic}, // snow flakes
        {3, 4, P_PrecipTic},     // rain drops
        {2, 0, P_PrecipFallTic}, // a density of 0 counts as the thickest
        {3, -7, P_PrecipTic},
    };
    for (const auto &c : cases) {
        P_ClearThinkerList();
        snow->value = rain->value = c.density;
        current_weather = c.weather;
        P_SpawnWeather();
        PrecipCount n = CountPrecip(c.function);
        // Of 0xC00000 / 4 tries in a 65536-unit cube, the 4096-unit sky
        // room holds 1 in 4096: about 768; the thickest density four times that.
        const int want = c.density < 1 ? 3072 : 768;
        EXPECT_GT(n.count, want / 2) << c.weather << " " << c.density;
        EXPECT_LT(n.count, want * 2) << c.weather << " " << c.density;
        EXPECT_EQ(n.outside, 0) << "nothing under the roof or outside the room";
    }
    snow->value = saved_snow;
    rain->value = saved_rain;
    current_weather = saved_weather;
    dedicated = saved_dedicated;
    P_ClearThinkerList();
}

TEST(Precipitation, RainNeedsOnlyAFloorBelowTheCeilingSnowThirtyTwoUnits)
{
    const int saved_weather = current_weather;
    const bool saved_dedicated = dedicated;
    dedicated = false;
    // If the lookup finds records from an earlier test in the same process, these two stay unused;
    // when this test runs alone, they are the ones registered.
    static cvar_t own_snow = {"numsnow", "Light", 0, nullptr, nullptr, 4};
    static cvar_t own_rain = {"raindensity", "Light", 0, nullptr, nullptr, 4};
    cvar_t *snow = CVAR_Lookup("numsnow") ? CVAR_Lookup("numsnow") : &own_snow;
    cvar_t *rain = CVAR_Lookup("raindensity") ? CVAR_Lookup("raindensity") : &own_rain;
    if (snow == &own_snow)
        CVAR_Register(snow);
    if (rain == &own_rain)
        CVAR_Register(rain);
    const int saved_snow = snow->value, saved_rain = rain->value;
    snow->value = rain->value = 4;
    // A sky sector of 16384 units square: a quarter of the map's width.
    struct {
        int floor, ceiling;
        bool rain, snow;
    } cases[] = {
        {0, 4096, true, true},
        {0, 24, true, false},    // too low for a flake; about 72 drops in 0xC00000 / 4 tries
        {4096, 0, false, false}, // floor above the ceiling
    };
    // The map is rebuilt for each case because the heights are part of its sector data. The room
    // covers 1/16 of the area, so at 24 units high it gets 3145728 / 16 * 24 / 65536 = 72 drops on
    // average, and finding none by chance is next to impossible.
    for (const auto &c : cases) {
        mapsource_t m;
        MW_AddSector(m, {{-8192, -8192}, {-8192, 8192}, {8192, 8192}, {8192, -8192}},
                     {int16_t(c.floor), int16_t(c.ceiling), "FLOOR", "F_SKY1", 160, 0, 0}, "WALL");
        // A roofed strip beside it gives the map its nodes; nothing falls there.
        MW_AddSector(m, {{8192, -8192}, {8192, 8192}, {8448, 8192}, {8448, -8192}},
                     {0, 128, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        m.things.push_back({64, 64, 90, 1, 7});
        T_LoadLumps(T_BuildLumps(m));
        for (int weather : {3, 2}) {
            // Cleared between the two kinds of weather, so that each count starts from an empty
            // list.
            P_ClearThinkerList();
            current_weather = weather;
            P_SpawnWeather();
            const int n = CountPrecip(weather == 3 ? P_PrecipTic : P_PrecipFallTic).count;
            EXPECT_EQ(n > 0, weather == 3 ? c.rain : c.snow)
                << "floor " << c.floor << " ceiling " << c.ceiling << " weather " << weather;
        }
    }
    snow->value = saved_snow;
    rain->value = saved_rain;
    current_weather = saved_weather;
    dedicated = saved_dedicated;
    P_ClearThinkerList();
}

// A 512-unit sky room in a corner of an L of roofed rooms.
const std::vector<wadlump_t> &CornerSkyLumps()
{
    static std::vector<wadlump_t> lumps = [] {
        mapsource_t m;
        MW_AddSector(m, {{0, 0}, {0, 512}, {512, 512}, {512, 0}},
                     {0, 256, "FLOOR", "F_SKY1", 160, 0, 0}, "WALL");
        MW_AddSector(m, {{512, 0}, {512, 512}, {2048, 512}, {2048, 0}},
                     {0, 256, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        // The extra corner at 512, 512 splits the lower side in two, so each part has the same
        // ends as the top edge of the room below it.
        MW_AddSector(m, {{0, 512}, {0, 1536}, {2048, 1536}, {2048, 512}, {512, 512}},
                     {0, 256, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        m.things.push_back({64, 64, 90, 1, 7});
        return T_BuildLumps(m);
    }();
    return lumps;
}

TEST(WeatherSound, LoudestUnderTheSkyAndFadingWithTheNearestSkyOnTheGrid)
{
    T_LoadLumps(CornerSkyLumps());
    P_ClearThinkerList();
    const bool saved_nosound = nosound, saved_muted = sfx_muted;
    // Going back from 800 in steps of 64, the first point short of the sky room's edge at 512 is
    // 480, which is 320 away; from 1800 it is 456, or 1344 away. The diagonal case uses the quick
    // distance, the longer side plus half the shorter: 320 + 160 = 480 and 255 - 480 / 4 = 135.
    // The exact length of about 453 would give about 142.
    struct {
        int x, y;
        bool effects;
        int want;
    } cases[] = {
        {256, 256, true, 255},  // under the sky
        {256, 256, false, 255}, // even with effects off
        {800, 256, true, 175},  // sky 320 units west on the grid: 255 - 320 / 4
        {800, 800, true, 135},  // 320 west and 320 south: 640 - 160 = 480 units
        {1800, 256, true, 0},   // the nearest grid point of sky is 1344 units off: not seen
        {800, 256, false, 0},   // effects off under a roof
    };
    for (const auto &c : cases) {
        // Turning effects off silences only the roofed spot; under the open sky the volume stays
        // at 255.
        nosound = !c.effects;
        sfx_muted = false;
        mobj_t *mo = P_NewObject(c.x * U, c.y * U, ONFLOORZ, 0);
        EXPECT_EQ(P_WeatherVolume(mo), c.want) << c.x << ", " << c.y << " " << c.effects;
    }
    nosound = saved_nosound;
    sfx_muted = saved_muted;
    P_ClearThinkerList();
}

} // namespace
