// Each test process runs in a scratch folder of its own that is also its
// HOME, so no test depends on or touches the developer's home folder.
#include "tests/support/run_program.h"

#include "core/z_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

static std::string scratch_folder;

const std::string &T_ScratchFolder()
{
    return scratch_folder;
}

// Module tests allocate through the zone as the program does: every test
// starts with one in place (the zone's own tests replace it with theirs).
class ZoneEnsurer : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        if (!zone_heap)
            Z_CreateHeap(32);
    }
};

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/velktest.XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    scratch_folder = templ;
    setenv("HOME", scratch_folder.c_str(), 1);
    unsetenv("VELKWADDIR");
    if (chdir(scratch_folder.c_str()) != 0) {
        std::perror("chdir");
        return 1;
    }
    // Death-test children get no listener events, so the first zone is made
    // here; the listener replaces one a test has taken away.
    Z_CreateHeap(32);
    testing::UnitTest::GetInstance()->listeners().Append(new ZoneEnsurer);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(scratch_folder, ec);
    return rc;
}
