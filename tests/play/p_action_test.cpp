/*
 * Checks object actions against results worked out by hand, on a small loaded map. A typical test
 * fills spare state and type slots, spawns objects and calls an action through Run, which first
 * stores the two parameters in the shared action_var1 and action_var2. The outcome is then read
 * from the object's fields, the debug log, the sound code or the list that Note fills. SetUp backs
 * up the object tables before it overwrites the slots, and TearDown restores them, so that order
 * has to hold. Tests of random actions set the random index first, which makes their draws
 * repeatable.
 */
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "core/z_zone.h"
#include "play/p_action.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/zef_script.h"
#include "tests/play/map_fixture.h"
#include "tests/play/sound_ear.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Free script slots serve as test states and types; every test puts them back.
constexpr int T_TYPE = 300;
constexpr int T_OTHER = 301;
// First of ten consecutive slots, 1500 to 1509, that SetUp resets. A test that needs a higher slot
// must widen that loop too.
constexpr int T_STATE = 1500;

// Calls in the order they ran, one string each. SetUp empties it, and a test that checks a second
// run has to clear it in between.
std::vector<std::string> called;

// Records the shared parameters as they stand at the moment of the call, so a state run with 7 and
// 8 through NoteB leaves "b 7 8".
void Note(const char *what)
{
    called.push_back(std::string(what) + " " + std::to_string(action_var1) + " " +
                     std::to_string(action_var2));
}
void NoteA(mobj_t *)
{
    Note("a");
}
void NoteB(mobj_t *)
{
    Note("b");
}
// Changes the parameters its caller might still read.
void Clobber(mobj_t *)
{
    Note("clobber");
    // Both values become 1509. A caller that reads its second state number from the globals after
    // this call would run the wrong state.
    action_var1 = action_var2 = T_STATE + 9;
}

class StateActions : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes first because it creates the zone heap if there is none and drops the previous
        // level's blocks, which Spawn's objects depend on.
        T_LoadLumps(T_FixtureLumps());
        // Empties the list again after the load, so that searches by type meet just the objects a
        // test spawns.
        P_ClearThinkerList();
        // Must precede the writes below, or the backup would hold the test slots instead of the
        // real entries.
        P_BackupObjectTables();
        called.clear();
        devmode = 0;
        M_ResetRandom();
        // Both types start zeroed, with no flags, sounds or reaction time, so a test sets just the
        // fields it is about. Sizes are 16.16 fixed point: 16 << 16 is 16 map units.
        for (int t : {T_TYPE, T_OTHER}) {
            mobjtype_table[t] = {};
            mobjtype_table[t].doomednum = -1;
            mobjtype_table[t].spawnstate = T_STATE;
            mobjtype_table[t].radius = 16 << 16;
            mobjtype_table[t].height = 32 << 16;
        }
        // Each slot has no action and names itself as the next state, so an object resting here
        // does nothing on its own.
        for (int s = T_STATE; s < T_STATE + 10; s++)
            state_table[s] = {SPR_DISS, 0, -1, nullptr, 0, 0, s};
    }
    void TearDown() override
    {
        P_RestoreObjectTables(7);
        // Debug lines depend on this switch; left on, it would add output to the logs of later
        // tests.
        devmode = 0;
    }
    // Takes whole map units and shifts them to fixed point; z is passed as 0, so tests that care
    // about height set it afterwards.
    static mobj_t *Spawn(int x, int y, int type = T_TYPE)
    {
        return P_NewObject(x << 16, y << 16, 0, type);
    }
    // Runs an action as a state would: with the state's two values.
    static void Run(actionf_t action, mobj_t *mo, int32_t var1, int32_t var2)
    {
        // An action receives just the object, so its parameters have to be in the globals before
        // the call.
        action_var1 = var1;
        action_var2 = var2;
        action(mo);
    }
};

std::string RunScript(const std::string &script)
{
    // The buffer needs writable characters and points into this copy, which therefore has to live
    // until the script has run.
    std::string text = script;
    zefbuffer_t buffer{text.data(), 0, text.size()};
    T_Capture capture(T_STDERR | T_DEBUGLOG);
    ZEF_RunScript(&buffer);
    return capture.Log();
}

TEST_F(StateActions, ScriptTypeWithLoopingFindTargetReportsEachLook)
{
    // Frame 1500 lasts one tic and leads back to itself, so its action repeats. VAR1 = 0 asks for
    // type 0, the type of the prey below. The empty log shows that the script was accepted without
    // a message.
    EXPECT_EQ(RunScript("FRAME 1500\nACTION = A_FINDTARGET\nVAR1 = 0\nVAR2 = 0\n"
                        "DURATION = 1\nNEXT = 1500\n\n"
                        "THING 245\nSPAWNSTATE = 1500\n"),
              "");
    devmode = 1;
    mobj_t *looker = Spawn(32, 32, 245);
    mobj_t *prey = Spawn(96, 32, 0);
    T_Capture capture(T_DEBUGLOG);
    // One step uses up the single tic and enters frame 1500 again, which runs the look once. Both
    // objects were spawned before the capture began, so the log holds that look alone.
    ASSERT_EQ(P_AgeState(looker), 1);
    EXPECT_EQ(capture.Log(), "A_FindTarget called from object type 245, var1: 0, var2: 0\n"
                             "A_FindTarget: Found a target.\n");
    EXPECT_EQ(looker->target, prey);
}

TEST_F(StateActions, FindKeepsNearestOrFarthestAndTheEarlierOnATie)
{
    // Spawn order matters: near1 and near2 are both 32 units away, and the one spawned first has
    // to win. Zero in var2 asks for the nearest, while 1 and -3 both ask for the farthest.
    mobj_t *self = Spawn(64, 64);
    mobj_t *near1 = Spawn(64, 96, T_OTHER); // 32 away
    mobj_t *near2 = Spawn(96, 64, T_OTHER); // 32 away, later in the list
    mobj_t *far = Spawn(64, 200, T_OTHER);  // 136 away
    struct {
        actionf_t action;
        int32_t var2;
        mobj_t *want;
    } cases[] = {
        {A_FINDTARGET, 0, near1},
        {A_FINDTARGET, 1, far},
        {A_FINDTRACER, 0, near1},
        {A_FINDTRACER, -3, far},
    };
    for (auto &c : cases) {
        // Clears both references, so a result left by the previous case cannot pass for this one.
        self->target = self->tracer = nullptr;
        Run(c.action, self, T_OTHER, c.var2);
        mobj_t *got = c.action == A_FINDTARGET ? self->target : self->tracer;
        EXPECT_EQ(got, c.want) << "var2 " << c.var2;
    }
    (void)near2;
}

TEST_F(StateActions, FindWithoutMatchLeavesTheReferenceAndSaysSo)
{
    devmode = 1;
    mobj_t *self = Spawn(64, 64);
    // This is type 300 while the search asks for 301, so it is no match, even though it stands
    // close by.
    mobj_t *old = Spawn(70, 70);
    self->tracer = old;
    T_Capture capture(T_DEBUGLOG);
    Run(A_FINDTRACER, self, T_OTHER, 0);
    EXPECT_EQ(self->tracer, old);
    EXPECT_EQ(capture.Log(), "A_FindTracer called from object type 300, var1: 301, var2: 0\n"
                             "A_FindTracer: Unable to find the specified object to target.\n");
}

TEST_F(StateActions, DualActionPrintsFirstNestedThenSecondAndKeepsItsOwnValues)
{
    devmode = 1;
    // The nested search loads its own values, 301 and 0, over the shared pair. The outer action
    // must still report and run state 1502 afterwards, so it cannot reread its second parameter
    // from the globals.
    state_table[T_STATE + 1] = {SPR_DISS, 0, -1, A_FINDTARGET, T_OTHER, 0, T_STATE + 1};
    state_table[T_STATE + 2] = {SPR_DISS, 0, -1, NoteB, 7, 8, T_STATE + 2};
    mobj_t *self = Spawn(64, 64);
    Spawn(80, 64, T_OTHER);
    T_Capture capture(T_DEBUGLOG);
    Run(A_DUALACTION, self, T_STATE + 1, T_STATE + 2);
    EXPECT_EQ(capture.Log(), "A_DualAction called from object type 300, var1: 1501, var2: 1502\n"
                             "A_DualAction: Calling First Action (state 1501)...\n"
                             "A_FindTarget called from object type 300, var1: 301, var2: 0\n"
                             "A_FindTarget: Found a target.\n"
                             "A_DualAction: Calling Second Action (state 1502)...\n");
    EXPECT_EQ(called, std::vector<std::string>{"b 7 8"});
    // The nested actions are called without entering their states; only the parameters and
    // functions of 1501 and 1502 are used.
    EXPECT_EQ(self->state, &state_table[T_STATE]) << "the object's own state stays";

    // A first action that changes the shared values does not change the second state.
    called.clear();
    state_table[T_STATE + 3] = {SPR_DISS, 0, -1, Clobber, 0, 0, T_STATE + 3};
    state_table[T_STATE + 4] = {SPR_DISS, 0, -1, NoteA, 5, 6, T_STATE + 4};
    // Clobber notes 0 0 and then sets both globals to 1509. The second entry still reads "a 5 6",
    // which proves that state 1504 was chosen and given its own values.
    Run(A_DUALACTION, self, T_STATE + 3, T_STATE + 4);
    EXPECT_EQ(called, (std::vector<std::string>{"clobber 0 0", "a 5 6"}));
}

TEST_F(StateActions, DualActionsNamingEachOtherStopAtTheNestingCap)
{
    // Set past the script reader's check, as a later block could.
    state_table[T_STATE + 1] = {SPR_DISS, 0, -1, A_DUALACTION, T_STATE + 1, T_STATE + 2, 0};
    state_table[T_STATE + 2] = {SPR_DISS, 0, -1, NoteA, 0, 0, T_STATE + 2};
    mobj_t *self = Spawn(64, 64);
    T_Capture capture(T_DEBUGLOG);
    // State 1501 names itself as its first action, so the calls nest until the cap. The outermost
    // call has 99999 as its second state, which is outside the table, and so adds no note. The
    // warning is expected although devmode is 0.
    Run(A_DUALACTION, self, T_STATE + 1, 99999);
    EXPECT_NE(capture.Log().find("Warning: State Cycle Detected\n"), std::string::npos);
    EXPECT_EQ(int(called.size()), MAXSTATENESTING - 1)
        << "each nested level but the capped one runs its second state";
    EXPECT_EQ(self->state, &state_table[T_STATE]);
}

TEST_F(StateActions, RandomStateDrawsOneByteAndItsLowBitChooses)
{
    state_table[T_STATE + 1].tics = state_table[T_STATE + 2].tics = 5;
    for (int index : {0, 1, 2, 3, 200}) {
        M_SetRandomIndex(index);
        // The generator advances its index before it reads, so index 200 yields entry 201, and the
        // mask wraps 255 to 0.
        const int byte = random_table[(index + 1) & 255];
        mobj_t *self = Spawn(64, 64);
        Run(A_RANDOMSTATE, self, T_STATE + 1, T_STATE + 2);
        EXPECT_EQ(M_GetRandomIndex(), (index + 1) & 255) << "index " << index;
        // An odd byte picks var1 and an even byte picks var2.
        EXPECT_EQ(self->state, &state_table[(byte & 1) ? T_STATE + 1 : T_STATE + 2]);
    }
}

TEST_F(StateActions, RandomStateRangeDrawsOneByteAndStaysInside)
{
    struct {
        int32_t lo, hi;
    } ranges[] = {{T_STATE + 1, T_STATE + 1}, {T_STATE + 1, T_STATE + 3}, {T_STATE + 8, T_STATE}};
    // The ranges cover a single state, an ordinary span and limits given in reverse, 1508 down to
    // 1500. A byte is drawn even when there is just one state to choose, which keeps the random
    // sequence independent of the range.
    for (auto &r : ranges)
        for (int index = 0; index < 256; index += 37) {
            M_SetRandomIndex(index);
            mobj_t *self = Spawn(64, 64);
            Run(A_RANDOMSTATERANGE, self, r.lo, r.hi);
            EXPECT_EQ(M_GetRandomIndex(), (index + 1) & 255);
            ASSERT_NE(self->state, nullptr);
            // Subtracting the table's start turns the pointer into a state number; the check above
            // keeps a null state out of this.
            int got = int(self->state - state_table);
            EXPECT_GE(got, std::min(r.lo, r.hi));
            EXPECT_LE(got, std::max(r.lo, r.hi));
        }
}

TEST_F(StateActions, StateNumbersOutsideTheTableLeaveTheObjectAsItIs)
{
    mobj_t *self = Spawn(64, 64);
    for (actionf_t a : {A_RANDOMSTATE, A_RANDOMSTATERANGE, A_DUALACTION}) {
        Run(a, self, -5, -1);
        // NUMSTATES itself is the first number past the end, so this covers the upper edge as well
        // as a value far beyond it.
        Run(a, self, NUMSTATES, NUMSTATES + 1000);
        // Checked before the state is read, since a bad state number must not remove the object
        // either.
        ASSERT_FALSE(P_IsRetired(&self->thinker));
        EXPECT_EQ(self->state, &state_table[T_STATE]);
    }
}

TEST_F(StateActions, FlagWordsAndTics)
{
    mobj_t *self = Spawn(64, 64);
    struct {
        actionf_t action;
        uint32_t before;
        int32_t var1, var2;
        uint32_t after;
    } flag_cases[] = {
        {A_SETOBJECTFLAGS, 0x11, 0x6, 2, 0x17},  {A_SETOBJECTFLAGS, 0x17, 0x6, 1, 0x11},
        {A_SETOBJECTFLAGS, 0x17, 0x40, 3, 0x40}, {A_SETOBJECTFLAGS, 0x17, 0x40, 0, 0x40},
        {A_SETOBJECTFLAGS2, 0x10, 0x1, 2, 0x11}, {A_SETOBJECTFLAGS2, 0x11, 0x10, 1, 0x1},
        {A_SETOBJECTFLAGS2, 0x11, 0x8, -1, 0x8},
    };
    // With var2 at 2 the bits are added (0x11 and 0x6 give 0x17), with 1 they are removed (0x17
    // less 0x6 gives 0x11), and with 3, 0 or -1 the whole word is replaced.
    for (auto &c : flag_cases) {
        uint32_t &word = c.action == A_SETOBJECTFLAGS ? self->flags : self->flags2;
        word = c.before;
        Run(c.action, self, c.var1, c.var2);
        EXPECT_EQ(word, c.after) << std::hex << c.before << " " << c.var1 << " " << c.var2;
    }
    struct {
        int32_t var1, var2, want;
    } tic_cases[] = {{0, 5, 9}, {7, 0, 7}, {7, 5, 7}, {0, 0, 3}};
    // A non-zero var1 wins; otherwise a non-zero var2 takes the threshold, here 9; with both zero
    // the tics stay at 3.
    for (auto &c : tic_cases) {
        self->tics = 3;
        self->threshold = 9;
        Run(A_SETTICS, self, c.var1, c.var2);
        EXPECT_EQ(self->tics, c.want) << c.var1 << " " << c.var2;
    }
}

TEST_F(StateActions, ColoursCopyOrAddAndCarryPastTheField)
{
    mobj_t *self = Spawn(64, 64);
    mobj_t *other = Spawn(90, 64);
    other->flags = 5u << OF_COLORSHIFT;
    struct {
        actionf_t action;
        uint32_t colour;
        mobj_t *target;
        int32_t var1, var2;
        uint32_t flags_after;
    } cases[] = {
        {A_CHANGECOLORABSOLUTE, 3, nullptr, 0, 9, 9u << OF_COLORSHIFT},
        {A_CHANGECOLORABSOLUTE, 3, other, 1, 9, 5u << OF_COLORSHIFT},
        {A_CHANGECOLORABSOLUTE, 3, nullptr, 1, 9, 3u << OF_COLORSHIFT},
        {A_CHANGECOLORRELATIVE, 3, nullptr, 0, 4, 7u << OF_COLORSHIFT},
        {A_CHANGECOLORRELATIVE, 3, other, 1, 0, 8u << OF_COLORSHIFT},
        {A_CHANGECOLORRELATIVE, 14, nullptr, 0, 3, 17u << OF_COLORSHIFT}, // carries into bit 30
    };
    // With var1 at 0, var2 is the colour or the amount to add; with 1, the target's colour is
    // used, and without a target nothing changes. Adding the target's 5 to 3 gives 8. The sum is
    // not masked: 14 + 3 = 17 needs a fifth bit and spills into the flag above the field.
    for (auto &c : cases) {
        self->flags = c.colour << OF_COLORSHIFT;
        self->target = c.target;
        Run(c.action, self, c.var1, c.var2);
        EXPECT_EQ(self->flags, c.flags_after) << c.colour << " " << c.var1 << " " << c.var2;
    }
}

TEST_F(StateActions, SpawnPacksSignedWholeUnits)
{
    mobj_t *self = Spawn(64, 64);
    self->z = 10 << 16;
    // The high half is x = -1 and the low half y = +1, so an object at 64, 64 spawns at 63, 65. In
    // var2 the high half is z and the low half the type: 2 there lifts z from 10 to 12, and 0xFFFE
    // reads as -2.
    const int32_t minus1_plus1 = int32_t(0xFFFF0001u);
    struct {
        actionf_t action;
        int32_t var1, var2;
        fixed_t x, y, z;
    } cases[] = {
        {A_SPAWNOBJECTRELATIVE, minus1_plus1, T_OTHER, 63 << 16, 65 << 16, 10 << 16},
        {A_SPAWNOBJECTRELATIVE, 0, int32_t((2u << 16) | T_OTHER), 64 << 16, 64 << 16, 12 << 16},
        {A_SPAWNOBJECTABSOLUTE, int32_t((100u << 16) | 20), int32_t(0xFFFE0000u | T_OTHER),
         100 << 16, 20 << 16, -2 << 16},
    };
    for (auto &c : cases) {
        Run(c.action, self, c.var1, c.var2);
        mobj_t *made = nullptr;
        // Thinkers of different kinds share this list, so the function is compared before the cast
        // to mobj_t.
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == T_OTHER)
                made = reinterpret_cast<mobj_t *>(t);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->x, c.x);
        EXPECT_EQ(made->y, c.y);
        EXPECT_EQ(made->z, c.z);
        // Removes the spawned object and runs the thinkers once, so the next case starts without
        // it.
        P_RemoveWithoutRespawn(made);
        P_RunThinkers();
    }
}

TEST_F(StateActions, AbsoluteAngleOverTheWholeCircleIsTheRawByteProduct)
{
    mobj_t *self = Spawn(64, 64);
    const angle_t hi = M_DegreesToAngle(360 << 16);
    for (int index : {0, 10, 100}) {
        M_SetRandomIndex(index);
        // Four bytes, each raised by one, are multiplied, so no factor is zero. The index moves on
        // by four.
        uint32_t product = 1;
        for (int k = 1; k <= 4; k++)
            product *= uint32_t(random_table[(index + k) & 255] + 1);
        // Precondition of the case: a larger product would be clamped to the upper limit and the
        // comparison below would fail.
        ASSERT_LE(product, hi);
        Run(A_CHANGEANGLEABSOLUTE, self, 0, 360);
        EXPECT_EQ(self->angle, product);
        EXPECT_EQ(M_GetRandomIndex(), (index + 4) & 255);
        // The relative action adds the same draw.
        M_SetRandomIndex(index);
        // The index is set back, so the same four bytes are drawn, and the angle, already equal to
        // the product, doubles.
        Run(A_CHANGEANGLERELATIVE, self, 0, 360);
        EXPECT_EQ(self->angle, product * 2);
    }
    // Narrow limits clamp the product.
    Run(A_CHANGEANGLEABSOLUTE, self, 90, 90);
    EXPECT_EQ(self->angle, M_DegreesToAngle(90 << 16));
}

TEST_F(StateActions, SmallCountersAndFalling)
{
    mobj_t *self = Spawn(64, 64);
    mobjtype_table[T_TYPE].reactiontime = 12;
    Run(A_SETREACTIONTIME, self, 0, 0);
    EXPECT_EQ(self->reactiontime, 12);
    Run(A_INVINCIBLERIZE, self, 0, 0);
    EXPECT_EQ(self->movecount, 35);
    EXPECT_EQ(self->reactiontime, 1);
    state_table[T_STATE].tics = 20;
    Run(A_DEINVINCIBLERIZE, self, 0, 0);
    // 55 is the current state's 20 tics plus 35.
    EXPECT_EQ(self->movecount, 55);
    self->flags = OF_BLOCKING | OF_TOUCHABLE;
    Run(A_FALL, self, 0, 0);
    // The whole word is compared: blocking goes, touchable stays and three flags are added.
    EXPECT_EQ(self->flags, OF_TOUCHABLE | OF_WEIGHTLESS | OF_PASSTHROUGH | OF_HOVERS);
}

TEST_F(StateActions, TargetsFacingAndTheTargetsTarget)
{
    mobj_t *self = Spawn(64, 64);
    mobj_t *north = Spawn(64, 160);
    mobj_t *east = Spawn(160, 64);
    self->flags |= OF_MAPOPTION;
    // Serves as a marker: facing a target clears this flag, so its survival shows that the action
    // stopped early.
    Run(A_FACETARGET, self, 0, 0);
    EXPECT_TRUE(self->flags & OF_MAPOPTION) << "no target: nothing happens";
    self->target = north;
    Run(A_FACETARGET, self, 0, 0);
    EXPECT_NEAR(double(self->angle), double(ANG90), 4.0) << "the angle table's rounding";
    EXPECT_FALSE(self->flags & OF_MAPOPTION);

    north->target = east;
    Run(A_SETTARGETSTARGET, self, 0, 0);
    EXPECT_EQ(self->target, east);
    east->target = nullptr;
    // The object's target is now east, whose own target is null; the old reference must be kept
    // rather than overwritten with null.
    Run(A_SETTARGETSTARGET, self, 0, 0);
    EXPECT_EQ(self->target, east) << "a target without a target changes nothing";
}

TEST_F(StateActions, ParameterCheckCoversStatesSoundsAndTypes)
{
    struct {
        actionf_t action;
        int32_t var1, var2;
        bool valid;
    } cases[] = {
        {A_RANDOMSTATE, 0, NUMSTATES - 1, true},
        {A_RANDOMSTATE, 0, NUMSTATES, false},
        {A_RANDOMSTATERANGE, -1, 3, false},
        {A_DUALACTION, 5, NUMSTATES, false},
        {A_PLAYSOUND, 1759, 77, true},
        {A_PLAYSOUND, 1760, 0, false},
        {A_SPAWNOBJECTRELATIVE, 123, int32_t(0x7FFF0000u | 442), true},
        {A_SPAWNOBJECTABSOLUTE, 0, 443, false},
        {A_SETTICS, NUMSTATES, -1, true},
    };
    // Spawn actions check just the low half of var2 as a type, so 442 passes with 0x7FFF above it
    // and 443 fails. The A_SETTICS case passes with NUMSTATES because its parameters are not state
    // numbers.
    for (auto &c : cases) {
        state_t st = {SPR_DISS, 0, 1, c.action, c.var1, c.var2, 0};
        EXPECT_EQ(P_ActionVarsValid(st), c.valid) << c.var1 << " " << c.var2;
    }
    EXPECT_NE(RunScript("FRAME 1500\nACTION = A_RANDOMSTATE\nVAR1 = 1\nVAR2 = 2482\n")
                  .find("Frame 1500: action parameter out of range"),
              std::string::npos);
    // The rejected frame keeps the null action from SetUp, so an object entering it cannot run the
    // bad parameters.
    EXPECT_EQ(state_table[T_STATE].action, nullptr);
}

TEST_F(StateActions, SoundsOfTheTypeAndOfTheParameters)
{
    // Each field gets a different sound, so an action that reads the wrong field is caught.
    mobjtype_table[T_TYPE].painsound = 11;
    mobjtype_table[T_TYPE].seesound = 12;
    mobjtype_table[T_TYPE].attacksound = 13;
    mobjtype_table[T_TYPE].activesound = 14;
    mobjtype_table[T_TYPE].deathsound = 15;
    struct {
        actionf_t action;
        int32_t var1, var2;
        int sound;      // 0: none
        bool at_object; // else heard everywhere
    } cases[] = {
        {A_PAIN, 0, 0, 11, true},
        {A_INVINCIBLERIZE, 0, 0, 11, true},
        {A_PLAYSEESOUND, 0, 0, 12, true},
        {A_PLAYATTACKSOUND, 0, 0, 13, true},
        {A_PLAYACTIVESOUND, 0, 0, 14, true},
        {A_SCREAM, 0, 0, 15, true},
        {A_PLAYSOUND, 16, 0, 16, true},
        {A_PLAYSOUND, 16, 1, 16, false},
        {A_PLAYSOUND, 0, 0, 0, false},
        {A_PLAYSOUND, NUMSFX + 5, 0, 0, false},
    };
    for (auto &c : cases) {
        mobj_t *self = Spawn(64, 64);
        T_SoundEar ear;
        ear.Start(self, {11, 12, 13, 14, 15, 16});
        Run(c.action, self, c.var1, c.var2);
        // Checks all six ids, so an extra sound fails as well as a missing one. The null origin
        // finds a sound whether it is tied to an object or heard everywhere.
        for (int id = 11; id <= 16; id++)
            EXPECT_EQ(S_OriginIsSounding(nullptr, id), id == c.sound)
                << "sound " << id << " after case with sound " << c.sound;
        // Asks whether anything sounds from this object: A_PLAYSOUND with var2 at 0 ties the sound
        // to it, with 1 it does not.
        EXPECT_EQ(S_OriginIsSounding(self, -1), c.at_object) << "sound " << c.sound;
        ear.Stop();
    }
}

TEST_F(StateActions, ScreamNearABurstingShieldIsThePop)
{
    mobjtype_table[T_TYPE].deathsound = 15;
    // Tracers of type 149 or 152 replace the death sound 15 with 76; the third type shows that
    // having a tracer is not enough.
    for (int tracer_type : {149, 152, T_OTHER}) {
        mobj_t *self = Spawn(64, 64);
        self->tracer = Spawn(70, 64, tracer_type);
        T_SoundEar ear;
        ear.Start(self, {15, 76});
        Run(A_SCREAM, self, 0, 0);
        const bool pop = tracer_type != T_OTHER;
        EXPECT_EQ(S_OriginIsSounding(nullptr, 76), pop) << "tracer type " << tracer_type;
        EXPECT_EQ(S_OriginIsSounding(nullptr, 15), !pop) << "tracer type " << tracer_type;
        ear.Stop();
    }
}

TEST_F(StateActions, LinedefExecuteNamesItsTag)
{
    devmode = 1;
    mobj_t *self = Spawn(64, 64);
    state_table[T_STATE + 3] = {SPR_DISS, 0, -1, A_LINEDEFEXECUTE, 0, 0, T_STATE + 3};
    T_Capture capture(T_DEBUGLOG);
    Run(A_LINEDEFEXECUTE, self, 42, 0);
    // Entering the state runs the action with the state's own var1 of 0, so the tag is derived:
    // 1000 + 1503 = 2503.
    P_EnterState(self, T_STATE + 3); // no tag of its own: 1000 + the state
    EXPECT_EQ(capture.Log(), "A_LinedefExecute: Running mobjtype 300's sector with tag 42\n"
                             "A_LinedefExecute: Running mobjtype 300's sector with tag 2503\n");
}

TEST_F(StateActions, MoveSetsOrAddsWholeUnitsAlongDegrees)
{
    // 90 x 11930464 falls 64 short of a right angle: a sixtieth of a unit off.
    const fixed_t slack = 1024;
    mobj_t *self = Spawn(64, 64);
    // A sideways speed that the absolute move has to wipe out; had the action added instead, momx
    // would stay near 3 units.
    self->momx = 3 << 16;
    Run(A_MOVEABSOLUTE, self, 90, 10);
    EXPECT_NEAR(self->momx, 0, slack);
    EXPECT_NEAR(self->momy, 10 << 16, slack);
    self->angle = ANG90;
    // The facing of 90 plus 90 gives 180 degrees, so 4 units are taken off momx, while the 10
    // units of momy from the first move remain.
    Run(A_MOVERELATIVE, self, 90, 4); // facing north, turned 90 degrees more: west
    EXPECT_NEAR(self->momx, -4 << 16, slack);
    EXPECT_NEAR(self->momy, 10 << 16, slack);
}

} // namespace
