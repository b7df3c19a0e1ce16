/*
 * Checks how a level's specials are set up at its start: the 3D floors hung on a tagged sector,
 * the friction and blinking thinkers, and level-wide values such as gravity, finish line and
 * weather. The custom block tests build lumps with a changed map, while the StartUp tests load the
 * plain fixture and write specials, tags and heights straight into the loaded lines and sectors.
 * From there P_StartMapSpecials, or P_AddFof called directly, does the work and the results are
 * read from the map arrays and the thinker list. The target lists are shared state that outlives a
 * load, so FreeTargets has to run while the old sector array is still there.
 */
#include "play/p_fof.h"

#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_scroll.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "tests/play/map_fixture.h"

#include <cstdlib>
#include <string>

namespace
{

constexpr fixed_t U = FRACUNIT;
// The fixture's shared line (x = 128): front side sector 0, back side sector 1.
constexpr int SHARED_LINE = 2;

// The target lists live on the heap, outside the level memory a reload drops;
// the level loader frees them, the tests' reloads do it here.
void FreeTargets()
{
    // Relies on num_sectors and map_sectors still describing the old map. The count is zeroed
    // along with the pointer, so that no sector claims targets it no longer has; a sector without
    // a list is fine, as free accepts null.
    for (int32_t i = 0; i < num_sectors; i++) {
        std::free(map_sectors[i].attached_targets);
        map_sectors[i].attached_targets = nullptr;
        map_sectors[i].num_attached = 0;
    }
}

void Reload(const std::vector<wadlump_t> &lumps)
{
    // Freed before the load, because the load replaces the sectors that hold the only pointers
    // used here to reach the lists.
    FreeTargets();
    T_LoadLumps(lumps);
}

// The fixture with the shared line made a custom block tagged to sector 1,
// its back side's upper texture holding the flag text.
std::vector<wadlump_t> CustomBlockLumps(const char *text)
{
    mapsource_t m = T_FixtureSource();
    m.sectors[1].tag = 1;
    int line = MW_FindLine(m, {128, 0}, {128, 256});
    EXPECT_GE(line, 0);
    m.lines[size_t(line)].special = 87;
    m.lines[size_t(line)].tag = 1;
    // The line stores the index of its back side, so the text goes to the side that faces sector
    // 1, not to the front side that faces the control sector.
    m.sides[size_t(m.lines[size_t(line)].back)].upper = text;
    return T_BuildLumps(m);
}

TEST(CustomBlock, FlagTextReadsHexDigitsUpToFour)
{
    struct Case {
        const char text[8];
        int32_t flags;
    };
    // Reading ends at the first character that is no digit, so "8 " gives 8, and after four
    // digits, so "FFFFF" gives 0xFFFF. The colon follows '9' in ASCII and counts as ten: 9 * 16 +
    // 10 = 0x9A. Lower case is taken after the first character, as in "1f" and "A0b", but "a1"
    // gives -1 like a text with no digit in front.
    const Case cases[] = {{"1f", 0x1F},   {"8 ", 0x8},  {"g1", -1}, {"FFFFF", 0xFFFF},
                          {"A0b", 0xA0B}, {"9:", 0x9A}, {"a1", -1}, {"", -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(P_CustomFofFlags(c.text), c.flags) << c.text;
    }
}

TEST(CustomBlock, HexTextLoadsTheBlock)
{
    T_LoadLumps(CustomBlockLumps("1f"));
    P_StartMapSpecials();
    fof_t *f = map_sectors[1].ffloors;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->flags, 0x1Fu);
    // The line's front sector, 0, is the control sector. The block holds pointers to that sector's
    // heights rather than copies, so it follows when the control sector moves.
    EXPECT_EQ(f->control_number, 0);
    EXPECT_EQ(f->bottom_height, &map_sectors[0].floorheight);
    EXPECT_EQ(f->top_height, &map_sectors[0].ceilingheight);
    EXPECT_EQ(f->next, nullptr);
    EXPECT_EQ(map_sectors[0].num_attached, 1);
    // These tests have no fixture class to clean up after them, so the list made for the control
    // sector is freed by hand.
    FreeTargets();
}

TEST(CustomBlockDeathTest, TextWithoutAHexDigitStops)
{
    std::vector<wadlump_t> lumps = CustomBlockLumps("g1");
    // The statement runs in a child process, which is the one that exits; the map loaded there
    // never reaches this process, so there is nothing to free afterwards.
    EXPECT_EXIT(
        {
            T_LoadLumps(lumps);
            P_StartMapSpecials();
        },
        testing::ExitedWithCode(255), "Make-Your-Own-FOF \\(tag 1\\) needs a value");
}

class StartUp : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        // Emptied after the load, so that thinkers found later come from the test's own start of
        // the specials.
        P_ClearThinkerList();
    }
    void TearDown() override { FreeTargets(); }
};

TEST_F(StartUp, TwoBlocksFromOneControlMakeOneAndKeepLineOrder)
{
    map_sectors[1].tag = 1;
    P_InitTagLists();
    linedef_t *a = &map_linedefs[SHARED_LINE];
    EXPECT_NE(P_AddFof(&map_sectors[1], &map_sectors[0], a, 0xCF), nullptr);
    // The same target and control sector again: no second block is made and the caller gets null,
    // so callers must be ready for that result.
    EXPECT_EQ(P_AddFof(&map_sectors[1], &map_sectors[0], a, 0xCF), nullptr);
    // A second control sector's block goes after the first.
    fof_t *second = P_AddFof(&map_sectors[1], &map_sectors[1], a, FOF_EXISTS | FOF_TRANSLUCENT);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(map_sectors[1].ffloors->next, second);
    EXPECT_EQ(second->prev, map_sectors[1].ffloors);
    EXPECT_EQ(second->alpha, 128); // translucent without an alpha value of its own
    EXPECT_EQ(map_sectors[1].ffloors->alpha, 255);
}

TEST_F(StartUp, GravityFromSpecial991)
{
    map_sectors[1].special = 991;
    map_sectors[1].floorheight = 500 * U;
    P_StartMapSpecials();
    EXPECT_EQ(gravity_value, 32768); // 500 * 65536 / 1000
    // With the special gone, the next start has to write the default back; otherwise the 32768 of
    // the level before would stay.
    map_sectors[1].special = 0;
    P_StartMapSpecials();
    EXPECT_EQ(gravity_value, DEFAULT_GRAVITY);
}

// The finish-line gate is the level's own: a level without sector special 994
// started after one with it has none.
TEST_F(StartUp, FinishLineFromSpecial994OnlyOnItsLevel)
{
    map_sectors[1].special = 994;
    P_StartMapSpecials();
    EXPECT_EQ(level_has_finish_line, 1);
    map_sectors[1].special = 0;
    P_StartMapSpecials();
    EXPECT_EQ(level_has_finish_line, 0);
}

TEST_F(StartUp, FrictionFromAHundredUnitLine)
{
    fixed_t friction = 0, movefactor = 0;
    P_FrictionFromLength(100, &friction, &movefactor);
    // 0xD000 is 53248, so the friction is 59391. The move factor follows from it: 593910 - 561160
    // = 32750, and 32750 / 128 is cut to 255, the value expected of the thinker below.
    EXPECT_EQ(friction, 0xD000 + 6143);
    EXPECT_EQ(movefactor, (59391 * 10 - 0x89008) / 128);

    map_sectors[1].tag = 1;
    linedef_t *line = &map_linedefs[SHARED_LINE];
    line->special = 223;
    line->tag = 1;
    // The line is 256 units long by its corners. Only dx and dy are overwritten, so this holds
    // only while the length is taken from them.
    line->dx = 100 * U;
    line->dy = 0;
    P_StartMapSpecials();
    int found = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // The function pointer is what tells the thinkers apart, so it must match before the cast
        // below is valid.
        if (t->function != P_FrictionTic)
            continue;
        auto *f = reinterpret_cast<sectorfriction_t *>(t);
        EXPECT_EQ(f->affected, 1);
        EXPECT_EQ(f->friction, 59391);
        EXPECT_EQ(f->movefactor, 255);
        found++;
    }
    EXPECT_EQ(found, 1);
}

// A line that a special-73 line tags loses its special and tag, whichever
// comes first in the line array; the instant lower on the shared line never starts.
TEST_F(StartUp, Special73SilencesEveryLineOfItsTag)
{
    for (int silencer : {0, 5}) {
        Reload(T_FixtureLumps());
        map_sectors[1].floorheight = 64 * U;
        map_sectors[1].tag = 1;
        map_linedefs[SHARED_LINE].special = 26;
        map_linedefs[SHARED_LINE].tag = 1;
        map_linedefs[silencer].special = 73;
        map_linedefs[silencer].tag = 1;
        P_StartMapSpecials();
        // The silencer carries the tag it silences, so it loses its own special and tag too.
        for (int l : {SHARED_LINE, silencer}) {
            EXPECT_EQ(map_linedefs[l].special, 0) << silencer;
            EXPECT_EQ(map_linedefs[l].tag, 0) << silencer;
        }
        EXPECT_EQ(map_sectors[1].floordata, nullptr) << silencer;
        EXPECT_EQ(map_sectors[1].floorheight, 64 * U) << silencer;
    }
}

TEST_F(StartUp, SpecialsAreCutToEightBitsAndFilteredBySkill)
{
    map_sectors[1].tag = 1;
    // 300 is 256 + 44, and the low eight bits keep the 44.
    map_linedefs[SHARED_LINE].special = 300; // acts as 44
    map_linedefs[SHARED_LINE].tag = 1;
    map_linedefs[0].special = 300;
    map_linedefs[0].flags |= 0x20; // dropped on skills 0 and 1
    const int saved = game_skill;
    game_skill = 1;
    P_StartMapSpecials();
    // Put back before the checks, so that a failing ASSERT can't leave the changed skill to later
    // tests.
    game_skill = saved;
    EXPECT_EQ(map_linedefs[SHARED_LINE].special, 44);
    EXPECT_EQ(map_linedefs[0].special, 0);
    ASSERT_NE(map_sectors[1].ffloors, nullptr);
    EXPECT_EQ(map_sectors[1].ffloors->flags, 0xCAFu);
}

// The block specials' flag words; line flag 0x40 picks the second word.
TEST_F(StartUp, BlockSpecialsGiveTheirFlagWords)
{
    struct Case {
        int special;
        bool flag40;
        uint32_t flags;
    };
    const Case cases[] = {{25, false, 0xCF},      {51, false, 0xEB},      {51, true, 0xCB},
                          {59, false, 0x10042CF}, {59, true, 0x10042EF},  {77, true, 0x1000AEB},
                          {45, false, 0x4F9D},    {75, true, 0x10000799}, {56, true, 0x80410D}};
    for (const Case &c : cases) {
        Reload(T_FixtureLumps());
        map_sectors[1].tag = 1;
        linedef_t *line = &map_linedefs[SHARED_LINE];
        line->special = int16_t(c.special);
        line->tag = 1;
        if (c.flag40)
            line->flags |= 0x40;
        P_StartMapSpecials();
        fof_t *f = map_sectors[1].ffloors;
        ASSERT_NE(f, nullptr) << c.special;
        EXPECT_EQ(f->flags, c.flags) << c.special << " " << c.flag40;
        EXPECT_EQ(f->master_line, line);
        EXPECT_EQ(f->target_sector, &map_sectors[1]);
    }
}

// The blinking harmful block shows on odd tics and hides on even ones.
TEST_F(StartUp, BlinkingBlockShowsOnOddTics)
{
    map_sectors[1].tag = 1;
    map_linedefs[SHARED_LINE].special = 53;
    map_linedefs[SHARED_LINE].tag = 1;
    P_StartMapSpecials();
    fof_t *f = map_sectors[1].ffloors;
    ASSERT_NE(f, nullptr);
    // The block's thinker is expected at the tail of the list. The ASSERT makes sure of it before
    // the function is called directly, which lets the test choose the level time.
    thinker_t *t = thinker_anchor.prev;
    ASSERT_EQ(t->function, P_BlinkingHurtFofTic);
    const int saved = leveltime;
    for (int time : {3, 4, 7}) {
        leveltime = time;
        t->function(t);
        EXPECT_EQ((f->flags & (FOF_SIDES | FOF_PLANES)) != 0, (time & 1) != 0) << time;
        // Hiding takes away only the sides and planes; the block itself goes on existing on even
        // tics.
        EXPECT_EQ(f->flags & FOF_EXISTS, uint32_t(FOF_EXISTS));
    }
    leveltime = saved;
}

TEST_F(StartUp, WeatherComesFromTheHeaderExceptFour)
{
    struct Case {
        uint8_t header;
        int32_t xmas;
        int32_t weather;
    };
    // Header values 4 and 6 both end as 0, while 1, 3 and 5 pass through. With the header at 0,
    // the xmas mode gives 2.
    const Case cases[] = {{1, 0, 1}, {3, 0, 3}, {4, 0, 0}, {5, 0, 5}, {6, 0, 0}, {0, 1, 2}};
    const int16_t saved_map = current_map;
    const int32_t saved_xmas = xmas_mode, saved_weather = current_weather;
    // Map numbers start at 1 and the header array at 0, so map 1 makes level_headers[0] the one in
    // use.
    current_map = 1;
    const uint8_t saved_header = level_headers[0].weather;
    for (const Case &c : cases) {
        level_headers[0].weather = c.header;
        xmas_mode = c.xmas;
        P_StartMapSpecials();
        EXPECT_EQ(current_weather, c.weather) << int(c.header) << " " << c.xmas;
    }
    level_headers[0].weather = saved_header;
    current_map = saved_map;
    xmas_mode = saved_xmas;
    current_weather = saved_weather;
}

} // namespace
