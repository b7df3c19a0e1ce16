// The zone size switch given through a response file reaches the zone. Only
// what the start-up prints up to the zone matters here.
#include "core/m_flags.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

void WriteText(const std::string &path, const std::string &text)
{
    ASSERT_TRUE(WW_WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

TEST(ZoneSwitch, MegabytesFromAResponseFileReachTheZone)
{
    struct {
        const char *file_text;
        const char *want; // printed by the zone start-up
        const char *not_wanted;
    } cases[] = {
        {"-mb 20 \"a b\"\n", "20 megabytes requested for Z_Init.\n", "system memory"},
        {"-mb 300\n", "48 megabytes requested for Z_Init.\n", nullptr},
        {"-nosound\n", "48 megabytes requested for Z_Init.\n", nullptr},
    };
    for (const auto &c : cases) {
        WriteText(T_ScratchFolder() + "/args.txt", c.file_text);
        programrun_t run = T_RunVelk({"@args.txt", "-dedicated", "+quit"});
        std::string all = run.out + run.err;
        EXPECT_NE(all.find(c.want), std::string::npos) << all;
        if (c.not_wanted) {
            EXPECT_EQ(all.find(c.not_wanted), std::string::npos) << all;
        }
    }
    // The quoted words stay one argument in the listing of the arguments.
    WriteText(T_ScratchFolder() + "/args.txt", "-mb 20 \"a b\"\n");
    programrun_t run = T_RunVelk({"@args.txt", "-dedicated", "+quit"});
    std::string all = run.out + run.err;
    EXPECT_NE(all.find("args:\n-mb\n20\na b\n-dedicated\n"), std::string::npos) << all;
}

} // namespace
