#include "play/p_mapfx.h"

#include "play/p_level.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "render/r_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A texture run of textures 10..12, 8 tics per picture.
TEST(SurfaceAnim, TextureRunStepsAndWraps)
{
    surfaceanim_t table[2] = {{1, 12, 10, 3, 8}, {-1, 0, 0, 0, 0}};
    std::vector<int32_t> trans(16, 0);
    surfaceanim_t *saved = surfaceanims;
    surfaceanims = table;
    numtextures = 16;
    texturetranslation = trans.data();
    num_level_flats = 0;
    struct Case { int32_t time; int32_t t10, t11, t12; };
    const Case cases[] = {{0, 11, 12, 10}, {7, 11, 12, 10}, {8, 12, 10, 11},
                          {16, 10, 11, 12}, {24, 11, 12, 10}};
    for (const Case &c : cases) {
        leveltime = c.time;
        P_AnimateSurfaces();
        EXPECT_EQ(trans[10], c.t10) << c.time;
        EXPECT_EQ(trans[11], c.t11) << c.time;
        EXPECT_EQ(trans[12], c.t12) << c.time;
        EXPECT_EQ(trans[9], 0);
        EXPECT_EQ(trans[13], 0);
    }
    surfaceanims = saved;
    texturetranslation = nullptr;
    numtextures = 0;
}

// A flat bound in a run of 4 lumps at phase 2, 4 tics per picture.
TEST(SurfaceAnim, LevelFlatStepsFromItsPhase)
{
    levelflat_t flats[2] = {};
    flats[0].baselumpnum = 100; flats[0].animseq = 2; flats[0].numpics = 4; flats[0].speed = 4;
    flats[1].lumpnum = 55; // not animated
    level_flats = flats;
    num_level_flats = 2;
    const int32_t expect[][2] = {{0, 102}, {3, 102}, {4, 103}, {8, 100}, {12, 101}, {16, 102}};
    for (const auto &e : expect) {
        leveltime = e[0];
        P_AnimateSurfaces();
        EXPECT_EQ(flats[0].lumpnum, e[1]) << e[0];
        EXPECT_EQ(flats[1].lumpnum, 55);
    }
    level_flats = nullptr;
    num_level_flats = 0;
}

// Records whose pictures are unknown are skipped; data cut short, without an
// end byte, or with names filling all nine bytes are read without overrun.
TEST(SurfaceAnim, MalformedDefinitionsReadSafely)
{
    std::vector<uint8_t> rec(23, 'A');
    rec[0] = 1;
    const size_t lengths[] = {0, 1, 22, 23, 40};
    for (size_t len : lengths) {
        std::vector<uint8_t> data;
        while (data.size() < len)
            data.insert(data.end(), rec.begin(), rec.end());
        data.resize(len);
        // Exact-size heap copy so a read past the end is caught.
        std::vector<uint8_t> exact(data.begin(), data.end());
        P_ReadAnimDefs(exact.empty() ? nullptr : exact.data(), exact.size());
        ASSERT_NE(surfaceanims, nullptr);
        EXPECT_EQ(surfaceanims[0].kind, -1) << len;
    }
    const uint8_t endonly[] = {255};
    P_ReadAnimDefs(endonly, sizeof endonly);
    EXPECT_EQ(surfaceanims[0].kind, -1);
}

TEST(Weather, ChangesAsAsked)
{
    current_weather = 0;
    P_SetWeather(2);
    EXPECT_EQ(current_weather, 2);
    P_SetWeather(2); // already snowing: nothing changes
    EXPECT_EQ(current_weather, 2);
    P_SetWeather(7); // unknown: warns and clears the kind
    EXPECT_EQ(current_weather, 0);
    const int seq[][2] = {{1, 1}, {3, 3}, {4, 4}, {5, 5}, {0, 0}, {-1, 0}};
    for (const auto &s : seq) {
        P_SetWeather(s[0]);
        EXPECT_EQ(current_weather, s[1]) << s[0];
    }
}

} // namespace
