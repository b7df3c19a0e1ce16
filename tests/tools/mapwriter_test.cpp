/*
 * Builds tiny maps by hand and checks the map writer at two stages: the source tables with their
 * binary records, and the lump list that comes back from the node builder. The expected numbers
 * follow from the order in which sectors and their edges are added.
 */
#include "tools/ww_mapwriter.h"

#include <gtest/gtest.h>

TEST(MapWriter, SharedEdgeBecomesOneTwoSidedLine)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 64}, {64, 64}, {64, 0}}, {0, 128, "F1", "C1", 160, 0, 0}, "W1");
    MW_AddSector(m, {{64, 0}, {64, 64}, {128, 64}, {128, 0}}, {8, 128, "F2", "C1", 160, 0, 0},
                 "W2");
    // Two rooms of four corners share two, giving 6 vertices. Their eight edges share one line,
    // giving 7 lines, but each edge keeps its own side, giving 8.
    ASSERT_EQ(m.vertexes.size(), 6u);
    ASSERT_EQ(m.lines.size(), 7u);
    ASSERT_EQ(m.sides.size(), 8u);
    // Line 2 runs (64, 64) -> (64, 0); the second room's edge back along it
    // gives its back side, side 4.
    const mapline_t &shared = m.lines[2];
    EXPECT_EQ(shared.v1, 2);
    EXPECT_EQ(shared.v2, 3);
    EXPECT_EQ(shared.front, 2);
    EXPECT_EQ(shared.back, 4);
    EXPECT_EQ(shared.flags, 0x4);
    // Once the line has two sides, the wall texture moves from the middle to the upper part,
    // leaving the opening clear.
    EXPECT_EQ(m.sides[2].middle, "-");
    EXPECT_EQ(m.sides[2].upper, "W2");
    EXPECT_EQ(m.sides[4].sector, 1);
    EXPECT_EQ(m.lines[0].flags, 1);
    EXPECT_EQ(m.lines[0].back, -1);
    EXPECT_EQ(m.sides[0].middle, "W1");
    EXPECT_EQ(MW_FindLine(m, {64, 0}, {64, 64}), 2);
    // Both points exist, but two separate lines join them, so there is no match.
    EXPECT_EQ(MW_FindLine(m, {0, 0}, {128, 0}), -1);

    // LINEDEFS record of line 2: v1 2, v2 3, flags 4, special 0, tag 0,
    // front 2, back 4.
    std::vector<uint8_t> lines = MW_LinedefsLump(m);
    ASSERT_EQ(lines.size(), 7u * 14);
    const std::vector<uint8_t> want = {2, 0, 3, 0, 4, 0, 0, 0, 0, 0, 2, 0, 4, 0};
    EXPECT_EQ(std::vector<uint8_t>(lines.begin() + 28, lines.begin() + 42), want);
    // SECTORS record 1: floor 8, ceiling 128, "F2", "C1", light 160.
    std::vector<uint8_t> sectors = MW_SectorsLump(m);
    ASSERT_EQ(sectors.size(), 52u);
    const std::vector<uint8_t> sector1 = {8,   0, 128, 0, 'F', '2', 0, 0,   0, 0, 0, 0, 'C',
                                          '1', 0, 0,   0, 0,   0,   0, 160, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(sectors.begin() + 26, sectors.end()), sector1);
}

TEST(MapWriter, NodeBuilderOutputComesBackInMarkerOrder)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 64}, {64, 64}, {64, 0}}, {0, 128, "F1", "C1", 160, 0, 0}, "W1");
    m.things.push_back({32, 32, 0, 1, 7});
    std::vector<wadlump_t> lumps;
    ASSERT_TRUE(MW_BuildMap(m, "MAP07", lumps));
    const char *names[11] = {"MAP07",    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                             "SSECTORS", "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP"};
    ASSERT_EQ(lumps.size(), 11u);
    for (int i = 0; i < 11; i++) {
        // Lump names such as LINEDEFS fill all eight bytes, so the length is bounded instead of
        // relying on a terminator.
        EXPECT_EQ(std::string(lumps[size_t(i)].name, strnlen(lumps[size_t(i)].name, 8)), names[i]);
    }
    EXPECT_EQ(lumps[1].data, MW_ThingsLump(m));
    // One sector: a REJECT of one all-zero byte; four vertices.
    EXPECT_EQ(lumps[9].data, std::vector<uint8_t>(1, 0));
    // Four bytes a vertex: the node builder has added none to this square room.
    EXPECT_EQ(lumps[4].data.size(), 16u);
}
