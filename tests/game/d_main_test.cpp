#include "game/d_main.h"

#include "core/m_argv.h"
#include "game/g_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(AdminPassword, GivenTextIsCutOrPaddedToEight)
{
    struct {
        const char *text;
        const char *want;
    } cases[] = {
        {"ab", "abaaaaaa"},
        {"0123456789", "01234567"},
        {"exactly8", "exactly8"},
        {"", "aaaaaaaa"},
    };
    for (const auto &c : cases) {
        D_SetAdminPassword(c.text);
        EXPECT_STREQ(admin_password, c.want) << c.text;
        EXPECT_TRUE(admin_password_set);
    }
}

TEST(AdminPassword, NoneGivenIsRandomSevenBitAndRefusesLogins)
{
    D_SetAdminPassword(nullptr);
    EXPECT_FALSE(admin_password_set);
    EXPECT_EQ(admin_password[8], '\0');
    std::string first(admin_password, 8);
    for (char c : first)
        EXPECT_LT(uint8_t(c), 128);
    // Two draws of 56 random bits agree with a chance of one in 2^56.
    D_SetAdminPassword(nullptr);
    EXPECT_NE(std::string(admin_password, 8), first);
}

TEST(StartupSwitches, GametypeByNameOrNumber)
{
    // (racetype is a network variable: its change travels as a net text
    // command, so only the chosen game type is seen here.)
    struct {
        const char *value;
        int want_type;
    } cases[] = {
        {"race", 2},  // any case; the menu's Race is the race game type
        {"RACE", 2},
        {"Match", 1},
        {"ctf", 4},
        {"2", 2},
        {"4", 4},
        {"7", 0},  // neither a name nor 1..4: nothing changes
        {"0", 0},
        {"tagx", 0},
    };
    for (const auto &c : cases) {
        current_gametype = 0;
        std::vector<std::string> words = {"velk", "-gametype", c.value};
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        arg_count = int(words.size());
        arg_values = argv.data();
        D_ApplyGametypeSwitch();
        EXPECT_EQ(current_gametype, c.want_type) << c.value;
    }
    arg_count = 0;
    arg_values = nullptr;
}
