/*
 * Runs the program as a dedicated server in a child process and judges it by exit code and printed
 * text. The first test loads base maps and expects no warnings. The second cuts MAP01 out of the
 * base archive, breaks one thing per table row, and loads the result as an added archive in place
 * of the original map.
 */
#include "core/m_flags.h"
#include "tests/support/capture.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Level, DedicatedServerWarpsToTheBaseMapsAndLoadsThem)
{
    for (const char *map : {"1", "4", "5"}) {
        // A second of tics (the wait counts tic passes of the command buffer)
        // runs the world on the loaded level before the quit.
        programrun_t run = T_RunVelk({"-dedicated", "-warp", map, "+wait", "35", "+quit"});
        // Both streams are joined, so the checks hold whichever one a message goes to.
        std::string all = run.out + run.err;
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << all;
        EXPECT_EQ(T_CountLines(all, "Level loaded\n"), 1) << "map " << map << ":\n" << all;
        EXPECT_EQ(all.find("Warning"), std::string::npos) << "map " << map << ":\n" << all;
    }
}

} // namespace

#include "tools/ww_mapwriter.h"

#include <cstring>
#include <functional>
#include <vector>

namespace
{

// Overwrites two bytes, low byte first: 300 (0x012C) becomes 2C 01. at() throws when the lump is
// too short.
void PutLE16(std::vector<uint8_t> &lump, size_t at, int value)
{
    lump.at(at) = uint8_t(value);
    lump.at(at + 1) = uint8_t(unsigned(value) >> 8);
}

struct mapfault_t {
    const char *what;
    std::function<void(std::vector<wadlump_t> &)> mutate; // index = distance from the marker
    const char *printed;
    // 255 means the load must stop with an error, 0 that the level must load despite the fault.
    int status;
};

TEST(Level, CorruptedCopiesOfTheCircuitStopWithTheirMessage)
{
    std::vector<wadlump_t> all, map;
    ASSERT_TRUE(MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", all));
    // An eight-letter name fills its field without a terminator, hence strnlen. The slice is the
    // marker plus its ten lumps.
    for (size_t i = 0; i < all.size(); i++)
        if (std::string(all[i].name, strnlen(all[i].name, 8)) == "MAP01")
            map.assign(all.begin() + long(i), all.begin() + long(i + 11));
    ASSERT_EQ(map.size(), 11u);

    const mapfault_t faults[] = {
        {"first seg equals the seg count",
         [](auto &m) { PutLE16(m[6].data, 2, int(m[5].data.size() / 12)); },
         "Map 1 is corrupt: P_GroupLines: ss->firstline invalid (subsector 0, firstline refers to",
         255},
        {"root node names itself",
         [](auto &m) {
             // The root is the last 28-byte node: 280 bytes hold 10 nodes, so root 9 has its last
             // child field at byte 278.
             size_t root = m[7].data.size() / 28 - 1;
             PutLE16(m[7].data, root * 28 + 26, int(root));
         },
         "Map 1 is corrupt: P_ReadNodeLump: node", 255},
        {"no vertices", [](auto &m) { m[4].data.resize(3); }, "Error: Level has no vertices", 255},
        {"line without a front side", [](auto &m) { PutLE16(m[2].data, 10, 0xFFFF); },
         "Map 1 is corrupt: P_ReadLineLump: line 0 has no front side", 255},
        {"short reject", [](auto &m) { m[9].data.clear(); }, "Level loaded\n", 0},
        {"misnamed blockmap", [](auto &m) { std::memcpy(m[10].name, "BLOCKMAX", 8); },
         "Level loaded\n", 0},
    };
    for (const mapfault_t &f : faults) {
        // A fresh copy per row keeps faults from adding up.
        std::vector<wadlump_t> copy = map;
        f.mutate(copy);
        wadwriter_t wad = WW_Begin("PWAD");
        for (const wadlump_t &l : copy)
            WW_AddLump(wad, std::string(l.name, strnlen(l.name, 8)), l.data);
        std::string path = T_ScratchFolder() + "/fault.wad";
        ASSERT_TRUE(WW_WriteFile(wad, path));
        programrun_t run = T_RunVelk({"-dedicated", "-warp", "1", "-file", path, "+quit"});
        std::string all_text = run.out + run.err;
        EXPECT_FALSE(run.timed_out) << f.what;
        EXPECT_EQ(run.exit_code, f.status) << f.what << "\n" << all_text;
        EXPECT_NE(all_text.find(f.printed), std::string::npos) << f.what << "\n" << all_text;
        if (f.status == 255) {
            EXPECT_NE(run.err.find("Error: "), std::string::npos) << f.what;
        }
    }
}

} // namespace
