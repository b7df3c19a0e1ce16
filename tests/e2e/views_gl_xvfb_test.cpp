// The real program's views in OpenGL mode, under a private X server with
// Mesa's software OpenGL: split screen draws two views, each with its sky, and
// an object whose frame its sprite does not have is reported once.
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// OpenGL when gl, else software; both on a server of their own, the given
// arguments after the common ones.
programrun_t RunOnX(bool gl, const std::vector<std::string> &args, const std::string &data = "")
{
    xserver_t server;
    if (!X_Start(server,
                 gl ? std::vector<std::string>{} : std::vector<std::string>{"-extension", "GLX"}))
        return {-1, false, "", "Xvfb did not start"};
    xserverguard_t guard{server};
    programopts_t opts;
    opts.args = {"-win", "-nosound", "-udpport", std::to_string(T_FreeUdpPort()), "-server"};
    if (gl)
        opts.args.insert(opts.args.begin() + 1, "-opengl");
    opts.args.insert(opts.args.end(), args.begin(), args.end());
    opts.env = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"};
    if (!data.empty())
        opts.data_dir = data;
    // X and GL keep allocations of their own past the exit.
    std::string sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
    programrun_t run = T_RunProgram(opts);
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    return run;
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST(ViewsOpenGl, SplitScreenDrawsTheSecondViewFromHalfHeightBothWithSky)
{
    // The arena's sky has a magenta band (red and blue well above green) that
    // no wall or floor of its start views has; from both starts it lies in the
    // first rows of the view.
    programrun_t run = RunOnX(true, {"-splitscreen", "-warp", "4", "+wait", "60", "+cls", "+wait",
                                     "5", "+screenshot", "+quit"});
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(T_ReadPngRgb(T_ScratchFolder() + "/velk/velk0000.png", w, h, rgb)) << run.err;
    ASSERT_EQ(h, 480);
    auto sky_in_rows = [&](int from, int to) {
        size_t n = 0;
        for (int y = from; y < to; y++)
            for (int x = 0; x < w; x++) {
                const uint8_t *p = &rgb[(size_t(y) * w + x) * 3];
                n += p[0] >= p[1] + 32 && p[2] >= p[1] + 32;
            }
        return n;
    };
    const int band = 40;
    EXPECT_GT(sky_in_rows(0, band), size_t(w)) << "the first view's sky";
    EXPECT_GT(sky_in_rows(h / 2, h / 2 + band), size_t(w)) << "the second view's sky";
    // Above the band the second view starts with its own top, not the first
    // view's lower half: the rows just below half height begin its picture.
    EXPECT_EQ(sky_in_rows(h / 2 - band, h / 2), 0u);
}

TEST(ViewsOpenGl, AFramePastTheSpritesFramesWarnsOnceInEitherRenderer)
{
    // The ring's first state shows frame 40 of a sprite of eight frames; a ring
    // stands in the first map's start view and is met again every few tics.
    const std::string script = T_ScratchFolder() + "/frames.zef";
    FILE *f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("FRAME 390\nSPRITESUBNUMBER = 40\n", f);
    std::fclose(f);
    const struct {
        const char *what;
        bool gl;
        const char *warning;
    } cases[] = {
        {"software", false, "WARNING: R_ProjectSprite: sprite RING has no frame i\n"},
        {"OpenGL", true, "Warning: Mobj of type 5 with invalid sprite data detected; not drawn.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        programrun_t run = RunOnX(c.gl, {"-objcfg", script, "-warp", "1", "+wait", "100", "+quit"});
        ASSERT_FALSE(run.timed_out);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(Count(run.err, c.warning), 1u) << run.err;
    }
}

} // namespace
