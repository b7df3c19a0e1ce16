/*
 * Checks the level headers, their defaults and what a reset leaves behind, and the naming of map
 * lumps in both directions, from number to name and from the two code characters back to the
 * number. Headers and name buffers are shared by their callers, so a returned name lasts only
 * until its buffer is used again.
 */
#include "core/m_misc.h"
#include "game/g_game.h"
#include "play/p_header.h"

#include <gtest/gtest.h>

#include <string>

TEST(MapHeader, DefaultsAfterReset)
{
    P_ResetAllMapHeaders();
    const levelheader_t *h = P_MapHeader(7);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->nextlevel, 8);
    EXPECT_EQ(h->musicslot, 7);
    EXPECT_EQ(h->skynum, 7);
    EXPECT_EQ(h->forcecharacter, 255);
    EXPECT_EQ(h->scriptname[0], '#');
    EXPECT_EQ(h->runzef[0], '#');
    EXPECT_EQ(h->interscreen[0], '#');
    EXPECT_EQ(h->levelname[0], 0);
    EXPECT_EQ(h->typeoflevel, 0);
    EXPECT_EQ(P_MapHeader(1035)->nextlevel, 1036);
    EXPECT_EQ(P_MapHeader(0), nullptr);
    EXPECT_EQ(P_MapHeader(1036), nullptr);
}

TEST(MapHeader, ResetWritesOnlyTheFirstCharacterOfTextFields)
{
    levelheader_t *h = P_MapHeader(3);
    std::snprintf(h->levelname, sizeof h->levelname, "TRACK");
    h->act = 2;
    P_ResetMapHeader(3);
    EXPECT_EQ(h->levelname[0], 0);
    // The reset ends the string at its first character and leaves the rest of "TRACK" in place, so
    // the field can't be taken as zero-filled.
    EXPECT_EQ(h->levelname[1], 'R');
    EXPECT_EQ(h->act, 0);
}

TEST(MapHeader, MapCodeTableBothWays)
{
    struct {
        int map;
        // Up to 99 the code is decimal. From 100 on it is 100 + 36 * letter + second character,
        // with 0-9 as 0 to 9 and A-Z as 10 to 35: B0 is 100 + 36 = 136, ZZ is 100 + 900 + 35 =
        // 1035.
        const char *name;
    } cases[] = {{1, "MAP01"},   {9, "MAP09"},   {99, "MAP99"},  {100, "MAPA0"}, {109, "MAPA9"},
                 {110, "MAPAA"}, {135, "MAPAZ"}, {136, "MAPB0"}, {1035, "MAPZZ"}};
    for (auto &c : cases) {
        EXPECT_EQ(std::string(P_MapLumpName(c.map)), c.name);
        EXPECT_EQ(M_ParseMapCode(c.name[3], c.name[4]), c.map) << c.name;
    }
    EXPECT_EQ(M_ParseMapCode('a', '0'), 100);
    EXPECT_EQ(M_ParseMapCode('z', 'z'), 1035);
    EXPECT_EQ(M_ParseMapCode('-', '1'), 0);
    // The second buffer keeps its name while the first is reused.
    const char *kept = P_MapLumpName2(5);
    P_MapLumpName(6);
    EXPECT_EQ(std::string(kept), "MAP05");
}
