// Skins read from S_SKIN lumps and applied to players.
#include "core/w_wad.h"
#include "play/p_user.h"
#include "render/r_things.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Opens a PWAD of the given S_SKIN texts and reads the sprites and skins.
std::string LoadSkins(const std::vector<std::string> &texts)
{
    // Archives left open by an earlier test could bring S_SKIN lumps of their own, so they are
    // closed before the new one is written and opened.
    T_CloseArchives();
    wadwriter_t wad = WW_Begin("PWAD");
    for (const std::string &t : texts)
        WW_AddText(wad, "S_SKIN", t);
    std::string path = "skins.wad";
    EXPECT_TRUE(WW_WriteFile(wad, path));
    // The capture starts after the file is written, so the returned text holds just what opening
    // the archive and reading the skins printed.
    T_StartCapture(T_STDOUT | T_STDERR);
    W_OpenArchive(path.c_str());
    R_AddSpriteDefs();
    return T_StopCapture();
}

TEST(Skins, ANameThatExistsTakesTheSkinNumber)
{
    std::string out = LoadSkins({"name = Zyrel\n"});
    // One lump gives a count of 2 because entry 0 is already taken when the lump is read.
    ASSERT_EQ(skin_count, 2);
    EXPECT_STREQ(skins[1].name, "zyrel1");
    EXPECT_NE(out.find("added skin 'zyrel1'"), std::string::npos) << out;
}

TEST(Skins, TheThirtyThirdSkinLumpIsTheFirstIgnored)
{
    std::vector<std::string> texts;
    // Lumps s0 to s32 fill entries from 1 upwards, so s31 lands on entry 32 and s32 is the one
    // left over.
    for (int i = 0; i < 33; i++)
        texts.push_back("name = s" + std::to_string(i) + "\n");
    std::string out = LoadSkins(texts);
    EXPECT_EQ(skin_count, MAXSKINS + 1);
    EXPECT_STREQ(skins[32].name, "s31");
    size_t first = out.find("ignored skin (32 skins maximum)");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("ignored skin", first + 1), std::string::npos) << "said once";
}

TEST(Skins, TextValuesFollowTheirRules)
{
    std::string out = LoadSkins({"name = a\nstartcolor = 250\nNORMALSPEED = 50\n"
                                 "jumpheight = 80\nBoxIndex = 3\nsprite = LONGER\n"});
    ASSERT_EQ(skin_count, 2);
    // 250 + 16 wraps to 10; the box index keyword is lower case only.
    EXPECT_STREQ(skins[1].endcolor, "10");
    EXPECT_STREQ(skins[1].boxindex, "0");
    EXPECT_NE(out.find("Unknown keyword 'BoxIndex'"), std::string::npos) << out;
    EXPECT_NE(out.find("not 4 characters"), std::string::npos) << out;
    // The speed of 50 reaches the player as 36 and the jump height of 80 as 100, so neither is
    // passed on as written.
    player_t player{};
    R_SetPlayerSkinNum(&player, 1);
    EXPECT_EQ(player.normalspeed, 36);
    EXPECT_EQ(player.jumpfactor, 100);
    struct {
        int colour, want;
    } cases[] = {{21, 5}, {-1, 15}, {-16, 0}, {7, 7}};
    // Colours wrap modulo 16, negative ones included: 21 gives 5 and -1 gives 15.
    for (auto c : cases) {
        R_SetPlayerSkinAndColor(&player, 1, c.colour);
        EXPECT_EQ(player.skincolor, c.want) << c.colour;
    }
}

} // namespace
