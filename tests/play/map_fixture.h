// A small map fixture for the play tests: two 128 x 256 rooms side by side
// (x 0..128 floor 0, x 128..256 floor 16, ceilings 128), joined by a
// two-sided line at x = 128, and one player start. Built with the same map
// writer and node builder as the base data.
#pragma once

#include "core/z_zone.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "tools/ww_mapwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

inline mapsource_t T_FixtureSource()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {128, 256}, {128, 0}}, {0, 128, "FLOOR", "CEIL", 160, 0, 0},
                 "WALL");
    MW_AddSector(m, {{128, 0}, {128, 256}, {256, 256}, {256, 0}},
                 {16, 128, "FLOOR2", "CEIL", 160, 0, 0}, "WALL");
    m.things.push_back({64, 64, 90, 1, 7});
    return m;
}

// The marker and ten lumps of a map source, compiled once per source shape.
inline std::vector<wadlump_t> T_BuildLumps(const mapsource_t &m)
{
    std::vector<wadlump_t> lumps;
    EXPECT_TRUE(MW_BuildMap(m, "MAP01", lumps));
    return lumps;
}

inline const std::vector<wadlump_t> &T_FixtureLumps()
{
    static std::vector<wadlump_t> lumps = T_BuildLumps(T_FixtureSource());
    return lumps;
}

// Loads lumps (index = distance from the marker) into the level arrays.
inline void T_LoadLumps(const std::vector<wadlump_t> &lumps, bool blockmap_usable = true)
{
    // A death test's child runs its statement before any test-start hook.
    if (!zone_heap)
        Z_CreateHeap(32);
    // What a level load drops with the level's blocks: lists that point into
    // them would reach the next test's level.
    Z_ReleaseTagRange(ZT_LEVEL, ZT_PURGELEVEL - 1);
    P_ResetTouchNodePools();
    P_ClearThinkerList();
    P_ClearDeferredActions();
    maplumps_t m{};
    for (int d = 1; d < ML_COUNT && size_t(d) < lumps.size(); d++)
        m.lump[d] = lumps[size_t(d)].data;
    m.blockmap_usable = blockmap_usable;
    P_LoadMapLumps(m);
}

inline void WriteLE16(std::vector<uint8_t> &lump, size_t offset, int value)
{
    lump.at(offset) = uint8_t(value);
    lump.at(offset + 1) = uint8_t(unsigned(value) >> 8);
}

inline int ReadLE16(const std::vector<uint8_t> &lump, size_t offset)
{
    return lump.at(offset) | (lump.at(offset + 1) << 8);
}
