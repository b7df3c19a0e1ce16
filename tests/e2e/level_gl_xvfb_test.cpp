// A level in OpenGL mode under a private X server with Mesa's software
// OpenGL: the polygons built at load with their messages and memory figures,
// one renderer start-up across a mode change, the field of view in single
// and net play.
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace
{

// Runs the program in OpenGL mode, a server on a port of its own; config, when given, is the user's
// configuration file.
programrun_t RunGl(std::vector<std::string> args, const std::string &config = "")
{
    xserver_t server;
    programrun_t failed{-1, false, "", "Xvfb did not start"};
    if (!X_Start(server))
        return failed;
    xserverguard_t guard{server};
    if (!config.empty()) {
        T_MakeFolder("velk");
        FILE *f = std::fopen((T_ScratchFolder() + "/velk/plorns.cfg").c_str(), "w");
        if (f) {
            std::fputs(config.c_str(), f);
            std::fclose(f);
        }
    }
    programopts_t opts;
    if (std::find(args.begin(), args.end(), "-server") != args.end())
        args.insert(args.begin(), {"-udpport", std::to_string(T_FreeUdpPort())});
    args.insert(args.begin(), {"-win", "-opengl", "-nosound"});
    opts.args = args;
    opts.env = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"};
    // X and GL keep allocations of their own past the exit.
    std::string sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
    programrun_t run = T_RunProgram(opts);
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    return run;
}

// The number after "label" on its line ("%7u kb" or "%7d KB"), -1 without one.
long Figure(const std::string &out, const std::string &label)
{
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(label + " *: *([0-9]+) (kb|KB)")))
        return -1;
    return std::stol(m[1]);
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

const std::string creating = "Creating polygons, please wait...\n";
const std::string tjoins = "Solving T-joins. This may take a while. Please wait...\n";

TEST(LevelOpenGl, WarpBuildsPolygonsThatTheMemoryFiguresCount)
{
    programrun_t run =
        RunGl({"-server", "-warp", "1", "+wait", "60", "+gr_stats", "+memfree", "+quit"});
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    size_t at = run.err.find(creating);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(tjoins, at), std::string::npos) << run.err;
    EXPECT_GT(Figure(run.err, "Patch info headers"), 0) << run.err;
    EXPECT_GT(Figure(run.err, "3D Texture cache"), 0) << run.err;
    EXPECT_GT(Figure(run.err, "Plane polygon"), 0) << run.err;
    EXPECT_GT(Figure(run.err, "Plane polygone"), 0) << run.err;
}

TEST(LevelOpenGl, NoTJoinSolvingWhenItIsOff)
{
    programrun_t run =
        RunGl({"-server", "-warp", "1", "+wait", "30", "+quit"}, "gr_solvetjoin \"Off\"\n");
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find(creating), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(tjoins), std::string::npos) << run.err;
}

TEST(LevelOpenGl, OneRendererStartUpAcrossAModeChange)
{
    programrun_t run = RunGl({"+vid_mode", "1", "+wait", "10", "+vid_mode", "+quit"});
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("currect video mode 1\n"), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, "HWR_Startup()\n"), 1u) << run.err;
}

TEST(LevelOpenGl, FieldOfViewHoldsAloneAndIsNinetyInANetGame)
{
    const struct {
        const char *what;
        std::vector<std::string> args;
        const char *reads;
    } cases[] = {
        {"single play", {"+gr_fov", "100", "+wait", "5", "+gr_fov", "+quit"}, "\"100\""},
        // A server on the loop-back is a net game.
        {"net game",
         {"-server", "-warp", "1", "+wait", "60", "+gr_fov", "100", "+wait", "2", "+gr_fov",
          "+quit"},
         "\"90\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        programrun_t run = RunGl(c.args);
        ASSERT_FALSE(run.timed_out);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.err.find(std::string("\"gr_fov\" is ") + c.reads), std::string::npos)
            << run.err;
    }
}

} // namespace
