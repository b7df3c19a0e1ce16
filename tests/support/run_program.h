// Test support: the scratch folder of the running test, and a runner that
// starts the real program headless and collects what it printed.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

// The running test's scratch folder, which is also HOME and the current folder
// (before the first test and in death-test children, the test process's).
const std::string &T_ScratchFolder();

struct programrun_t {
    int exit_code; // the exit status 0..255, or -signal when killed
    bool timed_out;
    std::string out; // standard output
    std::string err; // standard error
};

struct programopts_t {
    std::vector<std::string> args;        // arguments after the program name
    std::vector<std::string> env;         // extra "NAME=value" entries
    std::string data_dir = VELK_DATA_DIR; // VELKWADDIR; empty leaves it unset
    std::string home;                     // HOME; empty means the scratch folder
    std::string cwd;                      // current folder; empty means the scratch folder
    std::string stdin_text;               // written to standard input, then closed
    int timeout_seconds = 60;
    // When set, the program is killed (exit_code -9) as soon as its standard
    // output or error holds this text: for a run that has shown what it must
    // and has no way of its own to stop there.
    std::string kill_after;
};

// Runs the program with SDL's dummy video and audio drivers (unless opts.env names others).
programrun_t T_RunProgram(const programopts_t &opts);
// Runs the program with these arguments and the defaults above.
programrun_t T_RunVelk(const std::vector<std::string> &args);
// A whole file's bytes as text ("" when it cannot be read).
std::string T_ReadFile(const std::string &path);
// A new empty folder under the scratch folder.
std::string T_MakeFolder(const std::string &name);
// A scratch folder of that name holding links to the built base data (not
// its debug files): the program works in its data folder, where its debug
// file and model lists go, so a run can have one of its own.
std::string T_LinkedDataFolder(const std::string &name);

// md5sum's digest of the file, as 32 lower-case digits ("" when it fails).
std::string T_Md5sum(const std::string &path);
// A free UDP port on the loop-back interface (the kernel's choice).
uint16_t T_FreeUdpPort();
