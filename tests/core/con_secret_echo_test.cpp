// The typed line's echo hides what follows `password` and `login`, and only that.
#include "game/d_event.h"
#include "tests/core/con_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

void Key(int kind, int code)
{
    event_t ev{kind, code, 0, 0};
    CON_HandleEvent(&ev);
}

TEST(ConsoleEcho, TheArgumentOfPasswordAndLoginShowsAsStars)
{
    struct {
        const char *typed;
        const char *echo;
    } cases[] = {
        {"login abc", ">login ********\n"},      {"password secret99", ">password ********\n"},
        {"  login abc", ">  login ********\n"},  {"loginx abc", ">loginx abc\n"}, // another word
        {"echo login abc", ">echo login abc\n"},
    };
    T_SetupConsole();
    con_is_open = true;
    con_target_lines = 100;
    for (const auto &c : cases) {
        // Backspaces until the cursor is back at 1, so text left over from the previous case
        // cannot join the line typed next.
        while (con_cursor > 1)
            Key(0, 8);
        for (const char *p = c.typed; *p; p++)
            Key(0, uint8_t(*p));
        std::string out;
        {
            T_Capture capture(T_DEBUGLOG | T_STDERR);
            Key(0, 13);
            out = capture.Log() + capture.Err();
        }
        // The queued line is run outside the capture: only the echo counts.
        CMD_RunQueue();
        EXPECT_NE(out.find(c.echo), std::string::npos) << c.typed << ": " << out;
        // The secret is whatever follows the last space, so `  login abc` gives abc. It must be
        // missing from everything printed exactly when the expected echo has stars, which also
        // catches a second, unmasked print that the search above would miss.
        std::string secret = std::string(c.typed).substr(std::string(c.typed).rfind(' ') + 1);
        bool hidden = std::string(c.echo).find('*') != std::string::npos;
        EXPECT_EQ(out.find(secret) == std::string::npos, hidden) << out;
    }
    // The open flag and the target height are globals, so they are put back for the tests that
    // follow.
    con_is_open = false;
    con_target_lines = 0;
}

} // namespace
