// The OpenGL renderer's view set-up: the brightness curve, translucency
// blends, the column tables of a 90-degree view, wall clipping distances and
// the projection of world points.
#include <gtest/gtest.h>

#include <cmath>

#include "core/m_flags.h"
#include "platform/i_video.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/r_main.h"

namespace
{

TEST(HwrMain, BrightnessFollowsTheCurveAndClamps)
{
    const struct {
        int level, want;
    } cases[] = {
        {-5, 0},    {0, 0},     {32, 1}, // 0.00456 x 255 = 1.16
        {64, 9},    {128, 65},           // 0.036 x 255 = 9.18; 0.25848 x 255 = 65.9
        {192, 169}, {240, 239},          // 0.66404 x 255 = 169.3; 0.93824 x 255 = 239.3
        {255, 255}, {300, 255},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HWR_LightBrightness(c.level), c.want) << c.level;
    for (int level = 1; level < 256; level++)
        EXPECT_GE(HWR_LightBrightness(level), HWR_LightBrightness(level - 1)) << level;
}

TEST(HwrMain, TranslucencyLevelsGiveBlendAndAlpha)
{
    const struct {
        int level;
        uint32_t blend;
        int alpha; // 77: the caller's alpha left alone
    } cases[] = {
        {1, PF_TRANSLUCENT, 128}, {2, PF_TRANSLUCENT, 64},
        {3, PF_TRANSLUCENT, 48},  {4, PF_ADDITIVE | PF_NOALPHATEST, 128},
        {5, PF_TRANSLUCENT, 255}, {6, PF_TRANSLUCENT, 77},
        {7, PF_TRANSLUCENT, 77},  {0, PF_TRANSLUCENT, 77},
    };
    for (const auto &c : cases) {
        uint8_t rgba[4] = {1, 2, 3, 77};
        EXPECT_EQ(HWR_TranslucencyBlend(c.level, rgba), c.blend) << c.level;
        EXPECT_EQ(rgba[3], c.alpha) << c.level;
        EXPECT_EQ(rgba[0], 1) << c.level;
    }
}

struct ScreenOf640 {
    int width = vidstate.width, height = vidstate.height;
    ScreenOf640()
    {
        vidstate.width = 640;
        vidstate.height = 400;
        HWR_BuildViewAngleTables();
        HWR_SetViewValues(0, 0, 0, 0, 0);
    }
    ~ScreenOf640()
    {
        vidstate.width = width;
        vidstate.height = height;
    }
};

TEST(HwrMain, ColumnTablesSpanAQuarterTurn)
{
    ScreenOf640 screen;
    // Fine angle i of half a turn looks (i - 2048) x 90 / 2048 degrees left.
    EXPECT_EQ(hwr_angle_columns[2048], 320); // straight ahead: the middle
    EXPECT_EQ(hwr_angle_columns[3072], 0);   // 45 degrees left: the left edge
    EXPECT_EQ(hwr_angle_columns[1024], 640); // 45 degrees right
    EXPECT_EQ(hwr_angle_columns[4095], 0);   // behind the edges: clamped
    EXPECT_EQ(hwr_angle_columns[0], 640);
    // The left edge looks 45 degrees left, within one fine angle.
    EXPECT_NEAR(double(hwr_clip_angle), double(0x20000000u), double(1 << 19));
    EXPECT_EQ(hwr_clip_angle, hwr_column_angles[0]);
    for (int x = 1; x <= 640; x++)
        EXPECT_LE(int32_t(hwr_column_angles[x]), int32_t(hwr_column_angles[x - 1])) << x;
}

TEST(HwrMain, ClipDistanceAlongTheWallOrNoneWhenParallel)
{
    ScreenOf640 screen;
    // The wall x = 100 from map y -50 to 50; the middle column looks along x.
    const float start[2] = {100, -50}, end[2] = {100, 50};
    EXPECT_NEAR(HWR_ClipWallDistance(320, start, end), 0.5f, 0.01f);
    const float along_start[2] = {0, 10}, along_end[2] = {100, 10};
    EXPECT_EQ(HWR_ClipWallDistance(320, along_start, along_end), -1.0f);
}

TEST(HwrMain, ProjectionTurnsWorldPointsIntoViewSpace)
{
    // At the origin, looking along the map's x axis, level, 90 degrees: the
    // field-of-view scale is 1.
    int fov = cv_gr_fov.value;
    cv_gr_fov.value = 90 << 16;
    HWR_SetViewValues(0, 0, 0, 0, 0);
    cv_gr_fov.value = fov;
    const struct {
        float x, y, z; // map x, height, map y
        float across, up, depth;
    } cases[] = {
        {100, 0, 0, 0, 0, 100},
        {100, 0, 50, -50, 0, 100}, // map y points left of the view
        {100, 20, 0, 0, 32, 100},  // heights are stretched by 1.6
    };
    for (const auto &c : cases) {
        float x = c.x, y = c.y, z = c.z;
        HWR_ProjectToScreen(&x, &y, &z);
        EXPECT_NEAR(x, c.across, 0.01f);
        EXPECT_NEAR(y, c.up, 0.01f);
        EXPECT_NEAR(z, c.depth, 0.01f);
    }
}

TEST(HwrMain, AFieldOfViewOfZeroCountsAsOneDegree)
{
    int fov = cv_gr_fov.value;
    cv_gr_fov.value = 0;
    HWR_SetViewValues(0, 0, 0, 0, 0);
    cv_gr_fov.value = fov;
    EXPECT_NEAR(hwr_view.fovscale, 1.0 / std::tan(M_PI / 360.0), 0.01);
}

TEST(HwrMain, ViewConstantsHalveTheHeightInSplitScreen)
{
    int width = vidstate.width, height = vidstate.height, split = cv_splitscreen.value;
    vidstate.width = 640;
    vidstate.height = 400;
    for (int on : {0, 1}) {
        cv_splitscreen.value = on;
        HWR_SetViewConstants();
        EXPECT_EQ(hwr_view_width, 640.0f);
        EXPECT_EQ(hwr_view_height, on ? 200.0f : 400.0f);
        EXPECT_EQ(hwr_base_window_y, on ? 100 : 200);
    }
    cv_splitscreen.value = split;
    vidstate.width = width;
    vidstate.height = height;
}

} // namespace
