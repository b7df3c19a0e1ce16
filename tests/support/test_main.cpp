// Each test process runs in a scratch folder of its own, and each test in a
// fresh folder under it that is its HOME and current folder, so no test
// depends on or touches the developer's home folder or another test's files.
#include "tests/support/fresh_state.h"
#include "tests/support/run_program.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/d_hooks.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

static std::string process_folder;
static std::string scratch_folder;
// Counts the tests started in this process: a new number is a new test. It
// starts above 0, the value of a mark that no set-up has used yet.
static int test_serial = 1;

const std::string &T_ScratchFolder()
{
    return scratch_folder;
}

bool T_OncePerTest(int &mark)
{
    if (mark == test_serial)
        return false;
    mark = test_serial;
    return true;
}

void T_ResetCommands()
{
    CMD_UnregisterAll();
    CVAR_UnregisterAll();
    CMD_Setup();
}

void T_CloseArchives()
{
    // Starting over from one empty archive is what empties the lookup.
    std::string path = process_folder + "/empty.wad";
    WW_WriteFile(WW_Begin("PWAD"), path);
    std::vector<char *> names = {path.data(), nullptr};
    W_InitMultipleFiles(names.data());
    wad_file_count = 0;
}

static bool EnterFolder(const std::string &folder)
{
    setenv("HOME", folder.c_str(), 1);
    if (chdir(folder.c_str()) != 0) {
        std::perror(folder.c_str());
        return false;
    }
    scratch_folder = folder;
    return true;
}

// Sanitizer settings of the test processes themselves, and through the
// environment of the programs they start. Set here rather than by CTest so
// that a test program run by hand behaves the same.
#define VELK_SANITIZER_OPTIONS "halt_on_error=1:abort_on_error=0"
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:" VELK_SANITIZER_OPTIONS;
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:" VELK_SANITIZER_OPTIONS;
}
extern "C" const char *__lsan_default_suppressions()
{
    static std::string text;
    std::string file = T_ReadFile(VELK_SOURCE_DIR "/tests/lsan.supp");
    for (size_t at = 0; at < file.size();) {
        size_t end = file.find('\n', at);
        std::string line = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line[0] != '#')
            text += line + "\n";
        at = end == std::string::npos ? file.size() : end + 1;
    }
    return text.c_str();
}

static void SetSanitizerEnvironment()
{
    setenv("ASAN_OPTIONS", "detect_leaks=1:" VELK_SANITIZER_OPTIONS, 0);
    setenv("UBSAN_OPTIONS", "print_stacktrace=1:" VELK_SANITIZER_OPTIONS, 0);
    setenv("LSAN_OPTIONS", "suppressions=" VELK_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0",
           0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// Every test starts in a new empty folder, HOME included; module tests
// allocate through the zone as the program does, so every test starts with
// one in place (the zone's own tests replace it with theirs).
class TestStarter : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        // Numbered only: a test's name in the paths would show up in
        // the output that tests search.
        std::string folder = process_folder + "/" + std::to_string(test_serial++);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || !EnterFolder(folder))
            std::abort();
        if (!zone_heap)
            Z_CreateHeap(32);
    }
};

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    SetSanitizerEnvironment();
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/velktest.XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    process_folder = templ;
    unsetenv("VELKWADDIR");
    // Death-test children get no listener events: they work in the process
    // folder, with the first zone made here.
    if (!EnterFolder(process_folder))
        return 1;
    Z_CreateHeap(32);
    // The lower layers call up through the hooks the program's start-up installs.
    D_InstallHooks();
    testing::UnitTest::GetInstance()->listeners().Append(new TestStarter);
    int rc = RUN_ALL_TESTS();
    if (chdir("/") != 0)
        std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(process_folder, ec);
    return rc;
}
