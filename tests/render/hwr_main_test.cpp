// The OpenGL renderer's view set-up: the brightness curve, translucency
// blends, the column tables of a 90-degree view, wall clipping distances and
// the projection of world points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/m_flags.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_user.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_main.h"
#include "render/r_data.h"
#include "render/r_main.h"
#include "tests/support/capture.h"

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
    for (const auto &c : cases) {
        EXPECT_EQ(HWR_LightBrightness(c.level), c.want) << c.level;
    }
    for (int level = 1; level < 256; level++) {
        EXPECT_GE(HWR_LightBrightness(level), HWR_LightBrightness(level - 1)) << level;
    }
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
    for (int x = 1; x <= 640; x++) {
        EXPECT_LE(int32_t(hwr_column_angles[x]), int32_t(hwr_column_angles[x - 1])) << x;
    }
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

// The view recompute of the software renderer on a 640x400 screen, full size.
struct RecomputedView {
    vidstate_t state = vidstate;
    uint8_t *screen = screen_buffers[0], *maps = colormaps;
    int mode = render_system, size = cv_viewsize.value, split = cv_splitscreen.value;
    std::vector<uint8_t> frame = std::vector<uint8_t>(640 * 400);
    std::vector<uint8_t> map_bytes = std::vector<uint8_t>(34 * 256);
    explicit RecomputedView(int system)
    {
        render_system = system;
        cv_viewsize.value = 11;
        cv_splitscreen.value = 0;
        vidstate.width = 640;
        vidstate.height = 400;
        vidstate.bpp = 1;
        screen_buffers[0] = frame.data();
        colormaps = map_bytes.data();
        R_RecomputeView();
    }
    ~RecomputedView()
    {
        vidstate = state;
        screen_buffers[0] = screen;
        colormaps = maps;
        render_system = mode;
        cv_viewsize.value = size;
        cv_splitscreen.value = split;
    }
};

// A view-size change rebuilds the OpenGL tables in OpenGL mode only.
TEST(HwrMain, TheViewRecomputeBuildsTheOpenGlTables)
{
    for (int system : {RENDER_SOFTWARE, RENDER_OPENGL}) {
        hwr_angle_columns[2048] = -7;
        hwr_view_width = 0;
        RecomputedView view(system);
        bool gl = system == RENDER_OPENGL;
        EXPECT_EQ(hwr_angle_columns[2048], gl ? 320 : -7) << system;
        EXPECT_EQ(hwr_view_width, gl ? 640.0f : 0.0f) << system;
        if (gl) {
            EXPECT_EQ(hwr_view_height, 400.0f);
            EXPECT_EQ(hwr_base_window_y, 200);
        }
    }
}

// The column tables keep a quarter turn whatever gr_fov says; only the scale
// of the projection follows it: 1 / tan(45) = 1, 1 / tan(50) = 0.8391.
TEST(HwrMain, FieldOfViewScalesTheProjectionNotTheColumnTables)
{
    int fov = cv_gr_fov.value;
    const struct {
        int degrees;
        float bonus, scale;
    } cases[] = {{90, 0, 1.0f}, {100, 0, 0.8391f}, {90, 10, 0.8391f}};
    for (const auto &c : cases) {
        cv_gr_fov.value = c.degrees << 16;
        view_fov_extra = c.bonus;
        RecomputedView view(RENDER_OPENGL);
        HWR_SetViewValues(0, 0, 0, 0, 0);
        EXPECT_NEAR(hwr_view.fovscale, c.scale, 0.001f) << c.degrees << "+" << c.bonus;
        EXPECT_EQ(hwr_angle_columns[3072], 0) << c.degrees;
        EXPECT_EQ(hwr_angle_columns[1024], 640) << c.degrees;
        EXPECT_NEAR(double(hwr_clip_angle), double(0x20000000u), double(1 << 19)) << c.degrees;
    }
    view_fov_extra = 0;
    cv_gr_fov.value = fov;
}

TEST(HwrMain, ClipRangesResetToTwoSentinelsAndPrintWithBetaTwo)
{
    int width = vidstate.width, beta = cv_gr_beta.value;
    vidstate.width = 640;
    HWR_ResetClipRanges();
    vidstate.width = width;
    ASSERT_EQ(hwr_clip_end, hwr_clip_ranges + 2);
    EXPECT_EQ(hwr_clip_ranges[0].first, -0x7FFFFFFF);
    EXPECT_EQ(hwr_clip_ranges[0].last, -1);
    EXPECT_EQ(hwr_clip_ranges[1].first, 640);
    EXPECT_EQ(hwr_clip_ranges[1].last, 0x7FFFFFFF);

    // A wall over columns 10..99 between the sentinels.
    hwr_clip_ranges[2] = hwr_clip_ranges[1];
    hwr_clip_ranges[1] = {10, 99};
    hwr_clip_end++;
    const struct {
        int beta;
        const char *want;
    } cases[] = {
        {2, "-2147483647--1|10-99|640-2147483647|\n\n"},
        {0, ""},
        {1, ""},
    };
    for (const auto &c : cases) {
        cv_gr_beta.value = c.beta;
        T_StartCapture(T_STDERR);
        HWR_DebugPrintList();
        EXPECT_EQ(T_StopCapture(), c.want) << c.beta;
    }
    cv_gr_beta.value = beta;
}

int recorded_state_id = -1, recorded_state_value = -1;
void RecordState(int id, int value)
{
    recorded_state_id = id;
    recorded_state_value = value;
}

TEST(HwrMain, TheFlashTintGoesToTheDriversTintState)
{
    renderdriver_t saved = render_driver;
    render_driver.SetSpecialState = RecordState;
    for (uint32_t tint : {0u, 0x0000FFu, 0x80FF20u}) {
        HWR_SetFlashTint(tint);
        EXPECT_EQ(recorded_state_id, 7) << tint;
        EXPECT_EQ(uint32_t(recorded_state_value), tint) << tint;
    }
    render_driver = saved;
}

// Only a super player alone in the game casts the brighter player light.
TEST(HwrMain, TheShownPlayerChoosesThePlayerLight)
{
    bool net = netgame, multi = multiplayer;
    light_t *saved = sprite_lights[1];
    const struct {
        bool super, net, multi;
        int row;
    } cases[] = {
        {true, false, false, 2},
        {false, false, false, 0},
        {true, true, true, 0},
        {true, false, true, 0},
    };
    for (const auto &c : cases) {
        player_t player{};
        player.powers[PW_SUPER] = c.super;
        netgame = c.net;
        multiplayer = c.multi;
        sprite_lights[1] = nullptr;
        HWR_DrawPlayerView(0, &player);
        EXPECT_EQ(sprite_lights[1], &light_types[c.row]) << c.super << c.net << c.multi;
    }
    sprite_lights[1] = saved;
    netgame = net;
    multiplayer = multi;
}

} // namespace
