/*
 * Tests what item boxes release when broken and what their icons give the breaker. The ItemBoxes
 * fixture turns free script slots into a box, its remains and an icon, and puts one player's
 * object, the breaker, into a loaded map. Box and Icon make objects that already target him; a
 * test calls an action on them, or enters a state that runs it, and then reads his powers, the log
 * and the thinker list. Random draws depend on console variables and the random index, so tests
 * set these first. All of this is global state, which SetUp prepares and TearDown puts back.
 */
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "play/p_action.h"
#include "play/p_boxes.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Free script slots serve as test boxes, remains and icons; every test puts them back.
constexpr int T_BOX = 300;
// The box type names this type in its speed field and the icon type in its damage field. The
// remains are found under the box's type number, with only their info pointing at this entry.
constexpr int T_REMAINS = 301;
constexpr int T_ICON = 302;
constexpr int T_STATE = 1500;
constexpr fixed_t U = FRACUNIT;

cvar_t *const ordinary_vars[] = {&cv_superring,     &cv_silverring, &cv_supersneakers,
                                 &cv_invincibility, &cv_jumpshield, &cv_watershield,
                                 &cv_ringshield,    &cv_fireshield, &cv_bombshield,
                                 &cv_1up,           &cv_drovaktv,   &cv_teleporters};
cvar_t *const kart_vars[] = {&cv_mushroom, &cv_star,     &cv_shell, &cv_redshell,
                             &cv_banana,   &cv_fakeitem, &cv_bomb};
// Three of these are also in ordinary_vars, so SetUp saves only cv_airtank separately. Switching
// this list off also switches those three off for the ordinary box.
cvar_t *const capsule_vars[] = {&cv_airtank, &cv_superring, &cv_silverring, &cv_invincibility};

class ItemBoxes : public testing::Test
{
  protected:
    // Filled by SetUp with each variable and its value before the test, and written back by
    // TearDown, so tests may set the variables freely.
    std::vector<std::pair<cvar_t *, int32_t>> saved_vars;

    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        // The things placed by the fixture map are removed, so that counts by type see only what
        // the test itself creates.
        P_ClearThinkerList();
        P_BackupObjectTables();
        for (cvar_t *v : ordinary_vars)
            saved_vars.push_back({v, v->value});
        for (cvar_t *v : kart_vars)
            saved_vars.push_back({v, v->value});
        saved_vars.push_back({&cv_airtank, cv_airtank.value});
        devmode = 0;
        kart_mode = kovar_mode = plorns_mode = 0;
        current_gametype = GT_COOP;
        leveltime = 0;
        M_ResetRandom();
        for (int t : {T_BOX, T_REMAINS, T_ICON}) {
            mobjtype_table[t] = {};
            mobjtype_table[t].doomednum = -1;
            mobjtype_table[t].spawnstate = T_STATE;
            mobjtype_table[t].radius = 16 * U;
            mobjtype_table[t].height = 32 * U;
        }
        mobjtype_table[T_BOX].speed = T_REMAINS;
        mobjtype_table[T_BOX].damage = T_ICON;
        mobjtype_table[T_BOX].flags = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING;
        // Ten inert states, each with a duration of -1 and itself as successor, so an object stays
        // where it was put until a test gives one of these states an action.
        for (int s = T_STATE; s < T_STATE + 10; s++)
            state_table[s] = {SPR_DISS, 0, -1, nullptr, 0, 0, s};
        // The random box types break like the fixture box.
        for (int t : {MT_RANDOMBOX, MT_RANDOMKARTBOX, MT_RANDOMCAPSULE}) {
            // Only the remains and the spawn state are set here. The icon of a random box comes
            // from the type it draws, not from its own damage field.
            mobjtype_table[t].speed = T_REMAINS;
            mobjtype_table[t].spawnstate = T_STATE;
        }
        for (int i = 0; i < MAXPLAYERS; i++)
            player_in_game[i] = false;
        player_slots[0] = {};
        player_in_game[0] = true;
        consoleplayer = shown_player = 0;
        // The object and the player slot must point at each other: the actions go from an icon's
        // target to the player, and from the player back to his body. A test that clears the slot
        // has to set mo again.
        breaker = P_NewObject(64 * U, 64 * U, 0, 0);
        breaker->player = &player_slots[0];
        player_slots[0].mo = breaker;
    }
    void TearDown() override
    {
        for (auto &[var, value] : saved_vars)
            var->value = value;
        P_RestoreObjectTables(7);
        player_slots[0] = {};
        player_in_game[0] = false;
        devmode = 0;
        kart_mode = kovar_mode = 0;
        current_gametype = GT_COOP;
    }

    mobj_t *breaker = nullptr;
    player_t &Player() { return player_slots[0]; }

    // The box stands 8 units above the floor, and its target is the breaker, which is how a pop
    // passes the player on to the icon.
    mobj_t *Box(int type)
    {
        mobj_t *box = P_NewObject(96 * U, 64 * U, 8 * U, type);
        box->target = breaker;
        return box;
    }
    // The action goes into the state after the spawn state, so making the icon doesn't run it.
    // Tests call the action themselves once the target is set.
    mobj_t *Icon(actionf_t action = nullptr)
    {
        state_table[T_STATE + 1] = {SPR_DISS, 0, -1, action, 0, 0, T_STATE + 1};
        mobj_t *icon = P_NewObject(96 * U, 64 * U, 21 * U, T_ICON);
        icon->target = breaker;
        return icon;
    }
    static void SetAll(cvar_t *const *vars, size_t n, int value)
    {
        for (size_t i = 0; i < n; i++)
            vars[i]->value = value;
    }
    // A retired object can still be linked in the list, so it is skipped here; otherwise objects
    // already removed would be counted.
    static int CountOfType(int type)
    {
        int n = 0;
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t->function == P_ObjectTic && !P_IsRetired(t) &&
                reinterpret_cast<mobj_t *>(t)->type == type)
                n++;
        return n;
    }
    static mobj_t *FirstOfType(int type)
    {
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t->function == P_ObjectTic && !P_IsRetired(t) &&
                reinterpret_cast<mobj_t *>(t)->type == type)
                return reinterpret_cast<mobj_t *>(t);
        return nullptr;
    }
};

TEST_F(ItemBoxes, EmptyDrawListsPrintTheNoteKeepTheBoxAndLeaveOneSetOfRemains)
{
    struct {
        actionf_t pop;
        int random_type;
        cvar_t *const *vars;
        size_t count;
    } cases[] = {
        {A_MONITORPOP, MT_RANDOMBOX, ordinary_vars, std::size(ordinary_vars)},
        {A_ITEMPOP, MT_RANDOMKARTBOX, kart_vars, std::size(kart_vars)},
        {A_CAPSULEPOP, MT_RANDOMCAPSULE, capsule_vars, std::size(capsule_vars)},
    };
    // Each kind of box is tried with the variables of the other lists switched on and only its own
    // switched off, so a pop that reads the wrong list would draw an item and print no note. The
    // zeroing comes last because the lists share variables.
    for (auto &c : cases) {
        P_ClearThinkerList();
        SetAll(ordinary_vars, std::size(ordinary_vars), 2);
        SetAll(kart_vars, std::size(kart_vars), 2);
        cv_airtank.value = 2;
        SetAll(c.vars, c.count, 0);
        mobj_t *box = Box(c.random_type);
        // Read before the pop, to show that a random byte is used up even when there is nothing to
        // draw.
        const int index = M_GetRandomIndex();
        {
            T_Capture capture(T_DEBUGLOG);
            c.pop(box);
            EXPECT_EQ(capture.Log(), "Note: All monitors turned off.\n") << c.random_type;
        }
        EXPECT_EQ(M_GetRandomIndex(), (index + 1) & 255) << "one byte is drawn first";
        EXPECT_EQ(box->state, &state_table[T_STATE]) << "the box keeps its state";
        EXPECT_EQ(box->flags & (OF_BLOCKING | OF_PASSTHROUGH), OF_PASSTHROUGH);
        ASSERT_EQ(CountOfType(c.random_type), 2) << "the box and its remains";
        mobj_t *remains = box->tracer;
        ASSERT_NE(remains, nullptr);
        EXPECT_EQ(remains->threshold, 68);
        EXPECT_EQ(remains->info, &mobjtype_table[T_REMAINS]);
        // The death state entered again spawns no second set of remains.
        T_Capture again(T_DEBUGLOG);
        // The pop runs a second time on the same box. Its tracer already points at the remains,
        // and the count must stay at two.
        c.pop(box);
        EXPECT_EQ(CountOfType(c.random_type), 2) << c.random_type;
        EXPECT_EQ(box->tracer, remains);
    }
}

TEST_F(ItemBoxes, DrawListsFollowTheFixedOrderAndTheGameType)
{
    SetAll(ordinary_vars, std::size(ordinary_vars), 0);
    SetAll(kart_vars, std::size(kart_vars), 0);
    cv_airtank.value = 0;
    cv_superring.value = 1;
    cv_invincibility.value = 3;
    cv_1up.value = 2;
    cv_teleporters.value = 1;
    cv_drovaktv.value = 7; // out of the choices: held to three entries
    cv_mushroom.value = 1;
    cv_bomb.value = 2;
    cv_star.value = -4;
    // Each variable's value is the number of entries its type gets. With the values above, 1 gives
    // a single 6 and 3 gives three 9s; the extra life, 47, appears only in cooperative play, and
    // 184 and 131 only in a match. The star's -4 adds nothing to the kart list, and a type that is
    // no random box gets an empty list.
    struct {
        int random_type;
        int gametype;
        std::vector<int> want;
    } cases[] = {
        {MT_RANDOMBOX, GT_COOP, {6, 9, 9, 9, 47, 47}},
        {MT_RANDOMBOX, GT_MATCH, {6, 9, 9, 9, 184, 184, 184, 131}},
        {MT_RANDOMBOX, GT_RACE, {6, 9, 9, 9}},
        {MT_RANDOMKARTBOX, GT_COOP, {388, 400, 400}},
        {MT_RANDOMCAPSULE, GT_MATCH, {411, 417, 417, 417}},
        {T_BOX, GT_COOP, {}},
    };
    for (auto &c : cases) {
        current_gametype = c.gametype;
        int list[MAXBOXDRAW];
        const int n = P_BoxDrawList(c.random_type, list);
        EXPECT_EQ(std::vector<int>(list, list + n), c.want)
            << c.random_type << " in game type " << c.gametype;
    }
}

TEST_F(ItemBoxes, RandomBoxIconIsTheDrawnTypesDamageByTheFirstRandomByte)
{
    SetAll(ordinary_vars, std::size(ordinary_vars), 0);
    cv_superring.value = 1;
    cv_silverring.value = 2;
    cv_1up.value = 1; // list 6, 7, 7, 47
    // Each drawn type gets a different icon type, so the icon found tells which entry was drawn.
    // Both entries of type 7 lead to the same one.
    mobjtype_table[6].damage = T_ICON;
    mobjtype_table[7].damage = T_REMAINS;
    mobjtype_table[47].damage = MT_EXTRALIFEICON;
    const int wants[4] = {T_ICON, T_REMAINS, T_REMAINS, MT_EXTRALIFEICON};
    for (int index : {0, 1, 2, 3, 4, 5, 100, 255}) {
        P_ClearThinkerList();
        M_SetRandomIndex(index);
        // The generator steps its index before reading, so index 0 uses byte 1 and index 255 wraps
        // round to byte 0.
        const int r = random_table[(index + 1) & 255];
        mobj_t *box = Box(MT_RANDOMBOX);
        // The flag is set on the box to show that the remains of a drawn box don't inherit it.
        box->flags |= OF_MAPOPTION;
        T_Capture capture(T_DEBUGLOG);
        A_MONITORPOP(box);
        // The byte modulo the list length picks the entry. A byte of 6 gives 6 % 4 = 2, the second
        // 7 in the list, and so T_REMAINS.
        const int want = wants[r % 4];
        EXPECT_EQ(CountOfType(want), 1) << "index " << index << ": the remains take the box's type";
        mobj_t *icon = nullptr;
        // The icon is recognised by its height as well as its type: the box is at 8 units, so the
        // icon must be at 21.
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
            mobj_t *mo = reinterpret_cast<mobj_t *>(t);
            if (t->function == P_ObjectTic && mo->type == want && mo->z == 8 * U + 13 * U)
                icon = mo;
        }
        ASSERT_NE(icon, nullptr) << "the icon rises 13 units above the box";
        EXPECT_EQ(icon->target, breaker);
        EXPECT_FALSE(box->tracer->flags & OF_MAPOPTION) << "drawn remains are no map option";
        EXPECT_EQ(box->state, &state_table[S_VANISH]);
    }
}

TEST_F(ItemBoxes, OnlyTheExtraLifeOnGivesItsIconInCooperativePlayAndNothingInMatch)
{
    SetAll(ordinary_vars, std::size(ordinary_vars), 0);
    cv_1up.value = 2;
    mobjtype_table[47].damage = MT_EXTRALIFEICON;
    // Both entries of the list are the extra life, so whichever byte is drawn the result must be
    // the same; the step of 37 merely spreads seven start positions over the random table.
    for (int index = 0; index < 256; index += 37) {
        P_ClearThinkerList();
        M_SetRandomIndex(index);
        T_Capture capture(T_DEBUGLOG);
        A_MONITORPOP(Box(MT_RANDOMBOX));
        EXPECT_EQ(CountOfType(MT_EXTRALIFEICON), 1) << "index " << index;
        EXPECT_EQ(capture.Log(), "");
    }
    // In a match the extra life is left out of the list. It was the only item switched on, so the
    // list is empty and the note is printed.
    current_gametype = GT_MATCH;
    P_ClearThinkerList();
    T_Capture capture(T_DEBUGLOG);
    A_MONITORPOP(Box(MT_RANDOMBOX));
    EXPECT_EQ(CountOfType(MT_EXTRALIFEICON), 0);
    EXPECT_EQ(capture.Log(), "Note: All monitors turned off.\n");
}

TEST_F(ItemBoxes, ExtraLifeIconShowsTheBreakersCharacterAndAddsNoLife)
{
    // The giving state is 1304 + 3 * skin: skin 2 leads to 1310 and skin 12 to 1340. Skin 0 stays
    // in the spawn state 1303, and so does a skin whose state number would fall outside the table,
    // on either side.
    struct {
        int32_t skin;
        int want_state;
    } cases[] = {
        {0, 1303},                         // its spawn state: character 0 shows there
        {2, 1304 + 3 * 2},                 // character 2's giving state
        {12, 1304 + 3 * 12}, {1000, 1303}, // past the state table: the state stays
        {-1000000, 1303},
    };
    mobjtype_table[T_BOX].damage = MT_EXTRALIFEICON;
    for (auto &c : cases) {
        P_ClearThinkerList();
        // Clearing the list removed the old breaker, so each case needs a new one, linked to the
        // player again after his slot is reset.
        breaker = P_NewObject(64 * U, 64 * U, 0, 0);
        breaker->player = &Player();
        Player() = {};
        Player().mo = breaker;
        Player().skin = c.skin;
        Player().lives = 3;
        A_MONITORPOP(Box(T_BOX));
        mobj_t *icon = FirstOfType(MT_EXTRALIFEICON);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->state, &state_table[c.want_state]) << "skin " << c.skin;
        EXPECT_EQ(Player().lives, 3);
        EXPECT_EQ(Player().powers[8], c.want_state == 1303 ? 0 : extralifetics + 1)
            << "the giving state runs the extra-life action at once";
    }
}

TEST_F(ItemBoxes, ScriptTypesOutsideTheTablesSpawnNothing)
{
    // The two fields are checked independently. A bad remains type in speed silently leaves out
    // the remains while the icon still appears; a bad icon type in damage prints the message while
    // the remains still appear. NUMMOBJTYPES is the first number past the table, and 0 counts as
    // not defined.
    struct {
        int32_t speed, damage;
        int remains;
        const char *log;
    } cases[] = {
        {T_REMAINS, T_ICON, 1, ""},
        {99999, T_ICON, 0, ""},
        {-5, T_ICON, 0, ""},
        {T_REMAINS, 0, 1, "Powerup item not defined in 'damage' field for A_MonitorPop\n"},
        {T_REMAINS, NUMMOBJTYPES, 1,
         "Powerup item not defined in 'damage' field for A_MonitorPop\n"},
        {T_REMAINS, -3, 1, "Powerup item not defined in 'damage' field for A_MonitorPop\n"},
    };
    for (auto &c : cases) {
        P_ClearThinkerList();
        mobjtype_table[T_BOX].speed = c.speed;
        mobjtype_table[T_BOX].damage = c.damage;
        mobj_t *box = Box(T_BOX);
        T_Capture capture(T_DEBUGLOG);
        A_MONITORPOP(box);
        EXPECT_EQ(capture.Log(), c.log) << c.speed << " " << c.damage;
        EXPECT_EQ(CountOfType(T_BOX), 1 + c.remains) << "remains carry the box's type number";
        // An icon is expected exactly when nothing was logged, since the message stands for a
        // refused icon type.
        EXPECT_EQ(CountOfType(T_ICON), c.log[0] ? 0 : 1);
        EXPECT_EQ(box->state, &state_table[S_VANISH]);
    }
    // The other two pops name themselves.
    mobjtype_table[T_BOX].damage = 0;
    struct {
        actionf_t pop;
        const char *name;
    } others[] = {{A_ITEMPOP, "A_ItemPop"}, {A_CAPSULEPOP, "A_CapsulePop"}};
    for (auto [pop, name] : others) {
        T_Capture capture(T_DEBUGLOG);
        pop(Box(T_BOX));
        EXPECT_EQ(capture.Log(),
                  std::string("Powerup item not defined in 'damage' field for ") + name + "\n");
    }
}

TEST_F(ItemBoxes, ScriptIconWithPowerOutOfRangeIsRefused)
{
    struct {
        int32_t power;
        const char *log;
    } cases[] = {
        {29, "Power #29 out of range!\n"},
        {-1, "Power #-1 out of range!\n"},
        {28, ""},
        {0, ""},
    };
    for (auto &c : cases) {
        // The script redefines state 1500 and thing 302, the numbers behind T_STATE and T_ICON.
        // REACTIONTIME carries the power's number and PAINCHANCE the value stored there, here 77.
        std::string script = "FRAME 1500\nACTION = A_CUSTOMPOWER\nDURATION = 5\nNEXT = 1500\n\n"
                             "THING 302\nSPAWNSTATE = 1500\nREACTIONTIME = " +
                             std::to_string(c.power) + "\nPAINCHANCE = 77\n";
        // The buffer points into the string and copies nothing, so the string has to live until
        // the script has run.
        zefbuffer_t buffer{script.data(), 0, script.size()};
        {
            T_Capture quiet(T_DEBUGLOG | T_STDERR);
            ZEF_RunScript(&buffer);
        }
        Player() = {};
        Player().mo = breaker;
        mobj_t *icon = P_NewObject(96 * U, 64 * U, 0, T_ICON);
        icon->target = breaker;
        T_Capture capture(T_DEBUGLOG);
        // The state is entered again after the target is set, and with the capture running, so
        // that the action finds its player and its message is logged.
        P_EnterState(icon, T_STATE);
        EXPECT_EQ(capture.Log(), c.log) << c.power;
        // Every slot is checked, so a refused number such as 29 or -1 must leave all powers at 0,
        // and 28 must change its own slot only.
        for (int i = 0; i < NUMPOWERS; i++) {
            EXPECT_EQ(Player().powers[i], i == c.power ? 77 : 0) << c.power << " power " << i;
        }
    }
}

TEST_F(ItemBoxes, IconsWithoutAPlayerTargetGiveNothing)
{
    devmode = 1;
    const actionf_t actions[] = {A_CUSTOMPOWER, A_RINGSHIELD,    A_JUMPSHIELD,    A_WATERSHIELD,
                                 A_RINGBOX,     A_AIRBOX,        A_INVINCIBILITY, A_EXTRALIFE,
                                 A_FIRESHIELD,  A_SUPERSNEAKERS, A_BOMBSHIELD,    A_DROVAKBOX};
    mobj_t *not_player = P_NewObject(0, 0, 0, T_REMAINS);
    // Two ways of having no player: no target at all, and a target that is an object without a
    // player. Both must end in the same message and change no power.
    for (mobj_t *target : {static_cast<mobj_t *>(nullptr), not_player}) {
        for (actionf_t a : actions) {
            mobj_t *icon = Icon();
            icon->target = target;
            T_Capture capture(T_DEBUGLOG);
            a(icon);
            EXPECT_EQ(capture.Log(), "ERROR: Powerup has no target!\n");
        }
    }
    for (int i = 0; i < NUMPOWERS; i++) {
        EXPECT_EQ(Player().powers[i], 0);
    }
}

// Power slots of the five shields and the two timers.
constexpr int JUMP = 3, FIRE = 4, RING = 9, BOMB = 10, WATER = 11, STAR = 0, MUSHROOM = 1;

TEST_F(ItemBoxes, KartPlayerTakesOneItemUntilHisSlotsAreEmpty)
{
    kart_mode = 1;
    // The five shields are held as a plain 1, while the last two are timers that start at their
    // full length plus one.
    struct {
        actionf_t action;
        int slot;
        int32_t value;
    } items[] = {
        {A_JUMPSHIELD, JUMP, 1},
        {A_FIRESHIELD, FIRE, 1},
        {A_RINGSHIELD, RING, 1},
        {A_BOMBSHIELD, BOMB, 1},
        {A_WATERSHIELD, WATER, 1},
        {A_SUPERSNEAKERS, MUSHROOM, sneakertics + 1},
        {A_INVINCIBILITY, STAR, invulntics + 1},
    };
    // Tries every ordered pair, 49 in all, including an item followed by itself. Only the first
    // may leave a mark; the second must neither add a power nor change the first one's value.
    for (auto &first : items) {
        for (auto &second : items) {
            Player() = {};
            Player().mo = breaker;
            first.action(Icon());
            second.action(Icon());
            for (int i = 0; i < NUMPOWERS; i++)
                EXPECT_EQ(Player().powers[i], i == first.slot ? first.value : 0)
                    << "slot " << i << " after " << first.slot << " then " << second.slot;
        }
    }
}

TEST_F(ItemBoxes, KartItemIsTakenAgainOnceTheTimersRunLow)
{
    kart_mode = 1;
    // The limits are tested from both sides: a star timer of 697 or a mushroom timer of 109 still
    // lets a new item in, and one tic more refuses it. With a timer at 50 the same icon fills a
    // shield slot instead, but at 1 the timer itself is started afresh.
    struct {
        int32_t star, mushroom;
        actionf_t action;
        int slot;
        int32_t want;
    } cases[] = {
        {697, 0, A_RINGSHIELD, RING, 1},
        {698, 0, A_RINGSHIELD, RING, 0},
        {0, 109, A_BOMBSHIELD, BOMB, 1},
        {0, 110, A_BOMBSHIELD, BOMB, 0},
        // A mushroom running low becomes the fire slot's item; a star, the jump slot's.
        {0, 50, A_SUPERSNEAKERS, FIRE, 1},
        {50, 0, A_INVINCIBILITY, JUMP, 1},
        {0, 1, A_SUPERSNEAKERS, MUSHROOM, sneakertics + 1},
        {1, 0, A_INVINCIBILITY, STAR, invulntics + 1},
    };
    for (auto &c : cases) {
        Player() = {};
        Player().mo = breaker;
        Player().powers[STAR] = c.star;
        Player().powers[MUSHROOM] = c.mushroom;
        c.action(Icon());
        EXPECT_EQ(Player().powers[c.slot], c.want) << c.star << " " << c.mushroom;
    }
}

TEST_F(ItemBoxes, KartBoxGivesExactlyOneItem)
{
    kart_mode = 1;
    SetAll(kart_vars, std::size(kart_vars), 0);
    cv_mushroom.value = 3;
    cv_shell.value = 3;
    // The icons of the two kart boxes give their items a tic after they appear.
    state_table[T_STATE + 2] = {SPR_DISS, 0, 1, nullptr, 0, 0, T_STATE + 4};
    state_table[T_STATE + 3] = {SPR_DISS, 0, 1, nullptr, 0, 0, T_STATE + 5};
    state_table[T_STATE + 4] = {SPR_DISS, 0, 18, A_SUPERSNEAKERS, 0, 0, S_VANISH};
    state_table[T_STATE + 5] = {SPR_DISS, 0, 18, A_JUMPSHIELD, 0, 0, S_VANISH};
    // The icons of the two types that can be drawn start in a one-tic state whose successor runs
    // the giving action, so no item is handed out while the boxes are still being broken.
    mobjtype_table[mobjtype_table[388].damage].spawnstate = T_STATE + 2;
    mobjtype_table[mobjtype_table[390].damage].spawnstate = T_STATE + 3;
    mobjtype_table[MT_RANDOMKARTBOX].speed = 385;
    for (int index = 0; index < 256; index += 51) {
        P_ClearThinkerList();
        breaker = P_NewObject(64 * U, 64 * U, 0, 0);
        Player() = {};
        Player().mo = breaker;
        breaker->player = &Player();
        M_SetRandomIndex(index);
        // All three boxes break before any icon gives its item. A check made only at breaking time
        // would see empty slots three times and let three items through.
        for (int box = 0; box < 3; box++) {
            mobj_t *b = Box(MT_RANDOMKARTBOX);
            // The pop is reached through the type's death state here, not called directly, so the
            // state table's link to the action is tested too.
            P_EnterState(b, mobjtype_table[MT_RANDOMKARTBOX].deathstate);
        }
        const int icons =
            CountOfType(mobjtype_table[388].damage) + CountOfType(mobjtype_table[390].damage);
        EXPECT_EQ(icons, 3) << "each box released its icon";
        // Ages each live icon by one tic, which takes it from its waiting state into the one that
        // gives the item. Retired objects are passed over.
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
            mobj_t *mo = reinterpret_cast<mobj_t *>(t);
            if (t->function == P_ObjectTic && !P_IsRetired(t) &&
                (mo->type == mobjtype_table[388].damage || mo->type == mobjtype_table[390].damage))
                P_AgeState(mo);
        }
        int items = 0;
        for (int slot : {JUMP, FIRE, RING, BOMB, WATER})
            items += Player().powers[slot] != 0;
        // A timer counts as an item only above the limit at which a new item may be taken, 109 for
        // the mushroom and 697 for the star.
        items += Player().powers[MUSHROOM] > 109;
        items += Player().powers[STAR] > 697;
        EXPECT_EQ(items, 1) << "index " << index;
    }
}

TEST_F(ItemBoxes, ShieldOutsideTheKartModeReplacesTheOthers)
{
    // Starts with three shields at once, water among them. Taking water must clear the other two
    // and keep water itself, without making a second orb for it.
    Player().powers[FIRE] = 1;
    Player().powers[BOMB] = 1;
    Player().powers[WATER] = 1;
    A_WATERSHIELD(Icon());
    for (int slot : {JUMP, FIRE, RING, BOMB}) {
        EXPECT_EQ(Player().powers[slot], 0) << slot;
    }
    EXPECT_EQ(Player().powers[WATER], 1);
    EXPECT_EQ(CountOfType(30), 0) << "a shield already held spawns no second orb";
    A_RINGSHIELD(Icon());
    EXPECT_EQ(Player().powers[WATER], 0);
    EXPECT_EQ(Player().powers[RING], 1);
    EXPECT_EQ(CountOfType(29), 1) << "the ring shield's orb";
}

TEST_F(ItemBoxes, WaterShieldGivesAir)
{
    // Both air timers are running, and the water shield must stop them. The one exception follows
    // below: a space timer of 1 is not touched.
    Player().powers[6] = 300; // under water
    Player().powers[7] = 40;  // in space
    A_WATERSHIELD(Icon());
    EXPECT_EQ(Player().powers[6], 0);
    EXPECT_EQ(Player().powers[7], 0);
    Player().powers[7] = 1; // the last tic of space air is left to run out
    A_WATERSHIELD(Icon());
    EXPECT_EQ(Player().powers[7], 1);
}

TEST_F(ItemBoxes, RingAndScoreIconsGiveTheirTypesAmounts)
{
    mobjtype_table[T_ICON].reactiontime = 25;
    // Health moves together with the rings: 1 plus the type's 25 gives 26, while the ring count
    // goes from 0 to 25.
    breaker->health = 1;
    A_RINGBOX(Icon());
    EXPECT_EQ(Player().rings, 25);
    EXPECT_EQ(breaker->health, 26);
    A_AIRBOX(Icon());
    EXPECT_EQ(Player().score, 15);
    // Outside the kart mode the timers are simply set.
    A_SUPERSNEAKERS(Icon());
    A_INVINCIBILITY(Icon());
    EXPECT_EQ(Player().powers[MUSHROOM], sneakertics + 1);
    EXPECT_EQ(Player().powers[STAR], invulntics + 1);
}

TEST_F(ItemBoxes, KartItemRidesSixtyFourUnitsBehindItsHolder)
{
    // The offset is 64 units opposite to the facing: a holder looking along positive x has the
    // item at -64 in x. The item itself is turned by half a circle; for ANG180 the unsigned sum
    // wraps round to 0.
    struct {
        angle_t facing;
        fixed_t dx, dy;
    } cases[] = {
        {0, -64 * U, 0},
        {ANG90, 0, -64 * U},
        {ANG180, 64 * U, 0},
    };
    for (auto &c : cases) {
        breaker->angle = c.facing;
        breaker->z = 40 * U;
        mobj_t *item = Icon();
        item->target = breaker;
        A_KARTITEMS(item);
        EXPECT_EQ(item->angle, c.facing + ANG180);
        // Positions come from fixed-point sines and cosines, so a sixteenth of a unit of rounding
        // is allowed.
        EXPECT_NEAR(item->x - breaker->x, c.dx, U / 16);
        EXPECT_NEAR(item->y - breaker->y, c.dy, U / 16);
        EXPECT_EQ(item->z, 40 * U + breaker->height / 5);
    }
    devmode = 1;
    mobj_t *lost = Icon();
    lost->target = nullptr;
    T_Capture capture(T_DEBUGLOG);
    A_KARTITEMS(lost);
    EXPECT_EQ(capture.Log(), "Error: The Item has no target\n");
    EXPECT_EQ(lost->state, &state_table[S_VANISH]);
}

TEST_F(ItemBoxes, ThrownRingLeavesTrailsAndBlinksByTheLevelTic)
{
    // A ring is hidden on an odd tic while its fuse is between 1 and 69: fuse 69 at tic 11 hides
    // it, fuse 70 at tic 13 doesn't, and neither does fuse 30 at the even tic 12. Trails appear at
    // tics 10 and 15, their type depending on flags2, and the rail ring at tic 20 leaves none.
    struct {
        uint32_t flags2;
        int32_t time, fuse;
        int trail_type; // 0 none
        bool hidden;
    } cases[] = {
        {0, 10, 0, 33, false},       {0x80000, 15, 0, 21, false}, // odd tic but no fuse: shown
        {0x20000, 20, 30, 0, false},                              // a rail ring leaves no trail
        {0, 11, 69, 0, true},        {0, 13, 1, 0, true},
        {0, 13, 70, 0, false},       {0, 12, 30, 0, false},
    };
    for (int t : {21, 33})
        mobjtype_table[t].spawnstate = T_STATE;
    for (auto &c : cases) {
        P_ClearThinkerList();
        leveltime = c.time;
        mobj_t *ring = P_NewObject(64 * U, 64 * U, 0, T_ICON);
        // The ring starts out hidden, so a case that expects it shown proves that the action
        // clears the flag and doesn't merely leave it unset.
        ring->flags2 = c.flags2 | OF2_HIDDEN;
        ring->fuse = c.fuse;
        A_THROWNRING(ring);
        EXPECT_EQ(bool(ring->flags2 & OF2_HIDDEN), c.hidden) << c.time << " " << c.fuse;
        EXPECT_EQ(CountOfType(21), c.trail_type == 21 ? 1 : 0) << c.time;
        EXPECT_EQ(CountOfType(33), c.trail_type == 33 ? 1 : 0) << c.time;
        if (c.trail_type == 21) {
            EXPECT_EQ(FirstOfType(21)->flags & OF_COLORMASK, 1u << OF_COLORSHIFT);
        }
    }
}

TEST_F(ItemBoxes, AttractedRingFallsLooseWhenItsPullerLosesTheShield)
{
    constexpr int LOOSE = T_REMAINS, PULLED = T_ICON;
    // Both types name the same pair: reactiontime holds the loose type and painchance the pulled
    // one. An object changes between them by spawning the other type and vanishing itself.
    for (int t : {LOOSE, PULLED}) {
        mobjtype_table[t].reactiontime = LOOSE;
        mobjtype_table[t].painchance = PULLED;
        mobjtype_table[t].speed = 10 * U;
    }
    // A loose ring near a ring-shield holder becomes a pulled ring.
    Player().powers[RING] = 1;
    // The ring lies 96 units east of the breaker, so once it is pulled its momentum must point
    // along negative x.
    mobj_t *loose = P_NewObject(160 * U, 64 * U, 0, LOOSE);
    A_ATTRACTCHASE(loose);
    EXPECT_EQ(loose->state, &state_table[S_VANISH]);
    mobj_t *pulled = FirstOfType(PULLED);
    ASSERT_NE(pulled, nullptr);
    EXPECT_EQ(pulled->tracer, breaker);
    // Pulled: it is steered at him at its type's speed.
    A_ATTRACTCHASE(pulled);
    EXPECT_LT(pulled->momx, 0);
    EXPECT_NEAR(pulled->momx, -10 * U, U / 8);
    // The shield is lost: a loose ring with the pulled one's momentum.
    Player().powers[RING] = 0;
    // The number is compared with the count taken just before, so the check doesn't depend on
    // whether earlier rings are still in the list.
    const int loose_before = CountOfType(LOOSE);
    A_ATTRACTCHASE(pulled);
    EXPECT_EQ(pulled->state, &state_table[S_VANISH]);
    EXPECT_EQ(CountOfType(LOOSE), loose_before + 1);
    // Without the shield nobody pulls a loose ring.
    mobj_t *still = P_NewObject(100 * U, 64 * U, 0, LOOSE);
    // This ring is only 36 units from the breaker, nearer than the first one was, so the lost
    // shield alone explains why it stays as it is.
    A_ATTRACTCHASE(still);
    EXPECT_EQ(still->state, &state_table[T_STATE]);
    EXPECT_EQ(still->tracer, nullptr);
}

} // namespace

namespace
{

TEST_F(ItemBoxes, ExtraLifeIconShowsTheShownOrTheNearestPlayersCharacter)
{
    // This variable is not among those the fixture saves, so the test keeps the value and puts it
    // back itself; the same goes for player slot 1.
    const int32_t split = cv_splitscreen.value;
    Player().skin = 3;
    cv_splitscreen.value = 0;
    mobj_t *icon = P_NewObject(200 * U, 64 * U, 0, MT_EXTRALIFEICON);
    A_1UPTHINKER(icon);
    EXPECT_EQ(icon->frame, state_table[1303 + 3 * 3].frame);
    EXPECT_EQ(icon->state, &state_table[1303]) << "only the picture changes";

    // Split screen: the nearest player in the game, his character's state.
    cv_splitscreen.value = 1;
    player_in_game[1] = true;
    player_slots[1] = {};
    player_slots[1].skin = 4;
    mobj_t *second = P_NewObject(192 * U, 64 * U, 0, 0);
    second->player = &player_slots[1];
    player_slots[1].mo = second;
    // The players stand at x 64 and x 192. An icon at 200 is 8 units from the second and shows
    // skin 4, state 1315; one at 120 is 56 from the first and 72 from the second, so it shows skin
    // 3, state 1312.
    struct {
        fixed_t x;
        int want;
    } cases[] = {{200 * U, 1303 + 3 * 4}, {120 * U, 1303 + 3 * 3}};
    for (auto &c : cases) {
        mobj_t *one = P_NewObject(c.x, 64 * U, 0, MT_EXTRALIFEICON);
        A_1UPTHINKER(one);
        EXPECT_EQ(one->state, &state_table[c.want]) << c.x / U;
    }
    Player().skin = 0;
    mobj_t *plain = P_NewObject(70 * U, 64 * U, 0, MT_EXTRALIFEICON);
    A_1UPTHINKER(plain);
    EXPECT_EQ(plain->state, &state_table[1303]) << "character 0 keeps the spawn state";
    cv_splitscreen.value = split;
    player_slots[1] = {};
    player_in_game[1] = false;
}

TEST_F(ItemBoxes, VillainsBoxHurtsItsBreaker)
{
    // The breaker was created as type 0, so that entry gets the damageable flag before the hit;
    // TearDown restores the table. Health 5 goes with 4 rings, one more than the ring count.
    mobjtype_table[0].flags |= OF_DAMAGEABLE;
    breaker->health = 5;
    Player().rings = 4;
    A_DROVAKBOX(Icon());
    EXPECT_EQ(Player().rings, 0) << "the hit scatters his rings";
}

} // namespace
