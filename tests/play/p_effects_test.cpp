/*
 * Runs the object actions for swaps, bubbles, smoke, followers, critters and the like on a small
 * test map and compares the resulting place, momentum, state and flags with values worked out by
 * hand. The fixture loads the map, saves the object tables and fills two types and ten states with
 * plain entries, which a test then adjusts before it spawns. Some tests call an action directly
 * with its two parameters; others enter or age states, where the timing or the next state matters.
 * Random choices are checked through the index into the random table: setting it fixes the next
 * byte, and comparing it shows whether a draw took place.
 */
#include "play/p_effects.h"

#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "play/p_action.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace
{

// Free script slots serve as test states and types; every test puts them back.
constexpr int T_TYPE = 300;
constexpr int T_PIECE = 301;
constexpr int T_STATE = 1500;
constexpr double PI = 3.14159265358979323846;

// Objects, tables, player slots and mode switches are globals, so each test starts from the values
// set here and TearDown gives the tables back. A test that changes another global has to reset it
// itself or have it set in SetUp.
class Effects : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        P_ClearThinkerList();
        // The backup has to come before the loops below and before any script runs, or the test
        // entries would be saved as the real ones.
        P_BackupObjectTables();
        devmode = 0;
        multiplayer = false;
        leveltime = 0;
        current_gametype = GT_COOP;
        M_ResetRandom();
        for (int t : {T_TYPE, T_PIECE}) {
            // The entry is zeroed first, so speed, damage and the see and melee states are 0 until
            // a test sets them. Sizes are 16.16 fixed point: a radius of 16 units and a height of
            // 32.
            mobjtype_table[t] = {};
            mobjtype_table[t].doomednum = -1;
            mobjtype_table[t].spawnstate = T_STATE;
            mobjtype_table[t].radius = 16 << 16;
            mobjtype_table[t].height = 32 << 16;
        }
        // Each state has no action, a duration of -1, which never runs out, and itself as its
        // successor. An object left in one stays there, so any change of state in a test comes
        // from the action.
        for (int s = T_STATE; s < T_STATE + 10; s++)
            state_table[s] = {SPR_DISS, 0, -1, nullptr, 0, 0, s};
        for (int i = 0; i < MAXPLAYERS; i++) {
            player_in_game[i] = false;
            player_slots[i] = {};
        }
    }
    void TearDown() override
    {
        // The slots hold pointers to player objects, so they are emptied before the objects go.
        // The tables are restored last, once no object of a test type is left.
        for (int i = 0; i < MAXPLAYERS; i++) {
            player_in_game[i] = false;
            player_slots[i] = {};
        }
        P_ClearThinkerList();
        P_RestoreObjectTables(7);
        devmode = 0;
        multiplayer = false;
        leveltime = 0;
    }
    static mobj_t *Spawn(int x, int y, int type = T_TYPE)
    {
        return P_NewObject(x << 16, y << 16, 0, type);
    }
    // Player and object must point at each other, and the slot must count as in the game, for an
    // action to find the player from either side. Health is set to 1 so that the body counts as
    // living.
    static mobj_t *Player(int slot, int x, int y, angle_t angle)
    {
        mobj_t *mo = Spawn(x, y, MT_PLAYER);
        mo->health = 1;
        mo->angle = angle;
        player_slots[slot].mo = mo;
        mo->player = &player_slots[slot];
        player_in_game[slot] = true;
        return mo;
    }
    // Actions read their parameters from two globals rather than from arguments. Both are written
    // on each call, so a value from an earlier run cannot leak into the next.
    static void Run(actionf_t action, mobj_t *mo, int32_t var1 = 0, int32_t var2 = 0)
    {
        action_var1 = var1;
        action_var2 = var2;
        action(mo);
    }
};

int CountType(int type)
{
    int n = 0;
    // The list can hold other thinkers than objects, so the function is compared before the type
    // is read through the cast. Retired entries can still be linked and are not counted.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && !P_IsRetired(t) &&
            reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

// Returns what the script run printed, so an empty string means it had no complaint. The buffer
// points into the local copy, which therefore has to live until the run is over, and the capture
// must exist before the run starts.
std::string RunScript(const std::string &script)
{
    std::string text = script;
    zefbuffer_t buffer{text.data(), 0, text.size()};
    T_Capture capture(T_STDERR | T_DEBUGLOG);
    ZEF_RunScript(&buffer);
    return capture.Log();
}

// Turns fixed point into map units: 98304 becomes 1.5.
double Units(fixed_t v)
{
    return v / 65536.0;
}

TEST_F(Effects, ScriptedMixUpSwapsTwoPlayersInTheSeventiethTic)
{
    // The numbers 1500, 1501 and 300 are T_STATE, its successor and T_TYPE written out, and must
    // change with them. The script has to run before the mixer is spawned, as the spawn takes its
    // first state and duration from the tables.
    ASSERT_EQ(RunScript("FRAME 1500\nDURATION = 70\nNEXT = 1501\n\n"
                        "FRAME 1501\nACTION = A_MIXUP\nDURATION = -1\nNEXT = 1501\n\n"
                        "THING 300\nSPAWNSTATE = 1500\n"),
              "");
    multiplayer = true;
    mobj_t *a = Player(0, 32, 64, ANG90);
    mobj_t *b = Player(3, 96, 200, ANG180);
    mobj_t *mixer = Spawn(64, 128);
    const int index = M_GetRandomIndex();
    // Ages the mixer 69 times, one short of the duration of 70, so nobody may have moved yet. The
    // next call enters the second state, and its action swaps the players.
    for (int tic = 1; tic < 70; tic++)
        P_AgeState(mixer);
    EXPECT_EQ(a->x, 32 << 16);
    EXPECT_EQ(b->x, 96 << 16);
    P_AgeState(mixer);
    EXPECT_EQ(mixer->state, &state_table[T_STATE + 1]);
    EXPECT_EQ(a->x, 96 << 16);
    EXPECT_EQ(a->y, 200 << 16);
    EXPECT_EQ(a->angle, ANG180);
    EXPECT_EQ(b->x, 32 << 16);
    EXPECT_EQ(b->y, 64 << 16);
    EXPECT_EQ(b->angle, ANG90);
    // The OR is zero only if all three momenta are zero.
    EXPECT_EQ(a->momx | a->momy | a->momz, 0);
    EXPECT_EQ(M_GetRandomIndex(), index) << "two players swap without a draw";
    EXPECT_NE(a->subsector, nullptr) << "linked again at the new place";
}

TEST_F(Effects, MixUpLeavesTheIneligibleWhereTheyAre)
{
    // In each row at most one player can take part, or the game is not multiplayer, so neither may
    // move. The spoil function is applied to the second player only; the first stays fit.
    struct {
        const char *what;
        bool multi;
        int gametype;
        void (*spoil)(player_t &);
    } cases[] = {
        {"single player", false, GT_COOP, [](player_t &) {}},
        {"dead body", true, GT_COOP, [](player_t &p) { p.mo->health = 0; }},
        {"dead state", true, GT_COOP, [](player_t &p) { p.playerstate = PST_DEAD; }},
        {"exiting", true, GT_COOP, [](player_t &p) { p.exitcountdown = 5; }},
        {"no team in CTF", true, GT_CTF, [](player_t &) {}},
    };
    for (auto &c : cases) {
        P_ClearThinkerList();
        for (int i = 0; i < MAXPLAYERS; i++) {
            player_in_game[i] = false;
            player_slots[i] = {};
        }
        multiplayer = c.multi;
        current_gametype = c.gametype;
        mobj_t *a = Player(0, 32, 64, 0);
        mobj_t *b = Player(1, 96, 64, 0);
        // Only the first player gets a team, which leaves the second as the one without.
        if (c.gametype == GT_CTF)
            player_slots[0].ctfteam = 1;
        c.spoil(player_slots[1]);
        Run(A_MIXUP, Spawn(64, 128));
        EXPECT_EQ(a->x, 32 << 16) << c.what;
        EXPECT_EQ(b->x, 96 << 16) << c.what;
    }
}

TEST_F(Effects, MixUpOfThreeHandsOutTheRecordedPlacesAndDraws)
{
    multiplayer = true;
    // The three x values differ, so x alone tells later which recorded place a player got.
    mobj_t *mos[3] = {Player(0, 32, 32, 0), Player(1, 64, 96, ANG90), Player(2, 96, 160, ANG180)};
    const int index = M_GetRandomIndex();
    Run(A_MIXUP, Spawn(64, 128));
    EXPECT_NE(M_GetRandomIndex(), index);
    std::map<int, int> places;
    const int xs[3] = {32, 64, 96};
    const angle_t angles[3] = {0, ANG90, ANG180};
    for (int k = 0; k < 3; k++) {
        // Stays -1 if the player stands on none of the three places, which the assertion below
        // turns into a failure before the value is used as an array index.
        int at = -1;
        for (int j = 0; j < 3; j++)
            if (mos[k]->x == xs[j] << 16)
                at = j;
        ASSERT_GE(at, 0) << "player " << k << " is on a recorded place";
        EXPECT_EQ(mos[k]->angle, angles[at]) << "the place's angle comes with it";
        EXPECT_EQ(mos[k]->momx, 1) << "a nudge of 1/65536 on each axis";
        EXPECT_EQ(player_slots[k].rmomx, 1);
        places[at]++;
    }
    // The map has one key per place taken, so three keys for three players mean that no place was
    // given out twice.
    EXPECT_EQ(places.size(), 3u) << "the draws found a free place for everyone";
}

TEST_F(Effects, SpikeBallWithoutTargetVanishesAndSaysSoInDevMode)
{
    for (int dev : {0, 1}) {
        devmode = dev;
        mobj_t *ball = Spawn(64, 64);
        // With a speed set, the log cannot also hold the complaint about a missing one.
        mobjtype_table[T_TYPE].speed = 10 << 16;
        T_Capture capture(T_DEBUGLOG);
        Run(A_ROTATESPIKEBALL, ball);
        EXPECT_EQ(capture.Log(), dev ? "Error: Spikeball has no target\n" : "") << dev;
        EXPECT_EQ(ball->state, &state_table[S_VANISH]);
    }
}

// The speed serves twice: 10 gives a radius of 12 * 10 = 120 units and a turn of 10 degrees per
// run. After the first run the ball is at 64 + 118.18 = 182.18 and 64 + 20.84 = 84.84.
TEST_F(Effects, SpikeBallCirclesItsTargetAtTwelveTimesItsSpeed)
{
    mobjtype_table[T_TYPE].speed = 10 << 16; // degrees per run
    mobj_t *hub = Spawn(64, 64, T_PIECE);
    mobj_t *ball = Spawn(64, 64);
    ball->target = hub;
    for (int run = 1; run <= 2; run++) {
        Run(A_ROTATESPIKEBALL, ball);
        // Within the sine table's step (a 8192th of a turn) at 120 units.
        const double a = 10.0 * run * PI / 180.0;
        // One table step at this radius is 2 * pi * 120 / 8192, about 0.092 units, which is why
        // 0.1 is the tolerance.
        EXPECT_NEAR(Units(ball->x), 64 + 120 * std::cos(a), 0.1) << run;
        EXPECT_NEAR(Units(ball->y), 64 + 120 * std::sin(a), 0.1) << run;
        EXPECT_EQ(ball->z, 16 << 16) << "the hub's middle height";
    }
    // Without speed it complains on every run and stays put.
    mobjtype_table[T_TYPE].speed = 0;
    const fixed_t x = ball->x;
    T_Capture capture(T_DEBUGLOG);
    Run(A_ROTATESPIKEBALL, ball);
    Run(A_ROTATESPIKEBALL, ball);
    EXPECT_EQ(capture.Log(), "Error: A_RotateSpikeBall: Object has no speed.\n"
                             "Error: A_RotateSpikeBall: Object has no speed.\n");
    EXPECT_EQ(ball->x, x);
}

// Bytes above 128 give type 37 and bytes 97 to 127 give type 38; 128 itself and anything up to 96
// give nothing. Going through all 256 indexes covers the whole table, including both edges.
TEST_F(Effects, BubbleSpawnDrawsOneByteAndItsRangeChoosesTheBubble)
{
    mobj_t *spout = Spawn(64, 64);
    spout->statusflags |= OS_UNDERWATER;
    leveltime = 50; // 50 mod 105 is past the big bubble's window
    for (int index = 0; index < 256; index++) {
        M_SetRandomIndex(index);
        // A draw advances the index first and then reads, so the byte to come is the one after the
        // index just set. The mask wraps 255 round to 0.
        const int r = random_table[(index + 1) & 255];
        // Bubbles from earlier passes may still be in the list, so only the difference made by
        // this run is compared.
        const int small = CountType(37), medium = CountType(38), big = CountType(39);
        Run(A_BUBBLESPAWN, spout);
        EXPECT_EQ(M_GetRandomIndex(), (index + 1) & 255);
        EXPECT_EQ(CountType(37) - small, r > 128 ? 1 : 0) << "byte " << r;
        EXPECT_EQ(CountType(38) - medium, r >= 97 && r <= 127 ? 1 : 0) << "byte " << r;
        EXPECT_EQ(CountType(39), big);
    }
    // In the first eight tics of every 105 the big bubble comes, whatever the byte.
    for (int time : {105, 112, 210}) {
        // The times leave 0, 7 and 0 when divided by 105, which are the first and last tic of the
        // window and the first of the next round.
        leveltime = time;
        const int big = CountType(39);
        const int index = M_GetRandomIndex();
        Run(A_BUBBLESPAWN, spout);
        EXPECT_EQ(CountType(39), big + 1) << time;
        EXPECT_EQ(M_GetRandomIndex(), (index + 1) & 255);
    }
    // Out of water it only hides, without a draw.
    spout->statusflags &= ~OS_UNDERWATER;
    // The index is read again because the runs above have moved it.
    const int index = M_GetRandomIndex();
    Run(A_BUBBLESPAWN, spout);
    EXPECT_TRUE(spout->flags2 & OF2_HIDDEN);
    EXPECT_EQ(M_GetRandomIndex(), index);
}

TEST_F(Effects, BigBubbleRisesSteadilyAndIgnoresItsParameters)
{
    mobj_t *big = Spawn(64, 64, 39);
    big->momz = 5;
    const int index = M_GetRandomIndex();
    Run(A_BUBBLERISE, big, 0, 7 << 16);
    // 0x13333 is about 1.2 units per tic. It replaces the 5 set before instead of being added to
    // it, and the 7 units in VAR2 leave no trace.
    EXPECT_EQ(big->momz, 0x13333);
    EXPECT_EQ(M_GetRandomIndex(), index);
    // Another bubble adds VAR2, and with VAR1 set does not wobble.
    mobj_t *small = Spawn(64, 64, 37);
    small->momz = 5;
    Run(A_BUBBLERISE, small, 1, 7);
    // 5 + 7 = 12, in raw fixed point steps rather than units.
    EXPECT_EQ(small->momz, 12);
    EXPECT_EQ(small->momx | small->momy, 0);
    EXPECT_EQ(M_GetRandomIndex(), index);
}

TEST_F(Effects, RingBurstThrowsThirtyFourMarkedPiecesOfACheckedType)
{
    // The owner has the same type as the pieces, so it is part of the count taken before the burst
    // and has to be skipped when the pieces are examined.
    mobj_t *owner = Spawn(32, 32, T_PIECE);
    mobj_t *burst = Spawn(64, 64);
    burst->target = owner;
    const int before = CountType(T_PIECE);
    Run(A_RINGEXPLODE, burst, T_PIECE);
    EXPECT_EQ(CountType(T_PIECE) - before, 34);
    int up = 0, down = 0, flat = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        // The cast above is only a pointer until this test has shown that the thinker is an
        // object; the type is read after that.
        if (t->function != P_ObjectTic || mo->type != T_PIECE || mo == owner)
            continue;
        EXPECT_EQ(mo->target, owner);
        EXPECT_EQ(mo->fuse, 5);
        EXPECT_TRUE(mo->flags2 & 0x40);
        // Every planar push is 20 units long.
        const double len = std::hypot(Units(mo->momx), Units(mo->momy));
        // A length of 0 is allowed for pieces without any sideways push. The vertical push is
        // checked apart from it, and is either none or the full 20 units, so a slanted piece is
        // faster overall.
        EXPECT_TRUE(std::fabs(len - 20) < 0.01 || len == 0) << len;
        (mo->momz > 0 ? up : mo->momz < 0 ? down : flat)++;
        EXPECT_TRUE(mo->momz == 0 || mo->momz == 20 << 16 || mo->momz == -(20 << 16));
    }
    // 16 + 9 + 9 makes the 34 pieces counted above.
    EXPECT_EQ(flat, 16);
    EXPECT_EQ(up, 9);
    EXPECT_EQ(down, 9);
    // A type outside the table throws nothing.
    for (int bad : {-1, NUMMOBJTYPES, 1 << 20}) {
        const int now = CountType(T_PIECE);
        Run(A_RINGEXPLODE, burst, bad);
        EXPECT_EQ(CountType(T_PIECE), now) << bad;
    }
}

TEST_F(Effects, SmokeTrailerChecksItsTypeAndTrailsBehind)
{
    mobj_t *source = Spawn(64, 64);
    source->momx = 3 << 16;
    source->momy = -(2 << 16);
    // The smoke starts in this state, so it gets a finite duration of 10 tics in place of the
    // endless -1.
    state_table[T_STATE].tics = 10;
    const int before = CountType(T_PIECE);
    leveltime = 4;
    Run(A_SMOKETRAILER, source, T_PIECE);
    ASSERT_EQ(CountType(T_PIECE), before + 1);
    leveltime = 5;
    Run(A_SMOKETRAILER, source, T_PIECE);
    EXPECT_EQ(CountType(T_PIECE), before + 1) << "only every fourth tic";
    // 8 is a multiple of four again, so the time would allow smoke and only the bad type can hold
    // it back.
    leveltime = 8;
    for (int bad : {-5, NUMMOBJTYPES})
        Run(A_SMOKETRAILER, source, bad);
    EXPECT_EQ(CountType(T_PIECE), before + 1);
}

TEST_F(Effects, SignKeepsThePassersFrameToItselfNotTheStateTable)
{
    mobjtype_table[T_TYPE].seestate = T_STATE + 4; // skin 0's frame; skin n at + n
    // The action runs on entering the state, and the state ends after two tics. The choice made on
    // entry therefore shows only when the second ageing call moves the object on.
    state_table[T_STATE + 1] = {SPR_DISS, 0, 2, A_SIGNPLAYER, 0, 0, T_STATE + 2};
    mobj_t *passer = Player(0, 32, 32, 0);
    player_slots[0].skin = 3;
    mobj_t *sign = Spawn(64, 64);
    mobj_t *other = Spawn(96, 64);
    sign->target = passer;
    // Both signs enter the same table entry, the passed one first. Were the chosen frame written
    // into the table, the second sign would follow it too.
    P_EnterState(sign, T_STATE + 1);
    P_EnterState(other, T_STATE + 1);
    EXPECT_EQ(state_table[T_STATE + 1].nextstate, T_STATE + 2) << "the table is untouched";
    P_AgeState(sign);
    P_AgeState(sign);
    // The see state is T_STATE + 4 and the skin is 3, which makes T_STATE + 7.
    EXPECT_EQ(sign->state, &state_table[T_STATE + 7]);
    P_AgeState(other);
    P_AgeState(other);
    EXPECT_EQ(other->state, &state_table[T_STATE + 2]) << "a sign nobody passed keeps NEXT";
}

TEST_F(Effects, SteamTurnsSolidAndBack)
{
    mobj_t *steam = Spawn(64, 64);
    steam->flags |= OF_PASSTHROUGH;
    Run(A_SETSOLIDSTEAM, steam);
    EXPECT_TRUE(steam->flags & OF_BLOCKING);
    EXPECT_FALSE(steam->flags & OF_PASSTHROUGH);
    // The upward push is the smallest one possible, 1/65536 of a unit.
    EXPECT_EQ(steam->momz, 1);
    Run(A_UNSETSOLIDSTEAM, steam);
    EXPECT_FALSE(steam->flags & OF_BLOCKING);
    EXPECT_TRUE(steam->flags & OF_PASSTHROUGH);
}

TEST_F(Effects, CapeSitsOnTheChasedObjectByItsPackedOffsets)
{
    mobj_t *chased = Spawn(64, 64, T_PIECE);
    chased->health = 1;
    chased->angle = ANG45;
    chased->z = 8 << 16;
    mobj_t *cape = Spawn(32, 32);
    cape->tracer = chased;
    // Low half of VAR1 set: the tracer; upper half 5 units up. VAR2: 10 along, 3 across.
    Run(A_CAPECHASE, cape, (5 << 16) | 1, (10 << 16) | 3);
    // The first offset goes into x with the cosine and the second into y with the sine: 64 + 7.07
    // = 71.07 and 64 + 2.12 = 66.12. The height is 8 + 5 = 13.
    EXPECT_NEAR(Units(cape->x), 64 + 10 * std::cos(PI / 4), 0.01);
    EXPECT_NEAR(Units(cape->y), 64 + 3 * std::sin(PI / 4), 0.01);
    EXPECT_EQ(cape->z, 13 << 16);
    EXPECT_EQ(cape->angle, ANG45);
    // A chased object without health takes the cape with it, and says so in developer mode.
    devmode = 1;
    chased->health = 0;
    T_Capture capture(T_DEBUGLOG);
    Run(A_CAPECHASE, cape, 1, 0);
    // Type 300 is the cape and 301 the object it chases.
    EXPECT_EQ(capture.Log(), "A_CapeChase called from object type 300, var1: 1, var2: 0\n"
                             "Hmm, the guy I'm chasing (object type 301) has no health.. so I'll "
                             "die too!\n");
    EXPECT_EQ(cape->state, &state_table[S_VANISH]);
}

// The type's speed is the distance from the target in units, and its damage is the turn per run.
// From angle 0, one run puts the spark a quarter turn round at 20 units, so x stays 64 and y
// becomes 64 + 20 = 84.
TEST_F(Effects, SparkFollowsOnlyLivingObjectsAndSuperPlayers)
{
    mobjtype_table[T_TYPE].speed = 20 << 16;
    mobjtype_table[T_TYPE].damage = 90; // degrees per run
    struct {
        const char *what;
        bool player, super;
        int health;
        bool follows;
    } cases[] = {
        {"object", false, false, 1, true},
        {"dead object", false, false, 0, false},
        {"player", true, false, 1, false},
        {"super player", true, true, 1, true},
    };
    for (auto &c : cases) {
        mobj_t *t = c.player ? Player(0, 64, 64, 0) : Spawn(64, 64, T_PIECE);
        t->health = c.health;
        player_slots[0].powers[PW_SUPER] = c.super;
        // A new spark in each row starts at angle 0, so the expected angle is that of a single
        // run.
        mobj_t *spark = Spawn(32, 32);
        spark->target = t;
        Run(A_SPARKFOLLOW, spark);
        if (!c.follows) {
            EXPECT_EQ(spark->state, &state_table[S_VANISH]) << c.what;
            continue;
        }
        // 90 degrees at the conversion's 11930464 per degree, a hair short of a quarter turn.
        EXPECT_EQ(spark->angle, 90u * 11930464u) << c.what;
        EXPECT_NEAR(Units(spark->x), 64, 0.02) << c.what;
        EXPECT_NEAR(Units(spark->y), 84, 0.02) << c.what;
        const double third = Units(t->height) / 3;
        // For the plain object of 32 units this is 10.67 - 32 = -21.33.
        EXPECT_NEAR(Units(spark->z), third - 32, 0.001) << c.what;
    }
}

TEST_F(Effects, FollowerLeavesWhenItsToggleIsOffAndOtherwiseTrailsItsPlayer)
{
    mobj_t *body = Player(0, 64, 128, ANG180);
    player_t &p = player_slots[0];
    // A speed of 3 is below the run speed of 10 and counts as walking; the 20 set later counts as
    // running.
    p.runspeed = 10;
    p.speed = 3;
    mobj_t *follower = Spawn(64, 64, 423);
    follower->target = body;
    Run(A_CHEESENCHIPS, follower, 1);
    EXPECT_EQ(follower->state, &state_table[S_VANISH]) << "the toggle is off";

    // VAR1 of 1 goes with the first ability object. The earlier follower has already vanished, so
    // a new one is needed.
    p.abilityobject[0] = 1;
    follower = Spawn(64, 64, 423);
    follower->target = body;
    // Entering the state runs its action, which changes the state again before the call returns,
    // so the slow loop is what is seen afterwards.
    P_EnterState(follower, 2416); // the fast loop while its player walks
    ASSERT_EQ(follower->state, &state_table[2412]) << "the slow loop replaces it";
    // 135 degrees to one side of his back: 180 - 135 = 45 degrees, 64 units away.
    EXPECT_EQ(follower->angle, ANG45);
    // 64 * cos 45 is about 45.25, which gives 109.25 for x and 173.25 for y.
    EXPECT_NEAR(Units(follower->x), 64 + 64 * std::cos(PI / 4), 0.01);
    EXPECT_NEAR(Units(follower->y), 128 + 64 * std::sin(PI / 4), 0.01);
    EXPECT_EQ(follower->z, body->z + body->height);
    p.speed = 20;
    Run(A_CHEESENCHIPS, follower, 1);
    // Subtracting the table's start from the state pointer gives the state number, and any of the
    // four from 2416 to 2419 is accepted.
    EXPECT_GE(follower->state - state_table, 2416);
    EXPECT_LE(follower->state - state_table, 2419);
}

TEST_F(Effects, FishJumpsByItsThresholdAndDivesWhenFalling)
{
    mobjtype_table[T_TYPE].seestate = T_STATE + 1;
    mobjtype_table[T_TYPE].meleestate = T_STATE + 2;
    mobj_t *fish = Spawn(64, 64);
    fish->watertop = 200 << 16;
    Run(A_FISHJUMP, fish);
    // The fresh fish gets a threshold of 44 from the action, and the jump speed is a quarter of
    // it: 44 / 4 = 11 units per tic.
    EXPECT_EQ(fish->threshold, 44);
    EXPECT_EQ(fish->momz, 11 << 16);
    EXPECT_EQ(fish->state, &state_table[T_STATE + 1]);
    // In the air above the water's reach and falling: the dive.
    fish->z = 150 << 16;
    fish->momz = -1;
    Run(A_FISHJUMP, fish);
    // The falling speed is kept, which shows that the second run started no new jump.
    EXPECT_EQ(fish->momz, -1);
    EXPECT_EQ(fish->state, &state_table[T_STATE + 2]);
}

TEST_F(Effects, MouseTurnsAQuarterByTheByteWhenItsWaitRunsOut)
{
    mobjtype_table[T_TYPE].speed = 4 << 16;
    for (int index : {0, 1, 2, 3}) {
        M_SetRandomIndex(index);
        const int byte = random_table[(index + 1) & 255];
        mobj_t *mouse = Spawn(64, 64);
        // A wait of 1 runs out within this single call, so the turn happens at once and the wait
        // is set anew to 7. An odd byte turns the mouse to ANG90, an even one to ANG270.
        mouse->reactiontime = 1;
        Run(A_MOUSETHINK, mouse);
        EXPECT_EQ(mouse->angle, (byte & 1) ? ANG90 : ANG270) << index;
        EXPECT_EQ(mouse->reactiontime, 7);
        EXPECT_NEAR(std::hypot(Units(mouse->momx), Units(mouse->momy)), 4, 0.01);
    }
}

TEST_F(Effects, HoppersAndSnowballsTakeTheirParameters)
{
    // A hop on the floor: VAR1 units up, VAR2 units along the turned angle.
    M_SetRandomIndex(9);
    const int byte = random_table[10];
    mobj_t *bunny = Spawn(64, 64);
    Run(A_BUNNYHOP, bunny, 6, 3);
    EXPECT_EQ(bunny->momz, 6 << 16);
    // The turn is tiny: even a byte of 255 gives 2088960 out of 2^32, less than a fifth of a
    // degree.
    EXPECT_EQ(bunny->angle, angle_t(byte) * 8192u);
    EXPECT_NEAR(std::hypot(Units(bunny->momx), Units(bunny->momy)), 3, 0.01);
    // In the air nothing happens.
    mobj_t *high = Spawn(64, 64);
    high->z = 40 << 16;
    Run(A_BUNNYHOP, high, 6, 3);
    EXPECT_EQ(high->momz, 0);

    mobjtype_table[T_TYPE].speed = 5 << 16;
    mobj_t *ball = Spawn(64, 64);
    Run(A_SNOWBALL, ball, 4);
    EXPECT_EQ(ball->momx, 5 << 16);
    // VAR1 is in seconds at 35 tics each, so 4 gives 140 tics. The fuse is set only while it is 0,
    // so repeated runs do not prolong the ball's life.
    EXPECT_EQ(ball->fuse, 4 * 35);
    ball->fuse = 9;
    Run(A_SNOWBALL, ball, 4);
    EXPECT_EQ(ball->fuse, 9) << "a running fuse stays";
}

// The target is null here, so the action has to notice that before it looks for a player or a
// toggle through it.
TEST_F(Effects, FollowerWithoutTargetVanishesAndSaysSoInDevMode)
{
    devmode = 1;
    mobj_t *follower = Spawn(64, 64, 424);
    T_Capture capture(T_DEBUGLOG);
    Run(A_CHEESENCHIPS, follower, 2);
    EXPECT_EQ(capture.Log(), "Error: The Puffballs have no target\n");
    EXPECT_EQ(follower->state, &state_table[S_VANISH]);
}

} // namespace
