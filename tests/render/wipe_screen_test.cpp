// The colour melt between two software screens.
#include "core/m_flags.h"
#include "platform/i_video.h"
#include "render/r_draw.h"
#include "render/wipe_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr int W = 8, H = 4;

// Small screens and blend tables of a known rule: TRANSMED gives the mean of
// source and screen colour, TRANSMOR moves the screen colour a quarter of
// the way to the source.
class Wipe : public testing::Test
{
  protected:
    std::vector<uint8_t> screens[NUMSCREENS];
    std::vector<uint8_t> tables;
    vidstate_t saved_state;
    uint8_t *saved_screens[NUMSCREENS];
    uint8_t *saved_tables;
    int saved_render;

    void SetUp() override
    {
        saved_state = vidstate;
        saved_tables = transtables;
        saved_render = render_system;
        for (int i = 0; i < NUMSCREENS; i++) {
            saved_screens[i] = screen_buffers[i];
            screens[i].assign(W * H, 0);
            screen_buffers[i] = screens[i].data();
        }
        vidstate.width = W;
        vidstate.height = H;
        vidstate.bpp = 1;
        vidstate.rowbytes = W;
        render_system = RENDER_SOFTWARE;
        tables.assign(5 * 65536, 0);
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++) {
                tables[TR_MED * 65536 + a * 256 + b] = uint8_t((a + b) / 2);
                tables[TR_MOR * 65536 + a * 256 + b] = uint8_t(b + (a - b) / 4);
            }
        transtables = tables.data();
    }
    void TearDown() override
    {
        vidstate = saved_state;
        transtables = saved_tables;
        render_system = saved_render;
        for (int i = 0; i < NUMSCREENS; i++)
            screen_buffers[i] = saved_screens[i];
        wipe_running = 0;
    }
    // Captures `from` as the start and `to` as the end picture.
    void Prepare(uint8_t from, uint8_t to)
    {
        screens[0].assign(W * H, from);
        WIPE_CaptureStart();
        screens[0].assign(W * H, to);
        WIPE_CaptureEnd(0, 0, W, H);
    }
};

TEST_F(Wipe, EndCaptureShowsTheStartAgainOnlyInsideItsRectangle)
{
    struct {
        int x, y, width, height;
        int x1, y1, x2, y2; // the part of the screen that shows the start (exclusive ends)
    } cases[] = {
        {2, 1, 3, 2, 2, 1, 5, 3},   // inside the screen
        {-2, -1, 4, 3, 0, 0, 2, 2}, // off the top left: only what lies on the screen
        {6, 2, 5, 5, 6, 2, W, H},   // past the bottom right
        {0, 0, 0, H, 0, 0, 0, 0},   // empty
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x * 100 + c.y);
        screens[0].assign(W * H, 11);
        WIPE_CaptureStart();
        screens[0].assign(W * H, 99);
        WIPE_CaptureEnd(c.x, c.y, c.width, c.height);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                EXPECT_EQ(screens[0][size_t(y * W + x)], inside ? 11 : 99) << x << "," << y;
            }
        EXPECT_EQ(screens[3], std::vector<uint8_t>(W * H, 99)) << "the end is the whole frame";
    }
}

TEST_F(Wipe, EndCaptureRectangleCountsPixelsOfTwoBytesOnAHighColourScreen)
{
    vidstate.bpp = 2; // the screens here are one byte a pixel; half the width serves
    vidstate.width = W / 2;
    screens[0].assign(W * H, 11);
    WIPE_CaptureStart();
    screens[0].assign(W * H, 99);
    // Pixels 1..2 of rows 1..2 are bytes 2..5 of those rows.
    WIPE_CaptureEnd(1, 1, 2, 2);
    for (int y = 0; y < H; y++)
        for (int b = 0; b < W; b++) {
            bool inside = b >= 2 && b < 6 && y >= 1 && y < 3;
            EXPECT_EQ(screens[0][size_t(y * W + b)], inside ? 11 : 99) << b << "," << y;
        }
}

TEST_F(Wipe, IdenticalScreensEndOnTheFirstStep)
{
    Prepare(37, 37);
    EXPECT_EQ(screens[0][0], 37); // the end capture shows the start again
    EXPECT_EQ(WIPE_Step(0, 0, W, H, 1), 1);
    EXPECT_EQ(wipe_running, 0);
}

TEST_F(Wipe, WhiteToBlackPassesOnlyThroughTheBlends)
{
    const uint8_t white = 255, black = 0;
    Prepare(white, black);
    const uint8_t *mor = tables.data() + TR_MOR * 65536, *med = tables.data() + TR_MED * 65536;
    int steps = 0, done = 0;
    uint8_t c = white;
    while (!done && steps < 100) {
        // Two elapsed tics make a step on every call.
        done = WIPE_Step(0, 0, W, H, 2);
        steps++;
        uint8_t now = screens[0][5];
        for (uint8_t p : screens[0]) {
            ASSERT_EQ(p, now) << "every pixel of an even screen moves alike";
        }
        if (now != c) {
            // From c toward 0: TRANSMOR[0 x 256 + c] = c - c / 4 (rounded toward
            // c), TRANSMED = c / 2, TRANSMOR[c x 256 + 0] = c / 4, or 0 itself.
            bool candidate = now == mor[black * 256 + c] || now == med[black * 256 + c] ||
                             now == mor[c * 256 + black] || now == black;
            EXPECT_TRUE(candidate) << int(c) << " -> " << int(now);
            EXPECT_EQ(wipe_running, 1);
        }
        c = now;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(c, black);
    // 255 loses a quarter a step (rounded down) until 3, 2 and 1, which the
    // quarter cannot move: the mean takes them to 1, then 0. Well under 100.
    EXPECT_LT(steps, 40);
    EXPECT_GT(steps, 5);
}

TEST_F(Wipe, OneTicPerCallStepsEveryOtherCall)
{
    Prepare(255, 0);
    WIPE_Step(0, 0, W, H, 1);
    uint8_t after_first = screens[0][0];
    EXPECT_NE(after_first, 255);
    EXPECT_EQ(WIPE_Step(0, 0, W, H, 1), 0);
    EXPECT_EQ(screens[0][0], after_first) << "the second call only clears the step mark";
    WIPE_Step(0, 0, W, H, 1);
    EXPECT_NE(screens[0][0], after_first);
}

TEST_F(Wipe, HighColourScreensShowTheEndAtOnce)
{
    Prepare(9, 200);
    vidstate.bpp = 2; // the screens here are one byte a pixel; half the width serves
    vidstate.width = W / 2;
    EXPECT_EQ(WIPE_Step(0, 0, W / 2, H, 1), 1);
    EXPECT_EQ(screens[0][0], 200);
}

} // namespace
