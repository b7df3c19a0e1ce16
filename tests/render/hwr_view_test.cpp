// The OpenGL player view: the fog colour text, the directions the node walk
// covers, and what one or two views send to the driver.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_addons.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_texture.h"
#include "render/opengl/hwr_view.h"
#include "render/r_data.h"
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
    for (const auto &c : cases) {
        EXPECT_EQ(HWR_FogColor(c.text), c.colour) << c.text;
    }
    EXPECT_EQ(HWR_FogColor(nullptr), 0u);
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
    for (const auto &c : cases) {
        EXPECT_EQ(HWR_WalkDirections(c.aiming, c.fov), c.directions) << c.aiming << " " << c.fov;
    }
}

TEST(HwrView, WaterPlanesAreDrawnFarthestFromTheEyeFirst)
{
    const fixed_t u = 65536;
    const struct {
        std::vector<fixed_t> heights;
        std::vector<int> order;
    } cases[] = {
        {{10 * u, 100 * u}, {1, 0}},
        {{100 * u, 10 * u}, {0, 1}},
        {{-50 * u, 20 * u, 50 * u}, {0, 2, 1}}, // -50 and 50: equal, queue order
        {{-20000 * u, 30000 * u}, {1, 0}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        std::vector<int> order(c.heights.size());
        HWR_WaterOrder(c.heights.data(), int(c.heights.size()), 0, order.data());
        EXPECT_EQ(order, c.order);
    }
}

// What one view sent to the driver.
struct viewlog_t {
    std::vector<std::vector<int>> clips; // minx, miny, maxx, maxy
    int sky_quads = 0;
    std::vector<std::pair<int, int>> states;
} view_log;

void LogClip(int minx, int miny, int maxx, int maxy, float)
{
    view_log.clips.push_back({minx, miny, maxx, maxy});
}
void LogPolygon(polysurface_t *surface, polyvertex_t *v, int count, uint32_t flags)
{
    // The sky quad: no surface, four corners at depth 4, flags 0.
    if (!surface && v && count == 4 && flags == 0 && v[0].z == 4.0f)
        view_log.sky_quads++;
}
void LogState(int id, int value)
{
    view_log.states.push_back({id, value});
}

// A one-sector level with a player standing in it, a sky texture and a driver
// that logs what the view sends; everything put back at the end.
struct viewfixture_t {
    renderdriver_t saved_driver = render_driver;
    sector_t *saved_sectors = map_sectors;
    int32_t saved_count = num_sectors, saved_nodes = num_nodes;
    hwrtexture_t *saved_textures = gr_textures;
    int saved_gr_count = gr_num_textures, saved_numtextures = numtextures;
    texture_t **saved_texture_list = textures;
    texture_t *texture_list[1] = {};
    int32_t saved_sky = sky_texture, saved_fov = cv_gr_fov.value;
    int saved_w = vidstate.width, saved_h = vidstate.height, saved_split = cv_splitscreen.value;
    int saved_fog = cv_gr_fog.value;
    const char *saved_fog_text = cv_gr_fogcolor.text;
    sector_t sector{};
    hwrtexture_t sky{};
    mobj_t body{};
    player_t player{};
    viewfixture_t()
    {
        render_driver = {};
        render_driver.GClipRect = LogClip;
        render_driver.DrawPolygon = LogPolygon;
        render_driver.SetSpecialState = LogState;
        render_driver.ClearBuffer = [](int, int, const float *) {};
        render_driver.SetTransform = [](viewtransform_t *) {};
        render_driver.SetTexture = [](mipmap_t *) {};
        sector.lightlevel = 255;
        map_sectors = &sector;
        num_sectors = 1;
        num_nodes = 0;
        sky.texture.gl_name = 9; // already with the driver: nothing to build
        sky.texture.width = 256;
        sky.texture.height = 128;
        gr_textures = &sky;
        textures = texture_list;
        gr_num_textures = numtextures = 1;
        sky_texture = 0;
        cv_gr_fov.value = 90 << 16;
        vidstate.width = 640;
        vidstate.height = 400;
        player.mo = &body;
        view_log = {};
    }
    ~viewfixture_t()
    {
        render_driver = saved_driver;
        map_sectors = saved_sectors;
        num_sectors = saved_count;
        num_nodes = saved_nodes;
        gr_textures = saved_textures;
        textures = saved_texture_list;
        gr_num_textures = saved_gr_count;
        numtextures = saved_numtextures;
        sky_texture = saved_sky;
        cv_gr_fov.value = saved_fov;
        vidstate.width = saved_w;
        vidstate.height = saved_h;
        cv_splitscreen.value = saved_split;
        cv_gr_fog.value = saved_fog;
        cv_gr_fogcolor.text = saved_fog_text;
        HWR_SetViewConstants();
        hwr_sky_flag = true;
    }
};

// Split screen: the second view's window starts at half the height and both
// views draw the sky; a single view draws it only after a walk that saw one.
TEST(HwrView, SplitScreenViewsAreStackedAndBothShowTheSky)
{
    const struct {
        int split;
        std::vector<std::vector<int>> clips; // each view's, then the full screen
        int sky_quads;
    } cases[] = {
        {1, {{0, 0, 640, 200}, {0, 0, 640, 400}, {0, 200, 640, 400}, {0, 0, 640, 400}}, 2},
        {0, {{0, 0, 640, 400}, {0, 0, 640, 400}, {0, 0, 640, 400}, {0, 0, 640, 400}}, 1},
    };
    for (const auto &c : cases) {
        viewfixture_t f;
        cv_splitscreen.value = c.split;
        HWR_SetViewConstants();
        hwr_sky_flag = true;
        HWR_DrawPlayerView(0, &f.player);
        HWR_DrawPlayerView(1, &f.player);
        EXPECT_EQ(view_log.clips, c.clips) << c.split;
        EXPECT_EQ(view_log.sky_quads, c.sky_quads) << c.split;
    }
}

// gr_fog On sends the colour, the density and then turns fog on; the end of
// the view turns it off again.
TEST(HwrView, FogIsSetFromTheColourTextForTheViewOnly)
{
    const struct {
        const char *text;
        int colour;
    } cases[] = {{"ff8000", 0xFF8000}, {"FF8000", 0xFF8000}, {"12345", 0}};
    for (const auto &c : cases) {
        viewfixture_t f;
        cv_splitscreen.value = 0;
        HWR_SetViewConstants();
        cv_gr_fog.value = 1;
        cv_gr_fogcolor.text = c.text;
        HWR_DrawPlayerView(0, &f.player);
        const std::vector<std::pair<int, int>> expect = {
            {3, c.colour}, {4, cv_gr_fogdensity.value}, {2, 1}, {2, 0}};
        EXPECT_EQ(view_log.states, expect) << c.text;
    }
}

} // namespace
