/*
 * Drives the thinker list and the per-tic world step with small logging thinkers, then checks what
 * ran, in what order, and which blocks were freed. The think functions push an id to the shared
 * calls vector, while to_append and to_retire let one thinker change the list in the middle of a
 * pass. The list tests call P_RunThinkers directly; the others go through P_WorldTic, which also
 * moves the counters and timers. SetUp resets the list, the log and the pause gate, since these
 * are globals that one test would otherwise hand on to the next.
 */
#include "core/z_zone.h"
#include "frontend/menu/m_menu.h"
#include "game/g_game.h"
#include "net/d_clisrv.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "tests/play/map_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A thinker with a call log and an owner slot that the zone clears on free.
struct testthinker_t {
    // Must stay the first member: the think functions get a thinker_t pointer and cast it back to
    // testthinker_t, which works only at offset zero.
    thinker_t thinker;
    int id;
    void *owner;
};

std::vector<int> calls;
// Set by a test before its pass and used from inside a think function. AppendOther clears this one
// itself, while to_retire stays set until the test clears it.
testthinker_t *to_append;
testthinker_t *to_retire;

void LogThink(thinker_t *t)
{
    calls.push_back(reinterpret_cast<testthinker_t *>(t)->id);
}

void RetireSelf(thinker_t *t)
{
    LogThink(t);
    P_RetireThinker(t);
}

void AppendOther(thinker_t *t)
{
    LogThink(t);
    if (to_append) {
        P_AppendThinker(&to_append->thinker);
        // Cleared after one use, because linking the same block again on a later pass would break
        // the prev and next links.
        to_append = nullptr;
    }
}

void RetireOther(thinker_t *t)
{
    LogThink(t);
    if (to_retire)
        P_RetireThinker(&to_retire->thinker);
}

// The new thinker is not linked yet; the test does that, so it chooses the order. Given an owner
// slot, a test sees the free by the slot turning null.
testthinker_t *NewThinker(int id, thinkfunc_t fn, void **owner)
{
    auto *t =
        static_cast<testthinker_t *>(Z_AllocBlock(sizeof(testthinker_t), ZT_LEVELSPEC, owner, 3));
    t->id = id;
    t->thinker.function = fn;
    return t;
}

class Thinkers : public testing::Test
{
  protected:
    void SetUp() override
    {
        P_ClearThinkerList();
        calls.clear();
        // The gate test ends with menu_open and demo_playback still true, so the reset here is
        // what protects the test after it.
        paused = false;
        menu_open = false;
        netgame = false;
        demo_playback = false;
        current_map = 1;
        countdown_time = 0;
    }
    // The level's blocks go with the test, while the owners they clear still exist.
    void TearDown() override
    {
        P_ClearThinkerList();
        Z_ReleaseTagRange(ZT_LEVEL, ZT_PURGELEVEL - 1);
    }
    void *a_block = nullptr, *b_block = nullptr;
};

TEST_F(Thinkers, RetiringItselfSurvivesThePassAndIsFreedAtTheNextVisit)
{
    testthinker_t *a = NewThinker(1, RetireSelf, &a_block);
    testthinker_t *b = NewThinker(2, LogThink, &b_block);
    P_AppendThinker(&a->thinker);
    P_AppendThinker(&b->thinker);

    P_RunThinkers();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_NE(a_block, nullptr) << "still allocated after its own pass";
    EXPECT_EQ(thinker_anchor.next, &a->thinker);
    EXPECT_TRUE(P_IsRetired(&a->thinker));

    // The second pass finds a retired and frees it without calling it, hence one more 2 in the log
    // and no second 1. The links on both sides of the gap are checked.
    P_RunThinkers();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(a_block, nullptr) << "freed at the next visit";
    EXPECT_EQ(thinker_anchor.next, &b->thinker);
    EXPECT_EQ(b->thinker.prev, &thinker_anchor);
}

TEST_F(Thinkers, AppendedDuringThePassRunsInThatPass)
{
    testthinker_t *a = NewThinker(1, AppendOther, nullptr);
    testthinker_t *b = NewThinker(2, LogThink, nullptr);
    testthinker_t *c = NewThinker(3, LogThink, nullptr);
    P_AppendThinker(&a->thinker);
    P_AppendThinker(&b->thinker);
    // c is linked at the tail while a runs, so the pass has to follow the live links rather than
    // an end noted at its start.
    to_append = c;
    P_RunThinkers();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(thinker_anchor.prev, &c->thinker);
}

TEST_F(Thinkers, RetiredBeforeThePassReachesItIsFreedUnrun)
{
    testthinker_t *a = NewThinker(1, RetireOther, nullptr);
    testthinker_t *b = NewThinker(2, LogThink, &b_block);
    testthinker_t *c = NewThinker(3, nullptr, nullptr); // inert: skipped, kept
    P_AppendThinker(&a->thinker);
    P_AppendThinker(&b->thinker);
    P_AppendThinker(&c->thinker);
    // b is retired while a runs, before its own turn, so its id never reaches the log. Freeing it
    // must join a directly to c.
    to_retire = b;
    P_RunThinkers();
    to_retire = nullptr;
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_EQ(b_block, nullptr);
    EXPECT_EQ(a->thinker.next, &c->thinker);
    EXPECT_EQ(c->thinker.prev, &a->thinker);
}

TEST_F(Thinkers, EmptyListStillAdvancesTheCounters)
{
    leveltime = 5;
    level_card_tics = 5;
    uint32_t played = total_play_time;
    P_WorldTic();
    EXPECT_EQ(leveltime, 6);
    EXPECT_EQ(level_card_tics, 6);
    EXPECT_EQ(total_play_time, played + 1);
}

TEST_F(Thinkers, GateStopsTheWorldOnlyForPauseOrSinglePlayMenu)
{
    // Pause stops the tic even in a net game, as the third case shows. An open menu stops it only
    // when neither a net game nor a demo is running.
    struct {
        bool paused, menu, net, demo;
        bool runs;
    } cases[] = {
        {false, false, false, false, true}, {true, false, false, false, false},
        {true, false, true, false, false},  {false, true, false, false, false},
        {false, true, true, false, true},   {false, true, false, true, true},
    };
    testthinker_t *a = NewThinker(1, LogThink, nullptr);
    P_AppendThinker(&a->thinker);
    for (auto &c : cases) {
        paused = c.paused;
        menu_open = c.menu;
        netgame = c.net;
        demo_playback = c.demo;
        calls.clear();
        int32_t before = leveltime;
        P_WorldTic();
        EXPECT_EQ(calls.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(leveltime, before + (c.runs ? 1 : 0));
    }
}

TEST_F(Thinkers, TimersCountDown)
{
    // The tic that takes countdown_time from 1 to 0 also counts the first tic of
    // countdown_time_up. exit_countdown goes 3, 2, 1 and then holds.
    countdown_time = 2;
    countdown_time_up = 0;
    exit_countdown = 3;
    exit_countdown2 = 2;
    P_WorldTic();
    EXPECT_EQ(countdown_time, 1);
    EXPECT_EQ(countdown_time_up, 0);
    P_WorldTic();
    EXPECT_EQ(countdown_time, 0);
    EXPECT_EQ(countdown_time_up, 1);
    EXPECT_EQ(exit_countdown, 1);
    EXPECT_EQ(exit_countdown2, 0);
    P_WorldTic();
    EXPECT_EQ(countdown_time, 0);
    EXPECT_EQ(exit_countdown, 1) << "stops at 1";
    EXPECT_EQ(exit_countdown2, 0);
}

TEST_F(Thinkers, SpecialStageTimerComesToRestThenEnds)
{
    current_map = 50;
    sstage_rings_needed = 0;
    // From 7 the timer loses one as usual, but from 6 or less it goes straight to 0, and at 0 it
    // stays there instead of turning negative.
    struct {
        int32_t start, after;
    } cases[] = {{3156, 3155}, {7, 6}, {6, 0}, {1, 0}, {0, 0}};
    for (auto &c : cases) {
        sstage_timer = c.start;
        P_WorldTic();
        EXPECT_EQ(sstage_timer, c.after) << "from " << c.start;
    }
}

TEST_F(Thinkers, SpecialStageRingTargetGivesTheLowestMissingEmerald)
{
    T_LoadLumps(T_FixtureLumps()); // the emeralds are placed in a level
    current_map = 52;
    mobj_t mo{};
    mo.x = mo.y = 64 << 16;
    mo.health = 11; // ten rings
    mo.momx = 5;
    mo.watertop = mo.waterbottom = -1000 << 16;
    player_in_game[0] = true;
    player_slots[0] = player_t{};
    player_slots[0].mo = &mo;
    player_slots[0].powers[6] = 30;

    // The lowest clear bit is filled: 0x05 has bits 0 and 2, so bit 1 is added and gives 0x07.
    // With all seven bits set, 0x7F stays as it is.
    struct {
        uint16_t before, after;
    } cases[] = {{0x00, 0x01}, {0x05, 0x07}, {0x7F, 0x7F}};
    for (auto &c : cases) {
        emeralds = c.before;
        sstage_timer = 100;
        sstage_rings_needed = 10;
        P_WorldTic();
        EXPECT_EQ(emeralds, c.after);
        EXPECT_EQ(sstage_timer, -1) << "set to 0, then run down by one";
        EXPECT_EQ(player_slots[0].exitcountdown, 99);
        EXPECT_EQ(mo.momx, 0);
        EXPECT_EQ(player_slots[0].powers[6], 0);
    }
    // The slot points at mo, which lives on this function's stack, so it has to be emptied before
    // the test returns.
    player_in_game[0] = false;
    player_slots[0] = player_t{};
}

} // namespace
