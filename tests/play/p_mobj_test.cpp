/*
 * Checks how objects are created, change state, are removed and are placed from map things. The
 * fixtures load a small map, whose left room runs from floor 0 to ceiling 128 and whose right room
 * has its floor at 16, and back up the type and state tables so that tests can overwrite rows.
 * Objects then come from P_NewObject or P_SpawnMapThing, and test actions write to a shared log
 * that shows which states ran and in what order. Game modes, skill, console variables and the
 * respawn queue are globals, so a test that changes one must leave the value that later tests
 * expect.
 */
#include "core/cvar_vars.h"
#include "game/g_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Free script slots serve as test states and types; every test puts them back.
constexpr int T_TYPE = 300;
// Tests build their chains in the slots from here up to T_STATE + 20, so the whole run from 1500
// to 1520 has to stay free.
constexpr int T_STATE = 1500;

// One entry per action run, in call order: the object and a number, mostly the state's var1. The
// pointers are compared but not followed, so an entry may outlive its object.
std::vector<std::pair<mobj_t *, int>> action_log;

void RecordAction(mobj_t *mo)
{
    // An action is handed only the object; var1 arrives through the global action_var1. Giving
    // each state of a chain its own var1 therefore lets the log tell which state ran.
    action_log.push_back({mo, action_var1});
}

// Enters state T_STATE + 20 on the same object once: a state change nested inside one.
bool reentered;
void ReenterOnce(mobj_t *mo)
{
    if (!reentered) {
        // Set before the nested call, because the chain from T_STATE + 20 passes through the state
        // with this action again; set afterwards, the flag would not stop that second visit from
        // nesting once more.
        reentered = true;
        P_EnterState(mo, T_STATE + 20);
    }
}

int CountMessages(const std::string &text, const std::string &what)
{
    int n = 0;
    // The search resumes one character after the start of a match, so overlapping matches count as
    // well: "aa" is found twice in "aaa". The messages looked for here cannot overlap themselves.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class MapObjects : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        // Clearing after the load leaves the test with only the objects it spawns itself.
        P_ClearThinkerList();
        // The backup has to come before the rows below are written, or TearDown would bring back
        // the test's values instead of the real ones.
        P_BackupObjectTables();
        action_log.clear();
        plorns_mode = kart_mode = 0;
        level_loading = 0;
        game_skill = 2;
        item_respawn_write = item_respawn_read = 0;
        // Starts from an all-zero row, so the type has no flags and a test switches on just those
        // it is about.
        mobjtype_table[T_TYPE] = {};
        mobjtype_table[T_TYPE].doomednum = -1;
        mobjtype_table[T_TYPE].spawnstate = T_STATE;
        mobjtype_table[T_TYPE].radius = 16 << 16;
        mobjtype_table[T_TYPE].height = 40 << 16;
        mobjtype_table[T_TYPE].reactiontime = 8;
        // With -1 tics the state never runs out, so a freshly spawned object stays as it is until
        // the test moves it on.
        state_table[T_STATE] = {SPR_DISS, 0, -1, nullptr, 0, 0, T_STATE};
    }
    void TearDown() override
    {
        // Tests also edit real rows, such as the flags of type 5, and rely on this call to undo
        // that.
        P_RestoreObjectTables(7);
        plorns_mode = kart_mode = 0;
        level_loading = 0;
        game_skill = 2;
    }
    // A state of the free slots: tics, next, optional action with var1.
    static void SetState(int n, int tics, int next, actionf_t action = nullptr, int var1 = 0)
    {
        state_table[n] = {SPR_DISS, 0, tics, action, var1, 0, next};
    }
    static mobj_t *Spawn(int type = T_TYPE, fixed_t z = ONFLOORZ)
    {
        // The point (64, 64) lies in the left room; the heights expected by the tests follow from
        // its floor at 0 and ceiling at 128.
        return P_NewObject(64 << 16, 64 << 16, z, type);
    }
};

TEST_F(MapObjects, RingWithMapOptionStandsThirtyTwoUnitsUpAndCeilingObjectsTouchTheCeiling)
{
    // Set on the type and not on the object, because the height is chosen while P_NewObject runs.
    mobjtype_table[5].flags |= int32_t(OF_MAPOPTION);
    mobj_t *ring = Spawn(5);
    EXPECT_EQ(ring->z, 32 << 16) << "the left room's floor is 0";
    // The ring counts as on the floor although it hovers at 32, since it was spawned with
    // ONFLOORZ.
    EXPECT_TRUE(ring->statusflags & OS_ONFLOOR);
    EXPECT_TRUE(ring->flags2 & OF2_UNCLAMPED);

    mobj_t *hanging = Spawn(T_TYPE, ONCEILINGZ);
    // The top touches the ceiling, not the origin: with a height of 40 the object's z is 128 - 40
    // = 88.
    EXPECT_EQ(hanging->z + hanging->height, 128 << 16);
    // A z that is neither ONFLOORZ nor ONCEILINGZ is taken as it stands, so 7 units stay 7.
    mobj_t *absolute = Spawn(T_TYPE, 7 << 16);
    EXPECT_EQ(absolute->z, 7 << 16);
    EXPECT_EQ(absolute->floorz, 0);
    EXPECT_EQ(absolute->ceilingz, 128 << 16);
    EXPECT_EQ(absolute->friction, 0xE800);
    EXPECT_EQ(absolute->movefactor, 2048);
    EXPECT_EQ(absolute->lastlook, -1);
    EXPECT_EQ(absolute->thinker.function, P_ObjectTic);
}

TEST_F(MapObjects, ReactionTimeOnlyUpToSkillThree)
{
    struct {
        int skill, want;
    } cases[] = {{1, 8}, {3, 8}, {4, 0}, {5, 0}};
    // Skills 3 and 4 lie on either side of the limit: at 3 the object keeps the type's 8, at 4 it
    // starts with 0. The skill is read at the spawn, so it is set first.
    for (auto &c : cases) {
        game_skill = c.skill;
        EXPECT_EQ(Spawn()->reactiontime, c.want) << "skill " << c.skill;
    }
}

TEST_F(MapObjects, ItemBoxesStopBlockingOnlyInTheRacingModes)
{
    mobjtype_table[T_TYPE].flags = int32_t(OF_ITEMBOX | OF_BLOCKING);
    EXPECT_TRUE(Spawn()->flags & OF_BLOCKING);
    kart_mode = 1;
    // The type's row is the same for both spawns, so the mode alone accounts for the missing flag.
    EXPECT_FALSE(Spawn()->flags & OF_BLOCKING);
}

TEST_F(MapObjects, StateZeroAndZeroTicChainsIntoItRemoveTheObject)
{
    mobj_t *a = Spawn();
    // A result of 0 tells the caller that the object was removed. Its record can still be read
    // here, because it is freed only by a world tic and none runs in this test.
    EXPECT_EQ(P_EnterState(a, S_NULL), 0);
    EXPECT_TRUE(P_IsRetired(&a->thinker));
    EXPECT_EQ(a->state, nullptr);

    // A state with 0 tics is left within the same call, so entering +1 goes through +2 to S_NULL
    // and removes the object before P_EnterState returns.
    SetState(T_STATE + 1, 0, T_STATE + 2);
    SetState(T_STATE + 2, 0, S_NULL);
    mobj_t *b = Spawn();
    EXPECT_EQ(P_EnterState(b, T_STATE + 1), 0);
    EXPECT_TRUE(P_IsRetired(&b->thinker));

    mobj_t *c = Spawn();
    // An all-zero row has 0 tics and next state 0, which is S_NULL, so entering it ends like the
    // chain above.
    EXPECT_EQ(P_EnterState(c, 2338), 0) << "the zero rows left between the additions";
    EXPECT_TRUE(P_IsRetired(&c->thinker));
}

TEST_F(MapObjects, ZeroTicCycleWarnsOnceAndStaysInTheLastStateEntered)
{
    SetState(T_STATE + 1, 0, T_STATE + 2, RecordAction, 1);
    SetState(T_STATE + 2, 0, T_STATE + 3, RecordAction, 2);
    SetState(T_STATE + 3, 0, T_STATE + 1, RecordAction, 3);
    mobj_t *mo = Spawn();
    T_StartCapture(T_STDERR);
    // The actions log 1, 2 and 3; the next state would be +1, which this call has already visited.
    // It warns, stops in +3 with 0 tics and returns 1, since the object still exists.
    int result = P_EnterState(mo, T_STATE + 1);
    std::string err = T_StopCapture();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(CountMessages(err, "Warning: State Cycle Detected"), 1);
    EXPECT_EQ(mo->state, &state_table[T_STATE + 3]);
    EXPECT_EQ(mo->tics, 0);
    ASSERT_EQ(action_log.size(), 3u);
    EXPECT_EQ(action_log[2].second, 3);

    // The visit marks were cleared: the same chain runs in full again.
    action_log.clear();
    T_StartCapture(T_STDERR);
    P_EnterState(mo, T_STATE + 1);
    err = T_StopCapture();
    EXPECT_EQ(action_log.size(), 3u);
    EXPECT_EQ(CountMessages(err, "Warning: State Cycle Detected"), 1);
}

TEST_F(MapObjects, NestedStateChangeKeepsItsOwnCycleMarks)
{
    // Outer chain: +9 -> +10 (its action enters +20 on the same object once) -> +11 -> +12.
    // The nested chain +20 -> +9 -> +10 -> +11 -> +12 passes +9, which the outer
    // chain has already marked: only separate marks let it run on without a warning.
    SetState(T_STATE + 9, 0, T_STATE + 10, RecordAction, 9);
    // This action logs nothing, so a visit to +10 leaves no number in the list checked below.
    SetState(T_STATE + 10, 0, T_STATE + 11, ReenterOnce);
    SetState(T_STATE + 11, 0, T_STATE + 12, RecordAction, 11);
    SetState(T_STATE + 12, 5, T_STATE + 12, RecordAction, 12);
    SetState(T_STATE + 20, 0, T_STATE + 9, RecordAction, 20);
    // The second round would warn or stop early if the first had left any visit marks behind.
    for (int round = 0; round < 2; round++) {
        // Without this reset the action would not nest in the second round and the log would lack
        // the 20.
        reentered = false;
        action_log.clear();
        mobj_t *mo = Spawn();
        T_StartCapture(T_STDERR);
        EXPECT_EQ(P_EnterState(mo, T_STATE + 9), 1);
        std::string err = T_StopCapture();
        EXPECT_EQ(CountMessages(err, "Cycle"), 0);
        EXPECT_EQ(mo->state, &state_table[T_STATE + 12]);
        EXPECT_EQ(mo->tics, 5) << "the outer chain stops: the nested one left non-zero tics";
        std::vector<int> got;
        for (auto &e : action_log)
            got.push_back(e.second);
        // The outer chain logs 9, then +10 starts the nested chain, which logs 20, 9, 11 and 12
        // and passes +10 silently. It ends in +12 with 5 tics, so the outer chain does not go on
        // to log a second 11 and 12.
        EXPECT_EQ(got, (std::vector<int>{9, 20, 9, 11, 12})) << "round " << round;
    }
}

TEST_F(MapObjects, AgeStateCountsDownAndHoldsForever)
{
    SetState(T_STATE + 1, 2, T_STATE + 2);
    SetState(T_STATE + 2, -1, T_STATE + 2);
    mobj_t *mo = Spawn();
    P_EnterState(mo, T_STATE + 1);
    // Two tics take two calls: the first leaves 1 and keeps the state, the second reaches 0 and
    // enters +2.
    EXPECT_EQ(P_AgeState(mo), 1);
    EXPECT_EQ(mo->state, &state_table[T_STATE + 1]);
    EXPECT_EQ(P_AgeState(mo), 1);
    EXPECT_EQ(mo->state, &state_table[T_STATE + 2]);
    EXPECT_EQ(P_AgeState(mo), 1);
    // A count of -1 is not stepped; the state holds however often the object is aged.
    EXPECT_EQ(mo->tics, -1);

    SetState(T_STATE + 3, 1, S_NULL);
    P_JumpToState(mo, T_STATE + 3);
    // The single tic runs out and the next state is S_NULL, so ageing removes the object and
    // reports it with 0, just as P_EnterState does.
    EXPECT_EQ(P_AgeState(mo), 0);
    EXPECT_TRUE(P_IsRetired(&mo->thinker));
}

TEST_F(MapObjects, JumpToStateRunsNoAction)
{
    // P_EnterState would run this action and go straight on to +2 because of the 0 tics. The jump
    // does neither, so the object rests in +1 and the row of +2 needs no setup.
    SetState(T_STATE + 1, 0, T_STATE + 2, RecordAction);
    mobj_t *mo = Spawn();
    EXPECT_EQ(P_JumpToState(mo, T_STATE + 1), 1);
    EXPECT_TRUE(action_log.empty());
    EXPECT_EQ(mo->tics, 0);
    EXPECT_EQ(P_JumpToState(mo, S_NULL), 0);
}

TEST_F(MapObjects, DeferredSpawnActionsRunInCreationOrderWhenTheLevelIsComplete)
{
    SetState(T_STATE, -1, T_STATE, RecordAction, 77);
    mobjtype_table[T_TYPE].flags = int32_t(OF_SPAWNACTION);
    // Leftover entries would run together with the three queued here and spoil the counts.
    P_ClearDeferredActions();
    // While this is set, P_NewObject queues the action of the spawn state instead of running it,
    // so an action can count on the whole level being there.
    level_loading = 1;
    mobj_t *a = Spawn();
    mobj_t *b = Spawn();
    mobj_t *c = Spawn();
    EXPECT_TRUE(action_log.empty());
    level_loading = 0;
    P_RunDeferredActions();
    ASSERT_EQ(action_log.size(), 3u);
    EXPECT_EQ(action_log[0].first, a);
    EXPECT_EQ(action_log[1].first, b);
    EXPECT_EQ(action_log[2].first, c);
    EXPECT_EQ(action_log[0].second, 77);
    P_RunDeferredActions();
    EXPECT_EQ(action_log.size(), 3u) << "the queue is empty afterwards";

    mobj_t *d = Spawn();
    ASSERT_EQ(action_log.size(), 4u) << "outside a level load the action runs at once";
    EXPECT_EQ(action_log[3].first, d);

    mobjtype_table[T_TYPE].flags = 0;
    Spawn();
    EXPECT_EQ(action_log.size(), 4u)
        << "without the flag the spawn action waits for the state machine";
}

TEST_F(MapObjects, RemovedRingIsQueuedAndAFullQueueDropsTheOldest)
{
    mapthing_t things[2] = {};
    mobj_t *ring = Spawn(5);
    // The queue records the map thing, not the object, so a ring needs a spawnpoint to come back
    // from.
    ring->spawnpoint = &things[0];
    leveltime = 100;
    P_DeleteObject(ring);
    EXPECT_EQ(item_respawn_write, 1);
    EXPECT_EQ(item_respawn_queue[0].thing, &things[0]);
    EXPECT_EQ(item_respawn_queue[0].time, 100);

    mobj_t *dropped = Spawn(5);
    dropped->spawnpoint = &things[1];
    dropped->flags2 |= OF2_DROPPED;
    P_DeleteObject(dropped);
    mobj_t *other = Spawn(T_TYPE);
    other->spawnpoint = &things[1];
    P_DeleteObject(other);
    EXPECT_EQ(item_respawn_write, 1) << "dropped rings and other types are not queued";

    item_respawn_write = 1023;
    item_respawn_read = 0; // 1023 waiting
    mobj_t *last = Spawn(5);
    last->spawnpoint = &things[1];
    P_DeleteObject(last);
    // The entry goes into slot 1023, the last one, and the write index wraps to 0. That equals the
    // old read index, which would look like an empty queue, so the read index moves to 1 and the
    // oldest entry is lost.
    EXPECT_EQ(item_respawn_write, 0);
    EXPECT_EQ(item_respawn_read, 1);
}

TEST_F(MapObjects, DeletingARetiredObjectDoesNothing)
{
    mapthing_t thing{};
    mobj_t *ring = Spawn(5);
    ring->spawnpoint = &thing;
    P_DeleteObject(ring);
    // Removal must be harmless to repeat: without the check for a retired object the ring would be
    // queued twice and unlinked from its sector again.
    P_DeleteObject(ring);
    P_RemoveWithoutRespawn(ring);
    EXPECT_EQ(item_respawn_write, 1) << "queued once";
    EXPECT_EQ(map_sectors[0].thinglist, nullptr);
}

TEST_F(MapObjects, ReferencesToARemovedObjectCountAsAbsent)
{
    mobj_t *a = Spawn();
    mobj_t *b = Spawn();
    mobj_t *c = Spawn();
    b->target = a;
    c->tracer = a;
    c->target = b;
    P_RemoveWithoutRespawn(a);
    // References are cleared only by the next world tic. Until then code has to ask
    // P_ObjectPresent before it relies on target or tracer.
    EXPECT_FALSE(P_ObjectPresent(b->target));
    EXPECT_FALSE(P_ObjectPresent(c->tracer));
    EXPECT_TRUE(P_ObjectPresent(c->target));
    EXPECT_EQ(a->x, 64 << 16) << "the record stays readable until the world tic frees it";
    // The references are cleared before the world tic frees the record.
    P_RunThinkers();
    // The record of a is freed by now, so only b and c may be read from here on.
    EXPECT_EQ(b->target, nullptr);
    EXPECT_EQ(c->tracer, nullptr);
    EXPECT_EQ(c->target, b);
}

TEST_F(MapObjects, RacingModeAlternatives)
{
    // Rows where want equals state show when nothing is replaced: type 55 turns 360 into 2356 with
    // plorns_mode, but keeps 360 in kart_mode or with both modes off.
    struct {
        int type;
        int plorns, kart;
        int state, want;
    } cases[] = {
        {55, 1, 0, 360, 2356},   {55, 0, 0, 360, 360},    {55, 0, 1, 360, 360},
        {32, 0, 1, 252, 2350},   {29, 0, 1, 229, 2355},   {28, 0, 1, 259, 2347},
        {193, 1, 0, 1131, 2405}, {193, 0, 1, 1131, 1131}, {30, 1, 0, 234, 234},
    };
    for (auto &c : cases) {
        plorns_mode = c.plorns;
        kart_mode = c.kart;
        mobj_t *mo = Spawn(c.type);
        // A kart item without a holder vanishes at once; the orbs ride behind one.
        mo->target = Spawn();
        EXPECT_EQ(P_EnterState(mo, c.state), 1);
        EXPECT_EQ(mo->state, &state_table[c.want]) << "type " << c.type << " state " << c.state;
    }
}

TEST_F(MapObjects, PlayerStatesFollowTheModeAndTakeTheirTicsFromThePlayersRow)
{
    // Slot 3 and not 0, so that the tics of 9 can only be found by picking the row that belongs to
    // this player.
    player_t &p = player_slots[3];
    p = player_t{};
    for (int s = 0; s < NUMPLAYERSTATES; s++)
        player_state_tics[3][s] = 9;
    // State 2120 becomes 2156 with kart_mode and 2170 with both modes off, yet stays 2120 when
    // plorns_mode is on, even together with kart_mode.
    struct {
        int plorns, kart, super, halfrun;
        int state, want;
    } cases[] = {
        {0, 1, 0, 0, 2120, 2156}, {0, 0, 0, 0, 2120, 2170}, {0, 0, 0, 1, 2129, 2183},
        {0, 0, 0, 2, 2131, 2195}, {0, 0, 0, 0, 2132, 2182}, {1, 0, 1, 0, 2129, 2151},
        {0, 0, 1, 0, 2129, 2232}, {1, 0, 0, 0, 2129, 2129}, {1, 1, 0, 0, 2120, 2120},
    };
    for (auto &c : cases) {
        plorns_mode = c.plorns;
        kart_mode = c.kart;
        p.powers[PW_SUPER] = c.super;
        p.charflags = c.super ? 0x10 : 0;
        p.halfrun = c.halfrun;
        mobj_t *mo = Spawn(0);
        mo->player = &p;
        EXPECT_EQ(P_EnterPlayerState(mo, c.state), 1);
        EXPECT_EQ(mo->state, &state_table[c.want]) << "state " << c.state;
        EXPECT_EQ(mo->tics, 9);
    }
    p = player_t{};
}

TEST_F(MapObjects, LeavingPainTakesOneTicOffAFreshFlashingTimer)
{
    player_t &p = player_slots[2];
    p = player_t{};
    for (int s = 0; s < NUMPLAYERSTATES; s++)
        player_state_tics[2][s] = 4;
    plorns_mode = 1; // no substitution for 2120
    mobj_t *mo = Spawn(0);
    mo->player = &p;
    // The jump puts the player into the pain state without running anything, so the timer holds
    // exactly what the test writes next.
    P_JumpToState(mo, 2147);
    p.powers[PW_FLASHING] = 105;
    P_EnterPlayerState(mo, 2120);
    EXPECT_EQ(p.powers[PW_FLASHING], 104);
    P_JumpToState(mo, 2147);
    P_EnterPlayerState(mo, 2120);
    EXPECT_EQ(p.powers[PW_FLASHING], 104) << "only the full value is stepped";
    p = player_t{};
}

} // namespace

namespace
{

// Sets up neither T_TYPE nor the game modes, so each test prepares the rows it needs and resets
// any mode it changes.
class MapThings : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        P_ClearThinkerList();
        P_BackupObjectTables();
        game_skill = 2;
    }
    void TearDown() override
    {
        P_RestoreObjectTables(7);
        game_skill = 2;
    }
};

TEST_F(MapThings, HeightComesFromTheOptionsAndIsWrittenBack)
{
    // Thing 700 places a test type; the right room's floor is at 16.
    mobjtype_table[T_TYPE] = {};
    mobjtype_table[T_TYPE].doomednum = 700;
    mobjtype_table[T_TYPE].height = 40 << 16;
    struct {
        // Bits 1, 2 and 4 choose the skills, 8 is the map option, and the bits from 16 up hold a
        // height in units: 8 + (16 << 4) = 264 asks for 16 units.
        int options;
        uint32_t flags;
        int x;
        int want_z, want_field;
    } cases[] = {
        {8 + (16 << 4), 0, 64, 16, 16},              // 16 units up; bit 8 alone lifts nothing here
        {7, 0, 192, 16, 0},                          // on the floor: field 0
        {7 + (4 << 4), 0, 192, 20, 20},              // floor 16 + 4
        {7, OF_SPAWNCEILING, 64, 88, 32767},         // hanging: 128 - 40
        {7 + (8 << 4), OF_SPAWNCEILING, 64, 80, 80}, // 128 - 8 - 40
    };
    for (auto &c : cases) {
        mobjtype_table[T_TYPE].flags = int32_t(c.flags);
        mapthing_t mt{};
        mt.x = int16_t(c.x);
        mt.y = 64;
        mt.type = 700;
        // All three skill bits are added, so the thing is placed whatever the skill.
        mt.options = int16_t(c.options | 7);
        P_SpawnMapThing(&mt);
        ASSERT_NE(mt.mobj, nullptr) << "options " << c.options;
        EXPECT_EQ(mt.mobj->z, c.want_z << 16) << "options " << c.options;
        // The field is not always the height: a thing without an offset gets 0 on the floor, even
        // on the floor at 16, and 32767 when it hangs.
        EXPECT_EQ(mt.z, c.want_field) << "options " << c.options;
        // The object points back at mt, which lives for one round only, so it must not be used
        // after that round.
        EXPECT_EQ(mt.mobj->spawnpoint, &mt);
        EXPECT_EQ((mt.mobj->flags & OF_MAPOPTION) != 0, (c.options & 8) != 0);
    }
}

TEST_F(MapThings, ABoostRingTakesTheSizesOfTheRulesInForce)
{
    struct {
        int plorns;
        int radius, height;
    } cases[] = {{1, 64, 128}, {0, 32, 64}, {0, 32, 64}, {1, 64, 128}};
    // The repeated 0 and the return to 1 catch sizes that build up: halving the row on every spawn
    // would give 16 by 32 in the third case.
    for (auto &c : cases) {
        plorns_mode = c.plorns;
        mapthing_t mt{64, 64, 0, int16_t(mobjtype_table[MT_BOOSTRING].doomednum), 7, 0, 0, nullptr};
        P_SpawnMapThing(&mt);
        ASSERT_NE(mt.mobj, nullptr);
        EXPECT_EQ(mt.mobj->radius, c.radius << 16) << "plorns " << c.plorns;
        EXPECT_EQ(mt.mobj->height, c.height << 16) << "plorns " << c.plorns;
    }
    plorns_mode = 0;
}

TEST_F(MapThings, SkillBitsPlayerStartsAndUnknownTypes)
{
    mobjtype_table[T_TYPE] = {};
    mobjtype_table[T_TYPE].doomednum = 700;
    struct {
        int skill, options;
        bool placed;
    } cases[] = {{1, 1, true}, {1, 6, false}, {2, 2, true}, {2, 5, false},
                 {3, 4, true}, {4, 3, false}, {5, 4, true}};
    // Skill 1 tests bit 1, skill 2 bit 2 and skills 3 to 5 bit 4. At skill 4 the options 3 give 3
    // & 4 = 0, so nothing is placed.
    for (auto &c : cases) {
        game_skill = c.skill;
        mapthing_t mt{64, 64, 0, 700, int16_t(c.options), 0, 0, nullptr};
        P_SpawnMapThing(&mt);
        EXPECT_EQ(mt.mobj != nullptr, c.placed) << "skill " << c.skill << " options " << c.options;
    }

    mapthing_t start{64, 64, 90, 4005, 7, 0, 0, nullptr};
    P_SpawnMapThing(&start);
    EXPECT_EQ(start.type, 9);
    // Thing 4005 is renumbered to 9, and a start of type n is kept at index n - 1.
    EXPECT_EQ(player_starts[8], &start);

    mapthing_t unknown{10, 20, 0, 9999, 7, 0, 0, nullptr};
    T_StartCapture(T_STDERR);
    P_SpawnMapThing(&unknown);
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("P_SpawnMapThing: Unknown type 9999 at (10, 20)"), std::string::npos);
    EXPECT_EQ(unknown.mobj, nullptr);
}

// Gives a type a thing number of its own (5000 + type) and its box flag.
int PlaceableType(int type, bool itembox)
{
    mobjtype_table[type] = {};
    mobjtype_table[type].doomednum = 5000 + type;
    mobjtype_table[type].height = 32 << 16;
    mobjtype_table[type].flags = itembox ? int32_t(OF_ITEMBOX) : 0;
    return 5000 + type;
}

class MapThingSpawnRules : public MapThings
{
  protected:
    void SetUp() override
    {
        MapThings::SetUp();
        saved_gametype = current_gametype;
    }
    void TearDown() override
    {
        // The test's own values go back first and the base fixture last, the reverse of SetUp. The
        // console variables return to fixed values, not saved ones.
        current_gametype = saved_gametype;
        cv_matchboxes.value = cv_race_itemboxes.value = 0;
        cv_specialrings.value = 1;
        cv_ringslinger.value = 0;
        MapThings::TearDown();
    }
    int saved_gametype = 0;
};

TEST_F(MapThingSpawnRules, ItemBoxesFollowTheMatchAndRaceRules)
{
    constexpr int PLAIN = 300; // not an item box
    for (int t : {6, 7, 15, 47, 132, 384})
        PlaceableType(t, true);
    PlaceableType(PLAIN, false);
    PlaceableType(131, true);
    constexpr int NORMAL = 0, RANDOM = 1, THIRD = 2, NONE = 3; // THIRD: Non-Random / Teleports
    // Type 6 in a race shows the four rules best: kept under NORMAL, it turns into 132 under
    // RANDOM and 131 under THIRD, and NONE leaves it out.
    struct {
        int gametype, rule;
        cvar_t *off; // a frequency set to Off, or none
        int type, options;
        int want; // -1: not placed
        bool want_mapoption;
    } cases[] = {
        {GT_MATCH, NORMAL, nullptr, 6, 7, 6, false},
        {GT_MATCH, NORMAL, &cv_superring, 6, 7, -1, false},
        {GT_MATCH, NORMAL, nullptr, 47, 7, -1, false}, // never kept
        {GT_MATCH, NORMAL, &cv_randomtv, 132, 7, -1, false},
        {GT_MATCH, NORMAL, &cv_fireshield, 15, 7, 15, false}, // only the race's list has it
        {GT_TAG, RANDOM, nullptr, 7, 7, 132, false},
        {GT_CTF, RANDOM, nullptr, 15, 7, 132, false},
        {GT_MATCH, RANDOM, nullptr, PLAIN, 7, PLAIN, false},
        {GT_MATCH, THIRD, nullptr, 6, 7 + 8, 6, false}, // option 8 dropped
        {GT_MATCH, THIRD, &cv_silverring, 7, 7, -1, false},
        {GT_MATCH, NONE, nullptr, 6, 7, -1, false},
        {GT_MATCH, NONE, nullptr, PLAIN, 7, PLAIN, false},
        {GT_RACE, NORMAL, &cv_fireshield, 15, 7, -1, false},
        {GT_RACE, NORMAL, &cv_itemtv, 384, 7, -1, false},
        {GT_RACE, NORMAL, nullptr, 15, 7 + 8, 15, true},
        {GT_RACE, RANDOM, nullptr, 6, 7, 132, false},
        {GT_RACE, THIRD, nullptr, 6, 7, 131, false},
        {GT_RACE, NONE, nullptr, 7, 7, -1, false},
        {GT_RACE, NONE, nullptr, PLAIN, 7, PLAIN, false},
        {GT_COOP, NONE, nullptr, 6, 7, 6, false}, // the rules are for those game types only
    };
    for (const auto &c : cases) {
        current_gametype = c.gametype;
        // Both variables get the same rule, so it applies whichever of them the game type reads.
        cv_matchboxes.value = cv_race_itemboxes.value = c.rule;
        // The frequency is off for this one spawn and restored at once, because TearDown does not
        // put these variables back.
        const int saved = c.off ? c.off->value : 0;
        if (c.off)
            c.off->value = 0;
        mapthing_t mt{64, 64, 0, int16_t(5000 + c.type), int16_t(c.options), 0, 0, nullptr};
        P_SpawnMapThing(&mt);
        if (c.off)
            c.off->value = saved;
        const int got = mt.mobj ? mt.mobj->type : -1;
        EXPECT_EQ(got, c.want) << "game type " << c.gametype << " rule " << c.rule << " type "
                               << c.type;
        if (mt.mobj) {
            EXPECT_EQ((mt.mobj->flags & OF_MAPOPTION) != 0, c.want_mapoption) << c.type;
        }
    }
}

TEST_F(MapThingSpawnRules, WeaponRingsOnlyWhereRingsAreThrown)
{
    for (int t = 115; t <= 119; t++)
        PlaceableType(t, false);
    // Match, tag and CTF place the rings by themselves, co-op only with ringslinger on, and
    // specialrings at 0 keeps them out even then.
    struct {
        int gametype, specialrings, ringslinger;
        bool placed;
    } cases[] = {
        {GT_COOP, 1, 0, false},  {GT_COOP, 1, 1, true}, {GT_RACE, 1, 0, false},
        {GT_MATCH, 1, 0, true},  {GT_TAG, 1, 0, true},  {GT_CTF, 1, 0, true},
        {GT_MATCH, 0, 1, false},
    };
    for (const auto &c : cases) {
        current_gametype = c.gametype;
        cv_specialrings.value = c.specialrings;
        cv_ringslinger.value = c.ringslinger;
        for (int t = 115; t <= 119; t++) {
            P_ClearThinkerList();
            // Option 8 lifts a pickup 32 units, the height 4 more: the left room's floor is 0.
            mapthing_t mt{64, 64, 0, int16_t(5000 + t), int16_t(7 + 8 + (4 << 4)), 0, 0, nullptr};
            P_SpawnMapThing(&mt);
            ASSERT_EQ(mt.mobj != nullptr, c.placed) << "game type " << c.gametype << " type " << t
                                                    << " " << c.specialrings << c.ringslinger;
            if (!mt.mobj)
                continue;
            EXPECT_EQ(mt.mobj->type, t);
            EXPECT_EQ(mt.mobj->z, 36 << 16) << t;
            // The field receives the full height of 36, not the 4 units asked for in the options.
            EXPECT_EQ(mt.z, 36) << t;
        }
    }
}

TEST_F(MapThingSpawnRules, SectorSizedHealthOfTheTallestSector)
{
    // Floor and ceiling at the two ends of the height range: 65535 units apart.
    mapsource_t m = T_FixtureSource();
    m.sectors[0].floor = -32768;
    m.sectors[0].ceiling = 32767;
    T_LoadLumps(T_BuildLumps(m));
    PlaceableType(11, false);
    struct {
        int angle, want;
    } cases[] = {{0, 65535 * 3 / 4}, {100, 100}};
    // Angle 0 takes three quarters of the height, 65535 * 3 / 4 = 49151 in whole numbers; any
    // other angle is itself the health. The height of 65535 exceeds what a signed 16.16 number can
    // hold, so it has to be worked out in whole units.
    for (const auto &c : cases) {
        mapthing_t mt{64, 64, int16_t(c.angle), 5011, 7, 0, 0, nullptr};
        P_SpawnMapThing(&mt);
        ASSERT_NE(mt.mobj, nullptr);
        EXPECT_EQ(mt.mobj->health, c.want) << "angle " << c.angle;
    }
}

TEST_F(MapThingSpawnRules, MatchAndTeamStartsFillTheirListsUpToTheLimit)
{
    num_deathmatch_starts = num_redteam_starts = num_blueteam_starts = 0;
    struct {
        int type, count, limit;
        mapthing_t **list;
        int32_t *stored;
    } cases[] = {
        {THING_MATCHSTART, 65, MAX_MATCH_STARTS, match_starts, &num_deathmatch_starts},
        {THING_TEAMSTART1, 33, MAX_TEAM_STARTS, red_team_starts, &num_redteam_starts},
        {THING_TEAMSTART2, 33, MAX_TEAM_STARTS, blue_team_starts, &num_blueteam_starts},
    };
    for (const auto &c : cases) {
        // Sized in full at the start, because the start lists keep pointers to these elements and
        // growing the vector would move them.
        std::vector<mapthing_t> things(size_t(c.count));
        for (mapthing_t &mt : things) {
            mt = {64, 64, 0, int16_t(c.type), 7, 0, 0, nullptr};
            P_SpawnMapThing(&mt);
            // Even the thing beyond the limit is marked as used up, and no start creates an
            // object.
            EXPECT_EQ(mt.type, THING_NONE) << c.type;
            EXPECT_EQ(mt.mobj, nullptr) << c.type;
        }
        ASSERT_EQ(*c.stored, c.limit) << "the last one is ignored: " << c.type;
        EXPECT_EQ(c.list[0], &things[0]);
        EXPECT_EQ(c.list[c.limit - 1], &things[size_t(c.limit - 1)]);
    }
    // The lists still point into vectors that no longer exist, so the counts go back to 0 to keep
    // those entries from being used.
    num_deathmatch_starts = num_redteam_starts = num_blueteam_starts = 0;
}

} // namespace

namespace
{

// Enters the state it runs in again: a script's state that calls itself.
void EnterOwnState(mobj_t *mo)
{
    action_log.push_back({mo, 0});
    // The object's state is already set when its action runs, so the subtraction gives the index
    // of the running state. Nothing here ends the recursion; that is left to P_EnterState.
    P_EnterState(mo, int(mo->state - state_table));
}

TEST_F(MapObjects, ActionEnteringItsOwnStateStopsNesting)
{
    SetState(T_STATE + 1, 0, T_STATE + 1, EnterOwnState);
    mobj_t *mo = Spawn();
    T_StartCapture(T_STDERR);
    EXPECT_EQ(P_EnterState(mo, T_STATE + 1), 1);
    std::string err = T_StopCapture();
    // The number of warnings is left open, since several nesting levels may each report the cycle.
    EXPECT_GE(CountMessages(err, "Warning: State Cycle Detected"), 1);
    EXPECT_EQ(action_log.size(), 64u) << "one action per nesting level";
    EXPECT_EQ(mo->state, &state_table[T_STATE + 1]);
}

} // namespace
