// The developer commands given on the real program's command line.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Both commands reach one process, so the second finds the mode the first switched on. The single
// search string fixes the order and lets nothing stand between the three lines.
TEST(CheatProgram, GodTwiceSaysOnWarnsOnceThenOff)
{
    programrun_t run = T_RunVelk({"+god", "+god", "+quit"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string all = run.out + run.err;
    const std::string want = "Sissy Mode On\n"
                             "WARNING: Game must be restarted to record statistics.\n"
                             "Sissy Mode Off\n";
    EXPECT_NE(all.find(want), std::string::npos) << all;
}

} // namespace
