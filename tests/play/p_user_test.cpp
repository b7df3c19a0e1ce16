#include "play/p_user.h"

#include "core/m_flags.h"
#include "render/r_main.h"

#include <gtest/gtest.h>

namespace
{

TEST(LocalAngle, FollowsTheBodyOfTheConsoleOrSplitScreenSecondPlayerOnly)
{
    struct {
        int console, second, split, slot; // slot -1: no player
        bool first_moves, second_moves;
    } cases[] = {
        {0, 1, 0, 0, true, false},  // the console player
        {0, 1, 0, 1, false, false}, // without split screen the second is nobody's
        {0, 1, 1, 1, false, true},  // the split-screen second player
        {2, 1, 1, 2, true, false},  // the console player sits in any slot
        {2, 1, 1, 5, false, false}, // another machine's player
        {0, 1, 1, -1, false, false},
    };
    const int was_console = consoleplayer, was_second = secondarydisplayplayer;
    const int32_t was_split = cv_splitscreen.value;
    for (const auto &c : cases) {
        consoleplayer = c.console;
        secondarydisplayplayer = c.second;
        cv_splitscreen.value = c.split;
        local_angle = local_angle2 = ANG45;
        P_SetLocalAngle(c.slot < 0 ? nullptr : &player_slots[c.slot], ANG270);
        EXPECT_EQ(local_angle, c.first_moves ? ANG270 : ANG45) << c.slot;
        EXPECT_EQ(local_angle2, c.second_moves ? ANG270 : ANG45) << c.slot;
    }
    consoleplayer = was_console;
    secondarydisplayplayer = was_second;
    cv_splitscreen.value = was_split;
    local_angle = local_angle2 = 0;
}

} // namespace
