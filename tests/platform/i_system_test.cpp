#include "platform/i_system.h"

#include "core/m_argv.h"
#include "tests/support/capture.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

TEST(TicClock, MillisecondsToTics)
{
    struct {
        uint64_t ms;
        uint32_t want;
    } cases[] = {
        {0, 0},
        {28, 0}, // 28 * 35 = 980, below one tic
        {29, 1}, // 1015 / 1000
        {1000, 35},
        {60000, 2100},
        // 35 hours: 126,000,000 ms; the 32-bit product 4,410,000,000 would
        // have wrapped to 115,032,704 and given 115,032 tics.
        {126000000, 4410000},
        // 49.7 days and more: past the wrap of the 32-bit millisecond clock.
        {4294967296ull + 1000, 150323890},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(I_TicsFromMilliseconds(c.ms), c.want) << c.ms << " ms";
    }
}

TEST(TicClock, FirstCallIsZeroAndOneSecondIsThirtyFive)
{
    // The clock's base is set once per process, by whichever call comes
    // first: a fresh process of this test alone makes the first call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) != 0)
                _exit(1);
            // The first call whose clock reading is non-zero sets the base.
            while (SDL_GetTicks() == 0)
                SDL_Delay(1);
            uint32_t base_ms = SDL_GetTicks();
            uint32_t first = I_TicCount();
            SDL_Delay(1000);
            uint32_t t = I_TicCount();
            uint32_t elapsed = SDL_GetTicks() - base_ms;
            std::fprintf(stderr, "first %u then %u after %u ms\n", first, t, elapsed);
            // The delay sleeps at least a second; on a loaded machine it may
            // sleep longer, so the count is checked against the time that
            // really passed (readings around the calls may lie a millisecond or two apart).
            uint32_t low = I_TicsFromMilliseconds(elapsed > 2 ? elapsed - 2 : 0);
            uint32_t high = I_TicsFromMilliseconds(elapsed + 1);
            _exit(first == 0 && t >= 35 && t >= low && t <= high ? 0 : 2);
        },
        testing::ExitedWithCode(0), "first 0 then");
}

static std::vector<int> exit_calls;
// Seventeen distinct exit functions, each noting its number when called.
template <int N> static void ExitFn()
{
    exit_calls.push_back(N);
}
static void (*const exit_fns[17])() = {ExitFn<0>,  ExitFn<1>,  ExitFn<2>,  ExitFn<3>,  ExitFn<4>,
                                       ExitFn<5>,  ExitFn<6>,  ExitFn<7>,  ExitFn<8>,  ExitFn<9>,
                                       ExitFn<10>, ExitFn<11>, ExitFn<12>, ExitFn<13>, ExitFn<14>,
                                       ExitFn<15>, ExitFn<16>};

static void ClearExitList()
{
    for (auto fn : exit_fns)
        I_UnregisterAtExit(fn);
    exit_calls.clear();
}

TEST(ExitList, SeventeenthRegistrationIsDropped)
{
    ClearExitList();
    for (auto fn : exit_fns)
        I_RegisterAtExit(fn);
    I_RunAtExitList();
    std::vector<int> want;
    for (int i = 15; i >= 0; i--)
        want.push_back(i);
    EXPECT_EQ(exit_calls, want);
    ClearExitList();
}

TEST(ExitList, UnregisterMovesTheRestForwardAndRunsLastFirst)
{
    ClearExitList();
    I_RegisterAtExit(ExitFn<0>);
    I_RegisterAtExit(ExitFn<1>);
    I_RegisterAtExit(ExitFn<2>);
    I_UnregisterAtExit(ExitFn<0>);
    I_UnregisterAtExit(ExitFn<9>); // absent: nothing happens
    // The freed slot at the end is taken by the next registration.
    I_RegisterAtExit(ExitFn<3>);
    I_RunAtExitList();
    EXPECT_EQ(exit_calls, (std::vector<int>{3, 2, 1}));
    // Running does not clear the slots.
    exit_calls.clear();
    I_RunAtExitList();
    EXPECT_EQ(exit_calls, (std::vector<int>{3, 2, 1}));
    ClearExitList();
}

TEST(Paths, StripFileName)
{
    struct {
        const char *in;
        const char *want;
    } cases[] = {
        {"games/velk/velk.wad", "games/velk"},
        {"Work:velk.wad", "Work:"},
        {"velk.wad", "velk.wad"},
        {"a\\b\\c.wad", "a\\b"},
        {"/velk.wad", ""},
        {"vol:dir/file", "vol:dir"},
    };
    for (const auto &c : cases) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        I_StripFileName(buf);
        EXPECT_STREQ(buf, c.want) << c.in;
    }
}

TEST(Environment, UserNameIsCutTo21Characters)
{
    unsetenv("user");
    unsetenv("USERNAME");
    unsetenv("username");
    setenv("USER", "abcdefghijklmnopqrstuvwxyz1234", 1);
    EXPECT_STREQ(I_UserName(), "abcdefghijklmnopqrstu");
    setenv("USER", "", 1);
    EXPECT_EQ(I_UserName(), nullptr);
    unsetenv("USER");
    setenv("username", "zyrel", 1);
    EXPECT_STREQ(I_UserName(), "zyrel");
    unsetenv("username");
    EXPECT_EQ(I_UserName(), nullptr);
}

TEST(Environment, SetThenGet)
{
    I_SetEnvVar("VELK_TEST_VAR=plorns");
    EXPECT_STREQ(I_GetEnvVar("VELK_TEST_VAR"), "plorns");
    EXPECT_EQ(I_GetEnvVar("VELK_TEST_UNSET_VAR"), nullptr);
}

TEST(Files, MakeDirectoryCreatesPrivateFolder)
{
    std::string path = T_ScratchFolder() + "/made";
    mode_t old = umask(0);
    EXPECT_EQ(I_MakeDirectory(path.c_str(), 0700), 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // An existing folder is not an error; a folder under a missing one is.
    EXPECT_EQ(I_MakeDirectory(path.c_str(), 0700), 0);
    EXPECT_EQ(I_MakeDirectory((path + "/no/such").c_str(), 0700), -1);
}

TEST(Files, FileSize)
{
    std::string path = T_ScratchFolder() + "/five";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("12345", f);
    std::fclose(f);
    EXPECT_EQ(I_FileSize(path.c_str()), 5);
    EXPECT_EQ(I_FileSize((path + ".missing").c_str()), -1);
}

TEST(Files, DiskFreeIsTheFileSystemsFigure)
{
    uint64_t got = 0;
    I_DiskFreeBytes(&got);
    struct statvfs fs;
    ASSERT_EQ(statvfs(".", &fs), 0);
    uint64_t want = uint64_t(fs.f_bavail) * fs.f_frsize;
    uint64_t diff = got > want ? got - want : want - got;
    // Other processes write meanwhile; the figure is the same to within 64 MiB.
    EXPECT_LT(diff, 64ull << 20);
    EXPECT_GT(got, 0u);
}

TEST(Files, MemoryIsTheMachinesFigure)
{
    size_t total = 0;
    size_t free_bytes = I_MemoryAvailable(&total);
    EXPECT_EQ(total, size_t(sysconf(_SC_PHYS_PAGES)) * size_t(sysconf(_SC_PAGESIZE)));
    EXPECT_GT(free_bytes, 0u);
    EXPECT_LE(free_bytes, total);
    // Without the out argument the free figure still comes back; it moves
    // with other processes, so only its order is checked.
    EXPECT_GT(I_MemoryAvailable(nullptr), 0u);
}

TEST(DataFolder, FolderHoldsMainData)
{
    std::string with_wad = T_MakeFolder("holds_wad");
    std::string with_vlk = T_MakeFolder("holds_vlk");
    std::string empty = T_MakeFolder("holds_none");
    std::fclose(std::fopen((with_wad + "/velk.wad").c_str(), "wb"));
    std::fclose(std::fopen((with_vlk + "/velk.vlk").c_str(), "wb"));
    EXPECT_EQ(I_DirHoldsMainData(with_wad.c_str()), 1);
    EXPECT_EQ(I_DirHoldsMainData(with_vlk.c_str()), 1);
    EXPECT_EQ(I_DirHoldsMainData(empty.c_str()), 0);
    // A folder name that does not fit the path buffer is refused, not cut.
    std::string longname(300, 'x');
    EXPECT_EQ(I_DirHoldsMainData(longname.c_str()), 0);
}

TEST(DataFolder, NothingFoundShowsThreePlaces)
{
    std::string cwd = T_MakeFolder("search_empty");
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("VELKWADDIR");
    unsetenv("HOME");
    T_StartCapture(T_STDERR);
    const char *found = I_FindDataFolder();
    std::string err = T_StopCapture();
    EXPECT_EQ(found, nullptr);
    EXPECT_NE(err.find("Looking for WADs in: VELKWADDIR,.,HOME\n"), std::string::npos) << err;
    setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(chdir(old), 0);
}

TEST(DataFolder, EnvironmentFolderIsTakenAndMadeCurrent)
{
    std::string data = T_MakeFolder("search_env");
    std::fclose(std::fopen((data + "/velk.wad").c_str(), "wb"));
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    setenv("VELKWADDIR", data.c_str(), 1);
    T_StartCapture(T_STDERR);
    const char *found = I_FindDataFolder();
    std::string err = T_StopCapture();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), data);
    char now[4096];
    ASSERT_TRUE(getcwd(now, sizeof now));
    EXPECT_EQ(std::string(now), data);
    EXPECT_NE(err.find("Looking for WADs in: VELKWADDIR\n"), std::string::npos) << err;
    unsetenv("VELKWADDIR");
    ASSERT_EQ(chdir(old), 0);
}

// The end-text screen is checked byte for byte on small hand-made cells.
static std::string EndText(const uint8_t *cells)
{
    char *buf = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buf, &size);
    I_WriteEndText(f, cells);
    std::fclose(f);
    std::string s(buf, size);
    std::free(buf);
    return s;
}

TEST(EndText, GreyCellsChangeColourAtEveryRowStart)
{
    static uint8_t cells[4000];
    for (int i = 0; i < 2000; i++) {
        cells[2 * i] = 'A';
        cells[2 * i + 1] = 0x07;
    }
    std::string row = "\33[37m\33[40m" + std::string(80, 'A') + "\33[0m\n";
    std::string want;
    for (int r = 0; r < 25; r++)
        want += row;
    want += "\33[0m\n";
    EXPECT_EQ(EndText(cells), want);
}

TEST(EndText, BrightColoursAndControlBytes)
{
    static uint8_t cells[4000];
    std::memset(cells, 0, sizeof cells);
    // Row 0: white on blue 'V', then an escape byte, a C1 CSI byte, DEL and a
    // box-drawing byte, all white on bright red.
    const uint8_t row0[] = {'V', 0x1F, 0x1B, 0xCF, 0x9B, 0xCF, 0x7F, 0xCF, 0xDB, 0xCF};
    std::memcpy(cells, row0, sizeof row0);
    std::string got = EndText(cells);
    std::string want = "\33[1;37m\33[44mV\33[1;37m\33[1;41m...\xDB";
    // The rest of row 0 is character 0 with attribute 0: a colour change back
    // to black on black, shown as '.'.
    want += "\33[30m\33[40m" + std::string(75, '.') + "\33[0m\n";
    EXPECT_EQ(got.substr(0, want.size()), want);
}

static int refault_count;
static void RefaultingExitFunction()
{
    I_FatalError("again %d", ++refault_count);
}

TEST(FatalErrorDeath, MessageGoesToStandardErrorAndExitsWith255)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(I_FatalError("bad %s %d", "thing", 7), testing::ExitedWithCode(255),
                "^Error: bad thing 7\n$");
}

TEST(FatalErrorDeath, FaultInEveryShutdownNestsAtMostTwentyOneDeep)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit function faults every time it runs: each nested call prints
    // its message and runs the shutdown again, until the 21st nesting prints
    // the bare message and exits at once. Nesting level 7's own step is the
    // exit list, so its fault nests deeper before level 7 prints anything.
    std::string want = "^Error: first\n";
    for (int n = 1; n <= 20; n++)
        if (n != 7)
            want += "Error: again " + std::to_string(n) + "\n";
    want += "again 21$";
    EXPECT_EXIT(
        {
            I_RegisterAtExit(RefaultingExitFunction);
            I_FatalError("first");
        },
        testing::ExitedWithCode(255), want);
}

static void QuitAgain()
{
    I_ExitGame();
}

TEST(FatalErrorDeath, QuitDuringQuitExitsWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            I_RegisterAtExit(QuitAgain);
            I_ExitGame();
        },
        testing::ExitedWithCode(1), "");
}

TEST(DataFolder, FoundBelowHomeGivesTheFilesFolder)
{
    std::string home = T_MakeFolder("searchhome");
    std::string deep = T_MakeFolder("searchhome/games/velk");
    std::string cwd = T_MakeFolder("searchhome_cwd");
    std::fclose(std::fopen((deep + "/velk.wad").c_str(), "wb"));
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    unsetenv("VELKWADDIR");
    setenv("HOME", home.c_str(), 1);
    T_StartCapture(T_STDERR);
    const char *found = I_FindDataFolder();
    std::string err = T_StopCapture();
    ASSERT_NE(found, nullptr) << err;
    EXPECT_EQ(std::string(found), deep);
    char now[4096];
    ASSERT_TRUE(getcwd(now, sizeof now));
    EXPECT_EQ(std::string(now), deep);
    EXPECT_NE(err.find("Looking for WADs in: VELKWADDIR,.,HOME\n"), std::string::npos) << err;
    setenv("HOME", old_home.c_str(), 1);
    ASSERT_EQ(chdir(old), 0);
}

TEST(Environment, StderrPrintfCutsAt132Bytes)
{
    T_StartCapture(T_STDERR);
    I_StderrPrintf("%s-%d", std::string(200, 'e').c_str(), 42);
    std::string err = T_StopCapture();
    // 131 characters and the string end fill the buffer.
    EXPECT_EQ(err, std::string(131, 'e'));
    T_StartCapture(T_STDERR);
    I_StderrPrintf("short %d\n", 7);
    EXPECT_EQ(T_StopCapture(), "short 7\n");
}
