/*
 * Checks how the command line is searched, how its plus groups become console lines and how an '@'
 * response file is expanded into it. The fixture points the global argument table at strings of
 * its own through SetArgs and puts the program's table back in TearDown. A find moves arg_cursor
 * to the switch, and taking values goes on from there, so the order of these calls matters. One
 * test runs the whole program to see that expanded switches take effect.
 */
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "tests/core/con_test_support.h"
#include "tests/support/capture.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Sets the argument table to these texts; the storage lives in the fixture.
class Argv : public testing::Test
{
  protected:
    std::vector<std::string> texts;
    std::vector<char *> table;
    // Read when the fixture is built, before a test body can call SetArgs, so this is still the
    // program's own table.
    int saved_count = arg_count;
    char **saved_values = arg_values;

    // The table points into this fixture: put the program's own back.
    void TearDown() override
    {
        arg_count = saved_count;
        arg_values = saved_values;
        arg_cursor = 0;
    }

    // The strings are moved into the fixture before their addresses are taken, as the table holds
    // pointers into them. As with main's arguments, a null entry follows the last one and is not
    // counted.
    void SetArgs(std::vector<std::string> args)
    {
        texts = std::move(args);
        table.clear();
        for (auto &t : texts)
            table.push_back(t.data());
        table.push_back(nullptr);
        arg_count = int(texts.size());
        arg_values = table.data();
        arg_cursor = 0;
    }

    std::vector<std::string> Args()
    {
        std::vector<std::string> out;
        for (int i = 0; i < arg_count; i++)
            out.push_back(arg_values[i]);
        return out;
    }

    static void WriteFile(const std::string &name, const std::string &text)
    {
        std::ofstream(name, std::ios::binary) << text;
    }
};

// The first match wins, whatever its case. A failed search sets the cursor to 0, and from there no
// value can be taken, so a reader cannot pick up values of a switch found earlier.
TEST_F(Argv, SwitchesMatchInAnyCaseAndOnlyTheFirst)
{
    SetArgs({"-nosound", "-NOSOUND", "-file", "a.wad", "-nosound"});
    EXPECT_EQ(M_FindArgument("-nosound"), 1);
    EXPECT_EQ(arg_cursor, 1);
    EXPECT_EQ(M_FindArgument("-File"), 2);
    EXPECT_EQ(M_FindArgument("-absent"), 0);
    EXPECT_EQ(arg_cursor, 0);
    EXPECT_FALSE(M_HasNextArgument());
    EXPECT_EQ(M_TakeNextArgument(), nullptr);
}

TEST_F(Argv, ProgramNameIsNeverMatched)
{
    SetArgs({"-file", "x"});
    EXPECT_EQ(M_FindArgument("-file"), 0);
}

// Taking values moves the cursor along a, b and c and gives null at -skill. Anything starting with
// a minus or plus ends the list, which is why -1 does not count as a value.
TEST_F(Argv, ValuesStopAtSwitchesAndCommands)
{
    SetArgs({"velk", "-file", "a", "b", "c", "-skill", "-1", "-warp", "+map", "-last"});
    ASSERT_EQ(M_FindArgument("-file"), 1);
    std::vector<std::string> got;
    while (const char *v = M_TakeNextArgument())
        got.push_back(v);
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(M_FindArgument("-skill"), 5);
    EXPECT_FALSE(M_HasNextArgument()); // a negative number is no value
    ASSERT_EQ(M_FindArgument("-warp"), 7);
    EXPECT_FALSE(M_HasNextArgument());
    ASSERT_EQ(M_FindArgument("-last"), 9);
    EXPECT_FALSE(M_HasNextArgument()); // nothing follows
}

// The words after a plus command are joined with spaces inside one pair of quotes, so host and
// 5029 become "host 5029"; without words there are no quotes. The returned index is the first
// argument not used: 3 for +map, and 11, the end of the table, for the last group.
TEST_F(Argv, PlusGroupsBecomeConsoleLines)
{
    SetArgs({"velk", "+map", "MAP01", "-skill", "3", "+connect", "host", "5029", "+quit",
             "+devmode", "1"});
    struct {
        int index;
        const char *line;
        int next;
    } cases[] = {
        {1, "map \"MAP01\"\n", 3},
        {5, "connect \"host 5029\"\n", 8},
        {8, "quit\n", 9},
        {9, "devmode \"1\"\n", 11},
    };
    for (auto &c : cases) {
        std::string line;
        EXPECT_EQ(M_BuildPlusLine(c.index, line), c.next);
        EXPECT_EQ(line, c.line);
    }
}

TEST_F(Argv, LongPlusLineIsNotCut)
{
    // Two such words make a line of 608 characters with the command, quotes and newline.
    std::string word(300, 'w');
    SetArgs({"velk", "+say", word, word});
    std::string line;
    M_BuildPlusLine(1, line);
    EXPECT_EQ(line, "say \"" + word + " " + word + "\"\n");
}

TEST_F(Argv, ResponseFileReplacesTheTable)
{
    struct {
        const char *text;
        std::vector<std::string> args;
        std::vector<std::string> want;
    } cases[] = {
        // a quoted pair is one argument; the switches before '@' are dropped
        {"a \"b c\" d",
         {"velk", "-x", "@resp.txt", "-after", "1"},
         {"velk", "a", "b c", "d", "-after", "1"}},
        // tabs, newlines and control bytes separate; a quote may span lines
        {"\t-mb\r\n20 \x01 \"x\ny\"\n", {"velk", "@resp.txt"}, {"velk", "-mb", "20", "x\ny"}},
        // an unclosed quote runs to the end; an empty pair is an empty word
        {"\"\" \"open end", {"velk", "@resp.txt"}, {"velk", "", "open end"}},
        // only the first '@' is expanded
        {"w", {"velk", "@resp.txt", "@other"}, {"velk", "w", "@other"}},
        {"", {"velk", "@resp.txt", "-z"}, {"velk", "-z"}},
    };
    for (auto &c : cases) {
        WriteFile("resp.txt", c.text);
        SetArgs(c.args);
        // The expansion reports to the error output, which is captured so that the message and the
        // listing can be checked.
        T_StartCapture(T_STDERR);
        M_ExpandResponseFile();
        std::string err = T_StopCapture();
        EXPECT_EQ(Args(), c.want) << c.text;
        EXPECT_EQ(arg_values[arg_count], nullptr);
        EXPECT_NE(err.find("Found response file resp.txt\n"), std::string::npos);
        // The count includes the program name, so the first case reports 6.
        EXPECT_NE(err.find(std::to_string(c.want.size()) + " command-line args:\n"),
                  std::string::npos);
    }
}

// The '@' counts only at the start of an argument, so x@y is left alone. Comparing the pointer
// shows that the table was not even rebuilt.
TEST_F(Argv, NoResponseArgumentLeavesTableAlone)
{
    SetArgs({"velk", "-file", "x@y"});
    char **before = arg_values;
    M_ExpandResponseFile();
    EXPECT_EQ(arg_values, before);
    EXPECT_EQ(arg_count, 3);
}

// The expanded table has 1 + 1000 + 40 = 1041 entries, and comparing them in order shows that
// growing it loses and swaps nothing.
TEST_F(Argv, ResponseTableGrowsPastItsFirstSize)
{
    std::string text;
    std::vector<std::string> want = {"velk"};
    for (int i = 0; i < 1000; i++) {
        text += "w" + std::to_string(i) + " ";
        want.push_back("w" + std::to_string(i));
    }
    std::vector<std::string> args = {"velk", "@many.txt"};
    for (int i = 0; i < 40; i++) { // more than twenty after the '@' argument
        args.push_back("t" + std::to_string(i));
        want.push_back("t" + std::to_string(i));
    }
    WriteFile("many.txt", text);
    SetArgs(args);
    T_StartCapture(T_STDERR);
    M_ExpandResponseFile();
    T_StopCapture();
    EXPECT_EQ(Args(), want);
}

// The listing must hide the value after -password even when it comes from the response file, while
// the words around it still show.
TEST_F(Argv, ListingMasksThePassword)
{
    WriteFile("pw.txt", "-server -password hunter2 -port 5029");
    SetArgs({"velk", "@pw.txt"});
    T_StartCapture(T_STDERR);
    M_ExpandResponseFile();
    std::string err = T_StopCapture();
    EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
    EXPECT_NE(err.find("-password\n********\n-port\n5029\n"), std::string::npos) << err;
    // the table itself still holds the value for the switch's reader
    ASSERT_EQ(M_FindArgument("-password"), 2);
    EXPECT_STREQ(M_TakeNextArgument(), "hunter2");
}

TEST_F(Argv, MissingResponseFileIsFatal)
{
    // This style starts the test program anew for the child process instead of merely forking it,
    // so the body runs again there from the top.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetArgs({"velk", "@nothere.txt"});
    EXPECT_EXIT(M_ExpandResponseFile(), testing::ExitedWithCode(255),
                "Response file nothere.txt not found");
}

// -nosound stands before the '@' argument and is dropped. The count of 8 includes the program
// name, but the listing shows just the seven arguments after it. The memory message proves that
// -mb 20 was read after the expansion.
TEST(ArgvProgram, ResponseFileSwitchesReachTheStartUp)
{
    std::ofstream("resp.txt", std::ios::binary) << "-mb 20 \"a b\"\n-dedicated";
    programrun_t run = T_RunVelk({"-nosound", "@resp.txt", "-password", "secret", "+quit"});
    ASSERT_FALSE(run.timed_out);
    const std::string &err = run.err;
    EXPECT_NE(err.find("Found response file resp.txt\n"), std::string::npos) << err;
    // velk, -mb, 20, "a b", -dedicated, then what followed the '@' argument
    EXPECT_NE(
        err.find("8 command-line args:\n-mb\n20\na b\n-dedicated\n-password\n********\n+quit\n"),
        std::string::npos)
        << err;
    EXPECT_EQ(err.find("secret"), std::string::npos);
    EXPECT_NE(err.find("20 megabytes requested for Z_Init."), std::string::npos) << err;
}

// Set up first, since echo has to be known as a command before the queue runs. The two groups run
// in command-line order, and -skill 3 between them and the program name is not queued.
TEST_F(Argv, PlusLinesRunThroughTheCommandBuffer)
{
    T_SetupConsole();
    SetArgs({"velk", "-skill", "3", "+echo", "two words", "+echo", "alone"});
    T_Capture capture(T_DEBUGLOG);
    M_QueuePlusArguments();
    CMD_RunQueue();
    EXPECT_EQ(capture.Log(), "two words \nalone \n");
}
