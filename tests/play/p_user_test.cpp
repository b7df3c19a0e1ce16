/*
 * Checks two player helpers with tables of cases: which of the two local view angles follows a
 * player's turn, and how far speed widens the field of view. Both work through globals, so each
 * test saves the settings it changes, restores them after the loop and sets the results back to
 * zero.
 */
#include "play/p_user.h"

#include "core/m_flags.h"
#include "play/p_mobj.h"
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
        // Both angles start at a value other than the one passed in, so a write to the angle that
        // should stay put shows up.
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

TEST(SpeedFieldOfView, WidensUnderOpenGlPastTwentyUnitsUpToTheCap)
{
    constexpr fixed_t U = FRACUNIT;
    // The wanted value is the speed in units less 20, with the speed first held at 36 - 5 = 31. So
    // 30 gives 10, 18 by 24 also has length 30 and gives 10, and 60 gives 31 - 20 = 11.
    struct {
        int render;
        int32_t fovchange;
        fixed_t rmomx, rmomy;
        float want;
    } cases[] = {
        {RENDER_OPENGL, 1, 30 * U, 0, 10.0f},
        {RENDER_OPENGL, 1, 18 * U, 24 * U, 10.0f}, // the length (by the angle tables), not one axis
        {RENDER_OPENGL, 1, 19 * U, 0, 0.0f},       // below 20 units
        {RENDER_OPENGL, 1, 60 * U, 0, 11.0f},      // capped at normalspeed 36 - 5
        {RENDER_OPENGL, 1, -60 * U, 0, 11.0f},
        {RENDER_OPENGL, 0, 30 * U, 0, 0.0f},
        {RENDER_SOFTWARE, 1, 30 * U, 0, 0.0f},
        {RENDER_NONE, 1, 30 * U, 0, 0.0f},
    };
    mobj_t body{};
    body.x = 100 * U;
    body.y = -50 * U;
    player_t p{};
    p.mo = &body;
    p.normalspeed = 36;
    const int was_render = render_system;
    const int32_t was_change = cv_gr_fovchange.value;
    for (const auto &c : cases) {
        render_system = c.render;
        cv_gr_fovchange.value = c.fovchange;
        p.rmomx = c.rmomx;
        p.rmomy = c.rmomy;
        // Starting from -1 shows that the function itself writes 0 in the cases that want no
        // widening, rather than leaving the old value.
        view_fov_extra = -1;
        P_SpeedFieldOfView(&p);
        EXPECT_NEAR(view_fov_extra, c.want, 0.05f) << c.render << " " << c.rmomx / U;
    }
    render_system = was_render;
    cv_gr_fovchange.value = was_change;
    view_fov_extra = 0;
}

} // namespace
