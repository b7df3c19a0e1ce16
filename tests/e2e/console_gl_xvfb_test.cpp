// The start-up console in OpenGL mode under a private X server with Mesa's
// software OpenGL: the game's own screenshot is a 5-6-5 frame read back, and
// the console background is tinted green as in software mode.
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

bool ReadPng(const std::string &path, int &width, int &height, std::vector<uint8_t> &rgb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    width = int(image.width);
    height = int(image.height);
    return true;
}

struct ServerGuard {
    xserver_t &server;
    ~ServerGuard() { X_Stop(server); }
};

TEST(ConsoleOpenGl, ScreenshotHoldsOnlyWhatFiveSixFiveCarries)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server)) << "Xvfb did not start";
    ServerGuard guard{server};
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
    ASSERT_TRUE(ReadPng(T_ScratchFolder() + "/velk/velk0000.png", w, h, rgb));
    // The OpenGL start-up screen is 640x480.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    size_t stray = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        stray += (rgb[i] & 7) != 0 || (rgb[i + 1] & 3) != 0 || (rgb[i + 2] & 7) != 0;
    EXPECT_EQ(stray, 0u);

    // The default console colour (con_backcolor 3) over the black start-up
    // screen: only green lifts the background; the top-right corner holds no
    // text at start-up.
    const uint8_t *corner = &rgb[(size_t(4) * w + (w - 4)) * 3];
    EXPECT_GT(corner[1], 0);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[2], 0);
}

} // namespace
