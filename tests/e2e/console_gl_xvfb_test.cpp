// The start-up console in OpenGL mode under a private X server with Mesa's
// software OpenGL: the game's own screenshot is a 5-6-5 frame read back, and
// the console background is tinted green as in software mode; the same
// console text shows the same pixels in both modes.
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

TEST(ConsoleOpenGl, ScreenshotHoldsOnlyWhatFiveSixFiveCarries)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server)) << "Xvfb did not start";
    xserverguard_t guard{server};
    programopts_t opts;
    opts.args = {"-win", "-opengl", "+wait", "10", "+screenshot", "+quit"};
    opts.env = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"};
    // X and GL keep allocations of their own past the exit: the program runs
    // without the leak check (the runner passes this process's settings on).
    std::string sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
    programrun_t run = T_RunProgram(opts);
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_NE(run.err.find("screen shot velk0000.png saved in"), std::string::npos) << run.err;

    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(T_ReadPngRgb(T_ScratchFolder() + "/velk/velk0000.png", w, h, rgb));
    // The OpenGL start-up screen is 640x480.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    size_t stray = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        stray += (rgb[i] & 7) != 0 || (rgb[i + 1] & 3) != 0 || (rgb[i + 2] & 7) != 0;
    EXPECT_EQ(stray, 0u);

    // The intro's first page, which closed the start-up console: black but
    // for its cyan captions in the middle, where blue outweighs red.
    const uint8_t *corner = &rgb[(size_t(4) * w + (w - 4)) * 3];
    EXPECT_EQ(corner[0] | corner[1] | corner[2], 0);
    long red = 0, blue = 0;
    for (int y = h * 75 / 200; y < h * 110 / 200; y++)
        for (int x = w / 4; x < w * 3 / 4; x++) {
            red += rgb[(size_t(y) * w + x) * 3];
            blue += rgb[(size_t(y) * w + x) * 3 + 2];
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(blue, red);
}

struct shot_t {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

// Runs the program on a fresh X server and reads back its first screenshot.
void ShootConsole(const std::vector<std::string> &server_args, const std::vector<std::string> &args,
                  shot_t &shot)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server, server_args)) << "Xvfb did not start";
    xserverguard_t guard{server};
    programopts_t opts;
    opts.args = args;
    opts.env = {"DISPLAY=" + server.display, "SDL_VIDEODRIVER=x11"};
    std::string sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
    programrun_t run = T_RunProgram(opts);
    setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    const std::string path = T_ScratchFolder() + "/velk/velk0000.png";
    ASSERT_TRUE(T_ReadPngRgb(path, shot.w, shot.h, shot.rgb)) << run.err;
    // The next run's shot takes the first free number again.
    std::remove(path.c_str());
}

TEST(ConsoleOpenGl, SameTextSamePixelsAsSoftware)
{
    // Both at 640x400 (software starts at 320x200, OpenGL at 640x480) over the
    // opaque background picture, read without filtering, the start-up lines
    // cleared: only the echoed lines show.
    std::vector<std::string> args = {"-win",        "-width",
                                     "640",         "-height",
                                     "400",         "+con_backpic",
                                     "1",           "+gr_filtermode",
                                     "Nearest",     "+wait",
                                     "5",           "+cls",
                                     "+echo",       "Same text in both modes",
                                     "+echo",       "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     "+wait",       "5",
                                     "+screenshot", "+quit"};
    shot_t soft, gl;
    ShootConsole({"-extension", "GLX"}, args, soft);
    args.insert(args.begin() + 1, "-opengl");
    ShootConsole({}, args, gl);
    ASSERT_EQ(soft.w, 640);
    ASSERT_EQ(soft.h, 400);
    ASSERT_EQ(gl.w, soft.w);
    ASSERT_EQ(gl.h, soft.h);

    // The input line's cursor blinks by the tic clock: its cell (after the
    // prompt, 12 rows above the bottom) is left out.
    auto cursor = [&](int x, int y) {
        return x >= 16 && x < 24 && y >= soft.h - 12 && y < soft.h - 4;
    };
    size_t differing = 0, lifted = 0;
    for (int y = 0; y < soft.h; y++)
        for (int x = 0; x < soft.w; x++) {
            if (cursor(x, y))
                continue;
            const uint8_t *s = &soft.rgb[(size_t(y) * soft.w + x) * 3];
            const uint8_t *g = &gl.rgb[(size_t(y) * gl.w + x) * 3];
            // A 5-6-5 frame holds one of the two steps around each channel
            // (the frame buffer rounds, the read-back truncates).
            differing += std::abs(g[0] - s[0]) >= 8 || std::abs(g[1] - s[1]) >= 4 ||
                         std::abs(g[2] - s[2]) >= 8;
            lifted += s[0] + s[1] + s[2] > 600; // the white of the glyphs
        }
    EXPECT_GT(lifted, 200u);
    EXPECT_EQ(differing, 0u);
}

} // namespace
