// Dynamic lights: the corona picture looked up at start-up, the light list of
// a view and the additive light pass over a wall near a light object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "play/p_mobj.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_main.h"
#include "render/r_main.h"
#include "tests/render/render_fixture.h"
#include "tools/ww_wadwriter.h"

namespace
{

TEST(HwrLightDeath, StartUpWithoutTheCoronaPictureIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            T_LoadRenderArchive();
            HWR_InitLights();
        },
        testing::ExitedWithCode(255), "W_GetNumForName: corona not found!");
}

struct pass_t {
    uint8_t rgba[4];
    uint32_t flags;
};
std::vector<pass_t> passes;

void RecordPolygon(polysurface_t *surface, polyvertex_t *, int count, uint32_t flags)
{
    ASSERT_EQ(count, 4);
    pass_t p{{surface->rgba[0], surface->rgba[1], surface->rgba[2], surface->rgba[3]}, flags};
    passes.push_back(p);
}
void IgnoreTexture(mipmap_t *) {}

void LoadCorona()
{
    // Opened again when a test closed the archives.
    if (W_FindLumpByName("CORONA") >= 0)
        return;
    T_LoadRenderArchive();
    wadwriter_t wad = WW_Begin("PWAD");
    std::vector<uint8_t> corona(8 + 2 * 2 * 2, 0);
    corona[0] = corona[4] = 2;
    corona[3] = 2;
    WW_AddLump(wad, "CORONA", corona);
    std::string path = T_ScratchFolder() + "/corona.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
}

// Row 2 of the light types: a dynamic light of radius 128, colour
// 0xFF00E0FF (red 0xFF, green 0xE0, blue 0, alpha 0xFF), no corona.
struct LitScene {
    state_t state{};
    mobj_t object{};
    renderdriver_t saved = render_driver;
    light_t *saved_light;
    int saved_dynamic = cv_gr_dynamiclighting.value;
    LitScene(float x, int32_t next, int32_t state_tics, int32_t tics)
    {
        LoadCorona();
        HWR_InitLights();
        saved_light = sprite_lights[5];
        sprite_lights[5] = &light_types[2];
        state.nextstate = next;
        state.tics = state_tics;
        object.sprite = 5;
        object.state = &state;
        object.tics = tics;
        object.x = fixed_t(x * 65536.0f);
        object.y = 64 << 16;
        object.height = 32 << 16; // its middle 16 units up
        render_driver.DrawPolygon = RecordPolygon;
        render_driver.SetTexture = IgnoreTexture;
        passes.clear();
        HWR_ResetDynamicLights();
    }
    ~LitScene()
    {
        render_driver = saved;
        sprite_lights[5] = saved_light;
        cv_gr_dynamiclighting.value = saved_dynamic;
        HWR_ResetDynamicLights();
    }
    // A wall 128 long and high on the line x = 0, from map y 0 to 128.
    void LightWall()
    {
        polyvertex_t v[4] = {
            {0, 0, 0, 0, 0, 0}, {0, 0, 128, 0, 0, 0}, {0, 128, 128, 0, 0, 0}, {0, 128, 0, 0, 0, 0}};
        HWR_LightWall(v);
    }
};

TEST(HwrLight, WallNearALightObjectGetsAnAdditivePass)
{
    const struct {
        const char *what;
        int dynamic;
        float x; // the light's distance in front of the wall (negative: behind)
        int32_t next, state_tics, tics;
        int passes, alpha;
    } cases[] = {
        // 64 of 128 units away: (1 - 64^2 / 128^2) x 255 = 191.25.
        {"in front", 1, 64, 7, 10, 5, 1, 191},
        {"lighting off", 0, 64, 7, 10, 5, 0, 0},
        {"behind the wall", 1, -64, 7, 10, 5, 0, 0},
        {"out of reach", 1, 130, 7, 10, 5, 0, 0},
        // The last state fades with the tics left: 191 x 5 / 10.
        {"last state", 1, 64, 0, 10, 5, 1, 95},
        {"removal next", 1, 64, 314, 10, 5, 1, 95},
        // A state without tics has nothing to fade over.
        {"last state, no tics", 1, 64, 0, 0, 5, 1, 191},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LitScene scene(c.x, c.next, c.state_tics, c.tics);
        cv_gr_dynamiclighting.value = c.dynamic;
        HWR_AddObjectLight(&scene.object);
        EXPECT_EQ(hwr_dynlights->count, c.dynamic);
        scene.LightWall();
        ASSERT_EQ(int(passes.size()), c.passes);
        if (!c.passes)
            continue;
        EXPECT_EQ(passes[0].flags, 0x40001024u); // modulate, alpha test off, additive
        EXPECT_EQ(passes[0].rgba[0], 0xFF);
        EXPECT_EQ(passes[0].rgba[1], 0xE0);
        EXPECT_EQ(passes[0].rgba[2], 0x00);
        EXPECT_EQ(passes[0].rgba[3], c.alpha);
    }
}

TEST(HwrLight, AViewCollectsAtMost256Lights)
{
    LitScene scene(64, 7, 10, 5);
    // Both views' lists start empty, whatever an earlier view left in them.
    HWR_ResetLevelLights();
    HWR_SelectLightView(0);
    cv_gr_dynamiclighting.value = 1;
    for (int i = 0; i < 300; i++)
        HWR_AddObjectLight(&scene.object);
    EXPECT_EQ(hwr_dynlights->count, 256);
    // The other view's list is its own.
    HWR_SelectLightView(1);
    EXPECT_EQ(hwr_dynlights->count, 0);
    HWR_SelectLightView(0);
}

// A square plane of 256 round the light's map position; the eye 41 units up.
TEST(HwrLight, PlanesAreLitFromTheEyesSideOnly)
{
    const struct {
        const char *what;
        float plane, light; // heights
        int passes, alpha;
    } cases[] = {
        // (1 - 16^2 / 128^2) x 255 = 251.02.
        {"floor, light above it", 0, 16, 1, 251},      {"floor, light under it", 0, -16, 0, 0},
        {"ceiling, light under it", 128, 112, 1, 251}, {"ceiling, light over it", 128, 144, 0, 0},
        {"floor out of reach", 0, 130, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LitScene scene(64, 7, 10, 5);
        cv_gr_dynamiclighting.value = 1;
        scene.object.z = fixed_t((c.light - 16) * 65536.0f); // its middle at c.light
        HWR_SetViewValues(0, 0, 41 << 16, 0, 0);
        HWR_AddObjectLight(&scene.object);
        polyvertex_t v[4] = {{-64, c.plane, -64, 0, 0, 0},
                             {192, c.plane, -64, 0, 0, 0},
                             {192, c.plane, 192, 0, 0, 0},
                             {-64, c.plane, 192, 0, 0, 0}};
        HWR_LightPlane(v, 4);
        ASSERT_EQ(int(passes.size()), c.passes);
        if (!c.passes)
            continue;
        EXPECT_EQ(passes[0].rgba[3], c.alpha);
        // The light's map point (64, 64) takes the middle of the light texture.
        EXPECT_FLOAT_EQ(v[0].s, (-64.0f - 64.0f) * 0.5f / 128.0f + 0.5f);
        EXPECT_FLOAT_EQ(v[2].t, (192.0f - 64.0f) * 0.5f / 128.0f * 1.2f + 0.5f);
    }
}

struct corona_t {
    uint8_t rgba[4];
    float depth, half_width;
};
std::vector<corona_t> coronas;

void RecordCorona(polysurface_t *surface, polyvertex_t *v, int count, uint32_t flags)
{
    ASSERT_EQ(count, 4);
    EXPECT_EQ(flags, 0x40005224u); // occlusion fade, modulate, no depth test, additive
    coronas.push_back({{surface->rgba[0], surface->rgba[1], surface->rgba[2], surface->rgba[3]},
                       v[0].z + 5.0f,
                       (v[1].x - v[0].x) / 2.0f});
}

// A viewer at the origin looking along the map's x axis, level: a light at
// map x d lies at depth d straight ahead.
TEST(HwrLight, CoronasFadeWithDepthAndTakeTheirColour)
{
    const struct {
        const char *what;
        int row; // of the light types
        float depth;
        bool drawn;
        int alpha;
        uint8_t red, green, blue;
    } cases[] = {
        {"near", 19, 250, true, 255, 0xFF, 0, 0},
        // 255 - (1274 - 250) / 8.
        {"half way", 19, 1274, true, 127, 0xFF, 0, 0},
        {"too far", 19, 2290, false, 0, 0, 0, 0},
        {"blue", 18, 250, true, 255, 0, 0, 0xFF},
        // Row 2 is a dynamic light without a corona.
        {"no corona", 2, 250, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LitScene scene(c.depth, 7, 10, 5);
        render_driver.DrawPolygon = RecordCorona;
        render_driver.SetTexture = IgnoreTexture;
        coronas.clear();
        sprite_lights[5] = &light_types[c.row];
        cv_gr_dynamiclighting.value = 1;
        int saved_coronas = cv_gr_coronas.value, saved_size = cv_gr_coronasize.value;
        cv_gr_coronas.value = 1;
        cv_gr_coronasize.value = 1 << 16;
        scene.object.y = 0;
        scene.object.z = -(16 << 16); // its middle at the eye's height
        HWR_SetViewValues(0, 0, 0, 0, 0);
        HWR_AddObjectLight(&scene.object);
        HWR_DoCoronasLighting();
        cv_gr_coronas.value = saved_coronas;
        cv_gr_coronasize.value = saved_size;
        ASSERT_EQ(coronas.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        EXPECT_NEAR(coronas[0].depth, c.depth, 0.01f);
        EXPECT_EQ(coronas[0].rgba[0], c.red);
        EXPECT_EQ(coronas[0].rgba[1], c.green);
        EXPECT_EQ(coronas[0].rgba[2], c.blue);
        EXPECT_EQ(coronas[0].rgba[3], c.alpha);
        // Kind 3: radius 64 x (depth + 120) / 950, at most 64, twice gr_coronasize.
        float size = 64.0f * (c.depth + 120.0f) / 950.0f;
        EXPECT_NEAR(coronas[0].half_width, 2.0f * (size < 64.0f ? size : 64.0f), 0.01f);
    }
}

} // namespace
