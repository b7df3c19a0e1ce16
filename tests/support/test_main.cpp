// Each test process runs in a scratch folder of its own that is also its
// HOME, so no test depends on or touches the developer's home folder.
#include "tests/support/run_program.h"

#include "core/z_zone.h"
#include "game/d_hooks.h"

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
    setenv("LSAN_OPTIONS", "suppressions=" VELK_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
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
    SetSanitizerEnvironment();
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
    // The lower layers call up through the hooks the program's start-up installs.
    D_InstallHooks();
    testing::UnitTest::GetInstance()->listeners().Append(new ZoneEnsurer);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(scratch_folder, ec);
    return rc;
}
