// Key translation and the SDL event pump on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "game/d_event.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "game/g_input.h"
#include "net/d_clisrv.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "platform/i_video_local.h"
#include "render/scr_screen.h"

namespace
{

// Here sym holds an SDL 1.2 key symbol and code the value I_TranslateSdlKey must return for it. A
// code of 0 means the key has no game code, so the pump posts nothing for it.
struct keycase_t {
    int sym;
    int code;
};

// Several symbols may share one code: 303 and 304 both give 182, and the keypad's Enter (271)
// gives 13 just as Return does. A change to one half of such a pair must therefore be made to the
// other too.
TEST(KeyTranslation, TableOfNamedKeys)
{
    // Expected codes are the game's key codes of each key.
    const keycase_t cases[] = {
        {8, 8},     {9, 9},     {13, 13},   {27, 27},   {32, 32},   {45, 45},   {271, 13},
        {19, 255},  {272, 255}, {43, 61},   {61, 61},   {127, 241}, {256, 210}, {257, 207},
        {258, 208}, {259, 209}, {260, 203}, {261, 204}, {262, 205}, {263, 199}, {264, 200},
        {265, 201}, {266, 211}, {267, 228}, {268, 42},  {269, 202}, {270, 206}, {273, 230},
        {274, 238}, {275, 235}, {276, 233}, {277, 240}, {278, 229}, {279, 237}, {280, 231},
        {281, 239}, {282, 187}, {286, 191}, {291, 196}, {292, 215}, {293, 216}, {300, 197},
        {301, 186}, {302, 198}, {303, 182}, {304, 182}, {305, 157}, {306, 157}, {307, 184},
        {308, 184}, {309, 220}, {312, 220}, {310, 219}, {311, 219}, {319, 221}, {0, 0},
        {'a', 'a'}, {'z', 'z'}, {'0', '0'}, {'~', '~'},
    };
    for (const keycase_t &c : cases) {
        EXPECT_EQ(I_TranslateSdlKey(c.sym), c.code) << "SDL key " << c.sym;
    }
}

// Unnamed symbols are shifted up by 128, so 1 gives 129, while 128 would give 256 and collide with
// the first mouse button.
TEST(KeyTranslation, UnknownKeysNeverTakeButtonCodes)
{
    // A control character without a name lands in the free codes below 256.
    EXPECT_EQ(I_TranslateSdlKey(1), 129);
    // Symbols whose shifted code would be a mouse, joystick or wheel button
    // (256..483) are not posted at all.
    for (int sym : {128, 160, 200, 255, 294, 295, 296, 313, 320, 322}) {
        // Either outcome passes, 0 for no code or a code below 256, because the rule under test is
        // only that no button code comes out.
        int code = I_TranslateSdlKey(sym);
        EXPECT_TRUE(code == 0 || code < 256) << "SDL key " << sym << " gave " << code;
    }
    EXPECT_EQ(I_TranslateSdlKey(294), 0); // F13
}

// Tests put raw SDL events in SDL's queue, let I_PumpSdlEvents turn them into game events, and
// read those back from the ring with Drain. Both queues are emptied before each test, so exact
// event counts can be checked.
class EventPump : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dedicated = 0;
        // SDL's event queue comes up with its video part, so graphics must start before the
        // polling below.
        I_StartupGraphics();
        // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(graphics_started);
        cv_use_mouse.value = 1;
        // Equal indexes mean an empty ring, so moving the read index up to the write index
        // discards whatever earlier tests left there.
        while (event_read_index != event_write_index)
            event_read_index = (event_read_index + 1) % EVENT_RING_SIZE;
        SDL_Event drain;
        while (SDL_PollEvent(&drain)) {
        }
    }
    void TearDown() override { I_ShutdownGraphics(); }

    // Copies the events oldest first and leaves the ring empty, so a second call without a pump in
    // between returns nothing.
    std::vector<event_t> Drain()
    {
        std::vector<event_t> out;
        while (event_read_index != event_write_index) {
            out.push_back(event_ring[event_read_index]);
            event_read_index = (event_read_index + 1) % EVENT_RING_SIZE;
        }
        return out;
    }
    static void PushKey(bool down, int sym)
    {
        SDL_Event e;
        // Fields not set below stay zero instead of holding stack garbage. SDL_PushEvent copies
        // the event, so the local may go out of scope.
        std::memset(&e, 0, sizeof e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLKey(sym);
        SDL_PushEvent(&e);
    }
    // The state field stays 0 even for a press, so the pump has to tell press from release by the
    // event type.
    static void PushButton(bool down, int button)
    {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = Uint8(button);
        SDL_PushEvent(&e);
    }
};

// Four pushes give three events, since F13 leaves no gap. Kind 0 is a key going down and kind 1 a
// key going up.
TEST_F(EventPump, KeysBecomeKeyDownAndUpWithTheGameCode)
{
    PushKey(true, SDLK_UP);
    PushKey(false, SDLK_UP);
    PushKey(true, 294); // F13: no game code, nothing posted
    PushKey(true, SDLK_KP_ENTER);
    I_PumpSdlEvents();
    std::vector<event_t> ev = Drain();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].kind, 0);
    EXPECT_EQ(ev[0].data1, 230);
    EXPECT_EQ(ev[1].kind, 1);
    EXPECT_EQ(ev[1].data1, 230);
    EXPECT_EQ(ev[2].kind, 0);
    EXPECT_EQ(ev[2].data1, 13);
}

// Six pushes give four events: the wheel's release and button 9 post nothing. Ordinary buttons
// count from 256, so button 2 gives 257 and button 7 gives 262.
TEST_F(EventPump, WheelPostsOnlyADownAndItsKeyStateClearsAfterThePoll)
{
    key_down[480] = 1; // as the bindings would set it on the key-down
    PushButton(true, SDL_BUTTON_WHEELUP);
    PushButton(false, SDL_BUTTON_WHEELUP);
    PushButton(true, 2);
    PushButton(false, 2);
    PushButton(true, 7);
    PushButton(true, 9); // no code for a ninth button
    I_PumpSdlEvents();
    std::vector<event_t> ev = Drain();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, 0);
    EXPECT_EQ(ev[0].data1, 480);
    EXPECT_EQ(ev[1].kind, 0);
    EXPECT_EQ(ev[1].data1, 257);
    EXPECT_EQ(ev[2].kind, 1);
    EXPECT_EQ(ev[2].data1, 257);
    EXPECT_EQ(ev[3].data1, 262);
    // The wheel never posts an up event, so the pump itself must clear the key state, or the wheel
    // would seem held for good.
    EXPECT_EQ(key_down[480], 0);
}

TEST_F(EventPump, MouseButtonsAreIgnoredWhileTheMouseIsOff)
{
    cv_use_mouse.value = 0;
    PushButton(true, 1);
    I_PumpSdlEvents();
    EXPECT_TRUE(Drain().empty());
}

TEST_F(EventPump, MotionOffCentrePostsMovementWithUpPositive)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    // The pump compares against half the window size in whole numbers, so the test has to halve it
    // in the same way.
    e.motion.x = Uint16(window_size[0] / 2);
    e.motion.y = Uint16(window_size[1] / 2);
    e.motion.xrel = 5;
    SDL_PushEvent(&e); // the pointer's own return to the centre: dropped
    // Only x leaves the centre here; one coordinate off centre is enough for the motion to count.
    e.motion.x = Uint16(window_size[0] / 2 + 3);
    e.motion.xrel = 3;
    e.motion.yrel = 4;
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    std::vector<event_t> ev = Drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, 3);
    EXPECT_EQ(ev[0].data2, 3);
    // SDL's y grows downward while the game's grows upward, so a yrel of 4 arrives as -4.
    EXPECT_EQ(ev[0].data3, -4);
}

} // namespace

namespace
{

// The pump only queues a request and leaves the window alone. 1000x700 rounds down to 960x600, and
// the request is stored as mode plus one, so that 0 can mean none pending.
TEST_F(EventPump, ResizeInTheTitleQueuesTheNearestModeAndKeepsTheWindow)
{
    gamestate = GS_TITLE;
    pending_video_mode = 0;
    int w = window_size[0], h = window_size[1];
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_VIDEORESIZE;
    e.resize.w = 1000;
    e.resize.h = 700;
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    EXPECT_EQ(pending_video_mode, 8); // 960x600 is mode 7
    EXPECT_EQ(window_size[0], w);
    EXPECT_EQ(window_size[1], h);
    ASSERT_NE(screen_surface, nullptr);

    gamestate = GS_INTERMISSION; // the intermission takes no new mode
    pending_video_mode = 0;
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    EXPECT_EQ(pending_video_mode, 0);
    EXPECT_EQ(screen_surface->w, w);
}

TEST_F(EventPump, FocusLossPausesALevelAndReleasesEveryKey)
{
    gamestate = GS_LEVEL;
    netgame = false;
    paused = false;
    key_down['w'] = 1;
    key_down[256] = 1; // mouse buttons are not keyboard keys
    // Keeps the full-screen handling of a focus loss out of this test.
    cv_fullscreen.value = 0;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT;
    // A gain of 0 together with SDL_APPINPUTFOCUS is how SDL 1.2 reports that keyboard focus was
    // lost.
    e.active.gain = 0;
    e.active.state = SDL_APPINPUTFOCUS;
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    EXPECT_TRUE(paused);
    EXPECT_EQ(key_down['w'], 0);
    EXPECT_EQ(key_down[256], 1);

    paused = false;
    netgame = true; // a net game never pauses for one machine
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    EXPECT_FALSE(paused);
    // The flag is a global that outlives the fixture, so it is put back for later tests.
    netgame = false;
}

} // namespace

namespace
{

TEST_F(EventPump, SecondFocusLossInFullScreenLeavesFullScreen)
{
    // The variable may already be registered by an earlier test in the same process, so it is
    // registered only when the lookup fails.
    if (!CVAR_Lookup("fullscreen"))
        CVAR_Register(&cv_fullscreen);
    CVAR_Set(&cv_fullscreen, "Yes");
    gamestate = GS_TITLE;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = 0;
    e.active.state = SDL_APPINPUTFOCUS;
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    // The first loss is tolerated; only the second one in a row gives up full screen.
    EXPECT_EQ(cv_fullscreen.value, 1);
    // The dummy display cannot toggle: the variable is switched off instead.
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    EXPECT_EQ(cv_fullscreen.value, 0);
}

} // namespace
