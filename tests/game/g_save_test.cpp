// Saving in-process: a good save tells the player through the message line.
#include "game/g_save.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "frontend/hu_stuff.h"
#include "play/p_game.h"
#include "play/p_user.h"
#include "tests/support/capture.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Save, GoodSaveBecomesThePlayersMessageShownAtTheNextTic)
{
    ASSERT_TRUE(T_StartGame({"-nosound"}));
    ASSERT_FALSE(dedicated);
    cvar_t *show = CVAR_Lookup("showmessages");
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->value, 0) << "messages are shown by default";
    const int saved_shown = shown_player;
    shown_player = consoleplayer;
    // Cleared first, so that a non-null slot after the save can only come from the save itself.
    hud_messages[consoleplayer] = nullptr;
    {
        T_Capture capture(T_DEBUGLOG);
        G_WriteSaveGame(0, "t");
        // Saving just fills the player's message slot; nothing reaches the log until the heads-up
        // display ticks, so this capture closes before the ticking starts.
        EXPECT_EQ(capture.Log().find("Game Saved."), std::string::npos)
            << "the message waits for the heads-up display";
    }
    ASSERT_NE(hud_messages[consoleplayer], nullptr);
    EXPECT_STREQ(hud_messages[consoleplayer], "Game Saved.");
    {
        T_Capture capture(T_DEBUGLOG);
        HU_TickMessages();
        // The first tic logs the text and sets the slot back to null, so the second has nothing
        // left to show; a message that stayed would be logged twice.
        HU_TickMessages();
        EXPECT_EQ(capture.Log(), "Game Saved.\n") << "once";
    }
    EXPECT_EQ(hud_messages[consoleplayer], nullptr);
    shown_player = saved_shown;
}

} // namespace
