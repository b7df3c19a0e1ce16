// The program's window on a private X server: the chosen mode, the video
// commands, the caption, OpenGL and its fall-back, a screenshot of the
// presented frame.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/poll.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

extern char **environ;

namespace
{

// The program running under the test's X server, its output going to files.
struct velkrun_t {
    pid_t pid = -1;
    std::string out_path, err_path;
};

velkrun_t StartVelk(const xserver_t &x, const std::vector<std::string> &args,
                    const std::string &tag)
{
    velkrun_t run;
    run.out_path = T_ScratchFolder() + "/" + tag + ".out";
    run.err_path = T_ScratchFolder() + "/" + tag + ".err";
    std::vector<std::string> env;
    for (char **e = environ; *e; e++) {
        std::string s = *e;
        for (const char *drop : {"HOME=", "VELKWADDIR=", "SDL_VIDEODRIVER=", "DISPLAY=",
                                 "LSAN_OPTIONS=", "ASAN_OPTIONS="})
            if (s.rfind(drop, 0) == 0)
                s.clear();
        if (!s.empty())
            env.push_back(s);
    }
    env.push_back("HOME=" + T_ScratchFolder());
    env.push_back(std::string("VELKWADDIR=") + VELK_DATA_DIR);
    env.push_back("SDL_VIDEODRIVER=x11");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("DISPLAY=" + x.display);
    // The program is killed at the end of each test; X and GL keep their
    // own allocations, which are not ours to report.
    env.push_back("ASAN_OPTIONS=detect_leaks=0:halt_on_error=1");
    std::vector<std::string> argv_text = {VELK_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    run.pid = fork();
    if (run.pid == 0) {
        int out = open(run.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(run.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char *> argv, envp;
        for (std::string &a : argv_text)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (chdir(T_ScratchFolder().c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return run;
}

void StopVelk(velkrun_t &run)
{
    if (run.pid > 0) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, nullptr, 0);
    }
    run.pid = -1;
}

// Waits until the output holds the text (or the program ends); true when seen.
bool WaitForOutput(const velkrun_t &run, const std::string &text, int seconds = 20)
{
    bool seen = false, ended = false;
    T_PollUntil(
        [&] {
            seen = (T_ReadFile(run.err_path) + T_ReadFile(run.out_path)).find(text) !=
                   std::string::npos;
            ended = !seen && waitpid(run.pid, nullptr, WNOHANG) == run.pid;
            return seen || ended;
        },
        seconds);
    return seen;
}

const char *const GAME_CAPTION = "VELK OS4 Mod PLORNS  Plorns v1.46.4 OS4";

// Window id of the window with exactly this caption; waits for it to appear.
std::string WaitForWindow(const xserver_t &x, const std::string &name, int seconds = 20)
{
    std::string out;
    T_PollUntil(
        [&] {
            out = X_Run(x, "xdotool search --name '^" + name + "$' 2>/dev/null");
            return !out.empty();
        },
        seconds);
    return out.substr(0, out.find('\n'));
}

std::string Geometry(const xserver_t &x, const std::string &id)
{
    std::string out = X_Run(x, "xdotool getwindowgeometry " + id);
    size_t at = out.find("Geometry: ");
    return at == std::string::npos ? "" : out.substr(at + 10, out.find('\n', at) - at - 10);
}

bool WaitForGeometry(const xserver_t &x, const std::string &id, const std::string &want,
                     int seconds = 20)
{
    return T_PollUntil([&] { return Geometry(x, id) == want; }, seconds);
}

class Display : public ::testing::Test
{
  protected:
    xserver_t x;
    velkrun_t run;
    void TearDown() override
    {
        StopVelk(run);
        X_Stop(x);
    }
};

TEST_F(Display, WindowTakesTheChosenModeAndTheGameCaption)
{
    ASSERT_TRUE(X_Start(x));
    run = StartVelk(
        x, {"-win", "-width", "800", "-height", "600", "+vid_nummodes", "+vid_modelist"}, "mode");
    std::string id = WaitForWindow(x, GAME_CAPTION);
    ASSERT_FALSE(id.empty()) << T_ReadFile(run.err_path);
    EXPECT_TRUE(WaitForGeometry(x, id, "800x600")) << Geometry(x, id);
    ASSERT_TRUE(WaitForOutput(run, "15 video mode(s) available(s)\n")) << T_ReadFile(run.err_path);
    EXPECT_TRUE(WaitForOutput(run, "FullScreen Video Modes:\n"));
}

TEST_F(Display, VidModeSwitchesTheWindow)
{
    ASSERT_TRUE(X_Start(x));
    run = StartVelk(x, {"-win", "+vid_mode", "10"}, "switch");
    std::string id = WaitForWindow(x, GAME_CAPTION);
    ASSERT_FALSE(id.empty()) << T_ReadFile(run.err_path);
    EXPECT_TRUE(WaitForGeometry(x, id, "640x400")) << Geometry(x, id);
}

TEST_F(Display, OpenGlSwitchGetsAnOpenGlSurface)
{
    ASSERT_TRUE(X_Start(x));
    run = StartVelk(x, {"-win", "-opengl", "+vid_info"}, "gl");
    ASSERT_TRUE(WaitForOutput(run, "Current Video Mode:\n")) << T_ReadFile(run.err_path);
    EXPECT_TRUE(WaitForOutput(run, " Stored in an OpenGL context\n")) << T_ReadFile(run.err_path);
}

TEST(DisplayDummy, OpenGlFailsAndSoftwareTakesOverWithoutError)
{
    // SDL's dummy driver has no OpenGL: the program carries on in software.
    programrun_t r = T_RunVelk({"-win", "-opengl", "+vid_info", "+quit"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Staring up with video driver : dummy\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" Stored in system memory\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("OpenGL context"), std::string::npos) << r.err;
}

#ifdef VELK_TEST_COMMANDS // vid_testfill exists only in the test build
// The colours of PLAYPAL's first palette, read from the built main archive.
std::vector<uint32_t> BasePalette()
{
    std::string wad = T_ReadFile(std::string(VELK_DATA_DIR) + "/velk.wad");
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(wad[at])) | uint32_t(uint8_t(wad[at + 1])) << 8 |
               uint32_t(uint8_t(wad[at + 2])) << 16 | uint32_t(uint8_t(wad[at + 3])) << 24;
    };
    std::vector<uint32_t> pal;
    if (wad.size() < 12)
        return pal;
    uint32_t count = le32(4), dir = le32(8);
    for (uint32_t i = 0; i < count && size_t(dir) + 16 * (i + 1) <= wad.size(); i++) {
        size_t e = dir + 16 * i;
        if (wad.compare(e + 8, 8, std::string("PLAYPAL\0", 8)) != 0)
            continue;
        uint32_t pos = le32(e), size = le32(e + 4);
        if (size < 768 || size_t(pos) + 768 > wad.size())
            return pal;
        for (int c = 0; c < 256; c++)
            pal.push_back(uint32_t(uint8_t(wad[pos + 3 * c])) << 16 |
                          uint32_t(uint8_t(wad[pos + 3 * c + 1])) << 8 |
                          uint8_t(wad[pos + 3 * c + 2]));
    }
    return pal;
}

TEST_F(Display, ScreenshotShowsThePresentedFrameColour)
{
    std::vector<uint32_t> pal = BasePalette();
    ASSERT_EQ(pal.size(), 256u);
    // Without GLX the OpenGL surface fails and the software screen is shown;
    // the test build's vid_testfill fills every presented frame with index 100.
    ASSERT_TRUE(X_Start(x, {"-extension", "GLX"}));
    run = StartVelk(x, {"-win", "+vid_testfill", "100"}, "shot");
    std::string id = WaitForWindow(x, GAME_CAPTION);
    ASSERT_FALSE(id.empty()) << T_ReadFile(run.err_path);
    ASSERT_TRUE(WaitForGeometry(x, id, "640x480"));
    xshot_t shot;
    bool same = T_PollUntil([&] {
        if (!X_Screenshot(x, id, shot) || shot.rgb.empty())
            return false;
        for (uint32_t p : shot.rgb)
            if (p != pal[100])
                return false;
        return true;
    });
    EXPECT_TRUE(same) << std::hex << "wanted " << pal[100] << " saw "
                      << (shot.rgb.empty() ? 0 : shot.rgb[0]);
}
#endif

} // namespace
TEST_F(Display, KeyPressReachesAConsoleBinding)
{
    ASSERT_TRUE(X_Start(x, {"-extension", "GLX"}));
    // A '+' switch gives its command a single argument, so the binding
    // comes from a script.
    std::string script = T_ScratchFolder() + "/keytest.cfg";
    FILE *f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("bind q \"echo key q went down\"\n", f);
    std::fclose(f);
    run = StartVelk(x, {"-win", "+exec", script}, "key");
    std::string id = WaitForWindow(x, GAME_CAPTION);
    ASSERT_FALSE(id.empty()) << T_ReadFile(run.err_path);
    ASSERT_TRUE(WaitForOutput(run, "Entering main game loop"));
    // The intro closes the start-up console, so the bound key reaches the
    // binding once the main loop reads keys.
    EXPECT_TRUE(T_PollUntil([&] {
        X_Run(x, "xdotool windowfocus --sync " + id + " key q");
        return WaitForOutput(run, "key q went down", 0);
    })) << T_ReadFile(run.err_path);
}
