// The real program started headless: start-up order, the configuration
// file, the end text, and the ways start-up stops on bad data.
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

// Checks that each text appears in order, each after the previous one.
static void ExpectInOrder(const std::string &text, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &line : lines) {
        size_t found = text.find(line, at);
        // ASSERT_NE returns from this helper only, so after a miss the calling test still runs its
        // later checks.
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << line << "\"\n"
                                            << text;
        // The search resumes behind the match, so a text listed twice needs two occurrences: the
        // closing rule has to stand both above and below the banner.
        at = found + line.size();
    }
}

// The search moves on by one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
static int CountOf(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

static const char closing_rule[] =
    "===========================================================================\n";

TEST(Startup, HeadlessQuitAnnouncesEveryStepInOrder)
{
    programrun_t run = T_RunVelk({"+quit"});
    ASSERT_FALSE(run.timed_out) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    ExpectInOrder(run.err, {
                               "Setting up VELK...\n",
                               "Z_Init: Init zone memory allocation daemon. \n",
                               "W_Init: Init WADfiles.\n",
                               "Added file ",
                               closing_rule,
                               "                   We hope you enjoy this game as\n",
                               "                     much as we did making it!\n",
                               "                            ...wait. =P\n",
                               closing_rule,
                               "I_StartupGraphics...\n",
                               "HU_Init: Setting up heads up display.\n",
                               "M_Init: Init miscellaneous info.\n",
                               "R_Init: Init VELK refresh daemon - ",
                               "S_Init: Setting up sound.\n",
                               "ST_Init: Init status bar.\n",
                               "D_CheckNetGame: Checking network game status.\n",
                               "Entering main game loop...\n",
                           });
    // One line per start-up archive: the main file, 19 fixed archives and the
    // two music archives, all before the closing banner.
    std::string loading = run.err.substr(0, run.err.find(closing_rule));
    // The two equal counts work together: the first finds 22 lines before the first rule, the
    // second shows that none follow it. If there were no rule, find would give npos and substr
    // would keep the whole text.
    EXPECT_EQ(CountOf(loading, "Added file "), 22) << run.err;
    EXPECT_EQ(CountOf(run.err, "Added file "), 22);
}

TEST(Startup, HeadlessQuitWritesConfigurationInPrivateUserFolder)
{
    std::string home = T_MakeFolder("confhome");
    programopts_t opts;
    opts.args = {"+quit"};
    opts.home = home;
    programrun_t run = T_RunProgram(opts);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string config = T_ReadFile(home + "/velk/plorns.cfg");
    // rfind with position 0 can match only at index 0, so this asks whether the file begins with
    // that line.
    EXPECT_EQ(config.rfind("// VELK configuration file.", 0), 0u) << config;
    struct stat st;
    ASSERT_EQ(stat((home + "/velk").c_str(), &st), 0);
    // The mask 0077 picks the permission bits of group and others: mode 0700 leaves 0, while 0755
    // would leave 0055 and fail.
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST(Startup, SdlVersionLinesShowCompiledAndLinkedVersions)
{
    programrun_t run = T_RunVelk({"+quit"});
    SDL_version compiled;
    // SDL_VERSION fills in the version of the headers this test was built with, and
    // SDL_Linked_Version asks the library loaded at run time. The expected text fits only if the
    // program uses the same headers and library as the test.
    SDL_VERSION(&compiled);
    const SDL_version *linked = SDL_Linked_Version();
    char want[128];
    std::snprintf(want, sizeof want,
                  "Compiled for SDL version: %d.%d.%d\nLinked with SDL version: %d.%d.%d\n",
                  compiled.major, compiled.minor, compiled.patch, linked->major, linked->minor,
                  linked->patch);
    // The two lines must be the very first error output, ahead of the set-up messages.
    EXPECT_EQ(run.err.rfind(want, 0), 0u) << run.err;
}

TEST(Startup, QuitShowsEndTextUnlessNoendtxt)
{
    // An added archive's end text: light grey 'x' cells, and an escape byte
    // (white on blue) in the first cell, which must reach the terminal as '.'.
    std::vector<uint8_t> cells(4000);
    // Each of the 80 by 25 cells is a character byte followed by a colour byte, which makes 2000
    // cells and 4000 bytes.
    for (size_t i = 0; i < 2000; i++) {
        cells[2 * i] = 'x';
        cells[2 * i + 1] = 0x07;
    }
    cells[0] = 0x1B;
    // 0x1F splits into background 1 and foreground 15, expected below as 44 and 1;37. 0x07 is
    // background 0 and foreground 7, expected as 40 and 37.
    cells[1] = 0x1F;
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "ENKAUL", cells);
    std::string path = T_ScratchFolder() + "/endtext.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));

    std::string grey = "\33[37m\33[40m";
    // Colour codes are expected only where the colour changes: the first row switches after one
    // cell, and 1 + 79 characters fill its 80 columns. Each row ends in a reset, so the next one
    // has to name grey again.
    std::string want = "\r\33[1;37m\33[44m." + grey + std::string(79, 'x') + "\33[0m\n";
    for (int row = 1; row < 25; row++)
        want += grey + std::string(80, 'x') + "\33[0m\n";
    want += "\33[0m\n";

    programrun_t run = T_RunVelk({"-file", path, "+quit"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, want);

    // Only the option differs from the run above, so the empty output is its doing.
    programrun_t quiet = T_RunVelk({"-noendtxt", "-file", path, "+quit"});
    ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
}

TEST(Startup, PasswordIsNeverShown)
{
    programrun_t run = T_RunVelk({"-password", "hushhush", "+quit"});
    // The exit code comes first because a run that stopped early could lack the password simply by
    // printing too little.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("hushhush"), std::string::npos);
    EXPECT_EQ(run.out.find("hushhush"), std::string::npos);
}

TEST(Startup, NoDataStopsWithExpectedPlaces)
{
    programopts_t opts;
    opts.args = {"+quit"};
    opts.data_dir = ""; // VELKWADDIR unset, and nothing in "." or under HOME
    opts.cwd = T_MakeFolder("nodata");
    opts.home = T_MakeFolder("nodatahome");
    programrun_t run = T_RunProgram(opts);
    EXPECT_EQ(run.exit_code, 255);
    // The message names the current folder, so the expected text is built from opts.cwd and must
    // match the program's spelling of that path.
    std::string want = "Error: VELK.VLK/VELK.WAD not found! Expected in " + opts.cwd +
                       ", ss files: " + opts.cwd + "/velk.vlk and " + opts.cwd + "/velk.wad\n";
    EXPECT_NE(run.err.find(want), std::string::npos) << run.err;
    // Nothing was loaded, so nothing was saved.
    EXPECT_FALSE(fs::exists(opts.home + "/velk/plorns.cfg"));
}

TEST(Startup, OverlongHomeIsReportedNotOverflowed)
{
    // 130 characters of folder name: "%s/velk/plorns.cfg" no longer fits the
    // configuration file name.
    std::string home = T_MakeFolder(std::string(130, 'h'));
    programopts_t opts;
    opts.args = {"+quit"};
    opts.home = home;
    programrun_t run = T_RunProgram(opts);
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE(run.err.find("is too long"), std::string::npos) << run.err;
}

TEST(Startup, ChangedArchiveStopsWithItsFoundDigest)
{
    std::string data = T_MakeFolder("changeddata");
    // The change below is made in a copy, which leaves the shared data as it was. Overwriting
    // restores the first byte if the folder still holds an already changed archive; copy_file
    // throws on a subfolder, so the data folder must be flat.
    for (const auto &entry : fs::directory_iterator(VELK_DATA_DIR))
        fs::copy_file(entry.path(), data + "/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
    std::string victim = data + "/velkplorns.plrn";
    {
        // "PWAD" becomes "IWAD": one byte changed, and the archive still opens,
        // so only its digest tells.
        FILE *f = std::fopen(victim.c_str(), "r+b");
        ASSERT_TRUE(f);
        ASSERT_EQ(std::fgetc(f), 'P');
        // C requires a reposition between reading and writing on an update stream. Going back to
        // byte 0 also makes the 'I' replace the 'P' just read.
        std::fseek(f, 0, SEEK_SET);
        std::fputc('I', f);
        // Closing writes out the buffered byte, so it has to happen before the digest is taken.
        std::fclose(f);
    }
    std::string digest = T_Md5sum(victim);
    // An empty digest would be found at any position, and the last check would then pass without
    // proving anything.
    ASSERT_EQ(digest.size(), 32u);

    programopts_t opts;
    opts.args = {"+quit"};
    opts.data_dir = data;
    programrun_t run = T_RunProgram(opts);
    EXPECT_EQ(run.exit_code, 255);
    size_t at = run.err.find("File is corrupt or has been modified: ");
    ASSERT_NE(at, std::string::npos) << run.err;
    // The search starts at the message, so a digest printed earlier does not count.
    EXPECT_NE(run.err.find(digest, at), std::string::npos) << digest << "\n" << run.err;
}

TEST(Startup, MissingArchiveDoesNotWaitForEnterWithoutDisplay)
{
    std::string data = T_MakeFolder("missingdata");
    for (const auto &entry : fs::directory_iterator(VELK_DATA_DIR))
        // music.dta is not digest-checked, so the archives before it keep
        // their places and start-up can go on without it.
        if (entry.path().filename() != "music.dta")
            fs::copy_file(entry.path(), data + "/" + entry.path().filename().string(),
                          fs::copy_options::overwrite_existing);
    programopts_t opts;
    opts.args = {"+quit"};
    opts.data_dir = data;
    // The limit turns an endless wait for Enter into a reported timeout.
    opts.timeout_seconds = 20;
    programrun_t run = T_RunProgram(opts);
    // Without a display the wait for Enter prints its text and goes on.
    ASSERT_FALSE(run.timed_out) << run.err;
    EXPECT_NE(run.err.find("A WAD file was not found or not valid\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Entering main game loop...\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.exit_code, 0);
}

TEST(Startup, ZoneSizeOutsideOneByteIsRefusedWithTheDefault)
{
    // 0 and 256 lie just outside 1..255, and "many" is no number at all. All three must fall back
    // to 48 and still let the program end normally.
    for (const char *value : {"0", "256", "many"}) {
        programrun_t run = T_RunVelk({"-mb", value, "-noendtxt", "+quit"});
        EXPECT_EQ(run.exit_code, 0) << value << "\n" << run.err;
        EXPECT_NE(run.err.find("out of range"), std::string::npos) << value << "\n" << run.err;
        EXPECT_NE(run.err.find("48 megabytes requested for Z_Init.\n"), std::string::npos) << value;
    }
    // A size within the range is taken as given, so the 48 above comes from the refusal.
    programrun_t run = T_RunVelk({"-mb", "20", "-noendtxt", "+quit"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("20 megabytes requested for Z_Init.\n"), std::string::npos) << run.err;
}
