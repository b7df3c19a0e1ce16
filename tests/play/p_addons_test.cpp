#include "core/con_console.h"
#include "core/z_zone.h"
#include "play/p_addons.h"
#include "play/p_header.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "tests/support/capture.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace
{

// Runs the call and returns what it printed to the console log.
std::string Capture(const std::function<void()> &call)
{
    if (!zone_heap)
        Z_CreateHeap(32);
    T_Capture capture(T_STDOUT | T_STDERR | T_DEBUGLOG);
    call();
    return capture.Log();
}

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(Addons, ArchiveWithMapAndHeaderReadsTheHeaderAndGivesTheLowestMap)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddMarker(wad, "MAP03");
    WW_AddText(wad, "MAP03D", "LEVEL 3\nLevelName = Cliff Run\n");
    WW_AddMarker(wad, "MAP02");
    WW_AddMarker(wad, "MAP01X"); // a sixth character other than D: no map lump
    ASSERT_TRUE(WW_WriteFile(wad, "maps.wad"));
    P_ResetMapHeader(3);
    int first = -1;
    bool ok = false;
    std::string out = Capture([&] { ok = P_AddWadFile("maps.wad", &first); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(first, 2);
    EXPECT_TRUE(Contains(out, "MAP03\n"));
    EXPECT_TRUE(Contains(out, "MAP03D\n"));
    EXPECT_TRUE(Contains(out, "MAP02\n"));
    EXPECT_FALSE(Contains(out, "MAP01X"));
    EXPECT_FALSE(Contains(out, "no maps added"));
    EXPECT_STREQ(P_MapHeader(3)->levelname, "CLIFF RUN");
}

TEST(Addons, ArchiveWithoutMapsSaysSoAndGivesNoMap)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "D_RUNMUS", "x");
    ASSERT_TRUE(WW_WriteFile(wad, "nomaps.wad"));
    int first = -1;
    bool ok = false;
    std::string out = Capture([&] { ok = P_AddWadFile("nomaps.wad", &first); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(Contains(out, "no maps added\n"));
    EXPECT_TRUE(Contains(out, "1 musics replaced\n"));
}

TEST(Addons, MissingOrBadFileGivesTheMessage)
{
    std::string cases[] = {"absent.wad", "junk.wad"};
    ASSERT_TRUE(WW_WriteBytes("junk.wad", std::vector<uint8_t>{'J', 'U', 'N', 'K', 1, 2}));
    for (const std::string &name : cases) {
        int first = -1;
        bool ok = true;
        std::string out = Capture([&] { ok = P_AddWadFile(name.c_str(), &first); });
        EXPECT_FALSE(ok) << name;
        EXPECT_EQ(first, 0) << name;
        EXPECT_TRUE(Contains(out, "couldn't load wad file " + name + "\n")) << out;
    }
}

TEST(Addons, ZefFileIsAddedAsArchiveAndOtherNamesAreLumps)
{
    std::string zef = "LEVEL 9\nLevelName = Zed Way\n";
    ASSERT_TRUE(WW_WriteBytes("extra.zef", std::vector<uint8_t>(zef.begin(), zef.end())));
    P_ResetMapHeader(9);
    int r = -1;
    Capture([&] { r = P_LoadZefFileOrLump("extra.zef"); });
    EXPECT_EQ(r, 1);
    EXPECT_STREQ(P_MapHeader(9)->levelname, "ZED WAY");

    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "RUNME", "LEVEL 11\nLevelName = Lump Road\n");
    ASSERT_TRUE(WW_WriteFile(wad, "runme.wad"));
    Capture([] { P_AddWadFile("runme.wad", nullptr); });
    P_ResetMapHeader(11);
    std::string out = Capture([&] { r = P_LoadZefFileOrLump("RUNME"); });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(Contains(out, "Loading ZEF lump: RUNME\n"));
    EXPECT_STREQ(P_MapHeader(11)->levelname, "LUMP ROAD");

    out = Capture([&] { r = P_LoadZefFileOrLump("NOSUCH"); });
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(Contains(out, "Loading ZEF lump"));
}

TEST(Addons, WriteThingsGivesTheSavedTypeBackInTheThingsLayout)
{
    mapthing_t things[2] = {};
    things[0] = {-2, 300, 90, 1, 7, 0, 0, nullptr};
    things[1] = {5, -1, 0, 300, 4, 0, 4005, nullptr}; // spawned as another type
    mapthing_t *saved = map_things;
    int32_t saved_count = num_things;
    map_things = things;
    num_things = 2;
    P_WriteThingsLump(-1);
    map_things = saved;
    num_things = saved_count;
    FILE *f = std::fopen("newthings.lmp", "rb");
    ASSERT_NE(f, nullptr);
    uint8_t bytes[32];
    size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    const uint8_t expect[20] = {0xFE, 0xFF, 0x2C, 0x01, 0x5A, 0x00, 0x01, 0x00, 0x07, 0x00,
                                0x05, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xA5, 0x0F, 0x04, 0x00};
    ASSERT_EQ(n, 20u);
    EXPECT_EQ(std::memcmp(bytes, expect, 20), 0);
}
