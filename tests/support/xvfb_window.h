// The set-up of a window test on a private X server: SDL and the program's
// arguments pointed at the server, the checks run in a child process, and the
// dummy driver with no arguments that the other tests start with put back.
#pragma once

#include "core/m_argv.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The server and the argument list (its strings and the pointers into them).
struct xwindow_t {
    xserver_t server;
    std::vector<std::string> args_text;
    std::vector<char *> args;
};

// Starts the server (extra arguments passed on) and sets up an OpenGL window
// started with args_text. False when the server does not come up.
inline bool X_StartWindow(xwindow_t &w, const std::vector<std::string> &extra = {})
{
    if (!X_Start(w.server, extra))
        return false;
    setenv("DISPLAY", w.server.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    w.args.clear();
    for (std::string &a : w.args_text)
        w.args.push_back(a.data());
    w.args.push_back(nullptr);
    arg_count = int(w.args_text.size());
    arg_values = w.args.data();
    dedicated = 0;
    render_system = RENDER_OPENGL;
    return true;
}

inline void X_StopWindow(xwindow_t &w)
{
    X_Stop(w.server);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    arg_count = 0;
    arg_values = nullptr;
}

// The OpenGL start-up looks up the corona picture: a child without the base
// data gets a tiny archive holding one.
inline void X_OpenCoronaArchive()
{
    wadwriter_t wad = WW_Begin("PWAD");
    const uint8_t corona[8 + 2 * 2 * 2] = {2, 0, 0, 2, 2, 0, 0, 0};
    WW_AddLump(wad, "CORONA", corona);
    std::string path = T_ScratchFolder() + "/corona.wad";
    if (!WW_WriteFile(wad, path) || W_OpenArchive(path.c_str()) < 0)
        ADD_FAILURE() << "no corona archive";
}

// Runs the checks in a child process that ends without the leak check (the GL
// library keeps allocations of its own past SDL_Quit) and fails when they do.
template <typename F> void X_InChild(F checks)
{
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (W_FindLumpByName("CORONA") < 0)
            X_OpenCoronaArchive();
        checks();
        std::fflush(nullptr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks in the child process failed (status " << status << ")";
}
