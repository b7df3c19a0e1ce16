/*
 * Tests file-name editing, map codes, whole-file reading and writing, and the configuration file
 * built on them. The configuration is driven first by direct calls, then by console commands, and
 * lastly by running the whole program. The helpers at the top prepare files, count what a write
 * leaves behind and make writes fail partway. Two globals link the configuration tests:
 * config_loaded must be true before M_WriteConfigFile will write, and config_file_name is the
 * current file, used when no name is given. A test sets both, directly or through the fixture,
 * before it relies on them.
 */
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/z_zone.h"
#include "game/d_main.h"
#include "game/g_input.h"
#include "tests/core/con_test_support.h"
#include "tests/support/capture.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

static void WriteText(const std::string &path, const std::string &text)
{
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    // Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}

// Counts the entries of an existing folder, leaving out the two dot entries. Tests use it to find
// temporary files that a write left behind.
static int FilesIn(const std::string &folder)
{
    int count = 0;
    DIR *dir = opendir(folder.c_str());
    while (dirent *e = readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
            count++;
    closedir(dir);
    return count;
}

// Runs the writer with the file-size limit at 16 bytes, the way a full disk
// refuses the rest of a file.
template <typename F> static bool WithFullDisk(F write)
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Copying the old limits keeps the hard limit as it was. Lowering that too would stop an
    // ordinary user from raising the soft limit again afterwards.
    struct rlimit small = old;
    small.rlim_cur = 16;
    // By default SIGXFSZ kills the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the tested code can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = write();
    // The limit holds for regular files written anywhere in this process, so it is lifted before
    // control goes back to the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    return ok;
}

// Standard error of the call (the capture's pipe is not cut by the size
// limit above).
template <typename F> static std::string StderrOf(F call)
{
    T_StartCapture(T_STDERR);
    call();
    return T_StopCapture();
}

TEST(Paths, ReplaceExtension)
{
    // The extension starts at the first dot after the last slash, so "a.b.c" becomes "a.cfg",
    // while the dot in "dir.d/foo" is left alone.
    struct {
        const char *name, *want;
    } cases[] = {
        {"foo", "foo.cfg"},         {"foo.txt", "foo.cfg"},
        {"foo.cfg", "foo.cfg"},     {"dir.d/foo", "dir.d/foo.cfg"},
        {"./x/y.bak", "./x/y.cfg"}, {"a.b.c", "a.cfg"},
    };
    for (auto &c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.name);
        M_ReplaceExtension(name, sizeof name, ".cfg");
        EXPECT_STREQ(name, c.want) << c.name;
    }
    // Eight bytes hold seven characters and the NUL: five of the name and two of the extension.
    char small[8] = "abcde";
    M_ReplaceExtension(small, sizeof small, ".cfg");
    EXPECT_STREQ(small, "abcde.c"); // cut to the buffer, never past it
}

TEST(Paths, AddMissingExtension)
{
    // An extension that is already there stays, whatever it is. A dot in a folder name does not
    // count as one.
    struct {
        const char *name, *want;
    } cases[] = {
        {"foo", "foo.wad"},
        {"foo.zef", "foo.zef"},
        {".hidden", ".hidden.wad"}, // the first character is not examined
        {"dir.d/foo", "dir.d/foo.wad"},
        {"a/.b", "a/.b"},
    };
    for (auto &c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.name);
        M_AddMissingExtension(name, sizeof name, ".wad");
        EXPECT_STREQ(name, c.want) << c.name;
    }
}

TEST(Paths, PrependPath)
{
    char path[32] = "file.wad";
    M_PrependPath(path, sizeof path, "/data", '/');
    EXPECT_STREQ(path, "/data/file.wad");
}

TEST(Text, CaseConversionInPlace)
{
    char text[] = "Map01 x-Y";
    EXPECT_EQ(M_UpperCaseInPlace(text), 1);
    EXPECT_STREQ(text, "MAP01 X-Y");
    EXPECT_EQ(M_LowerCaseInPlace(text), 1);
    EXPECT_STREQ(text, "map01 x-y");
}

TEST(MapCodes, ParseTwoCharacterCodes)
{
    // Two digits read as a decimal number. A letter first gives 100 + 36 x letter + symbol, so
    // "B0" is 100 + 36 + 0 = 136 and "ZZ" is 100 + 900 + 35 = 1035. Mixed or foreign characters
    // give 0, the same as "00", so 0 cannot serve as a map number.
    struct {
        char c1, c2;
        int want;
    } cases[] = {
        {'0', '7', 7},   {'0', '1', 1},   {'9', '9', 99},  {'0', '0', 0},    {'A', '0', 100},
        {'a', '0', 100}, {'A', 'Z', 135}, {'B', '0', 136}, {'z', 'z', 1035}, {'Z', 'Z', 1035},
        {'-', '1', 0},   {'1', 'A', 0},   {'A', '-', 0},   {'A', '\0', 0},   {' ', '5', 0},
    };
    for (auto &c : cases) {
        EXPECT_EQ(M_ParseMapCode(c.c1, c.c2), c.want) << c.c1 << c.c2;
    }
}

TEST(MapCodes, EveryMapNumberReadsBack)
{
    // Codes built by the lump-name rule: two digits up to 99, then a letter
    // for each 36 maps and a symbol of 0-9, A-Z.
    const char *symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int n = 1; n <= 1035; n++) {
        char c1, c2;
        if (n < 100) {
            c1 = char('0' + n / 10);
            c2 = char('0' + n % 10);
        } else {
            // For n = 1035 the rest is 935: 935 / 36 = 25 gives 'Z' and 935 % 36 = 35 gives 'Z'
            // again, the last code there is.
            c1 = char('A' + (n - 100) / 36);
            c2 = symbols[(n - 100) % 36];
        }
        EXPECT_EQ(M_ParseMapCode(c1, c2), n) << c1 << c2;
    }
}

TEST(WholeFile, ReadGivesSizeAndTerminatingNul)
{
    WriteText("empty.txt", "");
    // The literal becomes a std::string up to its first NUL, so the file holds the two bytes "ab"
    // and the size wanted below is 2.
    WriteText("abc.txt", "ab\0c");
    struct {
        const char *name;
        int want;
        const char *bytes;
    } cases[] = {{"empty.txt", 0, ""}, {"abc.txt", 2, "ab"}};
    for (auto &c : cases) {
        uint8_t *block = nullptr;
        EXPECT_EQ(M_ReadWholeFile(c.name, &block), c.want);
        // An empty file also yields a block, since the terminating NUL needs a place.
        ASSERT_NE(block, nullptr);
        // One byte more than the size is compared, which takes in the NUL after the contents.
        EXPECT_EQ(std::memcmp(block, c.bytes, size_t(c.want) + 1), 0);
        // The block belongs to the caller and goes back to the zone allocator.
        Z_ReleaseBlock(block);
    }
    // Starting from a pointer that is not null shows that a failed read clears it.
    uint8_t *block = reinterpret_cast<uint8_t *>(1);
    EXPECT_EQ(M_ReadWholeFile("missing.txt", &block), -1);
    EXPECT_EQ(block, nullptr);
}

TEST(WholeFile, WriteReplacesTheFile)
{
    std::string folder = T_MakeFolder("write");
    std::string path = folder + "/data.bin";
    WriteText(path, "old contents, longer than the new");
    ASSERT_TRUE(M_WriteWholeFile(path.c_str(), "new", 3));
    EXPECT_EQ(T_ReadFile(path), "new");
    EXPECT_EQ(FilesIn(folder), 1);

    // A fixed mask makes the wanted mode certain: 0666 without 022 is 0644. A file left with the
    // 0600 of a private temporary file would fail here.
    mode_t old = umask(022);
    std::string fresh = folder + "/fresh.bin";
    // Zero bytes are a valid write that creates an empty file.
    ASSERT_TRUE(M_WriteWholeFile(fresh.c_str(), "", 0));
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_size, 0);

    EXPECT_FALSE(M_WriteWholeFile((folder + "/no/such/folder.bin").c_str(), "x", 1));
}

TEST(WholeFile, FailedWriteLeavesOldFileWhole)
{
    std::string folder = T_MakeFolder("full");
    std::string path = folder + "/save.bin";
    WriteText(path, "the old save");
    // 4096 bytes are far over the 16-byte limit, so the write breaks off partway. The old file can
    // survive this only if it is not touched before the new contents are complete.
    std::string big(4096, 'n');
    EXPECT_FALSE(
        WithFullDisk([&] { return M_WriteWholeFile(path.c_str(), big.data(), big.size()); }));
    EXPECT_EQ(T_ReadFile(path), "the old save");
    EXPECT_EQ(FilesIn(folder), 1); // no temporary file left behind
}

TEST(Config, NothingIsWrittenBeforeTheStartupConfigRan)
{
    config_loaded = false;
    std::snprintf(config_file_name, sizeof config_file_name, "early.cfg");
    // A name is set, yet with the flag down the call returns false and creates nothing.
    EXPECT_FALSE(M_WriteConfigFile(nullptr));
    EXPECT_FALSE(M_PathExists("early.cfg"));
}

TEST(Config, WrittenFileStartsWithHeaderAndBecomesCurrent)
{
    config_loaded = true;
    std::snprintf(config_file_name, sizeof config_file_name, "plorns.cfg");
    // Writing under a given name also makes that name current, so the null call below goes to
    // other.cfg.
    ASSERT_TRUE(M_WriteConfigFile("other.cfg"));
    EXPECT_STREQ(config_file_name, "other.cfg");
    // With start position 0, rfind can match nowhere but at the beginning, so a result of 0 means
    // the text starts with this line.
    EXPECT_EQ(T_ReadFile("other.cfg").rfind("// VELK configuration file.\n", 0), 0u);
    EXPECT_FALSE(M_PathExists("plorns.cfg"));
    ASSERT_TRUE(M_WriteConfigFile(nullptr));
    EXPECT_EQ(T_ReadFile("other.cfg").rfind("// VELK configuration file.\n", 0), 0u);
}

TEST(Config, FailedWriteIsReportedAndKeepsOldFile)
{
    config_loaded = true;
    std::string folder = T_MakeFolder("cfg");
    std::string path = folder + "/plorns.cfg";
    WriteText(path, "// the old configuration\n");
    std::snprintf(config_file_name, sizeof config_file_name, "%s", path.c_str());
    std::string err = StderrOf([&] {
        // The header line alone is 28 bytes, over the 16-byte limit, so this write opens its file
        // but cannot finish. The next one fails earlier, because its folder does not exist.
        EXPECT_FALSE(WithFullDisk([] { return M_WriteConfigFile(nullptr); }));
        EXPECT_FALSE(M_WriteConfigFile((folder + "/missing/x.cfg").c_str()));
    });
    EXPECT_EQ(T_ReadFile(path), "// the old configuration\n");
    EXPECT_EQ(FilesIn(folder), 1);
    EXPECT_NE(err.find("Couldn't save game config file " + path + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Couldn't save game config file " + folder + "/missing/x.cfg\n"),
              std::string::npos);
    EXPECT_STREQ(config_file_name, path.c_str()); // the unopened one did not become current
}

// The configuration commands with the real command buffer, variables and
// bindings behind them.
class ConfigCommands : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_SetupConsole();
        M_RegisterConfigCommands();
        // The saved files are checked for setcontrol lines, so the bindings must start from the
        // defaults.
        G_DefaultControls();
        dedicated = 0;
        // Without this the save commands would be refused, as before the startup configuration.
        config_loaded = true;
        std::snprintf(config_file_name, sizeof config_file_name, "plorns.cfg");
    }
    void TearDown() override { dedicated = 0; }
};

TEST_F(ConfigCommands, SaveConfigWritesNameWithCfgAndReports)
{
    // The typed name gets .cfg in place of its own extension, and the message and the current name
    // both use the result. The silent switch is accepted in capitals and drops the message.
    struct {
        const char *line, *file, *printed;
    } cases[] = {
        {"saveconfig foo\n", "foo.cfg", "config saved as foo.cfg\n"},
        {"saveconfig other.txt\n", "other.cfg", "config saved as other.cfg\n"},
        {"saveconfig quiet -SILENT\n", "quiet.cfg", ""},
    };
    for (auto &c : cases) {
        std::string out = T_Run(c.line);
        EXPECT_EQ(out, c.printed) << c.line;
        EXPECT_STREQ(config_file_name, c.file);
        std::string text = T_ReadFile(c.file);
        EXPECT_EQ(text.rfind("// VELK configuration file.\n", 0), 0u) << c.file;
        EXPECT_NE(text.find("setcontrol \"forward\" \"UP ARROW\" \"MOUSE3\"\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("setcontrol2 \"forward\" \"KEY0\"\n"), std::string::npos);
    }
    EXPECT_FALSE(M_PathExists("other.txt"));
    // The file text may depend on settings alone; its own name or the time of saving would make
    // these two differ.
    EXPECT_EQ(T_ReadFile("foo.cfg"), T_ReadFile("other.cfg")); // the same state, the same file
}

TEST_F(ConfigCommands, WrongWordCountsPrintUsage)
{
    EXPECT_EQ(T_Run("saveconfig\n"),
              "saveconfig <filename[.cfg]> [-silent] : save config to a file\n");
    EXPECT_EQ(T_Run("loadconfig\n"), "loadconfig <filename[.cfg]> : load config from a file\n");
    EXPECT_EQ(T_Run("loadconfig a b\n"), "loadconfig <filename[.cfg]> : load config from a file\n");
    EXPECT_EQ(T_Run("changeconfig\n"),
              "changeconfig <filename[.cfg]> : save current config and load another\n");
    EXPECT_STREQ(config_file_name, "plorns.cfg");
}

TEST_F(ConfigCommands, NamesTooLongForTheBufferAreRefused)
{
    // 130 characters exceed the buffer by themselves. The 125 used next would fit as typed, but
    // not with the four of ".cfg" and the NUL: 125 + 4 + 1 = 130.
    std::string name(130, 'n');
    EXPECT_EQ(T_Run("saveconfig " + name + "\n"), "saveconfig: file name too long\n");
    EXPECT_EQ(T_Run("loadconfig " + std::string(125, 'n') + "\n"),
              "loadconfig: file name too long\n");
    EXPECT_STREQ(config_file_name, "plorns.cfg");
    // 123 characters and ".cfg" just fit the 128-byte name
    std::string fits(123, 'f');
    EXPECT_EQ(T_Run("saveconfig " + fits + "\n"), "config saved as " + fits + ".cfg\n");
}

TEST_F(ConfigCommands, LoadConfigRunsTheFileAndMakesItCurrent)
{
    WriteText("mine.cfg", "echo loaded mine\n");
    // The .txt is replaced before the file is opened, so mine.cfg runs, and its echo shows that
    // its lines were executed.
    std::string out = T_Run("loadconfig mine.txt\n");
    EXPECT_NE(out.find("loaded mine"), std::string::npos) << out;
    EXPECT_STREQ(config_file_name, "mine.cfg");
}

TEST_F(ConfigCommands, ChangeConfigSavesCurrentThenLoadsOther)
{
    WriteText("next.cfg", "echo now next\n");
    T_SetupConsole();
    T_Capture capture(T_DEBUGLOG);
    // The save has to come first. Once next.cfg is current, a save without a name would go there
    // and overwrite the file about to be loaded.
    CMD_RunNow("changeconfig next\n");
    CMD_RunQueue();
    std::string out = capture.Log();
    EXPECT_NE(out.find("config saved as plorns.cfg\n"), std::string::npos) << out;
    EXPECT_NE(out.find("now next"), std::string::npos) << out;
    EXPECT_EQ(T_ReadFile("plorns.cfg").rfind("// VELK configuration file.\n", 0), 0u);
    EXPECT_STREQ(config_file_name, "next.cfg");
}

TEST_F(ConfigCommands, TextFromDataCannotSaveConfig)
{
    T_SetupConsole();
    T_Capture capture(T_DEBUGLOG);
    // The same kind of line saves a file when run as an ordinary command; through this entry it
    // must create none.
    CMD_RunNowUntrusted("saveconfig evil\n");
    EXPECT_FALSE(M_PathExists("evil.cfg"));
}

TEST(ConfigProgram, SaveConfigFooHoldsTheDefaultControls)
{
    // The program works in its data folder: the name is given whole.
    std::string base = T_ScratchFolder() + "/foo";
    programrun_t run = T_RunVelk({"-nosound", "+saveconfig", base, "+quit"});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The message may come out on either stream, so both are searched.
    EXPECT_NE((run.out + run.err).find("config saved as " + base + ".cfg\n"), std::string::npos)
        << run.err;
    std::string text = T_ReadFile(base + ".cfg");
    EXPECT_EQ(text.rfind("// VELK configuration file.\n", 0), 0u) << text;
    EXPECT_NE(text.find("setcontrol \"forward\" \"UP ARROW\" \"MOUSE3\"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("setcontrol \"jump\" \"/\"\n"), std::string::npos) << text;
}

TEST(ConfigProgram, RestartAndSaveGivesTheSameFile)
{
    std::string path = T_ScratchFolder() + "/velk/plorns.cfg";
    // Quitting writes the configuration, so this run creates the file from the defaults and the
    // next one reads it and writes it again.
    programrun_t first = T_RunVelk({"-nosound", "+quit"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    std::string once = T_ReadFile(path);
    programrun_t second = T_RunVelk({"-nosound", "+quit"});
    ASSERT_EQ(second.exit_code, 0) << second.err;
    // Without this check, two equal files could merely mean that both runs wrote the defaults and
    // the second never read the first.
    EXPECT_NE(second.err.find("executing " + path), std::string::npos) << second.err;
    EXPECT_EQ(once.rfind("// VELK configuration file.\n", 0), 0u);
    EXPECT_EQ(T_ReadFile(path), once);
}

TEST(TextHelpers, DecimalValueReadsLikeAtoiHeldTo32Bits)
{
    // Leading blanks are skipped and reading stops at the first character that is not a digit; no
    // digits give 0. Values out of range stop at the nearest limit, where atoi itself promises no
    // result.
    struct {
        const char *text;
        int32_t want;
    } cases[] = {
        {"12", 12},
        {"  -5x", -5},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(M_DecimalValue(c.text), c.want) << '"' << c.text << '"';
    }
}
