/*
 * Runs the program as a dedicated server that quits at once, and judges how it reads object
 * scripts by its exit code and printed text. Two tests feed tables of small scripts through a
 * shared helper, which writes the script to the scratch folder before the launch. The last test
 * passes no script, so just the default data is read.
 */
#include "core/m_flags.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

// Writes the script into the scratch folder and starts a dedicated server
// that reads it as an object script and quits.
programrun_t RunWithScript(const std::string &file, const std::string &script)
{
    std::string path = T_ScratchFolder() + "/" + file;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(path, std::ios::binary) << script;
    return T_RunVelk({"-dedicated", "-objcfg", path, "+quit"});
}

TEST(Zef, ObjectScriptWarningsArePrintedAndCounted)
{
    struct {
        const char *script;
        std::vector<std::string> printed;
    } cases[] = {
        {"THING -1\nFOO 1\nTHING 5\nBAR = 1\n",
         {"Thing -1 doesn't exist\n", "Unknown word: FOO\n", "Thing 5: unknown word 'BAR'\n",
          "3 warnings in the ZEF lump\n"}},
        {"character 15\n", {"Character 15 out of range\n", "1 warning in the ZEF lump\n"}},
        {"LEVEL 1\nACT = 20\n",
         {"Level header 1: invalid act number 20\n", "1 warning in the ZEF lump\n"}},
    };
    for (auto &c : cases) {
        programrun_t run = RunWithScript("bad.zef", c.script);
        // Joining puts stdout ahead of stderr, so the ordered search below follows print order
        // only within one stream.
        std::string all = run.out + run.err;
        EXPECT_EQ(run.exit_code, 0) << all;
        EXPECT_NE(all.find("Loading object config from " + T_ScratchFolder() + "/bad.zef\n"),
                  std::string::npos)
            << all;
        size_t at = 0;
        for (const std::string &line : c.printed) {
            size_t found = all.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << " in order, in:\n" << all;
            // A miss leaves the position alone; adding to npos would wrap round to near the start
            // and loosen the order check.
            if (found != std::string::npos)
                at = found + line.size();
        }
    }
}

TEST(Zef, MainCfgFatalChecks)
{
    // The mixed-case VelkPlorns.dat is expected back in capitals in its message.
    struct {
        const char *value;
        int exit_code;
        const char *message; // null: none expected
    } cases[] = {
        {"NUMEMBLEMS = 508", 0, nullptr},
        {"NUMEMBLEMS = 509", 255, "Sorry, a maximum of 510 emblems is allowed.\n"},
        {"GAMEDATA = MYMOD.DAT", 0, nullptr},
        {"GAMEDATA = ../MYMOD.DAT", 255, "Maincfg: bad data file name '../MYMOD.DAT'\n"},
        {"GAMEDATA = .HIDDEN.DAT", 255, "Maincfg: bad data file name '.HIDDEN.DAT'\n"},
        {"GAMEDATA = VelkPlorns.dat", 255, "Maincfg: bad data file name 'VELKPLORNS.DAT'\n"},
        {"GAMEDATA = .DAT", 255, "Maincfg: bad data file name '.DAT'\n"},
    };
    for (auto &c : cases) {
        programrun_t run = RunWithScript("cfg.zef", std::string("MAINCFG 1\n") + c.value + "\n");
        std::string all = run.out + run.err;
        EXPECT_FALSE(run.timed_out) << c.value;
        EXPECT_EQ(run.exit_code, c.exit_code) << c.value << "\n" << all;
        if (c.message) {
            EXPECT_NE(all.find(c.message), std::string::npos) << all;
        }
        // Without the count, this fragment matches both the singular and the plural summary.
        EXPECT_EQ(all.find("in the ZEF lump"), std::string::npos) << all;
    }
}

TEST(Zef, ShippedScriptsAndMapHeadersReadWithoutWarnings)
{
    programrun_t run = T_RunVelk({"-dedicated", "+quit"});
    std::string all = run.out + run.err;
    EXPECT_EQ(run.exit_code, 0) << all;
    // Shows that a config was really read; otherwise the absence check below could pass on no
    // input.
    EXPECT_NE(all.find("Loading main config from"), std::string::npos) << all;
    EXPECT_EQ(all.find("in the ZEF lump"), std::string::npos) << all;
}

} // namespace
