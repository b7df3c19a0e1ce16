/*
 * Checks archive writing from single bytes up to whole generator runs. Small archives are compared
 * with byte lists worked out by hand, and the generator's output is compared across two fresh runs
 * and with the data folder.
 */
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(WadWriter, ThreeLumpPwadMatchesHandWorkedBytes)
{
    wadwriter_t wad = WW_Begin("PWAD");
    const uint8_t abc[] = {'a', 'b', 'c'};
    WW_AddLump(wad, "FIRST", abc);
    // A marker takes a directory entry of size 0 and adds no data, so LONGNAME's bytes directly
    // follow "abc".
    WW_AddMarker(wad, "F_START");
    const uint8_t two[] = {0xFF, 0x01};
    WW_AddLump(wad, "LONGNAME", two);

    // Header: "PWAD", 3 lumps, directory at 12 + 3 + 2 = 17.
    // Data: "abc" at 12, 0xFF 0x01 at 15. The marker points at the directory.
    const std::vector<uint8_t> want = {
        'P', 'W', 'A', 'D', 3, 0, 0,   0,   17,  0,   0,   0,   'a', 'b', 'c', 0xFF, 0x01,
        12,  0,   0,   0,   3, 0, 0,   0,   'F', 'I', 'R', 'S', 'T', 0,   0,   0,    17,
        0,   0,   0,   0,   0, 0, 0,   'F', '_', 'S', 'T', 'A', 'R', 'T', 0,   15,   0,
        0,   0,   2,   0,   0, 0, 'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E',
    };
    EXPECT_EQ(WW_Serialize(wad), want);
}

TEST(WadWriter, EmptyArchiveIsHeaderOnly)
{
    wadwriter_t wad = WW_Begin("IWAD");
    // With no lumps the directory offset is still 12, just past the header.
    const std::vector<uint8_t> want = {'I', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0};
    EXPECT_EQ(WW_Serialize(wad), want);
}

TEST(WadWriter, EmptyFileIsWritten)
{
    std::string path = T_ScratchFolder() + "/empty.bin";
    EXPECT_TRUE(WW_WriteBytes(path, std::vector<uint8_t>{}));
    EXPECT_EQ(T_ReadFile(path), "");
}

TEST(BaseData, TwoGenerationsAreByteIdentical)
{
    std::string a = T_MakeFolder("gen-a"), b = T_MakeFolder("gen-b");
    ASSERT_EQ(std::system((std::string(VELKGEN_PROGRAM) + " " + a).c_str()), 0);
    ASSERT_EQ(std::system((std::string(VELKGEN_PROGRAM) + " " + b).c_str()), 0);
    int files = 0;
    // Each file is compared with the second run and also with the built data, so stale data fails
    // too.
    for (const auto &entry : std::filesystem::directory_iterator(a)) {
        std::string name = entry.path().filename().string();
        std::string first = T_ReadFile(entry.path().string());
        EXPECT_EQ(first, T_ReadFile(b + "/" + name)) << name;
        EXPECT_EQ(first, T_ReadFile(std::string(VELK_DATA_DIR) + "/" + name)) << name;
        files++;
    }
    // Guards against an empty folder passing the loop unnoticed. The count equals BD_NUMARCHIVES,
    // one file for each archive.
    EXPECT_EQ(files, 24);
}
