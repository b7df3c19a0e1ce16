// Item boxes on the shipped rows through real tics: a broken box pops, its
// icon rises and gives the breaker its item; Plorns racers ride their boards.
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cvar_vars.h"
#include "core/m_random.h"
#include "net/d_netcmd.h"
#include "play/p_boxes.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_race.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int KART_BOX_MAP = 66; // a kart hall with a random kart box ahead of the start
constexpr int PLORNS_HALL_MAP = 67;
constexpr int TEST_ROOM_MAP = 5; // the base data's test room: boxes 6, 14, 17, 132 on its bank
constexpr int KART_BOX_THING = 311;
constexpr int KART_BOX_X = 512;

mapsource_t Hall(bool with_box)
{
    mapsource_t m;
    const mapsector_t room = {0, 2048, "METALF", "METALF", 192, 0, 0};
    MW_AddSector(m, {{0, 0}, {0, 1024}, {4096, 1024}, {4096, 0}}, room, "BRICK");
    MW_AddSector(m, {{4096, 0}, {4096, 1024}, {8192, 1024}, {8192, 0}}, room, "BRICK");
    m.things.push_back({64, 512, 0, 1, 7});
    if (with_box)
        m.things.push_back({KART_BOX_X, 512, 0, KART_BOX_THING, 7});
    return m;
}

const std::string &BoxArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/boxes.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    struct {
        int map;
        const char *header;
        mapsource_t source;
    } maps[] = {
        {KART_BOX_MAP, "LEVEL 66\nTYPEOFLEVEL = 16384\nNEXTLEVEL = 66\nSKYNUM = 1\n\n", Hall(true)},
        {PLORNS_HALL_MAP, "LEVEL 67\nTYPEOFLEVEL = 8192\nNEXTLEVEL = 67\nSKYNUM = 1\n\n",
         Hall(false)},
    };
    for (auto &m : maps) {
        std::string name = "MAP" + std::to_string(m.map);
        WW_AddText(wad, name + "D", m.header);
        EXPECT_TRUE(MW_AddMap(wad, m.source, name)) << name;
    }
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int map, int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", BoxArchive()}));
    D_AskMapChange(map, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    return p;
}

// Sets the values of the named frequency variables, as a server's change
// leaves them, and puts the old values back at the end.
struct FrequencyScope {
    std::vector<std::pair<cvar_t *, int32_t>> saved;
    void Set(const char *name, int value)
    {
        cvar_t *v = CVAR_Lookup(name);
        ASSERT_NE(v, nullptr) << name;
        saved.push_back({v, v->value});
        v->value = value;
    }
    ~FrequencyScope()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            it->first->value = it->second;
    }
};

std::vector<mobj_t *> ObjectsOfType(int type)
{
    std::vector<mobj_t *> found;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && !P_IsRetired(t) &&
            reinterpret_cast<mobj_t *>(t)->type == type)
            found.push_back(reinterpret_cast<mobj_t *>(t));
    return found;
}

// The box of this type that still stands (not yet popped).
mobj_t *StandingBox(int type)
{
    for (mobj_t *mo : ObjectsOfType(type))
        if (mo->health > 0 && (mo->flags & OF_ITEMBOX) && mo->threshold != 68)
            return mo;
    return nullptr;
}

ticcmd_t Forward(uint8_t buttons = 0)
{
    ticcmd_t cmd{};
    cmd.forwardmove = 50;
    cmd.buttons = buttons;
    return cmd;
}

int HeldKartItems(const player_t *p)
{
    int items = 0;
    for (int slot :
         {int(PW_SHELL), int(PW_FIRESHIELD), int(PW_RINGSHIELD), int(PW_BOMB), int(PW_WATERSHIELD)})
        items += p->powers[slot] != 0;
    items += p->powers[PW_MUSHROOM] > 109;
    items += p->powers[PW_INVULNERABILITY] > 697;
    return items;
}

TEST(ItemBoxRows, KartBoxGivesOneMushroomThatHoldsFiftyFiveUnits)
{
    player_t *p = StartMap(KART_BOX_MAP, GT_RACE);
    FrequencyScope freq;
    for (const char *name : {"star", "shell", "redshell", "banana", "fakeitem", "bomb"})
        freq.Set(name, 0);
    freq.Set("mushroom", 3);
    ASSERT_NE(StandingBox(MT_RANDOMKARTBOX), nullptr) << "the map places a random kart box";
    p->mo->angle = 0;
    for (int i = 0; i < 200 && leveltime < 141; i++)
        T_RunTic(ticcmd_t{});
    // Pushed east at 16 units a tic into the box, which breaks on contact in the kart mode.
    int tics = 0;
    while (p->powers[PW_MUSHROOM] == 0 && tics++ < 150) {
        p->mo->momx = 16 * U;
        T_RunTic(Forward());
    }
    ASSERT_GT(p->powers[PW_MUSHROOM], 650) << "the box's icon gave the mushroom";
    EXPECT_EQ(HeldKartItems(p), 1);
    EXPECT_EQ(StandingBox(MT_RANDOMKARTBOX), nullptr);
    // Coast to a stop, then fire: 100, counted down once a tic, drives him
    // at 55 units a tic from 99 down to 2.
    for (int i = 0; i < 60; i++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->powers[PW_MUSHROOM], 699) << "held at 700 until used";
    EXPECT_EQ(HeldKartItems(p), 1) << "the icon gave exactly one item";
    T_RunTic(Forward(BT_FIRE));
    int boosted = 0, first = -1, last = -1;
    for (int i = 0; i < 130; i++) {
        const fixed_t x = p->mo->x;
        T_RunTic(Forward());
        if (p->mo->x - x == 55 * U) {
            boosted++;
            first = first < 0 ? i : first;
            last = i;
        }
    }
    EXPECT_EQ(boosted, 98);
    EXPECT_EQ(last - first + 1, boosted);
}

TEST(ItemBoxRows, TestRoomBoxesGiveTheirItems)
{
    struct {
        int type;
        int power;        // -1: the rings are checked
        int32_t at_least; // the power after the icon has given it
        int rings;        // rings gained
    } cases[] = {
        {6, -1, 0, 10},            // super ring box: its icon's REACTIONTIME
        {17, PW_SNEAKERS, 600, 0}, // super sneakers: SNEAKERTICS + 1, counting down
        {14, PW_RINGSHIELD, 1, 0}, // ring shield
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(TEST_ROOM_MAP, GT_COOP);
        mobj_t *box = StandingBox(c.type);
        ASSERT_NE(box, nullptr) << "the test room places box " << c.type;
        const int rings = p->rings;
        const int icon_type = mobjtype_table[c.type].damage;
        ASSERT_GT(icon_type, 0) << c.type;
        const size_t remains = ObjectsOfType(mobjtype_table[c.type].speed).size();
        P_InflictDamage(box, p->mo, p->mo, 1);
        EXPECT_EQ(ObjectsOfType(icon_type).size(), 1u) << c.type;
        EXPECT_EQ(ObjectsOfType(mobjtype_table[c.type].speed).size(), remains)
            << "remains take the box's type";
        for (int i = 0; i < 30; i++)
            T_RunTic(ticcmd_t{});
        EXPECT_TRUE(ObjectsOfType(icon_type).empty()) << "the icon has gone " << c.type;
        EXPECT_EQ(p->rings - rings, c.rings) << c.type;
        if (c.power >= 0) {
            EXPECT_GE(p->powers[c.power], c.at_least) << c.type;
        }
    }
}

TEST(ItemBoxRows, RandomBoxWithOnlyTheExtraLifeGivesTheExtraLifeIcon)
{
    player_t *p = StartMap(TEST_ROOM_MAP, GT_COOP);
    FrequencyScope freq;
    for (const char *name :
         {"superring", "silverring", "supersneakers", "invincibility", "jumpshield", "watershield",
          "ringshield", "fireshield", "bombshield", "drovaktv", "teleporters"})
        freq.Set(name, 0);
    freq.Set("1up", 1);
    // Whatever the random byte, the one entry of the draw is the extra life.
    for (int index : {0, 97, 255}) {
        if (index)
            p = StartMap(TEST_ROOM_MAP, GT_COOP);
        mobj_t *box = StandingBox(MT_RANDOMBOX);
        ASSERT_NE(box, nullptr);
        const int lives = p->lives;
        M_SetRandomIndex(index);
        P_InflictDamage(box, p->mo, p->mo, 1);
        ASSERT_EQ(ObjectsOfType(MT_EXTRALIFEICON).size(), 1u) << index;
        int jingle = 0;
        for (int i = 0; i < 40 && !jingle; i++) {
            T_RunTic(ticcmd_t{});
            jingle = p->powers[8];
        }
        // The icon's giving state sets the jingle timer to EXTRALIFETICS + 1
        // after the player's own think of that tic; lives come from other rules.
        EXPECT_EQ(jingle, 141) << index;
        EXPECT_EQ(p->lives, lives) << index;
    }
}

TEST(ItemBoxRows, PlornsRacersMountTheirBoardsAsTheStartFreezeEnds)
{
    player_t *p = StartMap(PLORNS_HALL_MAP, GT_RACE);
    EXPECT_EQ(p->powers[PW_RIDING], 0) << "held still first";
    EXPECT_EQ(p->boardclass, 0) << "skin 0's vantor";
    const fixed_t x = p->mo->x;
    for (int i = 0; i < 200 && leveltime < 140; i++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->mo->x, x) << "still through the race's start freeze";
    EXPECT_EQ(p->powers[PW_RIDING], 0);
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->powers[PW_RIDING], 1);
    for (int i = 0; i < 5; i++)
        T_RunTic(Forward());
    EXPECT_EQ(p->running, 1) << "a racer on his board starts running";
    EXPECT_EQ(p->powers[PW_RIDING], 1);
}

} // namespace
