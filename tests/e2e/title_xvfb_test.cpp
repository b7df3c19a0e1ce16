// The real program's first screens in a window on a private X server: the
// intro's first picture, the page skip, and the title with its music, which
// SDL's disk audio driver writes into a capture file.
#include "tests/support/poll.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// The program with no arguments, its sound going to `capture`.
struct Game {
    pid_t pid = -1;
    std::string home, log, capture, window;

    // `script`, when given, is run at start-up.
    bool Start(const xserver_t &server, const std::string &name, const std::string &script = "")
    {
        home = T_MakeFolder(name);
        std::string script_path = home + "/start.cfg";
        if (!script.empty()) {
            FILE *f = std::fopen(script_path.c_str(), "w");
            if (!f)
                return false;
            std::fputs(script.c_str(), f);
            std::fclose(f);
        }
        log = home + "/velk.log";
        capture = home + "/capture.raw";
        std::string data = T_LinkedDataFolder(name + "-data");
        pid = fork();
        if (pid == 0) {
            if (chdir(home.c_str()) != 0)
                _exit(126);
            setenv("DISPLAY", server.display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
            setenv("HOME", home.c_str(), 1);
            setenv("VELKWADDIR", data.c_str(), 1);
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            // A window of its own: there is no window manager to give a
            // full screen to.
            std::vector<char *> argv = {const_cast<char *>(VELK_PROGRAM),
                                        const_cast<char *>("-win")};
            if (!script.empty()) {
                argv.push_back(const_cast<char *>("+exec"));
                argv.push_back(script_path.data());
            }
            argv.push_back(nullptr);
            execv(VELK_PROGRAM, argv.data());
            _exit(127);
        }
        if (pid <= 0)
            return false;
        return T_PollUntil([&] {
            std::string out = X_Run(server, "xdotool search --name '^VELK OS4 Mod PLORNS'");
            window = out.substr(0, out.find('\n'));
            return !window.empty() &&
                   T_ReadFile(log).find("I_StartupKeyboard...\n") != std::string::npos;
        });
    }
    ~Game() { X_KillProgram(pid); }
};

// One xdotool action ("key Return", "type ...") on the game's window.
void Send(const xserver_t &server, const Game &game, const std::string &action)
{
    int status = -1;
    X_Run(server, "xdotool windowfocus --sync " + game.window + " " + action, &status);
    EXPECT_EQ(status, 0) << action;
}

// The mean brightness (0..765) and the share of black pixels of a part of
// the window given in 320x200 screen units.
struct area_t {
    double mean = 0, black = 1;
};
area_t Area(const xshot_t &shot, int x0, int y0, int x1, int y1)
{
    area_t a;
    if (shot.width <= 0 || shot.height <= 0)
        return a;
    long sum = 0, dark = 0, n = 0;
    for (int y = y0 * shot.height / 200; y < y1 * shot.height / 200; y++)
        for (int x = x0 * shot.width / 320; x < x1 * shot.width / 320; x++) {
            uint32_t c = shot.rgb[size_t(y) * size_t(shot.width) + size_t(x)];
            int v = int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255);
            sum += v;
            dark += v < 24;
            n++;
        }
    if (n) {
        a.mean = double(sum) / double(n);
        a.black = double(dark) / double(n);
    }
    return a;
}

xshot_t Shot(const xserver_t &server, const Game &game)
{
    xshot_t shot;
    X_Screenshot(server, game.window, shot);
    return shot;
}

// A part of the lower right inside the picture area (the 640x480 window shows
// the 320x200 screen at twice the size with a black band above and below): a
// full-size intro picture covers it, a half-size one leaves it black.
area_t LowerRight(const xshot_t &shot)
{
    return Area(shot, 250, 130, 316, 170);
}

size_t NonZeroSamples(const std::string &capture)
{
    size_t n = 0;
    for (char c : capture)
        n += c != 0;
    return n;
}

// The banner plate is one flat colour below the sky.
bool BannerShows(const xshot_t &shot)
{
    area_t banner = Area(shot, 52, 150, 60, 153);
    return banner.black < 0.05 && banner.mean > 0;
}

// The intro's first page: black but for the two captions in the middle.
bool CaptionPage(const xshot_t &shot)
{
    return Area(shot, 0, 0, 320, 70).black > 0.99 && Area(shot, 0, 120, 320, 200).black > 0.99 &&
           Area(shot, 100, 75, 220, 110).black < 0.98;
}

// The program opens on the intro's captions; SPACE then leaves for the title.
bool LeaveIntroForTitle(const xserver_t &server, const Game &game)
{
    if (!T_PollUntil([&] { return CaptionPage(Shot(server, game)); }, 40))
        return false;
    // One press: a second one on the title would open the menu.
    Send(server, game, "key space");
    return T_PollUntil([&] { return BannerShows(Shot(server, game)); }, 30);
}

TEST(TitleProgram, PlayintroShowsItsFirstPictureAndEnterSkipsAPage)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server, {"-extension", "GLX"})) << "Xvfb did not start";
    xserverguard_t guard{server};
    Game game;
    ASSERT_TRUE(game.Start(server, "title-intro", "bind p playintro\n"));
    ASSERT_TRUE(LeaveIntroForTitle(server, game)) << T_ReadFile(game.log);

    // The intro again through a key bound to the command (the closed
    // console runs bindings): the blank first page, then INTRO1 (full size)
    // after about ten seconds.
    Send(server, game, "key p");
    ASSERT_TRUE(T_PollUntil([&] { return CaptionPage(Shot(server, game)); }))
        << T_ReadFile(game.log);
    ASSERT_TRUE(T_PollUntil([&] { return LowerRight(Shot(server, game)).black < 0.2; }, 40))
        << T_ReadFile(game.log);
    // ENTER ends the page once its text is out: INTRO2 is half size.
    bool skipped = false;
    for (int i = 0; i < 12 && !skipped; i++) {
        Send(server, game, "key Return");
        skipped = T_PollUntil([&] { return LowerRight(Shot(server, game)).black > 0.9; }, 1);
    }
    EXPECT_TRUE(skipped) << T_ReadFile(game.log);
    // Still in the intro: a page skip does not open the title.
    EXPECT_FALSE(BannerShows(Shot(server, game)));
    EXPECT_EQ(waitpid(game.pid, nullptr, WNOHANG), 0);
}

TEST(TitleProgram, TitleShowsTheBannerOverTheScrollingSkyWithMusic)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server, {"-extension", "GLX"})) << "Xvfb did not start";
    xserverguard_t guard{server};
    Game game;
    ASSERT_TRUE(game.Start(server, "title-screen"));
    ASSERT_TRUE(LeaveIntroForTitle(server, game)) << T_ReadFile(game.log);

    // The banner plate is one flat colour; the sky above it moves.
    xshot_t first;
    ASSERT_TRUE(T_PollUntil(
        [&] {
            first = Shot(server, game);
            return BannerShows(first);
        },
        20))
        << T_ReadFile(game.log);
    area_t banner = Area(first, 52, 150, 60, 153);
    area_t sky = Area(first, 2, 2, 28, 120);
    EXPECT_GT(banner.mean, sky.mean) << "the banner plate is the brightest part";
    bool moved = T_PollUntil(
        [&] {
            xshot_t later = Shot(server, game);
            for (int y = 2; y < 120; y += 7)
                for (int x = 2; x < 28; x++) {
                    size_t at = size_t(y * later.height / 200) * size_t(later.width) +
                                size_t(x * later.width / 320);
                    if (later.width == first.width && later.rgb[at] != first.rgb[at])
                        return true;
                }
            return false;
        },
        10);
    EXPECT_TRUE(moved) << "the sky scrolls";

    // The title song reaches the capture file.
    EXPECT_TRUE(T_PollUntil([&] { return NonZeroSamples(T_ReadFile(game.capture)) > 1000; }, 20))
        << T_ReadFile(game.log);
}

} // namespace
