// The real program in a window under a private X server: the test room is
// started from the console, and the forward key held through xdotool moves
// the player, as the position that "playerpos" prints before and after shows.
#include "tests/support/poll.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

struct Game {
    pid_t pid = -1;
    std::string log;
    bool Start(const xserver_t &server, const std::vector<std::string> &args)
    {
        log = T_ScratchFolder() + "/velk.log";
        pid = X_StartProgram(server, VELK_PROGRAM, args, log, T_ScratchFolder(), VELK_DATA_DIR);
        return pid > 0;
    }
    ~Game() { X_KillProgram(pid); }
};

// The positions "playerpos" printed so far, in order.
std::vector<std::string> Positions(const std::string &log)
{
    std::vector<std::string> found;
    const std::string key = "Player position ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos)
            break;
        found.push_back(log.substr(at + key.size(), end - at - key.size()));
    }
    return found;
}

TEST(PlayerWindow, HeldForwardKeyMovesThePlayer)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server, {"-extension", "GLX"})) << "Xvfb did not start";
    xserverguard_t guard{server};
    Game game;
    ASSERT_TRUE(game.Start(server, {"-win"}));
    std::string id;
    ASSERT_TRUE(T_PollUntil([&] {
        std::string out =
            X_Run(server, "xdotool search --name '^VELK OS4 Mod PLORNS  Plorns v1.46.4 OS4$'");
        id = out.substr(0, out.find('\n'));
        return !id.empty();
    })) << T_ReadFile(game.log);
    // The main loop's first line: from here on keys reach the console, which
    // the intro closed and its key opens.
    ASSERT_TRUE(T_PollUntil([&] {
        return T_ReadFile(game.log).find("I_StartupKeyboard...\n") != std::string::npos;
    })) << T_ReadFile(game.log);
    auto keys = [&](const std::string &what) {
        int status = -1;
        X_Run(server, "xdotool windowfocus --sync " + id + " " + what, &status);
        EXPECT_EQ(status, 0) << what;
    };
    // The console opens at the next tic after its key: keys typed before
    // that go to the intro, so its background over the intro's black first
    // page is waited for.
    ASSERT_TRUE(T_PollUntil([&] { return X_TopIsBlack(server, id); })) << T_ReadFile(game.log);
    keys("key grave");
    ASSERT_TRUE(T_PollUntil([&] { return !X_TopIsBlack(server, id); })) << T_ReadFile(game.log);
    keys("type --delay 30 'map map05'");
    keys("key Return");
    ASSERT_TRUE(T_PollUntil([&] {
        return T_ReadFile(game.log).find("Level loaded\n") != std::string::npos;
    })) << T_ReadFile(game.log);
    keys("type --delay 30 'playerpos'");
    keys("key Return");
    ASSERT_TRUE(T_PollUntil([&] { return Positions(T_ReadFile(game.log)).size() >= 1; }))
        << T_ReadFile(game.log);
    // The second position comes three seconds of tics later, printed by the
    // command buffer while the console is closed and the key held.
    keys("type --delay 30 'wait 105;playerpos'");
    keys("key Return");
    keys("key grave");
    keys("keydown Up");
    bool second = T_PollUntil([&] { return Positions(T_ReadFile(game.log)).size() >= 2; });
    keys("keyup Up");
    ASSERT_TRUE(second) << T_ReadFile(game.log);
    std::vector<std::string> at = Positions(T_ReadFile(game.log));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(at[0].c_str(), "%d %d", &x0, &y0), 2) << at[0];
    ASSERT_EQ(std::sscanf(at[1].c_str(), "%d %d", &x1, &y1), 2) << at[1];
    // Three seconds of running cover far more than one body width.
    int64_t dx = x1 - x0, dy = y1 - y0;
    EXPECT_GT(dx * dx + dy * dy, 64 * 64) << at[0] << " -> " << at[1];
}

} // namespace
