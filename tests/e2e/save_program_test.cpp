// The real program saves, loads and keeps its game data between runs.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string UserFile(const char *name)
{
    return T_ScratchFolder() + "/velk/" + name;
}

void PokeByte(const std::string &path, long at, uint8_t value)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good()) << path;
    f.seekp(at);
    f.put(char(value));
}

uint32_t PlayTime(const std::string &data)
{
    return uint32_t(uint8_t(data[4])) | uint32_t(uint8_t(data[5])) << 8 |
           uint32_t(uint8_t(data[6])) << 16 | uint32_t(uint8_t(data[7])) << 24;
}

TEST(SaveProgram, GameDataPersistsAndACorruptFileStops)
{
    programrun_t run = T_RunVelk({"+quit"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    std::string data = T_ReadFile(UserFile("velkplorns.dat"));
    ASSERT_EQ(data.size(), 5705u);

    run = T_RunVelk({"-server", "-warp", "5", "+wait", "30", "+quit"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    uint32_t first = PlayTime(T_ReadFile(UserFile("velkplorns.dat")));
    run = T_RunVelk({"-server", "-warp", "5", "+wait", "30", "+quit"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    uint32_t second = PlayTime(T_ReadFile(UserFile("velkplorns.dat")));
    EXPECT_GE(first, 30u);
    EXPECT_GE(second, first + 30);

    PokeByte(UserFile("velkplorns.dat"), 12, 2);
    run = T_RunVelk({"+quit"});
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE((run.out + run.err).find("Corrupt game data file"), std::string::npos)
        << run.out << run.err;
    // The file is left for the player to deal with.
    EXPECT_EQ(std::filesystem::file_size(UserFile("velkplorns.dat")), 5705u);
}

} // namespace
