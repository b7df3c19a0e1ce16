// The menus' keys in the real program: the built program runs in a window on
// a private X server and gets its keys through xdotool; what it shows in the
// message boxes is read from its debug file, and its screenshots and its exit
// from the folder and the process.
#include "frontend/menu/m_menu.h"
#include "tests/support/poll.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Each run gets its own folder of links to the base data, so its debug file
// stays its own.
std::string LinkedDataFolder()
{
    static int runs;
    return T_LinkedDataFolder("data" + std::to_string(runs++));
}

// The program in a window of the server, its output in velk.log of the
// scratch folder and its message boxes in debug0.txt of its data folder.
struct Game {
    pid_t pid = -1;
    int status = 0;
    std::string log = T_ScratchFolder() + "/velk.log";
    std::string data;
    std::string debug;
    std::string window;

    bool Start(const xserver_t &server, std::vector<std::string> args)
    {
        data = LinkedDataFolder();
        debug = data + "/debug0.txt";
        args.insert(args.begin(), {"-win", "-debugfile", "0"});
        pid = X_StartProgram(server, VELK_PROGRAM, args, log, T_ScratchFolder(), data);
        return pid > 0;
    }
    bool Running()
    {
        if (pid <= 0)
            return false;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return true;
        pid = -1;
        return false;
    }
    ~Game() { X_KillProgram(pid); }
};

void Keys(const xserver_t &server, const Game &game, const std::string &what)
{
    int status = -1;
    X_Run(server, "xdotool windowfocus --sync " + game.window + " " + what, &status);
    EXPECT_EQ(status, 0) << what;
}

// Presses the key until the condition holds, a few seconds a press: the
// screen melt after the intro ends takes a moment in which keys are dropped.
template <typename F>
bool KeyUntil(const xserver_t &server, const Game &game, const std::string &key, F condition)
{
    for (int i = 0; i < 5; i++) {
        Keys(server, game, "key " + key);
        if (T_PollUntil(condition, 3))
            return true;
    }
    return false;
}

// Starts the program, waits for its main loop and ends the intro (which has
// closed the start-up console) so that the title and the menus are up.
void StartToTitle(const xserver_t &server, Game &game, const std::vector<std::string> &args)
{
    ASSERT_TRUE(game.Start(server, args));
    ASSERT_TRUE(T_PollUntil([&] {
        std::string out =
            X_Run(server, "xdotool search --name '^VELK OS4 Mod PLORNS  Plorns v1.46.4 OS4$'");
        game.window = out.substr(0, out.find('\n'));
        return !game.window.empty();
    })) << T_ReadFile(game.log);
    // The main loop's first line: from here on keys reach the game.
    ASSERT_TRUE(T_PollUntil([&] {
        return T_ReadFile(game.log).find("I_StartupKeyboard...\n") != std::string::npos;
    })) << T_ReadFile(game.log);
    Keys(server, game, "key space");
}

// The screenshots the log names ("screen shot NAME saved in FOLDER") that
// exist as files.
std::set<std::string> Pictures(const Game &game)
{
    std::set<std::string> paths;
    std::string log = T_ReadFile(game.log);
    const std::string head = "screen shot ", mid = " saved in ";
    for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        size_t saved = log.find(mid, at), end = log.find('\n', at);
        if (saved == std::string::npos || end == std::string::npos || saved > end)
            continue;
        std::string name = log.substr(at + head.size(), saved - at - head.size());
        std::string path = log.substr(saved + mid.size(), end - saved - mid.size()) + "/" + name;
        if (access(path.c_str(), R_OK) == 0)
            paths.insert(path);
    }
    return paths;
}

// The quit question's text as the box shows it, when the debug file has one.
bool ShowsQuitQuestion(const Game &game)
{
    std::string text = T_ReadFile(game.debug);
    for (const char *q : quit_texts)
        if (text.find(std::string(q) + "\n\n(press 'y' to quit)") != std::string::npos)
            return true;
    return false;
}

TEST(MenuProgram, DebugF1WritesANewPictureAndNKeepsTheProgramRunning)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server, {"-extension", "GLX"})) << "Xvfb did not start";
    xserverguard_t guard{server};
    Game game;
    StartToTitle(server, game, {"-debug"});
    ASSERT_FALSE(HasFatalFailure());

    std::set<std::string> before = Pictures(game);
    // One press, one new picture.
    ASSERT_TRUE(KeyUntil(server, game, "F1", [&] { return Pictures(game).size() > before.size(); }))
        << T_ReadFile(game.log);
    EXPECT_EQ(Pictures(game).size(), before.size() + 1);

    Keys(server, game, "key F10");
    ASSERT_TRUE(T_PollUntil([&] { return ShowsQuitQuestion(game); }))
        << T_ReadFile(game.debug) << T_ReadFile(game.log);
    Keys(server, game, "key n");
    // The program still takes keys after the answer: a second picture comes.
    before = Pictures(game);
    Keys(server, game, "key F1");
    ASSERT_TRUE(T_PollUntil([&] { return Pictures(game).size() > before.size(); }))
        << T_ReadFile(game.log);
    EXPECT_TRUE(game.Running());
}

TEST(MenuProgram, QuitTakesThreeSecondsUnlessDevmode)
{
    xserver_t server;
    ASSERT_TRUE(X_Start(server, {"-extension", "GLX"})) << "Xvfb did not start";
    xserverguard_t guard{server};
    struct {
        std::vector<std::string> args;
        double at_least; // seconds from the 'y' to the exit
    } cases[] = {
        // 105 tics of the quit picture at 35 tics a second; the tic clock's
        // step may shave a part of one tic off.
        {{}, 2.9},
        {{"+devmode"}, 0.0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.args.empty() ? "plain" : "devmode");
        Game game;
        StartToTitle(server, game, c.args);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(KeyUntil(server, game, "F10", [&] { return ShowsQuitQuestion(game); }))
            << T_ReadFile(game.debug) << T_ReadFile(game.log);
        auto start = std::chrono::steady_clock::now();
        Keys(server, game, "key y");
        ASSERT_TRUE(T_PollUntil([&] { return !game.Running(); })) << T_ReadFile(game.log);
        double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(WIFEXITED(game.status) && WEXITSTATUS(game.status) == 0)
            << "status " << game.status << "\n"
            << T_ReadFile(game.log);
        EXPECT_GE(took, c.at_least);
        if (!c.args.empty()) {
            EXPECT_NE(T_ReadFile(game.log).find("WARNING: Game must be restarted to record "
                                                "statistics.\n"),
                      std::string::npos);
        }
    }
}

} // namespace
