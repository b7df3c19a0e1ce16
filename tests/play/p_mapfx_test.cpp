#include "play/p_mapfx.h"

#include "core/w_wad.h"
#include "core/z_zone.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "render/r_data.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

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
    struct Case {
        int32_t time;
        int32_t t10, t11, t12;
    };
    const Case cases[] = {
        {0, 11, 12, 10}, {7, 11, 12, 10}, {8, 12, 10, 11}, {16, 10, 11, 12}, {24, 11, 12, 10}};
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
    flats[0].baselumpnum = 100;
    flats[0].animseq = 2;
    flats[0].numpics = 4;
    flats[0].speed = 4;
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

// A joined game takes the level time from the server: at the ends of the
// 32-bit range, negative ones included, every surface still shows a picture
// of its own run. Textures 10..12 at 8 tics a picture; a flat of 4 lumps from
// 200 at phase 2 and 1 tic a picture, whose phase plus steps passes 2^31.
TEST(SurfaceAnim, AnyLevelTimeShowsAPictureOfTheRun)
{
    surfaceanim_t table[2] = {{1, 12, 10, 3, 8}, {-1, 0, 0, 0, 0}};
    std::vector<int32_t> trans(16, 0);
    surfaceanim_t *saved = surfaceanims;
    surfaceanims = table;
    numtextures = 16;
    texturetranslation = trans.data();
    levelflat_t flat{};
    flat.baselumpnum = 200;
    flat.animseq = 2;
    flat.numpics = 4;
    flat.speed = 1;
    level_flats = &flat;
    num_level_flats = 1;
    struct Case {
        int32_t time;
        int32_t t10, t11, t12, flat;
    };
    // INT32_MAX / 8 = 268435455 steps, 268435465 % 3 = 1; INT32_MIN / 8 =
    // -268435456, (10 - 268435456) % 3 = 0; the flat: (2 + 2^31 - 1) % 4 = 1,
    // (2 - 2^31) % 4 = -2, the frame 2; -1 / 8 is step 0.
    const Case cases[] = {
        {INT32_MAX, 11, 12, 10, 201}, {INT32_MIN, 10, 11, 12, 202}, {-1, 11, 12, 10, 201}};
    for (const Case &c : cases) {
        leveltime = c.time;
        P_AnimateSurfaces();
        EXPECT_EQ(trans[10], c.t10) << c.time;
        EXPECT_EQ(trans[11], c.t11) << c.time;
        EXPECT_EQ(trans[12], c.t12) << c.time;
        EXPECT_EQ(flat.lumpnum, c.flat) << c.time;
    }
    leveltime = 0;
    surfaceanims = saved;
    texturetranslation = nullptr;
    numtextures = 0;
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

// Makes an archive of the named empty-ish lumps (plus an optional ANIMATED
// lump) the only loaded archive.
void LoadLumps(const std::string &file, const std::vector<std::string> &names,
               const std::vector<uint8_t> *animated)
{
    if (!zone_heap)
        Z_CreateHeap(32);
    wadwriter_t wad = WW_Begin("PWAD");
    const uint8_t pixel[4] = {1, 2, 3, 4};
    for (const std::string &n : names)
        WW_AddLump(wad, n, pixel);
    if (animated)
        WW_AddLump(wad, "ANIMATED", *animated);
    std::string path = T_ScratchFolder() + "/" + file;
    ASSERT_TRUE(WW_WriteFile(wad, path));
    std::vector<char *> paths = {path.data(), nullptr};
    ASSERT_TRUE(W_InitMultipleFiles(paths.data()));
}

void PutRecord(std::vector<uint8_t> &out, uint8_t kind, const char *last, const char *first,
               uint32_t speed)
{
    uint8_t r[23] = {};
    r[0] = kind;
    std::strncpy(reinterpret_cast<char *>(r + 1), last, 9);
    std::strncpy(reinterpret_cast<char *>(r + 10), first, 9);
    for (int i = 0; i < 4; i++)
        r[19 + i] = uint8_t(speed >> (8 * i));
    out.insert(out.end(), r, r + 23);
}

// An ANIMATED lump with a flat run SLUDGE1..SLUDGE3 (lumps 1..3) at 5 tics and
// a run whose first flat is missing; a level flat on SLUDGE2 is bound at phase 1.
TEST(SurfaceAnim, AnimatedLumpBindsFlatRuns)
{
    std::vector<uint8_t> anim;
    PutRecord(anim, 0, "SLUDGE3", "SLUDGE1", 0x105); // 261 tics: high bytes count
    PutRecord(anim, 0, "NOPE9", "NOPE1", 4);
    anim.push_back(255);
    LoadLumps("anim.wad", {"OTHER", "SLUDGE1", "SLUDGE2", "SLUDGE3"}, &anim);
    P_InitPicAnims();
    ASSERT_NE(surfaceanims, nullptr);
    EXPECT_EQ(surfaceanims[0].kind, 0);
    EXPECT_EQ(surfaceanims[0].first, 1);
    EXPECT_EQ(surfaceanims[0].last, 3);
    EXPECT_EQ(surfaceanims[0].numpics, 3);
    EXPECT_EQ(surfaceanims[0].speed, 261);
    EXPECT_EQ(surfaceanims[1].kind, -1);

    levelflat_t flats[2] = {};
    std::memcpy(flats[0].name, "SLUDGE2", 7);
    flats[0].lumpnum = 2;
    std::memcpy(flats[1].name, "OTHER", 5);
    flats[1].lumpnum = 0;
    level_flats = flats;
    num_level_flats = 2;
    P_SetupFlatAnimations();
    EXPECT_EQ(flats[0].baselumpnum, 1);
    EXPECT_EQ(flats[0].animseq, 1);
    EXPECT_EQ(flats[0].numpics, 3);
    EXPECT_EQ(flats[0].speed, 261);
    EXPECT_EQ(flats[1].speed, 0);
    leveltime = 261 * 2; // two steps on from phase 1: back to the first flat
    P_AnimateSurfaces();
    EXPECT_EQ(flats[0].lumpnum, 1);
    EXPECT_EQ(flats[1].lumpnum, 0);
    level_flats = nullptr;
    num_level_flats = 0;
}

// Without an ANIMATED lump the built-in runs whose flats exist are used.
TEST(SurfaceAnim, BuiltInRunsWithoutAnimatedLump)
{
    LoadLumps("builtin.wad", {"LAVA1", "LAVA2", "LAVA3", "LAVA4", "NUKAGE1"}, nullptr);
    P_InitPicAnims();
    ASSERT_NE(surfaceanims, nullptr);
    // NUKAGE1 exists but NUKAGE3 does not: that run is skipped.
    EXPECT_EQ(surfaceanims[0].kind, 0);
    EXPECT_EQ(surfaceanims[0].first, 0);
    EXPECT_EQ(surfaceanims[0].last, 3);
    EXPECT_EQ(surfaceanims[0].speed, 8);
    EXPECT_EQ(surfaceanims[1].kind, -1);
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
