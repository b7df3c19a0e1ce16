// Runs of the real program that record a demo or play one back, each in a
// data folder and home of its own, and the state digests of their debug logs.
#pragma once

#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct demorun_t {
    std::string data, home; // the run's data folder (its current folder) and HOME
    programrun_t run;
    std::string demo; // the demo file's bytes after the run
    std::string log;  // the debug log's text after the run
};

// A data folder and home named after the run; the demo bytes, when given,
// become "d1.lmp" in the data folder and autoexec the user's start-up script.
inline demorun_t T_PrepareDemoRun(const std::string &name, const std::string &demo,
                                  const std::string &autoexec)
{
    demorun_t r;
    r.data = T_LinkedDataFolder(name + "_data");
    r.home = T_MakeFolder(name + "_home");
    std::filesystem::create_directories(r.home + "/velk");
    if (!autoexec.empty())
        std::ofstream(r.home + "/velk/autoplornexec.cfg") << autoexec;
    if (!demo.empty())
        std::ofstream(r.data + "/d1.lmp", std::ios::binary) << demo;
    return r;
}

// Runs with opts (its folders set from r) and collects the demo and the log.
inline void T_FinishDemoRun(demorun_t &r, programopts_t opts)
{
    opts.data_dir = r.data;
    opts.home = r.home;
    opts.cwd = r.home;
    opts.timeout_seconds = 120;
    r.run = T_RunProgram(opts);
    r.demo = T_ReadFile(r.data + "/d1.lmp");
    r.log = T_ReadFile(r.data + "/debug0.txt");
}

// Records "d1" over 200 tics of the first map, the arguments after the common ones.
inline demorun_t T_RecordDemo(const std::string &name, const std::vector<std::string> &args)
{
    demorun_t r = T_PrepareDemoRun(name, "", "");
    programopts_t opts;
    opts.args = {"-nosound", "-record", "d1", "-debugfile"};
    opts.args.insert(opts.args.end(), args.begin(), args.end());
    for (const char *a : {"+wait", "200", "+quit"})
        opts.args.push_back(a);
    T_FinishDemoRun(r, opts);
    return r;
}

// Runs with the demo that rec recorded in place, and the debug log in log;
// env adds to the program's environment.
inline programrun_t T_RunWithDemo(const demorun_t &rec, const std::vector<std::string> &args,
                                  const std::string &autoexec, std::string *log = nullptr,
                                  const std::vector<std::string> &env = {})
{
    static int runs;
    demorun_t r = T_PrepareDemoRun("play" + std::to_string(++runs), rec.demo, autoexec);
    programopts_t opts;
    opts.args = {"-nosound"};
    opts.args.insert(opts.args.end(), args.begin(), args.end());
    opts.env = env;
    T_FinishDemoRun(r, opts);
    if (log)
        *log = r.log;
    return r.run;
}

// The digests of a debug log's "DIGEST <tic> <hex>" lines, in order.
inline std::vector<std::string> T_Digests(const std::string &log)
{
    std::vector<std::string> digests;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("DIGEST ", 0) == 0)
            digests.push_back(line.substr(line.rfind(' ') + 1));
    return digests;
}

// A playback's digests against its recording's: the same at every tic, the
// recording holding at most the one tic more that met the end marker.
inline void T_ExpectSameDigests(const std::vector<std::string> &recorded,
                                const std::vector<std::string> &played)
{
    ASSERT_GT(played.size() + 2, recorded.size()) << "playback ended early";
    ASSERT_LE(played.size(), recorded.size());
    for (size_t i = 0; i < played.size(); i++) {
        ASSERT_EQ(played[i], recorded[i]) << "the " << i << "th tic of the level";
    }
}
