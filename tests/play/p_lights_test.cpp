#include "tests/play/map_fixture.h"

#include "core/m_random.h"
#include "play/p_lights.h"
#include "play/p_sectorutil.h"
#include "play/p_tick.h"

#include <vector>

namespace
{

// Four rooms: a centre (light 160, tag 5) between an east room (100, tag 5)
// and a west room (200), and a room standing apart (120, tag 7). The game
// sequence after a reset draws 8, 109, 220, 222, 241, 149, 107.
enum { CENTRE, EAST, WEST, LONE };

mapsource_t LightSource()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 128}, {128, 128}, {128, 0}}, {0, 128, "F", "C", 160, 0, 5}, "W");
    MW_AddSector(m, {{128, 0}, {128, 128}, {256, 128}, {256, 0}}, {0, 128, "F", "C", 100, 0, 5},
                 "W");
    MW_AddSector(m, {{-128, 0}, {-128, 128}, {0, 128}, {0, 0}}, {0, 128, "F", "C", 200, 0, 0}, "W");
    MW_AddSector(m, {{512, 0}, {512, 128}, {640, 128}, {640, 0}}, {0, 128, "F", "C", 120, 0, 7},
                 "W");
    m.things.push_back({64, 64, 90, 1, 7});
    return m;
}

class LightsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        static const std::vector<wadlump_t> lumps = T_BuildLumps(LightSource());
        P_ClearThinkerList();
        T_LoadLumps(lumps);
        ASSERT_EQ(num_sectors, 4);
        P_InitTagLists();
        M_ResetRandom();
    }
    void TearDown() override { P_ClearThinkerList(); }
    sector_t *Sec(int n) { return &map_sectors[n]; }
    // Runs tics up to the given tic count (counted from the start) and
    // returns the level then.
    int16_t LevelAt(int sector, int tic)
    {
        for (; tic_ < tic; tic_++)
            P_RunThinkers();
        return map_sectors[sector].lightlevel;
    }
    int tic_ = 0;
};

struct levelat_t {
    int tic;
    int16_t level;
};

#define EXPECT_LEVELS(sector, ...)                                                                 \
    for (const levelat_t &w : std::vector<levelat_t>{__VA_ARGS__})                                 \
    EXPECT_EQ(LevelAt(sector, w.tic), w.level) << "tic " << w.tic

TEST_F(LightsTest, StrobeInStepAlternatesWithDarkestNeighbour)
{
    Sec(CENTRE)->special = 34;
    P_StartStrobe(Sec(CENTRE), 15, true);
    EXPECT_EQ(Sec(CENTRE)->special, 32);
    EXPECT_LEVELS(CENTRE, {1, 100}, {15, 100}, {16, 160}, {20, 160}, {21, 100}, {36, 160});
}

TEST_F(LightsTest, StrobeWithoutDarkerNeighbourGoesToBlackAfterRandomDelay)
{
    M_GameRandom(); // the strobe draws 109: count (109 & 7) + 1 = 6
    P_StartStrobe(Sec(EAST), 35, false);
    EXPECT_LEVELS(EAST, {5, 100}, {6, 0}, {40, 0}, {41, 100}, {45, 100}, {46, 0});
}

TEST_F(LightsTest, GlowTurnsBeforeTouchingItsBounds)
{
    Sec(CENTRE)->special = 8;
    P_StartGlow(Sec(CENTRE));
    EXPECT_EQ(Sec(CENTRE)->special, 0);
    // 160 down by 8 to 104; 96 would pass 100, so it turns; up to 152, turns.
    EXPECT_LEVELS(CENTRE, {1, 152}, {7, 104}, {8, 104}, {9, 112}, {14, 152}, {15, 152}, {16, 144});
}

TEST_F(LightsTest, AdjustableGlowRangeAndSpeed)
{
    struct glowcase_t {
        int16_t control, own;
        int32_t length;
        int32_t low, high, speed;
        int16_t after3;
    };
    const glowcase_t cases[] = {
        {200, 100, 40, 100, 200, 10, 130}, // 110, 120, 130
        {104, 100, 32, 100, 104, 2, 102},  // speed capped at half the range
        {100, 100, 64, 99, 101, 1, 100},   // equal levels widen by one
        {0, 0, 8, 0, 2, 1, 1},             // only the top can widen
        {255, 255, 4, 253, 255, 1, 254},   // only the bottom can widen
        {200, 100, -8, 99, 201, 51, 100},  // a negative length widens once
    };
    for (const glowcase_t &c : cases) {
        P_ClearThinkerList();
        Sec(LONE)->lightlevel = c.control;
        Sec(EAST)->lightlevel = c.own;
        P_StartAdjustableGlow(Sec(LONE), Sec(EAST), c.length);
        const lightglow_t *g = reinterpret_cast<const lightglow_t *>(Sec(EAST)->lightingdata);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->minlight, c.low) << c.control << " " << c.own << " " << c.length;
        EXPECT_EQ(g->maxlight, c.high) << c.control << " " << c.own << " " << c.length;
        EXPECT_EQ(g->speed, c.speed) << c.control << " " << c.own << " " << c.length;
        for (int i = 0; i < 3; i++)
            P_RunThinkers();
        EXPECT_EQ(Sec(EAST)->lightlevel, c.after3) << c.control << " " << c.own << " " << c.length;
    }
}

TEST_F(LightsTest, FlickerStepsByTheRandomSequence)
{
    // Low 100 + 16 = 116, high 160; d = 0, 16, 0, 32, 16.
    P_StartFlicker(Sec(CENTRE));
    EXPECT_LEVELS(CENTRE, {3, 160}, {4, 160}, {8, 144}, {11, 144}, {12, 160}, {16, 128}, {20, 116});
}

TEST_F(LightsTest, FlickerInDarkestSectorMostlyBrightens)
{
    Sec(LONE)->special = 17;
    P_StartFlicker(Sec(LONE));
    EXPECT_EQ(Sec(LONE)->special, 0);
    // Low 120 + 16 above high 120. d = 0: 120 < 136 gives 136; d = 16: 136;
    // d = 0 from 136 is not below low, so high - 0 = 120; d = 32: 136.
    EXPECT_LEVELS(LONE, {3, 120}, {4, 136}, {8, 136}, {12, 120}, {16, 136});
}

TEST_F(LightsTest, AdjustableFlicker)
{
    struct flickcase_t {
        int16_t control, own;
        int32_t length;
        std::vector<levelat_t> levels;
    };
    const flickcase_t cases[] = {
        // period 2; d = 0, 16, 0 from high 200
        {200, 100, 8, {{1, 100}, {2, 200}, {3, 200}, {4, 184}, {6, 200}}},
        // length under 4: period 1, steps from the first tic
        {200, 100, 2, {{1, 200}, {2, 184}, {3, 200}}},
        // equal levels widen to 119..121; 121 - 16 falls below 119
        {120, 120, 4, {{1, 121}, {2, 119}}},
    };
    for (const flickcase_t &c : cases) {
        P_ClearThinkerList();
        M_ResetRandom();
        Sec(WEST)->lightlevel = c.control;
        Sec(EAST)->lightlevel = c.own;
        P_StartAdjustableFlicker(Sec(WEST), Sec(EAST), c.length);
        int tic = 0;
        for (const levelat_t &w : c.levels) {
            for (; tic < w.tic; tic++)
                P_RunThinkers();
            EXPECT_EQ(Sec(EAST)->lightlevel, w.level) << c.length << " tic " << w.tic;
        }
    }
}

TEST_F(LightsTest, FadeByTagReachesTargetAndRemovesItself)
{
    P_StartLightFadeByTag(5, 130, 20);
    EXPECT_EQ(Sec(WEST)->lightingdata, nullptr);
    EXPECT_EQ(Sec(LONE)->lightingdata, nullptr);
    EXPECT_EQ(LevelAt(CENTRE, 1), 140);
    EXPECT_EQ(Sec(EAST)->lightlevel, 120);
    EXPECT_NE(Sec(CENTRE)->lightingdata, nullptr);
    EXPECT_EQ(LevelAt(CENTRE, 2), 130);
    EXPECT_EQ(Sec(EAST)->lightlevel, 130);
    EXPECT_EQ(Sec(CENTRE)->lightingdata, nullptr);
    EXPECT_EQ(Sec(EAST)->lightingdata, nullptr);
    LevelAt(CENTRE, 3); // the retired fades are freed on this pass
    EXPECT_EQ(thinker_anchor.next, &thinker_anchor);
    EXPECT_EQ(Sec(CENTRE)->lightlevel, 130);
}

TEST_F(LightsTest, FadeArrivesInOneTic)
{
    struct fadecase_t {
        int32_t dest, step;
    };
    // A step past the target, one landing on it, downward, and a zero step.
    const fadecase_t cases[] = {{125, 10}, {130, 10}, {60, 200}, {90, 0}};
    for (const fadecase_t &c : cases) {
        P_ClearThinkerList();
        Sec(LONE)->lightlevel = 120;
        Sec(LONE)->lightingdata = nullptr;
        P_StartLightFadeByTag(7, c.dest, c.step);
        P_RunThinkers();
        EXPECT_EQ(Sec(LONE)->lightlevel, c.dest) << c.step;
        EXPECT_EQ(Sec(LONE)->lightingdata, nullptr) << c.step;
    }
}

TEST_F(LightsTest, LightningDecaysBackAndRestrikeKeepsFirstLevel)
{
    P_StartLightningFlash(Sec(LONE));
    EXPECT_EQ(Sec(LONE)->lightlevel, 255);
    EXPECT_LEVELS(LONE, {1, 251}, {10, 215});
    P_StartLightningFlash(Sec(LONE)); // at tic 10
    EXPECT_EQ(Sec(LONE)->lightlevel, 255);
    // 255 - 4n reaches 120 or below at n = 34 (119): back to 120.
    EXPECT_LEVELS(LONE, {43, 123}, {44, 120});
    EXPECT_EQ(Sec(LONE)->lightingdata, nullptr);
    EXPECT_LEVELS(LONE, {50, 120});
}

TEST_F(LightsTest, NewEffectReplacesOld)
{
    P_StartGlow(Sec(CENTRE));
    thinker_t *glow = Sec(CENTRE)->lightingdata;
    EXPECT_EQ(LevelAt(CENTRE, 1), 152);
    P_StartLightningFlash(Sec(CENTRE));
    EXPECT_TRUE(P_IsRetired(glow));
    EXPECT_NE(Sec(CENTRE)->lightingdata, glow);
    // The flash returns to the glow's level, not an earlier one.
    EXPECT_EQ(reinterpret_cast<lightning_t *>(Sec(CENTRE)->lightingdata)->baselevel, 152);
    P_StopSectorLight(Sec(CENTRE));
    EXPECT_EQ(Sec(CENTRE)->lightingdata, nullptr);
    EXPECT_EQ(LevelAt(CENTRE, 2), 255); // nothing drives the level now
    EXPECT_EQ(thinker_anchor.next, &thinker_anchor);
}

} // namespace
