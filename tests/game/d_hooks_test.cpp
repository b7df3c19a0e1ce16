// The menu's calls into the skins: the frame of the player-setup preview.
#include "game/d_hooks.h"

#include "frontend/menu/m_menu.h"
#include "play/p_info.h"
#include "render/r_draw.h"
#include "render/r_things.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

namespace
{

// Starts a game so that skins and sprites are loaded, then asks the menu's hook for the player's
// preview picture. The hook answers twice, with a lump number as its result and a colour table
// through the pointer argument. Bad skin or frame numbers must give -1.
TEST(MenuSkinHooks, PreviewFrameIsTheFrontPictureThroughTheColourRow)
{
    ASSERT_TRUE(T_StartGame({}));
    ASSERT_GT(skin_count, 0);
    ASSERT_NE(menu_hooks.skin_frame, nullptr);
    const sprite_t &def = skins[0].spritedef;
    int frame = state_table[mobjtype_table[MT_PLAYER].seestate].frame & FF_FRAMEMASK;
    ASSERT_LT(frame, def.numframes);

    // The address 1 is only a non-null mark and is never read; colour 0 has to replace it with
    // null.
    const uint8_t *remap = reinterpret_cast<const uint8_t *>(1);
    EXPECT_EQ(menu_hooks.skin_frame(0, frame, 0, &remap), def.frames[frame].lump[0]);
    EXPECT_GE(def.frames[frame].lump[0], 0);
    EXPECT_EQ(remap, nullptr);
    if (player_translations[0]) {
        menu_hooks.skin_frame(0, frame, 3, &remap);
        EXPECT_EQ(remap, player_translations[0] + 2 * 256); // colour 3 is row 2
    }

    // Each row is one step outside a range, so both ends of both arguments are covered.
    struct {
        int skin, frame;
    } outside[] = {{-1, frame}, {skin_count, frame}, {0, def.numframes}, {0, -1}};
    for (auto &c : outside)
        EXPECT_EQ(menu_hooks.skin_frame(c.skin, c.frame, 3, &remap), -1)
            << c.skin << " " << c.frame;
}

} // namespace
