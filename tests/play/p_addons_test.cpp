/*
 * Tests the loading of add-on files and the placing of a level's objects. The first tests write
 * small archives or script files to disk, load them with P_AddWadFile or P_LoadZefFileOrLump, and
 * check the result, the first map number and the console text gathered by Capture; one test reads
 * back the bytes of a written things lump. The LevelObjects tests work on a fixture map with their
 * own entries in the shared type and state tables. They find spawned objects by walking the
 * thinker list, so the list is cleared in TearDown before the tables are restored.
 */
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/z_zone.h"
#include "play/p_addons.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"
#include "tools/ww_wadwriter.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace
{

// Runs the call and returns what it printed to the console log.
std::string Capture(const std::function<void()> &call)
{
    // The heap is created only when none exists, so a test can run alone or after others in the
    // same process.
    if (!zone_heap)
        Z_CreateHeap(32);
    // The capture has to be alive during the call, and the log is copied into the return value
    // before the capture is destroyed.
    T_Capture capture(T_STDOUT | T_STDERR | T_DEBUGLOG);
    call();
    return capture.Log();
}

bool Contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(Addons, ArchiveWithMapAndHeaderReadsTheHeaderAndGivesTheLowestMap)
{
    // Map 3 stands before map 2 in the archive, so the expected first map of 2 can't come from
    // taking the first marker. MAP01X would make it 1 if it were wrongly read as a map.
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddMarker(wad, "MAP03");
    WW_AddText(wad, "MAP03D", "LEVEL 3\nLevelName = Cliff Run\n");
    WW_AddMarker(wad, "MAP02");
    WW_AddMarker(wad, "MAP01X"); // a sixth character other than D: no map lump
    ASSERT_TRUE(WW_WriteFile(wad, "maps.wad"));
    // The header is cleared first, so the level name checked at the end can only come from the
    // lump in this archive.
    P_ResetMapHeader(3);
    int first = -1;
    bool ok = false;
    std::string out = Capture([&] { ok = P_AddWadFile("maps.wad", &first); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(first, 2);
    EXPECT_TRUE(Contains(out, "MAP03\n"));
    EXPECT_TRUE(Contains(out, "MAP03D\n"));
    EXPECT_TRUE(Contains(out, "MAP02\n"));
    EXPECT_FALSE(Contains(out, "MAP01X"));
    EXPECT_FALSE(Contains(out, "no maps added"));
    // The header text says "Cliff Run"; the stored name comes back in upper case.
    EXPECT_STREQ(P_MapHeader(3)->levelname, "CLIFF RUN");
}

TEST(Addons, ArchiveWithoutMapsSaysSoAndGivesNoMap)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "D_RUNMUS", "x");
    ASSERT_TRUE(WW_WriteFile(wad, "nomaps.wad"));
    int first = -1;
    bool ok = false;
    std::string out = Capture([&] { ok = P_AddWadFile("nomaps.wad", &first); });
    EXPECT_TRUE(ok);
    // The value starts at -1, so 0 shows that the call itself writes "no map" and doesn't leave
    // the variable alone.
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(Contains(out, "no maps added\n"));
    EXPECT_TRUE(Contains(out, "1 musics replaced\n"));
}

TEST(Addons, MissingOrBadFileGivesTheMessage)
{
    std::string cases[] = {"absent.wad", "junk.wad"};
    // Six bytes are shorter than the twelve-byte header of a WAD file and don't begin with its
    // signature. The other name, absent.wad, covers a file that can't be opened.
    ASSERT_TRUE(WW_WriteBytes("junk.wad", std::vector<uint8_t>{'J', 'U', 'N', 'K', 1, 2}));
    for (const std::string &name : cases) {
        int first = -1;
        bool ok = true;
        std::string out = Capture([&] { ok = P_AddWadFile(name.c_str(), &first); });
        EXPECT_FALSE(ok) << name;
        EXPECT_EQ(first, 0) << name;
        EXPECT_TRUE(Contains(out, "couldn't load wad file " + name + "\n")) << out;
    }
}

TEST(Addons, ZefFileIsAddedAsArchiveAndOtherNamesAreLumps)
{
    // The .zef file is plain script text without any archive directory, yet it is added like an
    // archive and its header block runs at once.
    std::string zef = "LEVEL 9\nLevelName = Zed Way\n";
    ASSERT_TRUE(WW_WriteBytes("extra.zef", std::vector<uint8_t>(zef.begin(), zef.end())));
    P_ResetMapHeader(9);
    int r = -1;
    Capture([&] { r = P_LoadZefFileOrLump("extra.zef"); });
    EXPECT_EQ(r, 1);
    EXPECT_STREQ(P_MapHeader(9)->levelname, "ZED WAY");

    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "RUNME", "LEVEL 11\nLevelName = Lump Road\n");
    ASSERT_TRUE(WW_WriteFile(wad, "runme.wad"));
    // The null second argument shows that a caller with no use for the first map number may leave
    // it out.
    Capture([] { P_AddWadFile("runme.wad", nullptr); });
    // The reset comes after the archive is added and before the lump is run by name, so the name
    // found below is the work of the second step.
    P_ResetMapHeader(11);
    std::string out = Capture([&] { r = P_LoadZefFileOrLump("RUNME"); });
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(Contains(out, "Loading ZEF lump: RUNME\n"));
    EXPECT_STREQ(P_MapHeader(11)->levelname, "LUMP ROAD");

    out = Capture([&] { r = P_LoadZefFileOrLump("NOSUCH"); });
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(Contains(out, "Loading ZEF lump"));
}

// A thing whose seventh field is not zero is written with that number in place of its type: the
// second thing has type 300 but is saved as 4005. The first has 0 there and keeps its type 1.
TEST(Addons, WriteThingsGivesTheSavedTypeBackInTheThingsLayout)
{
    mapthing_t things[2] = {};
    things[0] = {-2, 300, 90, 1, 7, 0, 0, nullptr};
    things[1] = {5, -1, 0, 300, 4, 0, 4005, nullptr}; // spawned as another type
    // The globals point at a local array only during the call. They are put back before the first
    // ASSERT, which would otherwise return with map_things still pointing into a dead stack frame.
    mapthing_t *saved = map_things;
    int32_t saved_count = num_things;
    map_things = things;
    num_things = 2;
    P_WriteThingsLump(-1);
    map_things = saved;
    num_things = saved_count;
    FILE *f = std::fopen("newthings.lmp", "rb");
    ASSERT_NE(f, nullptr);
    // The buffer is larger than the 20 bytes expected, so a lump that is too long shows up in the
    // count read.
    uint8_t bytes[32];
    size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    // Ten bytes for each thing, as five little-endian 16-bit values: x, y, angle, type, options.
    // For example -2 is FE FF, 300 is 2C 01, and the saved type 4005, which is 0x0FA5, is A5 0F.
    const uint8_t expect[20] = {0xFE, 0xFF, 0x2C, 0x01, 0x5A, 0x00, 0x01, 0x00, 0x07, 0x00,
                                0x05, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xA5, 0x0F, 0x04, 0x00};
    ASSERT_EQ(n, 20u);
    EXPECT_EQ(std::memcmp(bytes, expect, 20), 0);
}

namespace
{

constexpr int TYPE_EMBLEM = 183, TYPE_CHECKPOINT = 113;
constexpr int T_ITEM = 300, T_ITEM_THING = 700; // a free script slot and thing number
constexpr int T_STATE = 1500, T_PASSED_STATE = 1501;

// Live map objects of a type.
int CountObjects(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

// Health serves as the key here: emblem entry i has health i + 1, bonus entry i has 1 << i, and
// the checkpoints get theirs from the test. Returns the first match in list order, or null.
mobj_t *FindObject(int type, int health)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // The cast is made for every thinker, but the object's fields are read only after the
        // function check has shown that it is a map object.
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (t->function == P_ObjectTic && mo->type == type && mo->health == health)
            return mo;
    }
    return nullptr;
}

// Fits one free type, the emblem and the checkpoint with plain touchable bodies, then loads a
// fixture map holding one item of the free type. SetUp leaves a single-player game on map 1 with
// player 0 in it, wearing skin 2.
class LevelObjects : public testing::Test
{
  protected:
    int16_t saved_map = 0;
    int32_t saved_emblems = 0;
    void SetUp() override
    {
        // The backup must come before the first write to the tables, since TearDown restores from
        // it.
        P_BackupObjectTables();
        for (int t : {T_ITEM, TYPE_EMBLEM, TYPE_CHECKPOINT}) {
            mobjtype_table[t] = {};
            mobjtype_table[t].doomednum = -1;
            mobjtype_table[t].spawnstate = T_STATE;
            mobjtype_table[t].radius = 16 << 16;
            mobjtype_table[t].height = 32 << 16;
            mobjtype_table[t].flags = int32_t(OF_TOUCHABLE);
        }
        // Only the free type gets a thing number. It has to be in the table before the map loads,
        // because the thing pushed below is turned into an object by that number.
        mobjtype_table[T_ITEM].doomednum = T_ITEM_THING;
        mobjtype_table[TYPE_CHECKPOINT].seestate = T_PASSED_STATE;
        // A frame already translucent shows that an uncollected emblem is made opaque.
        state_table[T_STATE] = {SPR_DISS, 0x30000, -1, nullptr, 0, 0, T_STATE};
        state_table[T_PASSED_STATE] = {SPR_DISS, 1, -1, nullptr, 0, 0, T_PASSED_STATE};
        mapsource_t m = T_FixtureSource();
        m.things.push_back({32, 200, 0, T_ITEM_THING, 7});
        T_LoadLumps(T_BuildLumps(m));
        saved_map = current_map;
        saved_emblems = numemblems;
        current_map = 1;
        netgame = multiplayer = false;
        modifiedgame = false;
        game_skill = 2;
        current_gametype = 0;
        for (int i = 0; i < MAXPLAYERS; i++) {
            player_in_game[i] = false;
            player_slots[i].starpostbits = 0;
        }
        player_in_game[0] = true;
        player_slots[0].skin = 2;
    }
    void TearDown() override
    {
        current_map = saved_map;
        numemblems = saved_emblems;
        for (emblem_t &e : emblem_table)
            e = {};
        player_in_game[0] = player_in_game[1] = false;
        player_slots[0].starpostbits = player_slots[1].starpostbits = 0;
        player_slots[0].skin = 0;
        player_slots[0].mo = nullptr;
        // Objects hold pointers into the type and state tables, so they are removed before the
        // tables get their old contents back.
        P_ClearThinkerList();
        P_RestoreObjectTables(7);
    }
};

TEST_F(LevelObjects, EmblemsOfTheMapAndSkinSpawnCollectedOnesSeeThrough)
{
    struct {
        int16_t mapnum;
        uint8_t player;
        int32_t collected;
        bool spawned;
    } cases[] = {
        {1, 255, 0, true},  // any skin
        {1, 2, 1, true},    // the first player's skin, collected
        {1, 3, 0, false},   // another skin
        {2, 255, 0, false}, // another map
        {1, 255, 1, false}, // the count leaves out the last two entries
    };
    const int n = int(std::size(cases));
    for (int i = 0; i < n; i++)
        emblem_table[i] = {int16_t(40 + 10 * i), 64, 0, cases[i].player, cases[i].mapnum,
                           cases[i].collected};
    // Two more than the entries to be read: with five cases this gives 6, and 6 - 2 = 4 entries
    // are looked at. The fifth case matches map and skin but must stay out.
    numemblems = n - 1 + 2;
    P_SpawnLevelEmblems(1);
    for (int i = 0; i < n; i++) {
        mobj_t *mo = FindObject(TYPE_EMBLEM, i + 1);
        ASSERT_EQ(mo != nullptr, cases[i].spawned) << "entry " << i;
        if (!mo)
            continue;
        EXPECT_EQ(mo->x, (40 + 10 * i) * FRACUNIT) << i;
        const bool collected = cases[i].collected != 0;
        // The spawn state carries 0x30000 in its frame. A collected emblem has it replaced by
        // 0x20000, an uncollected one has it cleared to 0.
        EXPECT_EQ((mo->frame & FF_TRANSMASK), collected ? 0x20000 : 0) << i;
        EXPECT_EQ((mo->flags & OF_TOUCHABLE) != 0, !collected) << i;
        EXPECT_EQ((mo->flags & OF_PASSTHROUGH) != 0, collected) << i;
        EXPECT_EQ((mo->flags & OF_NOBLOCKLINK) != 0, collected) << i;
    }
}

TEST_F(LevelObjects, NoEmblemsInANetGameOrWithoutSpawning)
{
    emblem_table[0] = {64, 64, 0, 255, 1, 0};
    numemblems = 3;
    // Kind 0 is a net game, kind 1 a multiplayer game, kind 2 a call with argument 0. Each alone
    // must stop the spawning; the last call below proves that the same entry does spawn when none
    // applies.
    for (int kind = 0; kind < 3; kind++) {
        netgame = kind == 0;
        multiplayer = kind == 1;
        P_SpawnLevelEmblems(kind == 2 ? 0 : 1);
        EXPECT_EQ(CountObjects(TYPE_EMBLEM), 0) << kind;
    }
    netgame = multiplayer = false;
    P_SpawnLevelEmblems(1);
    EXPECT_EQ(CountObjects(TYPE_EMBLEM), 1);
}

TEST_F(LevelObjects, AprilBonusesOfTheMapNotFoundYetSpawnWithTheirBitAndColour)
{
    constexpr int TYPE_BONUS = 191;
    mobjtype_table[TYPE_BONUS] = mobjtype_table[TYPE_EMBLEM];
    struct {
        int16_t mapnum;
        bool found;
        bool spawned;
    } cases[NUMBONUSES] = {
        {1, false, true},
        {1, true, false},
        {2, false, false},
        {0, false, false},
        {1, false, true},
        {},
        {},
        {},
        {},
        {},
        {},
        {1, false, true}, // the last entry counts too
    };
    // The bonus table is a global that no fixture saves, so the test keeps a copy and puts it back
    // at its end.
    bonusspot_t shipped[NUMBONUSES];
    std::copy(std::begin(bonus_spots), std::end(bonus_spots), shipped);
    bonus_found = 0;
    for (int i = 0; i < NUMBONUSES; i++) {
        bonus_spots[i] = {cases[i].mapnum, int16_t(40 + 8 * i), 64, 0};
        if (cases[i].found)
            bonus_found |= 1u << i;
    }
    struct {
        int april;
        bool modified, demo;
        int want;
    } modes[] = {
        {0, false, false, 0}, {1, true, false, 0}, {1, false, true, 0}, {1, false, false, 3}};
    // The list is cleared for each mode so that counts don't add up. The mode that spawns comes
    // last, which leaves its three bonuses, entries 0, 4 and 11, for the checks that follow.
    for (const auto &m : modes) {
        P_ClearThinkerList();
        april_mode = m.april;
        modifiedgame = m.modified;
        demo_playback = m.demo;
        P_SpawnLevelEmblems(0); // bonuses come without the emblems too
        EXPECT_EQ(CountObjects(TYPE_BONUS), m.want) << m.april << m.modified << m.demo;
    }
    for (int i = 0; i < NUMBONUSES; i++) {
        mobj_t *mo = FindObject(TYPE_BONUS, 1 << i);
        ASSERT_EQ(mo != nullptr, cases[i].spawned) << "entry " << i;
        if (!mo)
            continue;
        EXPECT_EQ(mo->x, (40 + 8 * i) * FRACUNIT) << i;
        // Colour i mod 13 in flag bits 26..29; twelve entries never wrap.
        EXPECT_EQ((mo->flags & OF_COLORMASK) >> OF_COLORSHIFT, uint32_t(i)) << i;
    }
    april_mode = 0;
    modifiedgame = demo_playback = false;
    bonus_found = 0;
    std::copy(std::begin(shipped), std::end(shipped), bonus_spots);
}

TEST_F(LevelObjects, ResetLeavesNoOldBodyAndPlacesTheThingsOnce)
{
    ASSERT_NE(player_starts[0], nullptr);
    P_SpawnPlayerAtThing(player_starts[0], 0);
    ASSERT_EQ(CountObjects(MT_PLAYER), 1);
    ASSERT_EQ(CountObjects(T_ITEM), 1);
    emblem_table[0] = {64, 64, 0, 255, 1, 0};
    numemblems = 3;
    leveltime = 500;
    // The reset has to drop the old objects and read the map's things again. Without the first
    // step there would be two items afterwards, without the second none.
    P_ResetLevelObjects();
    EXPECT_EQ(CountObjects(MT_PLAYER), 0) << "the old body is gone";
    EXPECT_EQ(player_slots[0].mo, nullptr);
    EXPECT_EQ(CountObjects(T_ITEM), 1) << "the map's item is there once";
    EXPECT_EQ(CountObjects(TYPE_EMBLEM), 1);
    EXPECT_EQ(leveltime, 0);
    ASSERT_NE(player_starts[0], nullptr) << "the starts are read again";
    P_SpawnPlayerAtThing(player_starts[0], 0);
    EXPECT_EQ(CountObjects(MT_PLAYER), 1);
}

TEST_F(LevelObjects, CheckpointsPassedBySomePlayerInTheGameEnterTheirPassedState)
{
    player_in_game[1] = true;
    player_slots[0].starpostbits = 1 << 1;
    // The highest bit makes the stored value negative, so this covers a test of the bits that
    // would go wrong on a signed number.
    player_slots[1].starpostbits = int32_t(1u << 31);
    player_slots[2].starpostbits = 1 << 4; // not in the game
    // The checkpoint number is health - 1, taken modulo 64, while the player's field has 32 bits.
    // Health 66 gives 65 mod 64 = 1, which is passed; health 34 gives 33, beyond the last bit.
    struct {
        int health;
        bool passed;
    } cases[] = {
        {2, true},   // checkpoint 1, the first player's
        {66, true},  // (66 - 1) mod 64 is 1 as well
        {32, true},  // checkpoint 31, the second player's
        {1, false},  // checkpoint 0 not passed
        {5, false},  // checkpoint 4, by a player not in the game
        {34, false}, // checkpoint 33 has no bit
    };
    for (const auto &c : cases)
        P_NewObject(64 * FRACUNIT, 64 * FRACUNIT, 0, TYPE_CHECKPOINT)->health = c.health;
    P_MarkPassedCheckpoints();
    for (const auto &c : cases) {
        mobj_t *mo = FindObject(TYPE_CHECKPOINT, c.health);
        ASSERT_NE(mo, nullptr);
        EXPECT_EQ(mo->state == &state_table[T_PASSED_STATE], c.passed) << c.health;
    }
}

} // namespace
