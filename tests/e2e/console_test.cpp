/*
 * Runs the real program with commands given on its command line or in a script file, then looks
 * for exact console lines on standard error. Scripts go to the scratch folder first and are handed
 * over by path through +exec, with +quit last so that the run ends by itself. The log test also
 * compares the file left in its data folder with standard error, line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace
{

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Newlines are dropped and a last line without one still counts, so texts that differ only in a
// final newline give equal vectors.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::string WriteScript(const std::string &name, const std::string &text)
{
    std::string path = T_ScratchFolder() + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller starts the program on it.
    std::ofstream(path) << text;
    return path;
}

TEST(ConsoleProgram, ScriptLinesAliasesAndTheDepthLimit)
{
    // Alias a expands to its own name, so the depth limit has to end it; the echo after it shows
    // that the script carries on.
    std::string script = WriteScript("lines.cfg", "echo a;echo b\n"
                                                  "alias two \"echo one; echo two\"\n"
                                                  "two\n"
                                                  "alias a a\n"
                                                  "a\n"
                                                  "echo still here\n");
    programrun_t run = T_RunVelk({"+exec", script, "+quit"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(Has(run.err, "a \nb \n")) << run.err;
    EXPECT_TRUE(Has(run.err, "one \ntwo \n")) << run.err;
    EXPECT_TRUE(Has(run.err, "Alias a nested more than 16 deep, not run\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "still here \n")) << run.err;
}

TEST(ConsoleProgram, ConsoleVariablesPrintClampAndToggle)
{
    std::string script = WriteScript("vars.cfg", "con_height\n"
                                                 "con_height -5\n"
                                                 "con_height\n"
                                                 "con_backcolor Purple\n"
                                                 "toggle con_backcolor\n"
                                                 "toggle con_backcolor\n"
                                                 "toggle con_backcolor\n");
    programrun_t run = T_RunVelk({"+exec", script, "+quit"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The same query runs before and after the -5: first it must print 50, then MIN, with the
    // default still 50.
    EXPECT_TRUE(Has(run.err, "\"con_height\" is \"50\" default is \"50\"\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "\"con_height\" is \"MIN\" default is \"50\"\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "\"Purple\" is not a possible value for \"con_backcolor\"\n"))
        << run.err;
    EXPECT_TRUE(
        Has(run.err,
            "con_backcolor set to Gray\ncon_backcolor set to Red\ncon_backcolor set to White\n"))
        << run.err;
}

TEST(ConsoleProgram, DebugFileHoldsTheLinesOfStandardError)
{
    // The program works in its data folder, where the log goes: give it a
    // folder of its own that links the built data files.
    std::string data = T_LinkedDataFolder("data");
    programopts_t opts;
    opts.args = {"-debugfile", "+echo", "logged", "line", "+quit"};
    opts.data_dir = data;
    programrun_t run = T_RunProgram(opts);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::string log = T_ReadFile(data + "/debug0.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(Has(log, "logged line \n")) << log;
    // From the line that announces the log on, standard error and the log
    // hold the same lines.
    std::vector<std::string> err = Lines(run.err), logged = Lines(log);
    size_t from = 0;
    while (from < err.size() && err[from].rfind("debug output to: debug0.txt", 0) != 0)
        from++;
    // Without this check a missing announcement would leave an empty tail, and two empty tails
    // would compare equal.
    ASSERT_LT(from, err.size()) << run.err;
    std::vector<std::string> tail(err.begin() + long(from), err.end());
    std::vector<std::string> log_tail = logged;
    // Control bytes (colour announcements) are dropped on standard error only.
    for (std::string &l : log_tail)
        l.erase(std::remove_if(l.begin(), l.end(), [](char c) { return c > 0 && c < 32; }),
                l.end());
    // The stripped copy is searched because rfind at position 0 needs the line to begin with the
    // text, which a leading control byte would prevent.
    size_t lfrom = 0;
    while (lfrom < log_tail.size() && log_tail[lfrom].rfind("debug output to: debug0.txt", 0) != 0)
        lfrom++;
    ASSERT_LT(lfrom, log_tail.size());
    EXPECT_EQ(std::vector<std::string>(log_tail.begin() + long(lfrom), log_tail.end()), tail);
}
