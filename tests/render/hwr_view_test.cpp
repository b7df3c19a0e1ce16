// The OpenGL player view: the fog colour text, the clip rectangles of the
// two split-screen views and the directions the node walk covers.
#include <gtest/gtest.h>

#include "platform/i_video.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_view.h"
#include "render/r_main.h"

namespace
{

TEST(HwrView, FogColourTextIsSixHexDigitsOfEitherCase)
{
    const struct {
        const char *text;
        uint32_t colour;
    } cases[] = {
        {"ff8000", 0xFF8000}, {"FF8000", 0xFF8000}, {"12345", 0},         {"", 0},
        {"000000", 0},        {"a1B2c3", 0xA1B2C3}, {"zz8000", 0x008000}, {"1234567", 0x123456},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HWR_FogColor(c.text), c.colour) << c.text;
    EXPECT_EQ(HWR_FogColor(nullptr), 0u);
}

TEST(HwrView, TheSecondSplitScreenViewBeginsAtHalfTheScreenHeight)
{
    int saved_w = vidstate.width, saved_h = vidstate.height, saved_split = cv_splitscreen.value;
    vidstate.width = 640;
    vidstate.height = 400;
    const struct {
        int split, view;
        int rect[4];
    } cases[] = {
        {0, 0, {0, 0, 640, 400}},
        {1, 0, {0, 0, 640, 200}},
        {1, 1, {0, 200, 640, 400}},
    };
    for (const auto &c : cases) {
        cv_splitscreen.value = c.split;
        HWR_SetViewConstants();
        int rect[4];
        HWR_ViewClipRect(c.view, rect);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(rect[i], c.rect[i]) << c.split << " " << c.view << " " << i;
    }
    vidstate.width = saved_w;
    vidstate.height = saved_h;
    cv_splitscreen.value = saved_split;
    HWR_SetViewConstants();
}

// Bit n: the walk n quarter turns from the view angle.
TEST(HwrView, TheWalkCoversMoreDirectionsForAimAndWideViews)
{
    const struct {
        angle_t aiming;
        float fov;
        unsigned directions;
    } cases[] = {
        {0, 90.0f, 0x1},
        {0, 91.0f, 0xB},
        {0x08000000, 90.0f, 0xB},
        {0x20000000, 90.0f, 0xB},
        {0x20000001, 90.0f, 0xF},
        {angle_t(-0x20000001), 90.0f, 0xF},
        {angle_t(-0x08000000), 90.0f, 0xB},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HWR_WalkDirections(c.aiming, c.fov), c.directions) << c.aiming << " " << c.fov;
}

} // namespace
