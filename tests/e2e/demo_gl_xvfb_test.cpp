// Demos played back by the real program in OpenGL mode under a private X
// server with Mesa's software OpenGL: the game state at every tic is the
// recording's, as in software, also with an object whose frame its sprite
// does not have (the renderer skips it; the game keeps it).
#include "tests/e2e/demo_runs.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Plays rec's demo in a window of an X server of its own, in OpenGL when gl.
programrun_t PlayOnX(const demorun_t &rec, bool gl, const std::vector<std::string> &extra,
                     std::string *log)
{
    xserver_t server;
    if (!X_Start(server,
                 gl ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "GLX"}))
        return {-1, false, "", "Xvfb did not start"};
    xserverguard_t guard{server};
    std::vector<std::string> args = {"-win", "-nomouse"};
    if (gl)
        args.push_back("-opengl");
    args.insert(args.end(), extra.begin(), extra.end());
    for (const char *a : {"-playdemo", "d1", "-debugfile"})
        args.push_back(a);
    // X and GL keep allocations of their own past the exit.
    std::string sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
    programrun_t run =
        T_RunWithDemo(rec, args, "", log, {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"});
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    return run;
}

TEST(DemoOpenGl, PlaybackGivesTheRecordedDigestAtEveryTic)
{
    demorun_t rec = T_RecordDemo("gl", {});
    ASSERT_EQ(rec.run.exit_code, 0) << rec.run.err;
    std::vector<std::string> recorded = T_Digests(rec.log);
    ASSERT_GT(recorded.size(), 150u);
    std::string log;
    programrun_t run = PlayOnX(rec, true, {}, &log);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    T_ExpectSameDigests(recorded, T_Digests(log));
}

TEST(DemoOpenGl, AFramePastTheSpritesFramesLeavesTheSameStateInEitherRenderer)
{
    // The ring's first state shows frame 40 of a sprite of eight frames.
    const std::string script = T_ScratchFolder() + "/frames.zef";
    FILE *f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("FRAME 390\nSPRITESUBNUMBER = 40\n", f);
    std::fclose(f);
    const char *warnings[] = {
        "WARNING: R_ProjectSprite: sprite RING has no frame i\n",
        "Warning: Mobj of type 5 with invalid sprite data detected; not drawn.\n",
    };
    for (const char *map : {"1", "5"}) {
        SCOPED_TRACE(std::string("map ") + map);
        demorun_t rec =
            T_RecordDemo(std::string("frames") + map, {"-objcfg", script, "-warp", map});
        ASSERT_EQ(rec.run.exit_code, 0) << rec.run.err;
        // The script took effect: the renderer met the frame it lacks.
        EXPECT_NE(rec.run.err.find(warnings[0]), std::string::npos) << rec.run.err;
        std::vector<std::string> recorded = T_Digests(rec.log);
        ASSERT_GT(recorded.size(), 150u);
        for (bool gl : {false, true}) {
            SCOPED_TRACE(gl ? "OpenGL" : "software");
            std::string log;
            programrun_t run = PlayOnX(rec, gl, {"-objcfg", script}, &log);
            ASSERT_FALSE(run.timed_out);
            ASSERT_EQ(run.exit_code, 0) << run.err;
            EXPECT_NE(run.err.find(warnings[gl]), std::string::npos) << run.err;
            T_ExpectSameDigests(recorded, T_Digests(log));
        }
    }
}

} // namespace
