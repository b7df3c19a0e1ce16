// The real program in a window under a private X server: the invulnerability
// key sequence typed through xdotool during a level answers on the console.
#include "tests/support/poll.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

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

bool Printed(const Game &game, const std::string &what)
{
    return T_ReadFile(game.log).find(what) != std::string::npos;
}

TEST(CheatWindow, TypedGodSequenceSmellsBad)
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
    // From the main loop's first line on, keys reach the console, which the
    // intro closed and its key opens.
    ASSERT_TRUE(T_PollUntil([&] { return Printed(game, "I_StartupKeyboard...\n"); }))
        << T_ReadFile(game.log);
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
    // The local server loads the level, then the joined player's own load follows.
    ASSERT_TRUE(T_PollUntil([&] { return Printed(game, "renamed to Player\n"); }))
        << T_ReadFile(game.log);
    // The console closed, the keys go to the level, where the sequences
    // listen; keys typed before the console has gone are lost to it, so the
    // sequence is typed again until it is heard.
    keys("key grave");
    EXPECT_FALSE(Printed(game, "Smells bad!"));
    bool heard = false;
    for (int i = 0; i < 3 && !heard; i++) {
        keys("type --delay 50 'velkgod'");
        heard = T_PollUntil([&] { return Printed(game, "Smells bad!\n"); }, 4);
    }
    EXPECT_TRUE(heard) << T_ReadFile(game.log);
    // The console's god command finds the bit set and clears it.
    keys("key grave");
    // Blanks first (a key before the console is open goes to the level), then
    // whatever an early press of the sequence left on the line is rubbed out.
    keys("type --delay 30 '  '");
    keys("key --delay 30 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    keys("type --delay 30 'god'");
    keys("key Return");
    EXPECT_TRUE(T_PollUntil([&] { return Printed(game, "Sissy Mode Off\n"); }))
        << T_ReadFile(game.log);
}

} // namespace
