#include "game/d_main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
