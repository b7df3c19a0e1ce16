/*
 * Feeds command text to the console's command buffer and compares the log, or what small test
 * commands recorded, with the exact result expected. Text goes in through T_Run, through the queue
 * functions followed by CMD_RunQueue, or through the untrusted variants that stand for text
 * supplied by game data. The recording variables are shared by all the tests, so a test resets
 * them or runs its command before reading them. Tests that queue text directly set up the console
 * first. Fatal errors are checked in death tests, which run the call in a child process.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_misc.h"
#include "core/z_zone.h"
#include "tests/core/con_test_support.h"
#include "tests/support/run_program.h"

namespace
{

std::vector<std::string> seen_words;
std::string seen_rest;
int flagged_runs;

void RecordWords()
{
    seen_words.clear();
    for (int i = 0; i < CMD_ArgCount(); i++)
        seen_words.push_back(CMD_Arg(i));
    // Kept beside the split words because it shows the line with its quotes still in place.
    seen_rest = CMD_ArgsAfterFirst();
}

void FlaggedCommand()
{
    flagged_runs++;
}

void SetupTestCommands()
{
    T_SetupConsole();
    // Registering the same name twice ends the program, as DuplicateCommandIsFatal shows. The mark
    // lets a test call this function again without harm.
    static int mark;
    if (!T_OncePerTest(mark))
        return;
    CMD_Register("t_words", RecordWords);
    // The flag makes the buffer refuse this command when the text comes from game data.
    CMD_Register("t_flagged", FlaggedCommand, CMDF_TRUSTED);
}

std::string RunQueued()
{
    // Capturing starts just before the run, so the result holds only what this one pass over the
    // queue printed.
    T_Capture capture(T_DEBUGLOG);
    CMD_RunQueue();
    return capture.Log();
}

} // namespace

TEST(CommandBuffer, SemicolonSeparatesCommands)
{
    // echo puts a blank after each word, which is why "a" comes out as "a" and a blank.
    EXPECT_EQ(T_Run("echo a;echo b"), "a \nb \n");
}

TEST(CommandBuffer, QuotedSemicolonStaysInOneWord)
{
    SetupTestCommands();
    T_Run("t_words bind \"echo x; echo y\" z");
    EXPECT_EQ(seen_words, (std::vector<std::string>{"t_words", "bind", "echo x; echo y", "z"}));
    // The words lose their quotes, but the rest of the line keeps them, so it can be run or stored
    // again without splitting at the semicolon.
    EXPECT_EQ(seen_rest, "bind \"echo x; echo y\" z");
}

// Brackets, braces, the apostrophe and the colon are words of their own, two slashes end the line,
// and control characters count as blanks.
TEST(CommandBuffer, WordSplittingRules)
{
    SetupTestCommands();
    struct {
        const char *line;
        std::vector<std::string> want;
    } cases[] = {
        {"t_words f(x)", {"t_words", "f", "(", "x", ")"}},
        {"t_words a{b}c'd:e", {"t_words", "a", "{", "b", "}", "c", "'", "d", ":", "e"}},
        {"t_words one // two three", {"t_words", "one"}},
        {"t_words \t  spaced\x01out", {"t_words", "spaced", "out"}},
        {"t_words \"open quote runs to the end", {"t_words", "open quote runs to the end"}},
    };
    for (const auto &c : cases) {
        // Without this, a line that failed to run the command would be compared with the previous
        // case's words.
        seen_words.clear();
        T_Run(c.line);
        EXPECT_EQ(seen_words, c.want) << c.line;
    }
}

// The command and w1 to w80 make 81 words. Index 79 holds w79, so w80 is the one that is lost
// while the command still runs.
TEST(CommandBuffer, LineOf81WordsRunsWithFirst80)
{
    SetupTestCommands();
    std::string line = "t_words";
    for (int i = 1; i <= 80; i++)
        line += " w" + std::to_string(i);
    T_Run(line);
    ASSERT_EQ(seen_words.size(), 80u);
    EXPECT_EQ(seen_words[79], "w79");
}

TEST(CommandBuffer, WaitHoldsTheRestOfTheBuffer)
{
    T_SetupConsole();
    CMD_QueueText("echo 1;wait 2;echo 2\n");
    // The first pass stops at the wait, the second prints nothing and the third runs the rest, so
    // "wait 2" holds the text until the second pass after its own.
    EXPECT_EQ(RunQueued(), "1 \n");
    EXPECT_EQ(RunQueued(), "");
    EXPECT_EQ(RunQueued(), "2 \n");
}

TEST(CommandBuffer, RunNowKeepsPendingText)
{
    T_SetupConsole();
    CMD_QueueText("echo later\n");
    // Running a line at once must not run or lose text that is already queued; that text comes out
    // only in the next pass.
    EXPECT_EQ(T_Run("echo now"), "now \n");
    EXPECT_EQ(RunQueued(), "later \n");
}

TEST(CommandBuffer, AliasesRunTheirNewestText)
{
    EXPECT_EQ(T_Run("alias two \"echo one; echo two\"\ntwo"), "one \ntwo \n");
    EXPECT_EQ(T_Run("alias again echo first\nalias again echo second\nagain"), "second \n");
    EXPECT_EQ(T_Run("alias"), "alias <name> <command>\n");
}

TEST(CommandBuffer, SelfCallingAliasStopsAtDepthLimit)
{
    std::string out = T_Run("alias loop loop\nloop\necho after");
    EXPECT_NE(out.find("Alias loop nested more than 16 deep, not run\n"), std::string::npos) << out;
    // Only the alias is cut off at the limit. The line after it still runs, so a loop can't block
    // the rest of the text.
    EXPECT_NE(out.find("after \n"), std::string::npos);
}

TEST(CommandBuffer, LongLineIsCutAndItsTailDropped)
{
    // "echo " takes 5 of the 1023 characters, which leaves 1018 of the 2000. The remainder is
    // dropped up to the semicolon and must not run as a command of its own.
    std::string word(2000, 'x');
    std::string out = T_Run("echo " + word + ";echo next");
    std::string want =
        "Line longer than 1023 characters cut\n" + std::string(1018, 'x') + " \nnext \n";
    EXPECT_EQ(out, want);
}

TEST(CommandBuffer, LongAliasTextIsCut)
{
    // Each '(' is a word of its own and gets a blank: 39 pairs of a 25-letter
    // word and '(' make a text of 39 x 28 = 1092 characters from a line of
    // 8 + 39 x 26 = 1022, within the line limit.
    std::string line = "alias l ";
    for (int i = 0; i < 39; i++)
        line += std::string(25, 'a') + "(";
    std::string out = T_Run(line);
    EXPECT_EQ(out, "Alias l: text longer than 1023 characters cut\n");
}

TEST(CommandBuffer, FullBufferDropsText)
{
    T_SetupConsole();
    T_Capture capture(T_DEBUGLOG);
    // The text must leave the 8192-byte buffer below full.
    CMD_QueueText(std::string(8192, ';').c_str());
    EXPECT_EQ(capture.Log(), "Command buffer full!\n");
    CMD_QueueText(std::string(4000, ';').c_str());
    CMD_QueueText(std::string(4191, ';').c_str());
    EXPECT_EQ(capture.Log(), "Command buffer full!\n");
    CMD_QueueText(";");
    EXPECT_EQ(capture.Log(), "Command buffer full!\nCommand buffer full!\n");
    // Empties the buffer so that the leftover text doesn't reach a later test.
    CMD_RunQueue();
}

TEST(CommandBuffer, VariableNameAlonePrintsValueAndUnknownWordsOnlyWhenOpen)
{
    T_SetupConsole();
    EXPECT_EQ(T_Run("con_hudtime"), "\"con_hudtime\" is \"5\" default is \"5\"\n");
    // Zero lines means a closed console, where an unknown word is passed over silently. The value
    // is global, so it is set back at the end.
    con_target_lines = 0;
    EXPECT_EQ(T_Run("nosuchword 1 2"), "");
    con_target_lines = 100;
    EXPECT_EQ(T_Run("nosuchword 1 2"), "Unknown command 'nosuchword'\n");
    con_target_lines = 0;
}

TEST(CommandBuffer, UntrustedTextCannotRunFlaggedCommands)
{
    SetupTestCommands();
    flagged_runs = 0;
    T_Capture capture(T_DEBUGLOG);
    // Each command on the line is judged by itself: echo runs, and the three others are refused
    // one by one without stopping the line.
    CMD_QueueUntrustedText("echo fine;t_flagged;exec x.cfg;alias evil t_flagged\n");
    CMD_RunQueue();
    EXPECT_EQ(capture.Log(), "fine \n"
                             "t_flagged is not allowed from data-supplied text\n"
                             "exec is not allowed from data-supplied text\n"
                             "alias is not allowed from data-supplied text\n");
    EXPECT_EQ(flagged_runs, 0);
    // The same command queued as ordinary text runs, so the refusal came from where the text came
    // from.
    CMD_QueueText("t_flagged\n");
    CMD_RunQueue();
    EXPECT_EQ(flagged_runs, 1);
}

TEST(CommandBuffer, UntrustedTextStaysUntrustedThroughAliasesAndJoins)
{
    SetupTestCommands();
    // The alias is defined by ordinary text but called by untrusted text. What counts is who calls
    // it, and that carries over into the alias's own commands.
    T_Run("alias runflagged t_flagged");
    flagged_runs = 0;
    CMD_RunNowUntrusted("runflagged");
    EXPECT_EQ(flagged_runs, 0);
    // Trusted text without a line end joined by data-supplied text: the
    // joined line counts as untrusted.
    CMD_QueueText("t_fl");
    CMD_QueueUntrustedText("agged\n");
    CMD_RunQueue();
    EXPECT_EQ(flagged_runs, 0);
    T_Run("runflagged");
    EXPECT_EQ(flagged_runs, 1);
}

TEST(CommandBuffer, QuotedWordCannotAddCommands)
{
    SetupTestCommands();
    char quoted[64];
    // The inner quote and the line end are removed because either could end the word early. The
    // semicolon stays, harmless inside the quotes.
    CMD_QuoteWord("a;echo bad\"x\ny", quoted, sizeof quoted);
    EXPECT_STREQ(quoted, "\"a;echo badxy\"");
    std::string out = T_Run(std::string("t_words ") + quoted);
    EXPECT_EQ(out, "");
    EXPECT_EQ(seen_words, (std::vector<std::string>{"t_words", "a;echo badxy"}));
    // Six bytes hold two quotes, three letters and the terminating null. The closing quote is kept
    // even when the word is cut.
    CMD_QuoteWord("long name", quoted, 6);
    EXPECT_STREQ(quoted, "\"lon\"");
}

TEST(CommandBuffer, ExecRunsAScriptFile)
{
    T_SetupConsole();
    std::string path = T_ScratchFolder() + "/script.cfg";
    // The stream is a temporary, so the file is written and closed before exec reads it.
    std::ofstream(path) << "echo from file\necho second\n";
    EXPECT_EQ(T_Run("exec " + path), "executing " + path + "\nfrom file \nsecond \n");
    EXPECT_EQ(T_Run("exec " + path + " -silent"), "from file \nsecond \n");
    EXPECT_EQ(T_Run("exec /no/such.cfg"), "couldn't execute file /no/such.cfg\n");
    EXPECT_EQ(T_Run("exec /no/such.cfg -noerror"), "");
    EXPECT_EQ(T_Run("exec"), "exec <filename> : run a script file\n");
}

TEST(CommandBuffer, SelfExecutingScriptStopsAtDepthLimit)
{
    T_SetupConsole();
    std::string path = T_ScratchFolder() + "/self.cfg";
    std::ofstream(path) << "exec " << path << " -silent\n";
    std::string out = T_Run("exec " + path + " -silent\necho after");
    EXPECT_NE(out.find("Script " + path + " nested more than 16 deep, not run\n"),
              std::string::npos);
    // The text after the nested script still runs once the limit has stopped it.
    EXPECT_NE(out.find("after \n"), std::string::npos);
}

TEST(CommandBuffer, CompletionFindsCommandsInListOrder)
{
    SetupTestCommands();
    // Newest first: t_flagged was registered after t_words.
    EXPECT_STREQ(CMD_CompleteName("t_", 0), "t_flagged");
    EXPECT_STREQ(CMD_CompleteName("t_", 1), "t_words");
    EXPECT_EQ(CMD_CompleteName("t_", 2), nullptr);
    // An empty beginning completes to nothing instead of matching every command, and upper and
    // lower case are told apart.
    EXPECT_EQ(CMD_CompleteName("", 0), nullptr);
    EXPECT_EQ(CMD_CompleteName("T_", 0), nullptr);
}

TEST(CommandBuffer, FindArgIgnoresCaseAndTheFirstWord)
{
    SetupTestCommands();
    T_Run("t_words a -SILENT b");
    // The words are t_words, a, -SILENT and b, so the match is at index 2. Not found is reported
    // as 0, which is unambiguous because word 0 is never searched.
    EXPECT_EQ(CMD_FindArg("-silent"), 2);
    EXPECT_EQ(CMD_FindArg("t_words"), 0);
    EXPECT_STREQ(CMD_Arg(-1), "");
    EXPECT_STREQ(CMD_Arg(4), "");
}

TEST(CommandBuffer, CechoSetsTextAndTimer)
{
    T_Run("cechoduration 2\ncecho hello there");
    EXPECT_STREQ(cecho_text, "hello there \\");
    // Two seconds at 35 tics each make 70.
    EXPECT_EQ(cecho_timer, 70);
    T_Run("cechoflags 12");
    EXPECT_EQ(cecho_flags, 12);
}

TEST(CommandBuffer, HelpDescribesAVariable)
{
    EXPECT_EQ(T_Run("help con_height"),
              "Variable con_height:\n  flags :AUTOSAVE \n  range from 0 to 999999999\n");
    EXPECT_EQ(
        T_Run("help con_backpic"),
        "Variable con_backpic:\n  flags :AUTOSAVE \n  possible value :\n    0  : translucent\n"
        "    1  : picture\n");
    EXPECT_EQ(T_Run("help nothing_here"), "No Help for this command/variable\n");
}

TEST(CommandBufferDeath, DuplicateCommandIsFatal)
{
    SetupTestCommands();
    // The second registration happens in the child process, so the test program itself carries on.
    EXPECT_EXIT(CMD_Register("t_words", RecordWords), testing::ExitedWithCode(255),
                "Command t_words already exists");
}

TEST(TextBuffer, OverflowEmptiesAnOverflowingBufferFirst)
{
    T_SetupConsole();
    textbuf_t buf;
    CMD_TextBufferAlloc(&buf, 100);
    // A request for 100 bytes is raised to 256, and the sums below depend on that size.
    EXPECT_EQ(buf.capacity, 256u);
    buf.allow_overflow = true;
    uint8_t *first = CMD_TextBufferReserve(&buf, 200);
    EXPECT_EQ(first, buf.data);
    T_Capture capture(T_DEBUGLOG);
    // 200 + 100 = 300 doesn't fit in 256. The old contents are dropped and the new piece starts at
    // the front, so the size is 100, not 300.
    uint8_t *second = CMD_TextBufferReserve(&buf, 100);
    EXPECT_EQ(capture.Log(), "VS buffer overflow");
    EXPECT_TRUE(buf.overflowed);
    EXPECT_EQ(second, buf.data);
    EXPECT_EQ(buf.size, 100u);
    Z_ReleaseBlock(buf.data);
}

TEST(TextBufferDeath, OverflowIsFatalWhereNotAllowedOrTooLarge)
{
    T_SetupConsole();
    textbuf_t buf;
    CMD_TextBufferAlloc(&buf, 256);
    EXPECT_EXIT(CMD_TextBufferReserve(&buf, 257), testing::ExitedWithCode(255), "overflow 111");
    buf.allow_overflow = true;
    // Permission to overflow doesn't help here: 300 bytes wouldn't fit even in the emptied buffer.
    EXPECT_EXIT(CMD_TextBufferReserve(&buf, 300), testing::ExitedWithCode(255),
                "overflow l300 112");
    Z_ReleaseBlock(buf.data);
}

TEST(CommandBuffer, UntrustedSaveconfigIsRefusedAndWritesNothing)
{
    T_SetupConsole();
    M_RegisterConfigCommands();
    M_RegisterScreenshotCommand();
    config_loaded = true;
    std::string path = T_ScratchFolder() + "/stolen.cfg";
    {
        T_Capture capture(T_DEBUGLOG);
        CMD_QueueUntrustedText(("saveconfig " + path + "\n").c_str());
        CMD_RunQueue();
        // Running at once is checked as well as queueing, since the two take different ways into
        // the buffer.
        CMD_RunNowUntrusted(("changeconfig " + path).c_str());
        EXPECT_EQ(capture.Log(), "saveconfig is not allowed from data-supplied text\n"
                                 "changeconfig is not allowed from data-supplied text\n");
    }
    EXPECT_EQ(T_ReadFile(path), "");
    // The same line typed by the user writes the file.
    T_Run("saveconfig " + path + " -silent");
    // Shows that the path can be written to, so the empty file above was due to the refusal.
    EXPECT_NE(T_ReadFile(path), "");
}

TEST(CommandBuffer, HelpListsCommandsAndVariablesButNotHiddenOnes)
{
    T_SetupConsole();
    // Static, so that the variable is still there after the test if the console keeps a pointer to
    // it. The lookup below avoids registering it twice.
    static cvar_t hidden{"t_nohelp", "1", CVF_NOHELP};
    if (!CVAR_Lookup("t_nohelp"))
        CVAR_Register(&hidden);
    std::string out = T_Run("help");
    size_t commands = out.find("\2Commands\n");
    size_t variables = out.find("\2\nVariables\n");
    ASSERT_NE(commands, std::string::npos) << out;
    ASSERT_NE(variables, std::string::npos) << out;
    // Cuts the output at the two headings, so a name listed under the wrong one fails the test.
    std::string command_part = out.substr(commands, variables - commands);
    std::string variable_part = out.substr(variables);
    EXPECT_NE(command_part.find("echo "), std::string::npos);
    EXPECT_NE(command_part.find("toggle "), std::string::npos);
    EXPECT_NE(variable_part.find("con_height "), std::string::npos);
    EXPECT_EQ(variable_part.find("t_nohelp"), std::string::npos);
    EXPECT_NE(out.find("\2\nread help file for more or type help <command or variable>\n"),
              std::string::npos);
}

TEST(CommandBuffer, ScriptFileThatDataNamesRunsAsUntrustedText)
{
    T_SetupConsole();
    M_RegisterConfigCommands();
    config_loaded = true;
    std::string script = T_ScratchFolder() + "/level.cfg";
    std::string stolen = T_ScratchFolder() + "/level-stolen.cfg";
    {
        FILE *f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The last line has no line end on purpose: it must still be run as a line of its own and
        // be refused.
        std::fprintf(f, "echo from the level\nsaveconfig %s", stolen.c_str());
        std::fclose(f);
    }
    T_Capture capture(T_DEBUGLOG);
    EXPECT_TRUE(CMD_QueueUntrustedFile(script.c_str()));
    CMD_RunQueue();
    EXPECT_EQ(capture.Log(),
              "executing " + script +
                  "\nfrom the level \nsaveconfig is not allowed from data-supplied text\n");
    EXPECT_EQ(T_ReadFile(stolen), "");
    // A missing file is reported to the caller by the return value.
    EXPECT_FALSE(CMD_QueueUntrustedFile((T_ScratchFolder() + "/missing.cfg").c_str()));
}
