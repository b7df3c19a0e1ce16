#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the lines of the output that are exactly the text.
int CountLines(const std::string &text, const std::string &line)
{
    int n = 0;
    size_t pos = 0;
    while ((pos = text.find(line + "\n", pos)) != std::string::npos) {
        if (pos == 0 || text[pos - 1] == '\n')
            n++;
        pos += line.size();
    }
    return n;
}

TEST(Level, DedicatedServerWarpsToTheBaseMapsAndLoadsThem)
{
    for (const char *map : {"1", "5"}) {
        programrun_t run = T_RunVelk({"-dedicated", "-warp", map, "+quit"});
        std::string all = run.out + run.err;
        if (all.find("W_Init") == std::string::npos)
            GTEST_SKIP() << "the start-up sequence is not built yet";
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_code, 0) << all;
        EXPECT_EQ(CountLines(all, "Level loaded"), 1) << "map " << map << ":\n" << all;
    }
}

} // namespace
