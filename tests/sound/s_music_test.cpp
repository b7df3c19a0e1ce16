// Music slots: their names, the missing-song message and the slot bound.
#include "sound/s_music.h"

#include "core/w_wad.h"
#include "sound/s_sound.h"
#include "tests/core/con_test_support.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(MusicSlots, NamesFollowTheLevelNumbers)
{
    // From slot 100 on, the two characters count in base 36 after a first letter: 136 - 100 = 36
    // gives "b0", and 1035 - 100 = 935 = 25 * 36 + 35 gives "zz". The named songs follow at 1036.
    struct {
        int slot;
        const char *name;
    } cases[] = {
        {1, "map01m"},   {99, "map99m"},   {100, "mapa0m"},  {109, "mapa9m"},  {110, "mapaam"},
        {136, "mapb0m"}, {1035, "mapzzm"}, {1036, "titles"}, {1053, "opmenu"}, {1054, "ngguu"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(music_table[c.slot].name, c.name) << c.slot;
    }
}

TEST(MusicSlots, SlotWithoutSongIsReportedByName)
{
    // With every archive closed, no lump can match map02m.
    T_CloseArchives();
    nomidimusic = nodigimusic = false;
    T_Capture out(T_DEBUGLOG);
    S_SwitchMusic(2, 1);
    EXPECT_NE(out.Log().find("ERROR: Music lump map02m not found!\n"), std::string::npos)
        << out.Log();
    EXPECT_EQ(current_music, nullptr);
}

TEST(MusicSlots, NumberPastTheTableEndsTheProgram)
{
    // The call runs in a child process, so its exit does not end the test program.
    EXPECT_EXIT(S_SwitchMusic(1055, 1), testing::ExitedWithCode(255), "Bad music number 1055");
}

TEST(MusicSlots, ScriptNumbersAreCheckedAgainstTheTable)
{
    // Slot 0 exists for no song; 1 and 1054 are the two ends of the valid range.
    EXPECT_FALSE(S_ValidMusicNumber(-1));
    EXPECT_FALSE(S_ValidMusicNumber(0));
    EXPECT_TRUE(S_ValidMusicNumber(1));
    EXPECT_TRUE(S_ValidMusicNumber(1054));
    EXPECT_FALSE(S_ValidMusicNumber(1055));
}

} // namespace
