/*
 * Loads maps through T_LoadLumps or P_BuildLevel and checks the globals the loader leaves behind,
 * such as map_sectors, map_linedefs and map_blockmap. Many tests copy the fixture's lumps,
 * overwrite 16-bit fields at fixed offsets in their records, load the result and compare. Input
 * that must end the program runs in death tests, where a child process exits with status 255.
 * Tests of P_BuildLevel first call LoadArchive, which writes an archive to disk and resets the map
 * headers, so they set header fields after it. The globals outlive a test, so several tests put
 * back what they changed before they end.
 */
#include "tests/play/map_fixture.h"

#include "game/g_game.h"
#include "play/p_maputl.h"
#include "render/r_main.h"

#include <cmath>
#include <functional>
#include <string>

namespace
{

// Returns by value, so a test can overwrite the lumps while the fixture keeps its own data for the
// next test.
std::vector<wadlump_t> Copy()
{
    return T_FixtureLumps();
}

// A subsector whose first seg lies on a one-sided line.
int OneSidedSubsector(const std::vector<wadlump_t> &l, int *first)
{
    const mapsource_t src = T_FixtureSource();
    // A subsector record is 4 bytes, with its seg count at 0 and its first seg at 2. A seg record
    // is 12 bytes, with its line at 6 and its side at 8. Subsector 3, for example, has the number
    // of its first seg at byte 14.
    const std::vector<uint8_t> &ss = l[ML_SSECTORS].data, &segs = l[ML_SEGS].data;
    for (size_t i = 0; i * 4 < ss.size(); i++) {
        int f = ReadLE16(ss, i * 4 + 2);
        int line = ReadLE16(segs, size_t(f) * 12 + 6);
        // Whether a line is one-sided comes from the fixture's source, not from the seg's side
        // field. The search therefore finds the same subsector after a case has overwritten that
        // field.
        if (src.lines[size_t(line)].back == -1) {
            *first = f;
            return int(i);
        }
    }
    // On -1 nothing is written to *first, so the callers depend on the fixture having a subsector
    // that starts on a one-sided wall.
    return -1;
}

// One way to break the fixture map. The message is built from the lumps after mutate has changed
// them, so it may count or search only data that the change left alone, or must expect the changed
// count.
struct corruptcase_t {
    const char *what;
    std::function<void(std::vector<wadlump_t> &)> mutate;
    std::function<std::string(const std::vector<wadlump_t> &)> message; // a regular expression
};

// The detail becomes part of a regular expression, so callers escape its parentheses. The [^\n]*
// takes up the rest of the log line, which lets a row give just the start of a message, as
// "subsector 0 has segs" does.
std::string Corrupt(const std::string &detail)
{
    return "Map 1 is corrupt: " + detail +
           "[^\n]*\nError: Invalid or corrupt map.\nLook in log file";
}

// The division drops a partial record. A sector lump cut to 25 bytes holds 0 sectors of 26 bytes,
// and a line lump of 13 bytes holds 0 lines of 14, so those rows reach the "no sectors" and "no
// linedefs" errors with lumps that are not empty.
int Count(const std::vector<wadlump_t> &l, int lump, size_t size)
{
    return int(l[size_t(lump)].data.size() / size);
}

// Rows that use Corrupt expect the logged detail with the map number, followed by the general
// error. The other rows expect an error text of their own.
const corruptcase_t corrupt_cases[] = {
    {"no vertices", [](auto &l) { l[ML_VERTEXES].data.clear(); },
     [](auto &) { return std::string("Error: Level has no vertices"); }},
    {"no sectors", [](auto &l) { l[ML_SECTORS].data.resize(25); },
     [](auto &) { return std::string("Error: Level has no sectors"); }},
    {"no sidedefs", [](auto &l) { l[ML_SIDEDEFS].data.clear(); },
     [](auto &) { return std::string("Error: Level has no sidedefs"); }},
    {"no linedefs", [](auto &l) { l[ML_LINEDEFS].data.resize(13); },
     [](auto &) { return std::string("Error: Level has no linedefs"); }},
    {"no subsectors", [](auto &l) { l[ML_SSECTORS].data.clear(); },
     [](auto &) {
         return std::string("Error: Level has no subsectors \\(did you forget to run it through a "
                            "nodesbuilder\\?\\)");
     }},
    {"no nodes", [](auto &l) { l[ML_NODES].data.clear(); },
     [](auto &) { return std::string("Error: Level has no nodes"); }},
    {"no segs", [](auto &l) { l[ML_SEGS].data.clear(); },
     [](auto &) { return std::string("Error: Level has no segs"); }},
    {"first seg equals the seg count",
     [](auto &l) { WriteLE16(l[ML_SSECTORS].data, 2, Count(l, ML_SEGS, 12)); },
     [](auto &l) {
         // Segs are numbered 0 to n - 1, so n is the smallest number that must be refused.
         int n = Count(l, ML_SEGS, 12);
         return Corrupt("P_GroupLines: ss->firstline invalid \\(subsector 0, firstline refers to " +
                        std::to_string(n) + " of " + std::to_string(n) + "\\)");
     }},
    {"first seg on the missing side of a one-sided line",
     [](auto &l) {
         int first;
         OneSidedSubsector(l, &first);
         // Side 1 is the back of the line, which a one-sided line lacks. The number is valid for a
         // seg in itself, so the fault shows up only when the seg's sidedef is looked up.
         WriteLE16(l[ML_SEGS].data, size_t(first) * 12 + 8, 1);
     },
     [](auto &l) {
         int first;
         int ss = OneSidedSubsector(l, &first);
         return Corrupt("P_GroupLines: seg->sidedef is NULL \\(subsector " + std::to_string(ss) +
                        ", firstline is " + std::to_string(first) + "\\)");
     }},
    {"subsector segs run past the seg array",
     [](auto &l) { WriteLE16(l[ML_SSECTORS].data, 0, Count(l, ML_SEGS, 12) + 5); },
     [](auto &) { return Corrupt("P_GroupLines: subsector 0 has segs"); }},
    {"line vertex out of range", [](auto &l) { WriteLE16(l[ML_LINEDEFS].data, 2, 999); },
     [](auto &l) {
         return Corrupt("P_ReadLineLump: line 0 refers to vertex 999 of " +
                        std::to_string(Count(l, ML_VERTEXES, 4)));
     }},
    {"line without a front side", [](auto &l) { WriteLE16(l[ML_LINEDEFS].data, 10, 0xFFFF); },
     [](auto &) { return Corrupt("P_ReadLineLump: line 0 has no front side"); }},
    {"line back side out of range", [](auto &l) { WriteLE16(l[ML_LINEDEFS].data, 12, 300); },
     [](auto &l) {
         return Corrupt("P_ReadLineLump: line 0 refers to sidedef 300 of " +
                        std::to_string(Count(l, ML_SIDEDEFS, 30)));
     }},
    {"sidedef sector out of range", [](auto &l) { WriteLE16(l[ML_SIDEDEFS].data, 28, 7); },
     [](auto &) { return Corrupt("P_ReadSideLump: sidedef 0 refers to sector 7 of 2"); }},
    {"negative sidedef sector", [](auto &l) { WriteLE16(l[ML_SIDEDEFS].data, 28, 0xFFFF); },
     [](auto &) { return Corrupt("P_ReadSideLump: sidedef 0 refers to sector -1 of 2"); }},
    {"root node child loops to itself",
     [](auto &l) {
         // The root is the last node, number n - 1. A node's two children are 16-bit numbers at
         // bytes 24 and 26 of its 28-byte record, and without bit 0x8000 a child names another
         // node. Pointing the root at itself would make a walk down the tree go round for ever.
         int root = Count(l, ML_NODES, 28) - 1;
         WriteLE16(l[ML_NODES].data, size_t(root) * 28 + 24, root);
     },
     [](auto &l) {
         int root = Count(l, ML_NODES, 28) - 1;
         return Corrupt("P_ReadNodeLump: node " + std::to_string(root) + " has child " +
                        std::to_string(root));
     }},
    {"node child names a missing subsector",
     [](auto &l) { WriteLE16(l[ML_NODES].data, 26, 0x8000 | Count(l, ML_SSECTORS, 4)); },
     [](auto &l) {
         // Bit 0x8000 marks a child as a subsector. With s subsectors the valid ones are 0 to s -
         // 1, so 0x8000 | s names the first one missing, and the message prints the number with
         // the bit still set.
         return Corrupt("P_ReadNodeLump: node 0 has child " +
                        std::to_string(0x8000 | Count(l, ML_SSECTORS, 4)));
     }},
    {"more nodes than a child can name",
     [](auto &l) {
         // Past 32768 nodes the root's number reads as a subsector beyond the last.
         uint8_t leaf[28] = {};
         // The fields are little-endian, so 0x80 in the high bytes 25 and 27 gives 0x8000 for each
         // child.
         leaf[25] = leaf[27] = 0x80; // both children subsector 0
         l[ML_NODES].data.clear();
         // With s subsectors this makes 32768 + s + 1 nodes, and the root, number 32768 + s, would
         // read as subsector s. Each node's children are valid, so only the number of nodes is
         // left to be refused.
         for (int i = 0; i < 0x8000 + Count(l, ML_SSECTORS, 4) + 1; i++)
             l[ML_NODES].data.insert(l[ML_NODES].data.end(), leaf, leaf + 28);
     },
     [](auto &l) {
         return Corrupt("P_ReadNodeLump: " + std::to_string(0x8000 + Count(l, ML_SSECTORS, 4) + 1) +
                        " nodes of at most 32768");
     }},
    {"seg line out of range", [](auto &l) { WriteLE16(l[ML_SEGS].data, 6, 77); },
     [](auto &l) {
         return Corrupt("P_ReadSegLump: seg 0 refers to line 77 of " +
                        std::to_string(Count(l, ML_LINEDEFS, 14)));
     }},
    {"seg vertex out of range", [](auto &l) { WriteLE16(l[ML_SEGS].data, 0, 0xFFFF); },
     [](auto &l) {
         // A seg's vertex is read as unsigned, so 0xFFFF is 65535 here, while the same bits in a
         // sidedef's sector field are reported as -1.
         return Corrupt("P_ReadSegLump: seg 0 refers to vertex 65535 of " +
                        std::to_string(Count(l, ML_VERTEXES, 4)));
     }},
    {"seg side 2", [](auto &l) { WriteLE16(l[ML_SEGS].data, 8, 2); },
     [](auto &) { return Corrupt("P_ReadSegLump: seg 0 has side 2"); }},
    {"locked sector special 425", [](auto &l) { WriteLE16(l[ML_SECTORS].data, 22, 425); },
     [](auto &) { return std::string("Error: You need to unlock this level first!"); }},
    {"256 flats",
     [](auto &l) {
         // Unused extra sectors, each with two new flat names: with the two
         // rooms' three flats and F_SKY1 the table passes 255.
         for (int i = 0; i < 130; i++) {
             // A sector record is 26 bytes, with the floor flat's name at 4 and the ceiling flat's
             // at 12, 8 bytes each. The zero fill pads names shorter than that.
             uint8_t rec[26] = {};
             // The names run from FA0 and FB0 to FA129 and FB129, so none repeats: 260 new flats
             // and the 4 already there make 264.
             std::string a = "FA" + std::to_string(i), b = "FB" + std::to_string(i);
             std::memcpy(rec + 4, a.data(), a.size());
             std::memcpy(rec + 12, b.data(), b.size());
             l[ML_SECTORS].data.insert(l[ML_SECTORS].data.end(), rec, rec + 26);
         }
     },
     [](auto &) { return std::string("Error: Too many flats in level"); }},
};

class MapCorruption : public testing::TestWithParam<size_t>
{
};

TEST_P(MapCorruption, StopsWithItsMessageAndStatus255)
{
    // In this style the child process starts the test program anew and runs this test from its
    // top, so the lumps are copied and changed again there. The parent never loads the broken map,
    // and its own level globals stay as they were.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const corruptcase_t &c = corrupt_cases[GetParam()];
    std::vector<wadlump_t> lumps = Copy();
    // The marker and ten lumps. The ML_ indexes used by the cases are valid only with all eleven
    // present.
    ASSERT_EQ(lumps.size(), 11u);
    c.mutate(lumps);
    // The expected text begins with "Map 1", so the number must be set before the load fails.
    current_map = 1;
    EXPECT_EXIT(T_LoadLumps(lumps), testing::ExitedWithCode(255), c.message(lumps)) << c.what;
}

// The range ends before the number of rows, which is taken from the array's size, so a new row is
// tested without a change here.
INSTANTIATE_TEST_SUITE_P(Table, MapCorruption,
                         testing::Range(size_t(0), sizeof corrupt_cases / sizeof corrupt_cases[0]));

// Decodes a blockmap into its header and each cell's sorted line list.
struct decodedmap_t {
    // The origin is in whole map units and the size in cells. The cells are stored row by row, so
    // cell c lies in column c % width and row c / width.
    int32_t orgx, orgy, width, height;
    std::vector<std::vector<int32_t>> cells;
};

decodedmap_t Decode(const int32_t *words, fixed_t orgx, fixed_t orgy)
{
    // The size comes from the globals bmapwidth and bmapheight, not from the words, so this must
    // run before another load replaces them. The origin is shifted from 16.16 down to map units.
    decodedmap_t d{orgx >> 16, orgy >> 16, bmapwidth, bmapheight, {}};
    for (int c = 0; c < bmapwidth * bmapheight; c++) {
        std::vector<int32_t> list;
        // The offset table follows four header words, and each offset counts words from the start
        // of the blockmap. A list runs up to -1, and its leading 0 is kept in the result.
        for (const int32_t *p = words + words[4 + c]; *p != -1; p++)
            list.push_back(*p);
        // Two blockmaps may list the same lines in a different order. Sorting makes them compare
        // equal, while a line missing or listed twice still shows.
        std::sort(list.begin(), list.end());
        d.cells.push_back(list);
    }
    return d;
}

TEST(LevelLoad, FixtureBecomesTwoRoomsJoinedByOneTwoSidedLine)
{
    T_LoadLumps(T_FixtureLumps());
    ASSERT_EQ(num_sectors, 2);
    ASSERT_EQ(num_linedefs, 7);
    EXPECT_EQ(map_sectors[0].floorheight, 0);
    EXPECT_EQ(map_sectors[1].floorheight, 16 << 16);
    EXPECT_EQ(map_sectors[1].ceilingheight, 128 << 16);
    // Flats FLOOR, CEIL, FLOOR2, then F_SKY1.
    EXPECT_EQ(num_level_flats, 4);
    EXPECT_EQ(sky_flat, 3);
    EXPECT_EQ(map_sectors[1].floorpic, 2);
    EXPECT_EQ(std::memcmp(level_flats[2].name, "FLOOR2\0\0", 8), 0);
    // Each room has its three walls and the shared line.
    EXPECT_EQ(map_sectors[0].linecount, 4);
    // Six walls and one shared line are 7 lines, but the shared one is counted in both rooms,
    // which gives 4 + 4 = 8 entries.
    EXPECT_EQ(map_sectors[1].linecount, 4);
    // The sound origin is the middle of the room's box.
    EXPECT_EQ(map_sectors[0].soundorg.x, 64 << 16);
    EXPECT_EQ(map_sectors[0].soundorg.y, 128 << 16);
    // This room spans x 128 to 256, so its middle is 192.
    EXPECT_EQ(map_sectors[1].soundorg.x, 192 << 16);
    int shared = 0;
    for (int i = 0; i < num_linedefs; i++)
        if (map_linedefs[i].backsector) {
            shared++;
            EXPECT_EQ(map_linedefs[i].slopetype, ST_VERTICAL);
            EXPECT_EQ(map_linedefs[i].frontsector, &map_sectors[0]);
            EXPECT_EQ(map_linedefs[i].backsector, &map_sectors[1]);
        }
    EXPECT_EQ(shared, 1);
    // The two points lie on either side of the shared line at x 128, so the nodes must lead them
    // to different rooms.
    EXPECT_EQ(R_LocateSubsector(64 << 16, 200 << 16)->sector, &map_sectors[0]);
    EXPECT_EQ(R_LocateSubsector(250 << 16, 10 << 16)->sector, &map_sectors[1]);
    ASSERT_EQ(num_things, 1);
    EXPECT_EQ(map_things[0].type, 1);
    EXPECT_EQ(map_things[0].z, 0);
    // 2 sectors need 4 reject bits: one byte, zero.
    EXPECT_EQ(map_reject[0], 0);
}

TEST(LevelLoad, BuiltBlockmapEqualsTheNodeBuildersBlockmap)
{
    T_LoadLumps(T_FixtureLumps(), true);
    // The blockmap is decoded into a copy before the next load replaces map_blockmap.
    decodedmap_t loaded = Decode(map_blockmap, bmaporgx, bmaporgy);
    T_LoadLumps(T_FixtureLumps(), false);
    decodedmap_t built = Decode(map_blockmap, bmaporgx, bmaporgy);
    EXPECT_EQ(built.orgx, loaded.orgx);
    EXPECT_EQ(built.orgy, loaded.orgy);
    EXPECT_EQ(built.width, loaded.width);
    EXPECT_EQ(built.height, loaded.height);
    EXPECT_EQ(built.cells, loaded.cells);
    // 256 x 256 units from (0, 0): three cells a side.
    EXPECT_EQ(built.width, 3);
    // Cells are 128 units wide, and a point at 256 falls in cell 256 / 128 = 2, the third one.
    EXPECT_EQ(built.height, 3);
}

TEST(LevelLoad, BuiltBlockmapLaysOutSharedEmptyListAndReversedLines)
{
    T_LoadLumps(T_FixtureLumps(), false);
    // Four header words and nine offsets fill words 0 to 12, so the first list starts at word 13.
    ASSERT_EQ(bmapwidth * bmapheight, 9);
    // The shared empty list {0, -1} right after the offset table.
    EXPECT_EQ(map_blockmap[13], 0);
    EXPECT_EQ(map_blockmap[14], -1);
    // The top-right cell (x 256, y 256) holds only the vertices' corner
    // ends: offset table entry 8.
    for (int c = 0; c < 9; c++) {
        const int32_t *list = map_blockmap + blockmap_offsets[c];
        EXPECT_EQ(list[0], 0);
        // Starts after the leading 0. The test of *p comes first because in an empty list p[1]
        // would lie past the end mark, and the test of p[1] keeps the last line from being
        // compared with -1.
        for (const int32_t *p = list + 1; *p != -1 && p[1] != -1; p++) {
            EXPECT_GT(p[0], p[1]) << "cell " << c << " lists its lines in descending order";
        }
    }
}

// The flag named is passed to T_LoadLumps as its second argument. With false the blockmap is built
// even though the lump's bytes are good.
struct blockmapcase_t {
    const char *what;
    std::function<void(std::vector<uint8_t> &)> mutate;
    bool named;
};

const blockmapcase_t rebuilt_cases[] = {
    {"lump of 0x20000 bytes", [](auto &b) { b.resize(0x20000, 0); }, true},
    {"misnamed lump", [](auto &) {}, false},
    {"empty lump", [](auto &b) { b.clear(); }, true},
    {"line number past the lines",
     [](auto &b) { WriteLE16(b, size_t(2 * ReadLE16(b, 8)) + 2, 500); }, true},
    {"cell offset past the lump", [](auto &b) { WriteLE16(b, 8, 0x7000); }, true},
    {"cell table larger than the lump", [](auto &b) { WriteLE16(b, 4, 4000); }, true},
    {"list without its end", [](auto &b) { WriteLE16(b, b.size() - 2, 0); }, true},
    {"only a header", [](auto &b) { b.resize(6); }, true},
};

TEST(LevelLoad, UnusableBlockmapIsBuiltInstead)
{
    // This blockmap, built from the untouched lines, is what each damaged lump below must lead to.
    T_LoadLumps(T_FixtureLumps(), false);
    decodedmap_t built = Decode(map_blockmap, bmaporgx, bmaporgy);
    for (const blockmapcase_t &c : rebuilt_cases) {
        // A new copy for each case, so that one case's damage does not carry over into the next.
        std::vector<wadlump_t> lumps = Copy();
        c.mutate(lumps[ML_BLOCKMAP].data);
        T_LoadLumps(lumps, c.named);
        decodedmap_t got = Decode(map_blockmap, bmaporgx, bmaporgy);
        EXPECT_EQ(got.cells, built.cells) << c.what;
        EXPECT_EQ(got.width, built.width) << c.what;
    }
}

TEST(LevelLoad, LineAcrossTheWholeMapHasItsDifferenceWrapped)
{
    // From (-32768, -32768) to (32767, 32767): 65535 units each way, one past
    // the fixed range, wraps to -1 unit; the seg's length is the true one.
    std::vector<wadlump_t> lumps = Copy();
    int v1 = ReadLE16(lumps[ML_LINEDEFS].data, 0), v2 = ReadLE16(lumps[ML_LINEDEFS].data, 2);
    WriteLE16(lumps[ML_VERTEXES].data, size_t(v1) * 4, -32768);
    WriteLE16(lumps[ML_VERTEXES].data, size_t(v1) * 4 + 2, -32768);
    WriteLE16(lumps[ML_VERTEXES].data, size_t(v2) * 4, 32767);
    WriteLE16(lumps[ML_VERTEXES].data, size_t(v2) * 4 + 2, 32767);
    T_LoadLumps(lumps);
    // 65535 in 16.16 is 0xFFFF0000, which as a signed 32-bit number is -65536, or -FRACUNIT.
    EXPECT_EQ(map_linedefs[0].dx, -FRACUNIT);
    EXPECT_EQ(map_linedefs[0].dy, -FRACUNIT);
    // The seg is matched by both its ends, so it covers the whole line in the line's own
    // direction, and its length can be compared with the full diagonal.
    const seg_t *seg = nullptr;
    for (int32_t i = 0; i < num_segs; i++)
        if (map_segs[i].v1 == map_linedefs[0].v1 && map_segs[i].v2 == map_linedefs[0].v2)
            seg = &map_segs[i];
    ASSERT_NE(seg, nullptr);
    // The length is in fixed-point scale, hence the factor 65536, and it must not come from the
    // wrapped dx and dy, which would give about 1.4 units.
    EXPECT_FLOAT_EQ(P_SegLengthFloat(seg), float(65535.0 * std::sqrt(2.0) * 65536.0));
}

TEST(LevelLoad, SlopeTypeOfANearlyVerticalLineComesFromItsSigns)
{
    // dx and dy in map units, as the line's vertices lie apart. One unit
    // across and 32768 down puts dy / dx at 32768, a quotient past the 16.16
    // range; 40000 up lies past the range of a difference itself and wraps
    // to 25536 down, which is how every side test sees that line.
    struct {
        int dx, dy, want;
    } cases[] = {
        {-1, -32768, ST_POSITIVE}, {1, -32768, ST_NEGATIVE},  {1, 32767, ST_POSITIVE},
        {-1, 32767, ST_NEGATIVE},  {-1, -32767, ST_POSITIVE}, {1, 40000, ST_NEGATIVE},
        {-1, 40000, ST_POSITIVE},  {3, 2, ST_POSITIVE},       {-3, -2, ST_POSITIVE},
        {3, -2, ST_NEGATIVE},      {0, 5, ST_VERTICAL},       {5, 0, ST_HORIZONTAL},
    };
    for (const auto &c : cases) {
        std::vector<wadlump_t> lumps = Copy();
        int v1 = ReadLE16(lumps[ML_LINEDEFS].data, 0), v2 = ReadLE16(lumps[ML_LINEDEFS].data, 2);
        // About the origin, so that the vertices fit their 16 bits.
        WriteLE16(lumps[ML_VERTEXES].data, size_t(v1) * 4, -c.dx / 2);
        // One vertex gets minus half the difference and the other the remainder, so odd values
        // lose nothing to rounding. For dy -32767 the ends are 16383 and -16384, and for 40000
        // they are -20000 and 20000, which both fit in 16 bits.
        WriteLE16(lumps[ML_VERTEXES].data, size_t(v1) * 4 + 2, -c.dy / 2);
        WriteLE16(lumps[ML_VERTEXES].data, size_t(v2) * 4, c.dx - c.dx / 2);
        WriteLE16(lumps[ML_VERTEXES].data, size_t(v2) * 4 + 2, c.dy - c.dy / 2);
        T_LoadLumps(lumps);
        // The shift is done unsigned so that it wraps as the loader's difference must: 40000 << 16
        // becomes -25536 << 16, while shifting a signed value that far would overflow.
        EXPECT_EQ(map_linedefs[0].dx, fixed_t(uint32_t(c.dx) << 16)) << c.dx << ", " << c.dy;
        EXPECT_EQ(map_linedefs[0].dy, fixed_t(uint32_t(c.dy) << 16)) << c.dx << ", " << c.dy;
        EXPECT_EQ(map_linedefs[0].slopetype, c.want) << c.dx << ", " << c.dy;
    }
}

TEST(LevelLoad, ShortRejectIsPaddedWithZeros)
{
    std::vector<wadlump_t> lumps = Copy();
    // 130 unused sectors (one flat each, shared) make 132 sectors: 17424 bits.
    for (int i = 0; i < 130; i++) {
        // The heights stay 0, and all the new sectors share two flat names, so the flat table does
        // not grow with them.
        uint8_t rec[26] = {};
        std::memcpy(rec + 4, "FLOOR", 5);
        std::memcpy(rec + 12, "CEIL", 4);
        lumps[ML_SECTORS].data.insert(lumps[ML_SECTORS].data.end(), rec, rec + 26);
    }
    // The full table needs 17424 / 8 = 2178 bytes, and the lump supplies bytes 0 to 2.
    lumps[ML_REJECT].data.assign(3, 0xFF);
    T_LoadLumps(lumps);
    ASSERT_EQ(num_sectors, 132);
    // Byte 2 is the last from the lump, 3 the first of the padding and 2177 the last of the table.
    EXPECT_EQ(map_reject[2], 0xFF);
    EXPECT_EQ(map_reject[3], 0);
    EXPECT_EQ(map_reject[17424 / 8 - 1], 0);
    // With no bytes at all the padding starts at byte 0, which must not keep the 0xFF of the load
    // before.
    lumps[ML_REJECT].data.clear();
    T_LoadLumps(lumps);
    EXPECT_EQ(map_reject[0], 0);
    EXPECT_EQ(map_reject[17424 / 8 - 1], 0);
}

TEST(LevelLoad, LineFacingOneSectorOnBothSidesCountsOnce)
{
    std::vector<wadlump_t> lumps = Copy();
    const mapsource_t src = T_FixtureSource();
    // A sidedef record is 30 bytes with its sector at 28. Setting the sector behind the shared
    // line to 0 makes both sides of that line face room 0.
    for (size_t i = 0; i < src.lines.size(); i++)
        if (src.lines[i].back != -1)
            WriteLE16(lumps[ML_SIDEDEFS].data, size_t(src.lines[i].back) * 30 + 28, 0);
    T_LoadLumps(lumps);
    // Room 0 keeps its three walls and the shared line. Counting by sides would give 5. Room 1 is
    // left with its three walls.
    EXPECT_EQ(map_sectors[0].linecount, 4);
    EXPECT_EQ(map_sectors[1].linecount, 3);
}

TEST(LevelLoad, NumberGroupCodeHashZeroGivesTextureOne)
{
    std::vector<wadlump_t> lumps = Copy();
    const mapsource_t src = T_FixtureSource();
    WriteLE16(lumps[ML_LINEDEFS].data, 6, 44); // line 0's special
    // The top texture's name is at bytes 4 to 11 of the sidedef and the bottom's at 12 to 19.
    size_t side = size_t(src.lines[0].front) * 30;
    std::memcpy(&lumps[ML_SIDEDEFS].data[side + 4], "#000\0\0\0\0", 8);
    std::memcpy(&lumps[ML_SIDEDEFS].data[side + 12], "#255\0\0\0\0", 8);
    T_LoadLumps(lumps);
    EXPECT_EQ(map_sidedefs[src.lines[0].front].special, 44);
    EXPECT_EQ(map_sidedefs[src.lines[0].front].toptexture, 1);
    // The bottom name is #255 and still gives 1, so it does not follow the top's rule, where the
    // number plus one is the texture: 0 gives 1 and 255 gives 256.
    EXPECT_EQ(map_sidedefs[src.lines[0].front].bottomtexture, 1);
    std::memcpy(&lumps[ML_SIDEDEFS].data[side + 4], "#255\0\0\0\0", 8);
    T_LoadLumps(lumps);
    EXPECT_EQ(map_sidedefs[src.lines[0].front].toptexture, 256);
}

} // namespace

namespace
{

// The marker and ten lumps of a map in the generated main archive.
std::vector<wadlump_t> BaseMap(const char *name)
{
    // Names are compared over 8 bytes, as a full-length lump name has no terminator. An absent map
    // gives an empty list and a name found twice gives 22 lumps, so callers can tell by the size.
    std::vector<wadlump_t> all, out;
    // An EXPECT, since the ASSERT macros return without a value and can stand only in void
    // functions.
    EXPECT_TRUE(MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", all));
    for (size_t i = 0; i < all.size(); i++)
        if (std::strncmp(all[i].name, name, 8) == 0)
            for (size_t k = i; k < i + 11 && k < all.size(); k++)
                out.push_back(all[k]);
    return out;
}

TEST(BaseMaps, LoadAndTheirBlockmapsMatchTheBuiltOnes)
{
    for (const char *name : {"MAP01", "MAP04", "MAP05"}) {
        std::vector<wadlump_t> lumps = BaseMap(name);
        ASSERT_EQ(lumps.size(), 11u) << name;
        const char *order[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                 "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
        // Lump 0 is the marker, so the names are compared from lump 1 on. T_LoadLumps finds the
        // lumps by position, which makes the order matter.
        for (int d = 1; d <= 10; d++)
            EXPECT_EQ(std::strncmp(lumps[size_t(d)].name, order[d - 1], 8), 0)
                << name << " lump " << d;
        // A lump of 0x20000 bytes or more is replaced by a built blockmap, and the comparison
        // below would then set a built one against another built one.
        EXPECT_LT(lumps[ML_BLOCKMAP].data.size(), 0x20000u);
        T_LoadLumps(lumps, true);
        decodedmap_t loaded = Decode(map_blockmap, bmaporgx, bmaporgy);
        T_LoadLumps(lumps, false);
        decodedmap_t built = Decode(map_blockmap, bmaporgx, bmaporgy);
        EXPECT_EQ(built.orgx, loaded.orgx) << name;
        EXPECT_EQ(built.width, loaded.width) << name;
        EXPECT_EQ(built.height, loaded.height) << name;
        EXPECT_EQ(built.cells, loaded.cells) << name;
    }
}

TEST(BaseMaps, Map01IsASkyCircuitWithEightStartsAndAFinishLine)
{
    T_LoadLumps(BaseMap("MAP01"));
    int finish = 0, checkpoints = 0, sky = 0, starts = 0, starposts = 0;
    bool heights[64] = {};
    for (int i = 0; i < num_sectors; i++) {
        finish += map_sectors[i].special == 994;
        checkpoints += map_sectors[i].special == 993;
        sky += map_sectors[i].ceilingpic == sky_flat;
        // The mask folds heights 64 units apart into one entry, so 0 and 64 count once and -16
        // lands in entry 48. The number of entries set is therefore at most the number of
        // different heights.
        heights[(map_sectors[i].floorheight >> 16) & 63] = true;
    }
    for (int i = 0; i < num_things; i++) {
        int t = map_things[i].type;
        // The spawner rewrites types 4001..4028 to 5..32 and keeps the original.
        starts += (t >= 1 && t <= 4) ||
                  (map_things[i].savedtype >= 4001 && map_things[i].savedtype <= 4004);
        // Starposts are skill-free things numbered by their options.
        if (t == 3006) {
            // The low five bits must count 0, 1, 2 in the order of the things, so moving a
            // starpost in the list changes the result.
            EXPECT_EQ(map_things[i].options & 31, starposts) << "starpost " << starposts;
            starposts++;
            continue;
        }
        // The other things must have all three low option bits set, so that none is left out at
        // some skill.
        EXPECT_EQ(map_things[i].options & 7, 7) << "thing " << i;
    }
    EXPECT_EQ(finish, 2); // the finish strip in two sections
    EXPECT_EQ(checkpoints, 3);
    EXPECT_EQ(starposts, 3);
    EXPECT_EQ(starts, 8);
    EXPECT_GE(sky, num_sectors - 1) << "all but the control sector";
    EXPECT_GE(std::count(std::begin(heights), std::end(heights), true), 5);
    EXPECT_LT(num_sectors, 176);
    // Every sector's lines in line order, each line in the runs of its sides' sectors.
    for (int i = 0; i < num_sectors; i++)
        for (int k = 1; k < map_sectors[i].linecount; k++) {
            // The entries point into the one map_linedefs array, so a rising address means a
            // rising line number. The strict comparison also rules out a line listed twice.
            EXPECT_LT(map_sectors[i].lines[k - 1], map_sectors[i].lines[k]);
        }
    for (int i = 0; i < num_linedefs; i++) {
        for (sector_t *s : {map_linedefs[i].frontsector, map_linedefs[i].backsector}) {
            // A one-sided line has no back sector.
            if (!s)
                continue;
            linedef_t **end = s->lines + s->linecount;
            EXPECT_NE(std::find(s->lines, end, &map_linedefs[i]), end) << "line " << i;
        }
    }
}

} // namespace

namespace
{

TEST(LevelLoad, ShortOrMissingBklumpIsNoMatch)
{
    // The byte that names the map is at 7898, so 7899 bytes is the shortest lump that holds it.
    // The case of size 7898 passes the same buffer and must be refused on its size alone.
    std::vector<uint8_t> lump(7899, 0);
    lump[7898] = 41;
    struct {
        uint8_t *data;
        size_t size;
        int map;
    } cases[] = {
        {nullptr, 0, -1}, {lump.data(), 100, -1}, {lump.data(), 7898, -1}, {lump.data(), 7899, 5}};
    for (auto &c : cases) {
        bklump = c.data;
        bklump_size = c.size;
        EXPECT_EQ(P_BklumpMapNumber(), c.map) << c.size;
    }
    // The pointer refers to a vector local to this test and must not outlive it.
    bklump = nullptr;
    bklump_size = 0;
}

TEST(LevelLoad, AddOnThatCannotBeAddedLeavesThePreviousLevelWhole)
{
    T_LoadLumps(T_FixtureLumps());
    // An equal pointer shows that the old array is still in use. The checks after it show that its
    // contents, and the nodes used to find a sector, still work.
    sector_t *sectors = map_sectors;
    EXPECT_EQ(P_BuildLevel(1, 2, "no-such-addon.wad"), 0);
    EXPECT_EQ(map_sectors, sectors);
    ASSERT_EQ(num_sectors, 2);
    EXPECT_EQ(map_sectors[1].floorheight, 16 << 16);
    EXPECT_EQ(R_LocateSubsector(200 << 16, 100 << 16)->sector, &map_sectors[1]);
}

} // namespace

#include "core/cmd_buffer.h"
#include "core/w_wad.h"
#include "play/p_header.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"
#include "tests/support/run_program.h"

namespace
{

// Counts the runs of the test command. A command takes no argument to report through, so the count
// is global, and tests set it to 0 before the build they measure.
int script_marks;
void ScriptMark()
{
    script_marks++;
}

// Writes an archive holding the fixture map (cut to `lumps` lumps after the
// marker) and the extra lumps, and makes it the only loaded archive.
void LoadArchive(const std::string &file, size_t lumps,
                 std::vector<std::pair<std::string, std::string>> extra)
{
    // The mark is static so that several calls in one test share it, and the commands are reset
    // and registered once, not at each call.
    static int mark;
    if (T_OncePerTest(mark)) {
        T_ResetCommands();
        CMD_Register("lvltestmark", ScriptMark);
    }
    wadwriter_t wad = WW_Begin("PWAD");
    for (auto &[name, text] : extra)
        WW_AddText(wad, name, text);
    const std::vector<wadlump_t> &map = T_FixtureLumps();
    // The marker at index 0 is written too, hence <=. With 10 the whole map goes in, and with 9
    // the last lump, BLOCKMAP, is left out.
    for (size_t i = 0; i <= lumps && i < map.size(); i++) {
        char name[9] = {};
        // The ninth byte stays 0 and ends a name that uses all eight.
        std::memcpy(name, map[i].name, 8);
        WW_AddLump(wad, name, map[i].data);
    }
    std::string path = T_ScratchFolder() + "/" + file;
    ASSERT_TRUE(WW_WriteFile(wad, path));
    // The list of files ends with a null pointer. The names point into path, which has to live
    // until the call returns.
    std::vector<char *> names = {path.data(), nullptr};
    ASSERT_TRUE(W_InitMultipleFiles(names.data()));
    // This clears header fields, so a test sets its script name, level type and the like after
    // calling LoadArchive.
    P_ResetAllMapHeaders();
    current_map = 1;
}

// Returns a reference, so an assignment through it changes the header that P_BuildLevel reads.
levelheader_t &Header1()
{
    return *P_MapHeader(1);
}

TEST(BuildLevel, LoadsTheMapOfTheArchiveAndRunsTheScriptLumpAsUntrustedText)
{
    LoadArchive("level.wad", 10, {{"LVLSCRPT", "lvltestmark\nexec other.cfg\n"}});
    std::snprintf(Header1().scriptname, sizeof Header1().scriptname, "LVLSCRPT");
    Header1().scriptislump = 1;
    script_marks = 0;
    T_StartCapture(T_STDERR);
    EXPECT_EQ(P_BuildLevel(1, 2, nullptr), 1);
    std::string err = T_StopCapture();
    // The first script line ran, and the exec after it was refused, so a count of 1 together with
    // the message shows that lines are judged one by one.
    EXPECT_EQ(script_marks, 1);
    EXPECT_NE(err.find("exec is not allowed from data-supplied text"), std::string::npos) << err;
    EXPECT_NE(err.find("Level loaded\n"), std::string::npos) << err;
    EXPECT_EQ(std::string(maplumpname), "MAP01");
    EXPECT_EQ(num_sectors, 2);
    EXPECT_EQ(level_loading, 0);
}

TEST(BuildLevel, MissingScriptLumpOnlyPrints)
{
    LoadArchive("level.wad", 10, {});
    std::snprintf(Header1().scriptname, sizeof Header1().scriptname, "NOPE");
    Header1().scriptislump = 1;
    T_StartCapture(T_STDERR);
    // The build still reports success: a script that cannot be found does not stop the level.
    EXPECT_EQ(P_BuildLevel(1, 2, nullptr), 1);
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("ZEF Error: script lump NOPE not found/not valid.\n"), std::string::npos)
        << err;
}

TEST(BuildLevel, ScriptFileRunsAsUntrustedTextAndItsNameCannotAddCommands)
{
    LoadArchive("level.wad", 10, {});
    Header1().scriptislump = 0;
    {
        FILE *f = std::fopen("LEVEL.CFG", "w");
        ASSERT_NE(f, nullptr);
        std::fputs("LVLTESTMARK\nexec LEVEL.CFG\n", f);
        // Closed before the build, so that the text is on disk when the level reads the file.
        std::fclose(f);
    }
    struct {
        const char *name;
        const char *printed;
        int marks;
    } cases[] = {
        // The file runs once: its own exec line is data-supplied and refused.
        {"LEVEL.CFG", "exec is not allowed from data-supplied text", 1},
        {"A\" ; LVLTESTMARK ; \"", "ZEF Error: script name A\" ; LVLTESTMARK ; \" not valid.", 0},
    };
    // The second name closes a quoted argument and goes on with a command of its own. Pasted into
    // a command line it would run LVLTESTMARK, so the count must stay 0. The first row shows that
    // the command does run when it comes from the file, in upper case although it was registered
    // in lower case.
    for (auto &c : cases) {
        std::snprintf(Header1().scriptname, sizeof Header1().scriptname, "%s", c.name);
        script_marks = 0;
        T_StartCapture(T_STDERR);
        EXPECT_EQ(P_BuildLevel(1, 2, nullptr), 1);
        std::string err = T_StopCapture();
        EXPECT_NE(err.find(c.printed), std::string::npos) << err;
        EXPECT_EQ(script_marks, c.marks) << c.name;
    }
}

TEST(BuildLevel, MapLumpsMustAllLieInTheMarkersArchive)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The setup sits inside the statement because only the child process needs it. The heap is
    // created there if the child has none yet.
    EXPECT_EXIT(
        {
            if (!zone_heap)
                Z_CreateHeap(32);
            LoadArchive("short.wad", 9, {});
            P_BuildLevel(1, 2, nullptr);
        },
        testing::ExitedWithCode(255),
        "Map 1 is corrupt: map lump 10 of MAP01 is missing from its archive\nError: Invalid or "
        "corrupt map.");
}

} // namespace

#include "core/cvar_vars.h"

namespace
{

// These stand at file scope because CVAR_Register is given their addresses, and the level build
// looks at them later.
cvar_t test_chasecam = {"chasecam", "On", 0, cv_onoff};
cvar_t test_chasecam2 = {"chasecam2", "On", 0, cv_onoff};
cvar_t test_cam_dist = {"cam_dist", "128", CVF_FLOAT};
cvar_t test_cam_height = {"cam_height", "64", CVF_FLOAT};

TEST(BuildLevel, LevelTypeSetsChaseCameraAndCameraDefaults)
{
    LoadArchive("level.wad", 10, {});
    for (cvar_t *v : {&test_chasecam, &test_chasecam2, &test_cam_dist, &test_cam_height})
        CVAR_Register(v);
    struct {
        uint16_t typeoflevel;
        int gametype;
        bool user_set_chasecam;
        int32_t chasecam, chasecam2, cam_dist, cam_height;
    } cases[] = {
        {0, 0, false, 0, 0, 128 << 16, 64 << 16},
        {0x200, 0, false, 1, 1, 420 << 16, 64 << 16}, // two-dimensional level
        {0, 2, false, 1, 1, 128 << 16, 64 << 16},     // race
        {0x80, 0, false, 0, 0, 192 << 16, 64 << 16},
        {0x200, 0, true, 0, 0, 420 << 16, 64 << 16}, // the user's choice stays
    };
    for (auto &c : cases) {
        CVAR_Set(&test_chasecam, "0");
        // 300 is not among the expected distances, so each case shows that the build itself wrote
        // the value, the plain 128 included.
        CVAR_Set(&test_cam_dist, "300");
        // Set after the CVAR_Set calls, so the case's own value is the one the build sees.
        test_chasecam.user_set = c.user_set_chasecam;
        Header1().typeoflevel = c.typeoflevel;
        current_gametype = c.gametype;
        T_StartCapture(T_STDERR);
        EXPECT_EQ(P_BuildLevel(1, 2, nullptr), 1);
        T_StopCapture();
        EXPECT_EQ(test_chasecam.value, c.chasecam) << c.typeoflevel;
        EXPECT_EQ(test_chasecam2.value, c.chasecam2) << c.typeoflevel;
        EXPECT_EQ(test_cam_dist.value, c.cam_dist) << c.typeoflevel;
        EXPECT_EQ(test_cam_height.value, c.cam_height) << c.typeoflevel;
    }
    // Later tests count on the plain game type and on a camera the user has not set.
    current_gametype = 0;
    test_chasecam.user_set = 0;
}

} // namespace

namespace
{

TEST(LevelLoad, LockedSectorLoadsOnceItsProgressBitIsSet)
{
    struct {
        int special;
        uint32_t flags;
    } cases[] = {{424, 0x1}, {425, 0x100}, {426, 0x20}, {427, 0x40}, {428, 0x400}};
    for (auto &c : cases) {
        std::vector<wadlump_t> lumps = Copy();
        WriteLE16(lumps[ML_SECTORS].data, 22, c.special);
        // Just the one bit is set, so each special is shown to need its own bit and no other.
        progress_flags = c.flags;
        T_LoadLumps(lumps);
        EXPECT_EQ(map_sectors[0].special, c.special);
    }
    // The table row for sector special 425 expects the load to stop, which needs bit 0x100 clear.
    progress_flags = 0;
}

} // namespace

#include "net/d_clisrv.h"
#include "play/p_user.h"

namespace
{

TEST(LevelLoad, PlayerResetGivesLivesBySkillAndClearsTheHiddenCount)
{
    struct {
        bool net;
        int skill, gametype, lives, want_lives;
    } lives_cases[] = {
        {true, 1, 0, 0, 5},  {true, 3, 0, -1, 1}, {true, 5, 0, 0, 1},  {true, 0, 0, 0, 0},
        {false, 1, 0, 0, 0}, {true, 2, 0, 3, 3},  {false, 2, 2, 2, 1}, {false, 2, 2, 3, 3},
    };
    // In a net game a count of 0 or less is replaced according to skill, 5 at skill 1 and 1 at
    // skills 3 and 5, while 3 lives stay 3. Outside a net game, game type 0 leaves 0 alone, and
    // game type 2 turns 2 lives into 1 but keeps 3.
    for (auto &c : lives_cases) {
        netgame = c.net;
        game_skill = c.skill;
        current_gametype = c.gametype;
        player_slots[3].lives = c.lives;
        T_StartCapture(T_STDERR);
        P_ResetPlayersForLevel();
        std::string err = T_StopCapture();
        EXPECT_EQ(player_slots[3].lives, c.want_lives) << c.skill << " " << c.lives;
        // The error must appear exactly when a net game has skill 0, and in no other case.
        EXPECT_EQ(err.find("ERROR: GAME SKILL UNDETERMINED!\n") != std::string::npos,
                  c.net && c.skill == 0);
    }
    netgame = false;
    current_gametype = 0;
    game_skill = 2;

    std::vector<uint8_t> lump(8000, 0);
    lump[7898] = 41; // map 5
    struct {
        int map;
        size_t size;
        int want;
    } bk_cases[] = {{1, 0, 0}, {5, 8000, 0}, {6, 8000, 4}, {5, 7898, 4}};
    // Map 1 clears the count even without a lump. Map 5 clears it when the lump names map 5, but
    // not when the lump is one byte too short to be read. Map 6 does not match and keeps its 4.
    for (auto &c : bk_cases) {
        current_map = int16_t(c.map);
        bklump = c.size ? lump.data() : nullptr;
        bklump_size = c.size;
        player_slots[0].bklumpcount = 4;
        P_ResetPlayersForLevel();
        EXPECT_EQ(player_slots[0].bklumpcount, c.want) << "map " << c.map << " size " << c.size;
    }
    bklump = nullptr;
    bklump_size = 0;
    current_map = 1;
    for (player_t &p : player_slots)
        p = player_t{};
}

TEST(LevelLoad, CountdownIsSetOnlyWhenTheHeaderHasOne)
{
    P_ResetAllMapHeaders();
    current_map = 1;
    countdown_time = 77;
    countdown_time_up = 1;
    P_ResetPlayersForLevel();
    // A header without a countdown leaves the time at 77, but the time-up flag is cleared either
    // way.
    EXPECT_EQ(countdown_time, 77);
    EXPECT_EQ(countdown_time_up, 0);
    P_MapHeader(1)->countdown = 90;
    P_ResetPlayersForLevel();
    // The header's 90 is multiplied by 35, giving 3150.
    EXPECT_EQ(countdown_time, 90 * 35);
    P_ResetAllMapHeaders();
    countdown_time = 0;
}

} // namespace

namespace
{

TEST(LevelLoad, BuiltBlockmapWalksAxisLinesThroughOneColumnOrRow)
{
    T_LoadLumps(T_FixtureLumps(), false);
    for (int i = 0; i < num_linedefs; i++) {
        const linedef_t &ld = map_linedefs[i];
        if (i == 0 || (ld.dx != 0 && ld.dy != 0))
            continue; // line 0 heads every list
        // From the origin (0, 0): x 128 is column 1, y 256 row 2.
        int column = ld.v1->x >> 23, row = ld.v1->y >> 23;
        // The check goes one way: a cell that lists the line must lie in the line's column or row,
        // but a cell there need not list it.
        for (int c = 0; c < bmapwidth * bmapheight; c++) {
            bool listed = false;
            for (const int32_t *p = map_blockmap + blockmap_offsets[c] + 1; *p != -1; p++)
                listed |= *p == i;
            // A line with dx 0 stays in one column, and one with dy 0 in one row.
            bool in_line = ld.dx == 0 ? c % bmapwidth == column : c / bmapwidth == row;
            if (listed) {
                EXPECT_TRUE(in_line) << "line " << i << " in cell " << c;
            }
        }
    }
}

} // namespace

#include "play/b_bot.h"
#include "play/p_game.h"
#include "play/p_saveg.h"
#include "render/r_things.h"

namespace
{

// A computer racer's row keeps its owner through a save: the reader gives the
// racer his own slot's row, linked both ways, with the saved owner byte.
TEST(SaveStream, ComputerRacerReadsBackWithHisSlotsRowAndOwner)
{
    LoadArchive("level.wad", 10, {});
    game_skill = 2;
    current_map = 1;
    // The players in the game decide what the stream holds, so the flags are kept here, replaced
    // by slots 0 and 3 alone, and put back at the end.
    bool in_game_kept[MAXPLAYERS];
    for (int i = 0; i < MAXPLAYERS; i++) {
        in_game_kept[i] = player_in_game[i];
        player_in_game[i] = false;
    }
    player_in_game[0] = player_in_game[3] = true;
    emeralds = 0;
    const int skins_kept = skin_count;
    if (skin_count < 1)
        skin_count = 1;
    player_slots[0] = {};
    player_slots[3] = {};
    // The racer in slot 3 sits in row 6 (number 7) before the save.
    player_slots[3].botrow = 7;
    // botrow is the row's index plus one, with 0 for no row, so 7 means bot_slots[6]. Row 6
    // differs from slot 3 on purpose, to show that reading moves the racer to his own row.
    bot_slots[6] = {};
    bot_slots[6].owner = 2;
    std::vector<uint8_t> stream;
    P_CursorOpenGrowing(&save_cursor, &stream);
    P_WriteSaveStream();
    ASSERT_FALSE(save_cursor.failed);
    // Cleared so that the values checked below can come only from the stream.
    player_slots[3].botrow = 0;
    bot_slots[6] = {};

    // Opened for reading only after the writing is done, because a vector may move its data while
    // it grows.
    P_CursorOpen(&save_cursor, stream.data(), stream.size());
    ASSERT_TRUE(P_ReadSaveStream());
    EXPECT_EQ(player_slots[0].botrow, 0);
    // Slot 3 now uses bot_slots[3], so botrow is 3 + 1 = 4. The owner 2, saved from row 6, has
    // come along, and the row points back at the player.
    EXPECT_EQ(player_slots[3].botrow, 4);
    EXPECT_EQ(bot_slots[3].player, &player_slots[3]);
    EXPECT_EQ(bot_slots[3].owner, 2);
    skin_count = skins_kept;
    for (int i = 0; i < MAXPLAYERS; i++)
        player_in_game[i] = in_game_kept[i];
    // Clears the players, the row and the thinkers that reading the save set up, so that later
    // tests do not find them.
    player_slots[0] = player_slots[3] = player_t{};
    bot_slots[3] = {};
    P_ClearThinkerList();
}

} // namespace
