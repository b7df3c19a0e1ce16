// The configuration file the real program writes.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// A dedicated server has no controls: whichever way its file is written,
// and whatever the file it read held, no binding line goes into it.
TEST(ConfigFile, DedicatedServerWritesNoControls)
{
    struct {
        const char *what;
        const char *earlier;  // the server's file before the run; null: none
        const char *saved_as; // a "saveconfig" before the quit, under HOME; null: none
        const char *written;  // under HOME
    } cases[] = {
        {"written at the quit", nullptr, nullptr, "velk/dplorns.cfg"},
        {"an earlier file with bindings", "setcontrol jump SPACE\nsetcontrol2 fire CTRL\n", nullptr,
         "velk/dplorns.cfg"},
        {"saved by the command", nullptr, "saved", "saved.cfg"},
    };
    int n = 0;
    for (const auto &c : cases) {
        programopts_t opts;
        opts.home = T_MakeFolder("home" + std::to_string(n++));
        opts.args = {"-dedicated"};
        // The program works in the data folder: the name goes with its folder.
        if (c.saved_as)
            opts.args.insert(opts.args.end(), {"+saveconfig", opts.home + "/" + c.saved_as});
        opts.args.push_back("+quit");
        if (c.earlier) {
            std::filesystem::create_directories(opts.home + "/velk");
            FILE *f = std::fopen((opts.home + "/velk/dplorns.cfg").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(c.earlier, f);
            std::fclose(f);
        }
        programrun_t run = T_RunProgram(opts);
        ASSERT_FALSE(run.timed_out) << c.what;
        std::string text = T_ReadFile(opts.home + "/" + c.written);
        EXPECT_EQ(text.rfind("// VELK configuration file.\n", 0), 0u) << c.what << "\n" << run.err;
        EXPECT_EQ(text.find("setcontrol"), std::string::npos) << c.what << "\n" << text;
    }
}

} // namespace
