/*
 * Checks the sprite, state and object type tables that the game runs on: their contents after
 * start-up, the rules that tie rows to one another, and the calls that change or restore them. The
 * tests begin with StartTables, which fills the free slots, adds the extra rows and then takes the
 * backups. P_RestoreObjectTables later copies from those backups, so a test that alters a row can
 * put it back for the next one. Rows refer to each other by plain index, which is why much of the
 * checking follows indexes from types to states and from states to sprites. The last test loads a
 * map to see that a map thing ends as an object of the right type.
 */
#include "core/cvar_vars.h"
#include "game/g_game.h"
#include "play/p_action.h"
#include "play/p_boxes.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "tests/play/map_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{

// The start-up sequence's part for the tables, then the backups it takes.
void StartTables()
{
    P_PrepareFreeTableSlots();
    P_AddModTableRows();
    // Taken last, so that the backups hold the named slots and added rows too; a restore would
    // otherwise wipe them out.
    P_BackupObjectTables();
}

int SpriteOf(const char *name)
{
    return P_SpriteNumForName(name);
}

TEST(ObjectTables, StartUpNamesTheScriptSlotsAndTheAdditions)
{
    StartTables();
    // The numbered names run without a gap: F001 is sprite 191, so Fnnn is sprite 190 + nnn and
    // F128 is 318. The additions start right after it, and the empty name at 369 shows that they
    // end at 368.
    struct {
        int number;
        const char *name;
    } cases[] = {{1, "PLRN"},   {31, "DISS"},  {191, "F001"}, {200, "F010"}, {318, "F128"},
                 {319, "SPED"}, {326, "KTEX"}, {368, "FLTH"}, {369, ""}};
    for (auto &c : cases) {
        EXPECT_STREQ(sprite_names[c.number], c.name) << "sprite " << c.number;
    }
    for (int s = 2338; s <= 2341; s++) {
        const state_t &st = state_table[s];
        EXPECT_TRUE(st.sprite == 0 && st.frame == 0 && st.tics == 0 && !st.action &&
                    st.nextstate == 0)
            << "state " << s;
    }
    // These 128 types are free slots. The -1 means that no map-thing number places them until
    // something fills the row.
    for (int t = 245; t <= 372; t++) {
        EXPECT_EQ(mobjtype_table[t].doomednum, -1) << "type " << t;
    }
    const mobjtype_t &body = mobjtype_table[0];
    EXPECT_EQ(body.spawnstate, 2120);
    EXPECT_EQ(body.spawnhealth, 1);
    EXPECT_EQ(body.seestate, 2121);
    EXPECT_EQ(body.doomednum, -1);
    EXPECT_EQ(state_table[2359].action, P_BombBlastAction);
    EXPECT_EQ(state_table[2359].var1, 74);
    EXPECT_EQ(state_table[2357].action, P_MineArmedAction);
}

// Map-thing numbers that the spawner gives a meaning of its own.
bool FixedThingNumber(int n)
{
    static const std::set<int> fixed = {1,   2,    3,    4,    11,   87, 89, 99, 100,
                                        101, 57,   37,   2048, 2010, 84, 44, 76, 77,
                                        47,  2007, 2046, 2047, 61,   46, 72, 82, 3006};
    return fixed.count(n) || (n >= 1200 && n <= 1299) || (n >= 4001 && n <= 4028);
}

TEST(ObjectTables, RowsKeepTheirConstraints)
{
    StartTables();
    for (int s = 0; s < NUMSTATES; s++) {
        const state_t &st = state_table[s];
        // ASSERT rather than EXPECT, because the sprite number is used as an index just below and
        // the next state in the chain walk further down.
        ASSERT_GE(st.nextstate, 0) << "state " << s;
        ASSERT_LT(st.nextstate, NUMSTATES) << "state " << s;
        ASSERT_GE(st.sprite, 0) << "state " << s;
        ASSERT_LT(st.sprite, NUMSPRITES) << "state " << s;
        // Rows with zero tics are exempt, which lets blank slots pass. A row with -1 tics never
        // times out, so it counts as shown.
        if (st.tics != 0) {
            EXPECT_NE(sprite_names[st.sprite][0], 0)
                << "shown state " << s << " has a named sprite";
            // A picture name spells the frame as 'A' + frame, up to '~'.
            EXPECT_LE(st.frame & FF_FRAMEMASK, '~' - 'A') << "state " << s;
        }
    }
    // No zero-tic cycle: every chain of zero-tic states ends in a timed state or state 0.
    for (int s = 1; s < NUMSTATES; s++) {
        std::set<int> seen;
        int at = s;
        // insert reports false for a state already visited, which ends the walk on a loop. For two
        // zero-tic states that lead to each other, the third step finds the first one again and
        // stops there, with at not 0 and its tics still 0, so the check below fails.
        while (at != 0 && state_table[at].tics == 0 && seen.insert(at).second)
            at = state_table[at].nextstate;
        EXPECT_TRUE(at == 0 || state_table[at].tics != 0) << "zero-tic cycle through state " << s;
    }
    std::set<std::string> names;
    for (int i = 0; i < NUMSPRITES; i++) {
        if (!sprite_names[i][0])
            continue;
        // Sprites are looked up by name, so a name used twice would leave one of its two sprites
        // out of reach.
        EXPECT_EQ(std::strlen(sprite_names[i]), 4u) << "sprite " << i;
        EXPECT_TRUE(names.insert(sprite_names[i]).second)
            << "duplicate sprite name " << sprite_names[i];
    }
    std::set<int> things;
    for (int t = 0; t < NUMMOBJTYPES; t++) {
        const mobjtype_t &info = mobjtype_table[t];
        for (int st : {info.spawnstate, info.seestate, info.painstate, info.meleestate,
                       info.missilestate, info.deathstate, info.xdeathstate, info.raisestate})
            EXPECT_TRUE(st >= 0 && st < NUMSTATES) << "type " << t;
        int n = info.doomednum;
        // Many types share -1, so they have to leave before the test for duplicates.
        if (n == -1)
            continue;
        EXPECT_TRUE(things.insert(n).second) << "map-thing number " << n << " twice";
        if (t >= 373) {
            EXPECT_TRUE(n >= 300 && n <= 333) << "type " << t;
        } else if (t == 113) {
            // The starpost is numbered by its options from 1, so it takes the
            // skill-free number: with the skill bits no post could be 1..3.
            EXPECT_EQ(n, 3006) << "the starpost answers to the skill-free thing";
        } else if (t == 5 || t == 201) {
            // Either number is accepted for either type, but the duplicate check above keeps the
            // two types from taking the same one.
            EXPECT_TRUE(n == 2014 || n == 10005)
                << "ring and coin answer to their own pattern things";
        } else {
            EXPECT_FALSE(FixedThingNumber(n) || (n >= 300 && n <= 333))
                << "type " << t << " takes " << n;
        }
    }
    // The other direction of the range check: each of the 34 numbers must be in use. As the checks
    // above keep other types out of this range, a number found here belongs to a type from 373 on.
    for (int n = 300; n <= 333; n++) {
        EXPECT_TRUE(things.count(n)) << "map-thing number " << n << " places an addition";
    }
}

// What other code needs of the rows (data/object-tables.md lists why).
TEST(ObjectTables, InventoryNeedsAreMet)
{
    StartTables();
    for (const char *name : {"FLAM", "SHLL", "TNT1", "TRET", "BUS2", "PODK", "PLRN", "DISS"}) {
        EXPECT_GE(SpriteOf(name), 0) << name << " is a shipped sprite the additions use";
    }
    EXPECT_LT(SpriteOf("FLAM"), NUMSTATICSPRITES);

    // Rows that code reaches by number, so they have to stay where they are. A box sent to 314,
    // for example, shows nothing new for one tic and then goes to state 0.
    struct {
        int state, sprite, tics, next;
    } states[] = {
        {0, SPR_DISS, -1, 0},
        {314, SPR_DISS, 1, 0},
        {2356, SPR_DISS, -1, 0},
        {640, SpriteOf("RAIN"), 1, 639},
        {603, SpriteOf("XPLD"), 3, 604},
        {2463, SpriteOf("PODK"), 20, 1169},
    };
    for (auto &c : states) {
        EXPECT_EQ(state_table[c.state].sprite, c.sprite) << "state " << c.state;
        EXPECT_EQ(state_table[c.state].tics, c.tics) << "state " << c.state;
        EXPECT_EQ(state_table[c.state].nextstate, c.next) << "state " << c.state;
    }
    // Missiles whose SPEED stands in for a type with none.
    EXPECT_NE(mobjtype_table[4].speed, 0);
    EXPECT_NE(mobjtype_table[194].speed, 0);
    // Type 55 enters its spawn state + (options & 15): its twelve states are real rows.
    for (int s = 353; s <= 364; s++) {
        EXPECT_NE(state_table[s].tics, 0) << "state " << s;
    }
    EXPECT_EQ(mobjtype_table[55].spawnstate, 353);
    // The extra-life icon shows character n in states 1303 + 3n and 1304 + 3n.
    for (int n = 0; n < 13; n++)
        for (int s : {1303 + 3 * n, 1304 + 3 * n}) {
            // Of each group of three states, the first two are checked. The last character, n =
            // 12, uses 1339 and 1340.
            EXPECT_EQ(state_table[s].sprite, SpriteOf("1UPS")) << "state " << s;
        }
    // The springs' shipped states, the bomb blast's effect, the emeralds.
    for (int t : {381, 382, 383}) {
        // The three types share one pair of states, so a change to 373 or 374 changes them
        // together.
        EXPECT_EQ(mobjtype_table[t].spawnstate, 373);
        EXPECT_EQ(mobjtype_table[t].seestate, 374);
    }
    EXPECT_NE(state_table[373].sprite, SPR_DISS);
    EXPECT_NE(state_table[374].tics, 0);
    for (int t = 82; t <= 88; t++)
        EXPECT_NE(state_table[mobjtype_table[t].spawnstate].sprite, SPR_DISS)
            << "emerald type " << t;
    // The racing-mode alternatives lead from real rows.
    for (int s :
         {226, 227, 228, 229, 234, 235, 242, 243, 250, 251, 252, 253, 258, 259, 1130, 1131}) {
        EXPECT_NE(state_table[s].sprite, SPR_DISS) << "state " << s;
    }
    EXPECT_EQ(state_table[2404].frame & FF_FULLBRIGHT, FF_FULLBRIGHT);
}

// The first action along a state chain (at most 8 states), or null.
actionf_t FirstAction(int state, int *at = nullptr)
{
    // A state is looked at before moving on, so the start state's own action counts. State 0 ends
    // the chain, and the limit of eight keeps a looping chain from running forever.
    for (int i = 0; i < 8 && state > 0 && state < NUMSTATES; i++) {
        if (state_table[state].action) {
            // Written only when an action is found; otherwise the caller's value stays as it was.
            if (at)
                *at = state;
            return state_table[state].action;
        }
        state = state_table[state].nextstate;
    }
    return nullptr;
}

// Every box pops through its death state; the pop leaves remains of the
// box's SPEED type and sends the box to 314, so the item comes from the
// icon of its DAMAGE type, whose own chain runs the icon action once.
TEST(ObjectTables, EveryBoxPopsAndItsIconGivesItsItem)
{
    StartTables();
    struct {
        int box;
        actionf_t pop, give;
        int rings; // the icon's REACTIONTIME where it names the rings given
    } cases[] = {
        {6, A_MONITORPOP, A_RINGBOX, 10},         {7, A_MONITORPOP, A_RINGBOX, 25},
        {9, A_MONITORPOP, A_INVINCIBILITY, -1},   {10, A_MONITORPOP, A_WATERSHIELD, -1},
        {14, A_MONITORPOP, A_RINGSHIELD, -1},     {15, A_MONITORPOP, A_FIRESHIELD, -1},
        {17, A_MONITORPOP, A_SUPERSNEAKERS, -1},  {47, A_MONITORPOP, A_EXTRALIFE, -1},
        {48, A_MONITORPOP, A_BOMBSHIELD, -1},     {49, A_MONITORPOP, A_JUMPSHIELD, -1},
        {131, A_MONITORPOP, A_MIXUP, -1},         {184, A_MONITORPOP, A_DROVAKBOX, -1},
        {379, A_MONITORPOP, A_AIRBOX, -1},        {411, A_MONITORPOP, A_RINGBOX, 10},
        {413, A_MONITORPOP, A_RINGBOX, 25},       {417, A_MONITORPOP, A_INVINCIBILITY, -1},
        {419, A_MONITORPOP, A_FIRESHIELD, -1},    {386, A_MONITORPOP, A_INVINCIBILITY, -1},
        {388, A_MONITORPOP, A_SUPERSNEAKERS, -1}, {390, A_MONITORPOP, A_JUMPSHIELD, -1},
        {392, A_MONITORPOP, A_RINGSHIELD, -1},    {394, A_ITEMPOP, A_FIRESHIELD, -1},
        {397, A_CAPSULEPOP, A_WATERSHIELD, -1},   {400, A_MONITORPOP, A_BOMBSHIELD, -1},
    };
    // Holds the state in which each icon gives its item, to find two icons that run into the same
    // one.
    std::set<int> giving_states;
    for (const auto &c : cases) {
        const mobjtype_t &box = mobjtype_table[c.box];
        EXPECT_EQ(state_table[box.deathstate].action, c.pop) << "box " << c.box;
        EXPECT_GT(box.speed, 0) << "box " << c.box << " leaves remains";
        EXPECT_LT(box.speed, NUMMOBJTYPES) << "box " << c.box;
        // The box's DAMAGE is used as an index into the type table on the next lines, so a bad
        // value has to stop the test here.
        ASSERT_GT(box.damage, 0) << "box " << c.box << " names its icon";
        ASSERT_LT(box.damage, NUMMOBJTYPES) << "box " << c.box;
        const mobjtype_t &icon = mobjtype_table[box.damage];
        // With no action allowed on the spawn state, the search below can only find one further
        // along the chain, where it does run. Box 6 goes this way: its DAMAGE names the icon, a
        // later state of the icon has A_RINGBOX, and the icon's REACTIONTIME says 10 rings.
        EXPECT_EQ(state_table[icon.spawnstate].action, nullptr)
            << "a spawn state's action never runs: icon " << box.damage;
        int at = 0;
        EXPECT_EQ(FirstAction(icon.spawnstate, &at), c.give) << "icon of box " << c.box;
        // Two kinds sharing a giving state would give the same item.
        if (box.damage != MT_EXTRALIFEICON) {
            // Boxes that give the same item, such as 7 and 413 with 25 rings each, still need
            // icons with giving states of their own.
            EXPECT_TRUE(giving_states.insert(at).second) << "icon of box " << c.box;
        }
        if (c.rings >= 0) {
            EXPECT_EQ(icon.reactiontime, c.rings) << "box " << c.box;
        }
    }
    // The random boxes draw their icon; their pop is the one of their draw.
    struct {
        int box;
        actionf_t pop;
    } random[] = {{MT_RANDOMBOX, A_MONITORPOP},
                  {MT_RANDOMKARTBOX, A_ITEMPOP},
                  {MT_RANDOMCAPSULE, A_CAPSULEPOP}};
    // No icon is looked up here, since it isn't fixed by the row; the death state's action and the
    // remains are what can be checked.
    for (const auto &r : random) {
        EXPECT_EQ(state_table[mobjtype_table[r.box].deathstate].action, r.pop) << r.box;
        EXPECT_GT(mobjtype_table[r.box].speed, 0) << r.box;
    }
}

TEST(ObjectTables, RestoreBringsBackOnlyTheChosenTables)
{
    StartTables();
    struct {
        int mask;
        bool sprites, states, types;
    } cases[] = {{2, false, true, false},
                 {7, true, true, true},
                 {1, true, false, false},
                 {4, false, false, true},
                 {8, false, false, false}};
    for (auto &c : cases) {
        // One row in each table is spoiled on each pass, so a table the mask leaves out must still
        // show the foreign value.
        std::strcpy(sprite_names[200], "ZZZZ");
        state_table[2000].tics = 99;
        mobjtype_table[300].doomednum = 5000;
        P_RestoreObjectTables(c.mask);
        EXPECT_EQ(std::strcmp(sprite_names[200], "F010") == 0, c.sprites) << "mask " << c.mask;
        EXPECT_EQ(state_table[2000].tics == 0, c.states) << "mask " << c.mask;
        EXPECT_EQ(mobjtype_table[300].doomednum == -1, c.types) << "mask " << c.mask;
        // After a partial mask some rows are still spoiled, and the tables are global, so the full
        // restore keeps them from reaching later tests.
        P_RestoreObjectTables(7);
    }
}

TEST(ObjectTables, TranslucencyOffClearsTheRangesAndOnWritesThemBack)
{
    StartTables();
    // Registered only if the name isn't known yet, as the variable is global and may have been
    // registered before.
    if (!CVAR_Lookup("translucency"))
        CVAR_Register(&cv_translucency);
    struct {
        int first, last, level;
    } ranges[] = {
        {204, 208, 1}, {209, 209, 1},   {210, 210, 2},   {211, 211, 3},   {454, 454, 1},
        {919, 922, 4}, {1114, 1127, 1}, {234, 241, 1},   {226, 233, 1},   {242, 249, 1},
        {258, 265, 1}, {250, 257, 1},   {2280, 2282, 1}, {2313, 2315, 1}, {2342, 2343, 1},
        {266, 269, 4}, {270, 273, 1},   {274, 277, 2},   {278, 281, 3},   {315, 316, 1},
        {317, 318, 1}, {319, 320, 1},   {445, 453, 1},   {565, 565, 1},   {639, 639, 1},
    };
    // State 2283 comes right after the range 2280 to 2282, so an end that is one too far would
    // clear the bits set here.
    state_table[2283].frame |= 5 << 16; // outside every range: left alone
    const int32_t frame_2283 = state_table[2283].frame;
    CVAR_Set(&cv_translucency, "Off");
    for (auto &r : ranges)
        for (int s = r.first; s <= r.last; s++) {
            EXPECT_EQ(state_table[s].frame & FF_TRANSMASK, 0) << "state " << s;
        }
    CVAR_Set(&cv_translucency, "On");
    for (auto &r : ranges)
        for (int s = r.first; s <= r.last; s++) {
            // The level sits above the lower 16 bits of the frame word: level 4 for state 919
            // reads as 4 << 16, and the frame number below it is not touched.
            EXPECT_EQ(state_table[s].frame & FF_TRANSMASK, r.level << 16) << "state " << s;
        }
    EXPECT_EQ(state_table[2283].frame, frame_2283);
    EXPECT_EQ(state_table[919].frame & FF_FRAMEMASK, 0) << "frame number kept";

    P_SetStateTranslucency(2400, 0, 3);
    EXPECT_EQ(state_table[2400].frame & FF_TRANSMASK, 3 << 16);
    EXPECT_EQ(state_table[2401].frame & FF_TRANSMASK, 0) << "last 0 is a single state";
    // The frames of 2283 and 2400 were changed by this test and no switch of the variable brings
    // them back, so the states are restored from the backup.
    P_RestoreObjectTables(7);
}

TEST(ObjectTables, ThingThreeHundredPlacesTheFirstAddedType)
{
    StartTables();
    mapsource_t m = T_FixtureSource();
    m.things.push_back({96, 160, 45, 300, 7});
    // The last value holds the skill bits: 7 has the three of them set, while 1 has only the easy
    // one and so fails at skill 2.
    m.things.push_back({32, 32, 0, 301, 1}); // easy only: skipped at skill 2
    game_skill = 2;
    // Emptied before the load, because the load itself places the objects and leftovers would be
    // counted with them.
    P_ClearThinkerList();
    T_LoadLumps(T_BuildLumps(m)); // the loader's passes hand each thing to the spawner
    int placed = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        placed++;
        EXPECT_EQ(mo->type, 373);
        EXPECT_EQ(mo->x, 96 << 16);
        // The factor is a whole number, so the angle falls a little short of an exact eighth of a
        // turn: 45 * 11930464 is 536870880, 32 less than 2 to the power of 29.
        EXPECT_EQ(mo->angle, 45u * 11930464u) << "degrees times 11930464";
        ASSERT_NE(mo->spawnpoint, nullptr);
        EXPECT_EQ(mo->spawnpoint->type, 300);
        // Object and map thing point at each other, so the link has to hold from both ends.
        EXPECT_EQ(mo->spawnpoint->mobj, mo);
    }
    // Objects of any type are counted, so 1 also shows that thing 301 was skipped and that the
    // fixture's own things added none.
    EXPECT_EQ(placed, 1);
}

} // namespace
