#include "game/d_event.h"
#include "game/g_input.h"
#include "tests/core/con_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// What each fake responder saw, and which key codes each one claims.
struct seen_t {
    int responder;
    event_t event;
};
std::vector<seen_t> seen;
int menu_takes = -1;
int console_takes = -1;

bool FakeMenu(const event_t *ev)
{
    seen.push_back({0, *ev});
    return ev->data1 == menu_takes;
}
bool FakeConsole(const event_t *ev)
{
    seen.push_back({1, *ev});
    return ev->data1 == console_takes;
}
bool FakeGame(const event_t *ev)
{
    seen.push_back({2, *ev});
    return true;
}

// Puts fake responders in place for one test and the real ones back after it.
struct EventRing : ::testing::Test {
    responder_t saved[NUM_RESPONDERS];
    void SetUp() override
    {
        for (int i = 0; i < NUM_RESPONDERS; i++)
            saved[i] = event_responders[i];
        event_responders[0] = FakeMenu;
        event_responders[1] = FakeConsole;
        event_responders[2] = FakeGame;
        event_read_index = event_write_index = 0;
        seen.clear();
        menu_takes = console_takes = -1;
    }
    void TearDown() override
    {
        for (int i = 0; i < NUM_RESPONDERS; i++)
            event_responders[i] = saved[i];
        event_read_index = event_write_index = 0;
    }
};

event_t Key(int code)
{
    return event_t{EV_KEYDOWN, code, 0, 0};
}

} // namespace

TEST_F(EventRing, EventTakenByMenuOrConsoleNeverReachesGame)
{
    menu_takes = 'm';
    console_takes = 'c';
    for (int code : {'m', 'c', 'g'}) {
        event_t ev = Key(code);
        ASSERT_TRUE(D_QueueEvent(&ev));
    }
    D_DispatchEvents();

    // m: menu only; c: menu then console; g: all three, in order.
    const struct {
        int responder;
        int code;
    } want[] = {{0, 'm'}, {0, 'c'}, {1, 'c'}, {0, 'g'}, {1, 'g'}, {2, 'g'}};
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].responder, want[i].responder) << "call " << i;
        EXPECT_EQ(seen[i].event.data1, want[i].code) << "call " << i;
    }
}

TEST_F(EventRing, EventsArriveOldestFirstWithAllFields)
{
    // Start near the end so the indices wrap past 127.
    event_read_index = event_write_index = 126;
    const event_t sent[] = {{EV_MOUSE, 0, -3, 7}, {EV_JOYSTICK2, 2, 0x7FFFFFFF, -9}, Key(13)};
    for (const event_t &ev : sent) {
        ASSERT_TRUE(D_QueueEvent(&ev));
    }
    D_DispatchEvents();
    std::vector<event_t> game;
    for (const seen_t &s : seen) {
        if (s.responder == 2)
            game.push_back(s.event);
    }
    ASSERT_EQ(game.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(game[i].kind, sent[i].kind);
        EXPECT_EQ(game[i].data1, sent[i].data1);
        EXPECT_EQ(game[i].data2, sent[i].data2);
        EXPECT_EQ(game[i].data3, sent[i].data3);
    }
    EXPECT_EQ(event_read_index, 1);
    EXPECT_EQ(event_write_index, 1);
}

TEST_F(EventRing, FullRingRefusesNewEventAndKeepsPendingOnes)
{
    // 127 events fill the ring; the 128th and 129th are refused.
    for (int i = 0; i < 129; i++) {
        event_t ev = Key(i);
        EXPECT_EQ(D_QueueEvent(&ev), i < 127) << "event " << i;
    }
    D_DispatchEvents();
    ASSERT_EQ(seen.size(), 127u * 3);
    for (int i = 0; i < 127; i++) {
        EXPECT_EQ(seen[i * 3 + 2].event.data1, i);
    }

    // Once drained there is room again.
    seen.clear();
    event_t ev = Key(200);
    EXPECT_TRUE(D_QueueEvent(&ev));
    D_DispatchEvents();
    ASSERT_EQ(seen.size(), 3u);
}

namespace
{

// A game responder that, like a blocking wait, drains the ring on its own.
bool DrainingGame(const event_t *ev)
{
    seen.push_back({2, *ev});
    event_read_index = event_write_index;
    return true;
}

} // namespace

TEST_F(EventRing, ResponderThatDrainsTheRingEndsTheDispatch)
{
    event_responders[2] = DrainingGame;
    for (int code : {1, 2, 3}) {
        event_t ev = Key(code);
        D_QueueEvent(&ev);
    }
    D_DispatchEvents();
    // The first event reached the game, which drained the other two.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].event.data1, 1);
    EXPECT_EQ(event_read_index, event_write_index);
}

TEST_F(EventRing, ConsoleKeyIsTakenByTheRealConsoleBeforeTheGame)
{
    // The menu and console are the real ones here; the menu is closed.
    event_responders[0] = saved[0];
    event_responders[1] = saved[1];
    T_SetupConsole();
    G_DefaultControls();
    con_is_open = false;
    con_toggle_request = false;
    event_t console_key = Key(KEY_CONSOLE);
    event_t other = Key('x');
    D_QueueEvent(&console_key);
    D_QueueEvent(&other);
    D_DispatchEvents();
    EXPECT_TRUE(con_toggle_request);
    // Only the unbound key went on to the game.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event.data1, 'x');
    con_toggle_request = false;
}
