/*
 * Checks the tag searches and neighbour queries of sectors and lines against one small map built
 * in memory. The map is put together once and kept, and each test loads it again and rebuilds its
 * tag chains first, because several tests change tags or links in the global sector array. Tags
 * are spread over buckets by their unsigned value modulo the number of sectors or lines, so the
 * layout and its counts are chosen to make different tags collide. Helper functions collect whole
 * search results into lists, which are then compared with the expected indices.
 */
#include "tests/play/map_fixture.h"

#include "play/p_sectorutil.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

// Five sectors: a centre room with rooms to its north, east and west, and one
// room standing apart whose every line is one-sided. With five sectors, tags
// 5 and -1 (4294967295 = 5 * 858993459) share bucket 0, and tag 12 shares
// bucket 2 with tag 7.
mapsource_t TagSource()
{
    // The order of the calls fixes the sector numbers that the tests use: 0 centre, 1 north, 2
    // east, 3 west, 4 the lone room. The side rooms meet each other only at corners, so the centre
    // is the sole neighbour of each.
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 128}, {128, 128}, {128, 0}}, {0, 128, "F", "C", 160, 0, 5}, "W");
    MW_AddSector(m, {{0, 128}, {0, 256}, {128, 256}, {128, 128}}, {32, 160, "F", "C", 200, 0, 7},
                 "W");
    MW_AddSector(m, {{128, 0}, {128, 128}, {256, 128}, {256, 0}}, {-16, 96, "F", "C", 120, 0, 5},
                 "W");
    MW_AddSector(m, {{-128, 0}, {-128, 128}, {0, 128}, {0, 0}}, {64, 200, "F", "C", 140, 0, -1},
                 "W");
    MW_AddSector(m, {{512, 0}, {512, 128}, {640, 128}, {640, 0}}, {8, 100, "F", "C", 90, 0, 5},
                 "W");
    m.things.push_back({64, 64, 90, 1, 7});
    return m;
}

// Line tags: bucket 9 of 17 lines holds tags 9 and 26.
struct taggedline_t {
    mapvertex_t a, b;
    int16_t special, tag;
};
// The order matters: entry i is the line whose index ends up in line[i] of the built map.
constexpr taggedline_t tagged_lines[] = {
    {{0, 0}, {128, 0}, 0, 9},       // centre's south wall
    {{0, 256}, {128, 256}, 20, 9},  // north room's far wall
    {{512, 0}, {640, 0}, 20, 9},    // lone room's south wall
    {{256, 0}, {256, 128}, 20, 26}, // east room's far wall
};

struct tagmap_t {
    mapsource_t source;
    std::vector<wadlump_t> lumps;
    int32_t line[4]; // indices of tagged_lines
};

// Built on the first call and shared from then on. The source is kept beside the lumps because
// LineOfSector still looks up lines in it by position.
const tagmap_t &TagMap()
{
    static tagmap_t t = [] {
        tagmap_t t;
        t.source = TagSource();
        for (int i = 0; i < 4; i++) {
            t.line[i] = MW_FindLine(t.source, tagged_lines[i].a, tagged_lines[i].b);
            EXPECT_GE(t.line[i], 0);
            // Specials and tags go into the source before the lumps are built, so that they reach
            // the tests through the normal map load.
            t.source.lines[size_t(t.line[i])].special = tagged_lines[i].special;
            t.source.lines[size_t(t.line[i])].tag = tagged_lines[i].tag;
        }
        t.lumps = T_BuildLumps(t.source);
        return t;
    }();
    return t;
}

void LoadTagMap()
{
    T_LoadLumps(TagMap().lumps);
    // Both counts are the bucket divisors, so the collisions hold only with these values. The
    // lines add up as 4 for the centre, 3 new ones for each side room, which shares one wall, and
    // 4 for the lone room: 17.
    ASSERT_EQ(num_sectors, 5);
    ASSERT_EQ(num_linedefs, 17);
    P_InitTagLists();
}

std::vector<int32_t> SectorsWithTag(int16_t tag)
{
    std::vector<int32_t> found;
    // A start of -1 begins at the head of the chain, and each result is the start of the next
    // step. The limit of 10 is above the five sectors, so a chain that loops gives a wrong list
    // instead of a hang.
    for (int32_t s = P_NextSectorWithTag(tag, -1); s != -1 && found.size() < 10;
         s = P_NextSectorWithTag(tag, s))
        found.push_back(s);
    return found;
}

// Searches return ascending indices, while the numbers of the tagged lines depend on how the map
// was drawn, so expected line lists are sorted first.
std::vector<int32_t> Sorted(std::vector<int32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SpecUtil, SectorsAreFoundByTagInIndexOrder)
{
    LoadTagMap();
    struct {
        int16_t tag;
        std::vector<int32_t> want;
    } cases[] = {
        {5, {0, 2, 4}},                     // skipping sector 3 of the same bucket
        {-1, {3}},      {7, {1}}, {12, {}}, // bucket of tag 7, no sector
        {3, {}},                            // empty bucket
        {0, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SectorsWithTag(c.tag), c.want) << "tag " << c.tag;
    }
}

TEST(SpecUtil, SectorsAreFoundByALinesTag)
{
    LoadTagMap();
    // The search needs only the tag of the line, so a line that is not part of the map will do.
    linedef_t probe{};
    probe.tag = 5;
    EXPECT_EQ(P_NextSectorByLineTag(&probe, -1), 0);
    EXPECT_EQ(P_NextSectorByLineTag(&probe, 0), 2);
    EXPECT_EQ(P_NextSectorByLineTag(&probe, 2), 4);
    EXPECT_EQ(P_NextSectorByLineTag(&probe, 4), -1);
}

TEST(SpecUtil, LinesAreFoundByTagAndSpecial)
{
    LoadTagMap();
    const tagmap_t &t = TagMap();
    const linedef_t *first = &map_linedefs[t.line[0]];
    std::vector<int32_t> bytag;
    for (int32_t l = P_NextLineByLineTag(first, -1); l != -1 && bytag.size() < 20;
         l = P_NextLineByLineTag(first, l))
        bytag.push_back(l);
    // The line itself is among them; the tag-26 line of the bucket is not.
    EXPECT_EQ(bytag, Sorted({t.line[0], t.line[1], t.line[2]}));

    // Special and tag must both match exactly. Special 0 is a value like the others and no
    // wildcard: with tag 9 it finds just the centre's south wall.
    struct {
        int32_t special;
        int16_t tag;
        std::vector<int32_t> want;
    } cases[] = {
        {20, 9, Sorted({t.line[1], t.line[2]})},
        {0, 9, {t.line[0]}},
        {20, 26, {t.line[3]}},
        {21, 9, {}},
        {20, 43, {}}, // bucket 9 as well
    };
    for (const auto &c : cases) {
        std::vector<int32_t> found;
        for (int32_t l = P_NextLineWithTagAndSpecial(c.special, c.tag, -1);
             l != -1 && found.size() < 20; l = P_NextLineWithTagAndSpecial(c.special, c.tag, l))
            found.push_back(l);
        EXPECT_EQ(found, c.want) << "special " << c.special << " tag " << c.tag;
    }
}

TEST(SpecUtil, BadStartsAndLinksEndTheSearch)
{
    LoadTagMap();
    // A start must be -1 or a valid index. Here 5 and 17 are one past the last sector and the last
    // line.
    EXPECT_EQ(P_NextSectorWithTag(5, 5), -1);
    EXPECT_EQ(P_NextSectorWithTag(5, -2), -1);
    EXPECT_EQ(P_NextLineWithTagAndSpecial(20, 9, 17), -1);
    // A link pointing back (as a damaged saved game could carry) ends the walk.
    map_sectors[2].nexttag = 0;
    // The walk goes 0, 2, then meets the link to 0, which is not above 2, and stops.
    EXPECT_EQ(SectorsWithTag(5), (std::vector<int32_t>{0, 2}));
    // Index 99 lies beyond the last sector, 4, so the walk ends after sector 0.
    map_sectors[0].nexttag = 99;
    EXPECT_EQ(SectorsWithTag(5), (std::vector<int32_t>{0}));
}

TEST(SpecUtil, RetagMovesTheSectorBetweenChainsInIndexOrder)
{
    LoadTagMap();
    // Bucket 0 starts as 0, 2, 3, 4 and bucket 2 as 1. Moving 4 and then 2 leaves 0, 3 and 1, 2,
    // 4: sector 2 has to be linked in between 1 and 4, not appended.
    P_RetagSector(4, 7);
    P_RetagSector(2, 7);
    EXPECT_EQ(map_sectors[2].tag, 7);
    EXPECT_EQ(SectorsWithTag(7), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(SectorsWithTag(5), (std::vector<int32_t>{0}));
    EXPECT_EQ(SectorsWithTag(-1), (std::vector<int32_t>{3}));
    // The head of bucket n is stored in firsttag of sector n, whatever tag that sector has itself.
    // Sector 2 therefore names sector 1 as the head of bucket 2.
    EXPECT_EQ(map_sectors[2].firsttag, 1);
    EXPECT_EQ(map_sectors[1].nexttag, 2);
    EXPECT_EQ(map_sectors[2].nexttag, 4);
    EXPECT_EQ(map_sectors[4].nexttag, -1);
    EXPECT_EQ(map_sectors[0].nexttag, 3);

    // Its own tag changes nothing.
    P_RetagSector(0, 5);
    EXPECT_EQ(map_sectors[0].firsttag, 0);
    EXPECT_EQ(map_sectors[0].nexttag, 3);

    // Moving the only sector of bucket 3 to bucket 1 empties bucket 3.
    P_RetagSector(3, 3);
    P_RetagSector(3, 6);
    EXPECT_EQ(map_sectors[3].firsttag, -1);
    EXPECT_EQ(map_sectors[1].firsttag, 3);
    EXPECT_EQ(SectorsWithTag(6), (std::vector<int32_t>{3}));
    EXPECT_EQ(SectorsWithTag(3), (std::vector<int32_t>{}));
}

TEST(SpecUtil, RetagFromAnEmptyChainIsFatal)
{
    // The threadsafe style runs the test afresh in a child process, so the fatal exit does not end
    // the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LoadTagMap();
    // Sector 2 has tag 5, which is bucket 0, so clearing this head makes its chain look empty
    // while the sector should still be on it.
    map_sectors[0].firsttag = -1;
    EXPECT_EXIT(P_RetagSector(2, 7), testing::ExitedWithCode(255), "Corrupt tag list for sector 2");
}

// Sector n's line that runs between two positions.
int32_t LineOfSector(const sector_t *s, mapvertex_t a, mapvertex_t b)
{
    // The map index is turned into a position in the sector's own line list, which is what the
    // side functions take.
    int32_t want = MW_FindLine(TagMap().source, a, b);
    for (int32_t n = 0; n < s->linecount; n++)
        if (s->lines[n] == &map_linedefs[want])
            return n;
    return -1;
}

TEST(SpecUtil, SidesOfASectorsLines)
{
    LoadTagMap();
    sector_t *centre = &map_sectors[0], *west = &map_sectors[3];
    ASSERT_EQ(centre->linecount, 4);
    int32_t wall = LineOfSector(centre, {0, 0}, {128, 0});
    int32_t shared = LineOfSector(centre, {0, 0}, {0, 128});
    ASSERT_GE(wall, 0);
    ASSERT_GE(shared, 0);
    EXPECT_FALSE(P_LineIsTwoSided(centre, wall));
    EXPECT_TRUE(P_LineIsTwoSided(centre, shared));
    EXPECT_EQ(P_LineSideSector(centre, wall, 0), centre);
    EXPECT_EQ(P_LineSideOfSector(centre, wall, 1), nullptr);
    EXPECT_EQ(P_LineSideSector(centre, shared, 0), centre); // drawn first, so the front
    EXPECT_EQ(P_LineSideSector(centre, shared, 1), west);
    EXPECT_EQ(P_OtherSectorOfLine(centre->lines[shared], centre), west);
    EXPECT_EQ(P_OtherSectorOfLine(centre->lines[shared], west), centre);
    EXPECT_EQ(P_OtherSectorOfLine(centre->lines[wall], centre), nullptr);
    // Line numbers outside the sector's list and bad sides give nothing.
    EXPECT_EQ(P_LineSideOfSector(centre, 4, 0), nullptr);
    EXPECT_EQ(P_LineSideOfSector(centre, -1, 0), nullptr);
    EXPECT_EQ(P_LineSideOfSector(centre, shared, 2), nullptr);
    EXPECT_FALSE(P_LineIsTwoSided(centre, 4));
}

TEST(SpecUtil, NeighbourHeightsAndLight)
{
    LoadTagMap();
    // Centre floor 0 ceiling 128; neighbours north 32/160 light 200, east
    // -16/96 light 120, west 64/200 light 140. The lone room: floor 8.
    const sector_t *c = &map_sectors[0], *north = &map_sectors[1], *east = &map_sectors[2],
                   *lone = &map_sectors[4];
    // The calls run while the table is filled, so the map has to be loaded before this point. The
    // results without neighbours show where each search starts: the lowest floor from the sector's
    // own floor, the highest floor from -500, the lowest ceiling from 32000, the highest ceiling
    // from 0. The floor searches above and below a height are strict, so below 64 gives 32 and not
    // 64, and they return the given height when nothing fits. The light search never returns more
    // than the level passed in.
    struct {
        const char *what;
        fixed_t got, want;
    } cases[] = {
        {"lowest floor", P_LowestNeighbourFloor(c), -16 * U},
        {"lowest floor, neighbour below own", P_LowestNeighbourFloor(north), 0},
        {"lowest floor, own below all", P_LowestNeighbourFloor(east), -16 * U},
        {"lowest floor, no neighbours", P_LowestNeighbourFloor(lone), 8 * U},
        {"highest floor", P_HighestNeighbourFloor(c), 64 * U},
        {"highest floor, no neighbours", P_HighestNeighbourFloor(lone), -500 * U},
        {"floor below 40", P_NeighbourFloorBelow(c, 40 * U), 32 * U},
        {"floor below 64", P_NeighbourFloorBelow(c, 64 * U), 32 * U},
        {"floor below 0", P_NeighbourFloorBelow(c, 0), -16 * U},
        {"floor below 100", P_NeighbourFloorBelow(c, 100 * U), 64 * U},
        {"floor below -16, none", P_NeighbourFloorBelow(c, -16 * U), -16 * U},
        {"floor below, no neighbours", P_NeighbourFloorBelow(lone, 50 * U), 50 * U},
        {"floor above 0", P_NeighbourFloorAbove(c, 0), 32 * U},
        {"floor above 32", P_NeighbourFloorAbove(c, 32 * U), 64 * U},
        {"floor above -100", P_NeighbourFloorAbove(c, -100 * U), -16 * U},
        {"floor above 64, none", P_NeighbourFloorAbove(c, 64 * U), 64 * U},
        {"floor above, no neighbours", P_NeighbourFloorAbove(lone, 8 * U), 8 * U},
        {"lowest ceiling", P_LowestNeighbourCeiling(c), 96 * U},
        {"lowest ceiling, no neighbours", P_LowestNeighbourCeiling(lone), 32000 * U},
        {"highest ceiling", P_HighestNeighbourCeiling(c), 200 * U},
        {"highest ceiling, no neighbours", P_HighestNeighbourCeiling(lone), 0},
        {"lowest light", P_LowestNeighbourLight(c, 255), 120},
        {"lowest light, level lower", P_LowestNeighbourLight(c, 100), 100},
        {"lowest light, no neighbours", P_LowestNeighbourLight(lone, 150), 150},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(k.got, k.want) << k.what;
    }
}

} // namespace
