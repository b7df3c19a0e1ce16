// The OpenGL renderer: start-up, its console variables and view set-up.
#include "render/opengl/hwr_main.h"

#include <cmath>
#include <initializer_list>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_driver.h"
#include "platform/i_system.h"
#include "play/p_setup.h"
#include "render/opengl/hwr_bsp.h"
#include "render/opengl/hwr_draw.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_texture.h"

static void HWR_OnFogDensityChange();
static void HWR_OnFilterModeChange();
static void HWR_OnAnisotropyChange();
static void HWR_OnFovChange();

static const cvchoice_t big_range[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
static const cvchoice_t anisotropy_range[] = {{1, "MIN"}, {16, "MAX"}, {0, nullptr}};
static const cvchoice_t filter_choices[] = {{0, "Nearest"},        {1, "Bilinear"},
                                            {2, "Trilinear"},      {3, "Linear_Nearest"},
                                            {4, "Nearest_Linear"}, {0, nullptr}};

cvar_t cv_gr_md2 = {"gr_md2", "Off", 0, cv_onoff};
cvar_t cv_gr_transwall = {"gr_transwall", "On", 0, cv_onoff};
cvar_t cv_gr_fov = {"gr_fov", "90", CVF_ACTION | CVF_FLOAT, nullptr, HWR_OnFovChange};
cvar_t cv_gr_fogdensity = {"gr_fogdensity", "25", CVF_ACTION | CVF_QUIETREGISTER, big_range,
                           HWR_OnFogDensityChange};
cvar_t cv_gr_filtermode = {"gr_filtermode", "Bilinear", CVF_ACTION, filter_choices,
                           HWR_OnFilterModeChange};
cvar_t cv_gr_anisotropicmode = {"gr_anisotropicmode", "1", CVF_ACTION, anisotropy_range,
                                HWR_OnAnisotropyChange};
cvar_t cv_gr_correcttricks = {"gr_correcttricks", "On", 0, cv_onoff};
cvar_t cv_gr_solvetjoin = {"gr_solvetjoin", "On", 0, cv_onoff};
cvar_t cv_gr_clipwalls = {"gr_clipwalls", "Off", 0, cv_onoff};
cvar_t cv_gr_alpha = {"gr_alpha", "160", 0, big_range};
cvar_t cv_gr_beta = {"gr_beta", "0", 0, big_range};

int hwr_water_flat = -1;
static bool started;

static void SpecialState(int id, int value)
{
    if (render_driver.SetSpecialState)
        render_driver.SetSpecialState(id, value);
}

static void HWR_OnFogDensityChange()
{
    SpecialState(4, cv_gr_fogdensity.value);
}
static void HWR_OnFilterModeChange()
{
    SpecialState(8, cv_gr_filtermode.value);
}
static void HWR_OnAnisotropyChange()
{
    SpecialState(9, cv_gr_anisotropicmode.value);
}

// Other fields of view would give one player a wider view than the others.
static void HWR_OnFovChange()
{
    if ((netgame || multiplayer) && !devmode && cv_gr_fov.value != 90 << 16)
        CVAR_Set(&cv_gr_fov, cv_gr_fov.defaultvalue);
}

float HWR_FieldOfView()
{
    float fov = float(cv_gr_fov.value) / 65536.0f;
    return fov < 1.0f ? 1.0f : fov;
}

hwrview_t hwr_view;

void HWR_SetViewValues(fixed_t x, fixed_t y, fixed_t z, angle_t angle, angle_t aiming)
{
    hwr_view.x = float(x) / 65536.0f;
    hwr_view.y = float(y) / 65536.0f;
    hwr_view.z = float(z) / 65536.0f;
    hwr_view.cos = float(fine_cosine[angle >> ANGLETOFINESHIFT]) / 65536.0f;
    hwr_view.sin = float(fine_sine[angle >> ANGLETOFINESHIFT]) / 65536.0f;
    hwr_view.aimsin = -float(fine_sine[aiming >> ANGLETOFINESHIFT]) / 65536.0f;
    hwr_view.aimcos = float(fine_cosine[aiming >> ANGLETOFINESHIFT]) / 65536.0f;
    hwr_view.fovscale = float(1.0 / std::tan(double(HWR_FieldOfView()) * M_PI / 360.0));
}

void HWR_ProjectToScreen(float *x, float *y, float *z)
{
    float dx = *x - hwr_view.x, dz = *z - hwr_view.y;
    float across = dx * hwr_view.sin - dz * hwr_view.cos;
    float depth = dx * hwr_view.cos + dz * hwr_view.sin;
    float h = *y - hwr_view.z;
    *y = (depth * hwr_view.aimsin + h * hwr_view.aimcos) * hwr_view.fovscale * 1.6f;
    *z = depth * hwr_view.aimcos - h * hwr_view.aimsin;
    *x = across * hwr_view.fovscale;
}

void HWR_RegisterVariables()
{
    for (cvar_t *v :
         {&cv_gr_md2, &cv_gr_transwall, &cv_gr_rounddown, &cv_gr_fov, &cv_gr_fogdensity,
          &cv_gr_filtermode, &cv_gr_anisotropicmode, &cv_gr_correcttricks, &cv_gr_solvetjoin})
        CVAR_Register(v);
}

void HWR_PrintCacheStats()
{
    Z_CheckHeap(9875);
    CON_Output("Patch info headers: %7u kb\n", unsigned(Z_BytesOfTag(ZT_GLPATCH) >> 10));
    CON_Output("3D Texture cache  : %7u kb\n", unsigned(Z_BytesOfTag(ZT_GLCACHE) >> 10));
    CON_Output("Plane polygon     : %7u kb\n", unsigned(Z_BytesOfTag(ZT_GLPOLY) >> 10));
}

void HWR_DrawPlayerView(int, player_t *) {}

void HWR_Shutdown()
{
    CON_Output("HWR_Shutdown()\n");
    HWR_FreeSubsectorPolygons();
    HWR_PolygonBuildStop();
    HWR_FreeTextureCache();
}

// At every level load in OpenGL mode: the lights of the old level go, then
// the new level's polygons are built.
static void HWR_SetupLevel(int root)
{
    HWR_ResetLevelLights();
    HWR_LevelLightsHook();
    HWR_BuildLevelPolygons(root);
}

void HWR_Startup()
{
    if (!started) {
        CON_Output("HWR_Startup()\n");
        HWR_PolygonBuildStart();
        level_polygon_builder = HWR_SetupLevel;
        for (cvar_t *v : {&cv_gr_clipwalls, &cv_gr_alpha, &cv_gr_beta})
            CVAR_Register(v);
        CMD_Register("gr_stats", HWR_PrintCacheStats);
        HWR_ResetTextureCache();
        hwr_water_flat = W_FindLumpByName("FWATER1");
        if (hwr_water_flat < 0)
            hwr_water_flat = W_FindLumpByName("WATER0");
        i_opengl_screenshot = HWR_WriteScreenshot;
    }
    HWR_InitLights();
    if (render_system == RENDER_OPENGL) {
        hwr_patch_format = 6;
        hwr_texture_format = 6;
    }
    started = true;
}
