// The real program saves, loads and keeps its game data between runs.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

std::string WriteScript(const char *name, const char *text)
{
    std::string path = T_ScratchFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A one-player game on map 5: "-warp" needs a modified game outside a net
// game, which an empty object-config script gives. Console lines with quoted
// words go through a script, as a '+' group joins its words into one.
std::vector<std::string> OnePlayerOnMap5(const std::vector<std::string> &more)
{
    std::vector<std::string> args = {"-objcfg", WriteScript("empty.zef", ""), "-warp", "5"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string Zeros(size_t n)
{
    return std::string(n, '\0');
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

TEST(SaveProgram, OnePlayerGameSavesIntoNumberedSlots)
{
    std::string script = WriteScript("save.cfg", "save 0 \"t\"\nwait 2\nsave 3 \"abc\"\n");
    programrun_t run =
        T_RunVelk(OnePlayerOnMap5({"+wait", "50", "+exec", script, "+wait", "5", "+quit"}));
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const struct {
        const char *file;
        std::string description;
    } cases[] = {
        {"velkrsav0.vsg", "t" + Zeros(23)},
        {"velkrsav3.vsg", "abc" + Zeros(21)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::string save = T_ReadFile(UserFile(c.file));
        // Frame of 40 bytes, 19 of stream head, one 38-byte player block, the end byte.
        ASSERT_EQ(save.size(), 98u);
        EXPECT_EQ(save.substr(0, 24), c.description);
        EXPECT_EQ(save.substr(24, 16), "version 146" + Zeros(5));
        EXPECT_EQ(uint8_t(save[41]), 5u); // the map
        EXPECT_EQ(uint8_t(save.back()), 0x1Du);
    }
}

TEST(SaveProgram, NetGameRefusesToSave)
{
    std::string script = WriteScript("save.cfg", "save 1 \"t\"\n");
    programrun_t run =
        T_RunVelk({"-dedicated", "-udpport", std::to_string(T_FreeUdpPort()), "-warp", "5", "+wait",
                   "50", "+exec", script, "+wait", "5", "+quit"});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("You can't save network games!"), std::string::npos)
        << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(UserFile("velkrsav1.vsg")));
}

TEST(SaveProgram, CorruptSaveIsRefusedAndTheProgramGoesOn)
{
    std::string save = WriteScript("save.cfg", "save 0 \"t\"\n");
    programrun_t run =
        T_RunVelk(OnePlayerOnMap5({"+wait", "50", "+exec", save, "+wait", "5", "+quit"}));
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_EQ(std::filesystem::file_size(UserFile("velkrsav0.vsg")), 98u);
    PokeByte(UserFile("velkrsav0.vsg"), 40, 5); // skill 5 is never saved

    std::string load = WriteScript("load.cfg", "load 0\nwait 5\necho after the load\n");
    run = T_RunVelk(OnePlayerOnMap5({"+wait", "50", "+exec", load, "+wait", "5", "+quit"}));
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    std::string said = run.out + run.err;
    size_t refused = said.find("Save game corrupt.");
    ASSERT_NE(refused, std::string::npos) << said;
    EXPECT_NE(said.find("after the load", refused), std::string::npos) << said;
}

TEST(SaveProgram, OnePlayerLevelAutosavesAtItsStart)
{
    // The autosave's console line queues behind whatever is queued already,
    // so this run queues nothing and is stopped once the game is saved.
    programopts_t opts;
    opts.args = OnePlayerOnMap5({});
    opts.kill_after = "Game Saved.";
    programrun_t run = T_RunProgram(opts);
    ASSERT_FALSE(run.timed_out) << run.out << run.err;
    std::string save = T_ReadFile(UserFile("velkrsav0.vsg"));
    ASSERT_EQ(save.size(), 98u);
    EXPECT_EQ(save.substr(0, 24), Zeros(24)); // no description
    EXPECT_EQ(uint8_t(save[41]), 5u);
    EXPECT_EQ(uint8_t(save.back()), 0x1Du);
}

} // namespace
