// The OpenGL renderer: start-up, its console variables and view set-up.
#include "render/opengl/hwr_main.h"
#include "render/r_data.h"

#include <cmath>
#include <initializer_list>
#include <iterator>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_driver.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_bsp.h"
#include "render/opengl/hwr_draw.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_md2.h"
#include "render/opengl/hwr_texture.h"
#include "render/opengl/hwr_tricks.h"
#include "render/r_main.h"

static void HWR_OnFogDensityChange();
static void HWR_OnFilterModeChange();
static void HWR_OnAnisotropyChange();
static void HWR_OnFovChange();

static const cvchoice_t big_range[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
static const cvchoice_t anisotropy_range[] = {{1, "MIN"}, {16, "MAX"}, {0, nullptr}};
static const cvchoice_t texture_filter_choices[] = {{0, "Nearest"},        {1, "Bilinear"},
                                                    {2, "Trilinear"},      {3, "Linear_Nearest"},
                                                    {4, "Nearest_Linear"}, {0, nullptr}};

cvar_t cv_gr_md2 = {"gr_md2", "Off", 0, cv_onoff};
cvar_t cv_gr_transwall = {"gr_transwall", "On", 0, cv_onoff};
cvar_t cv_gr_fov = {"gr_fov", "90", CVF_ACTION | CVF_FLOAT, nullptr, HWR_OnFovChange};
cvar_t cv_gr_fogdensity = {"gr_fogdensity", "25", CVF_ACTION | CVF_QUIETREGISTER, big_range,
                           HWR_OnFogDensityChange};
cvar_t cv_gr_filtermode = {"gr_filtermode", "Bilinear", CVF_ACTION, texture_filter_choices,
                           HWR_OnFilterModeChange};
cvar_t cv_gr_anisotropicmode = {"gr_anisotropicmode", "1", CVF_ACTION, anisotropy_range,
                                HWR_OnAnisotropyChange};
cvar_t cv_gr_correcttricks = {"gr_correcttricks", "On", 0, cv_onoff};
cvar_t cv_gr_solvetjoin = {"gr_solvetjoin", "On", 0, cv_onoff};
// These three are registered by HWR_Startup and the others above by HWR_RegisterVariables, so the
// console knows these only once the OpenGL renderer has started.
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
    // If CVAR_Set runs this callback again, the test against 90 << 16 ends it, because the value
    // then equals the default. Outside net games and in devmode any value stands.
    if ((netgame || multiplayer) && !devmode && cv_gr_fov.value != 90 << 16)
        CVAR_Set(&cv_gr_fov, cv_gr_fov.defaultvalue);
}

float HWR_FieldOfView()
{
    float fov = float(cv_gr_fov.value) / 65536.0f + view_fov_extra;
    // The floor of 1 also keeps HWR_SetViewValues from dividing by the tangent of zero. With
    // gr_fov at 90 and an extra of -100 the sum is -10, and 1 is returned.
    return fov < 1.0f ? 1.0f : fov;
}

void HWR_SetFlashTint(uint32_t tint)
{
    SpecialState(7, int(tint));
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
    // The angle times pi / 360 is half the field of view in radians: 90 degrees gives tan(45) = 1
    // and a scale of 1, 60 degrees about 1.73.
    hwr_view.fovscale = float(1.0 / std::tan(double(HWR_FieldOfView()) * M_PI / 360.0));
    hwr_view.angle = angle;
}

angle_t hwr_column_angles[1921];
int32_t hwr_angle_columns[4096];
angle_t hwr_clip_angle;
float hwr_view_width, hwr_view_height;
int hwr_window_x, hwr_window_y, hwr_base_window_y;

// Fine angles run here from -90 degrees at entry 0 to just under +90 at entry 4095. Positive
// angles lie to the left, so columns fall as entries rise, and the second pass can take the first
// entry that is not right of a column.
void HWR_BuildViewAngleTables()
{
    int w = vidstate.width < 0 ? 0 : vidstate.width > 1920 ? 1920 : vidstate.width;
    fixed_t centre = (w / 2) << 16;
    // The tangent of 45 degrees: the fixed field of view is a quarter turn.
    fixed_t focal = FixedDiv(centre, fine_tangent[3072]);
    for (int i = 0; i < 4096; i++) {
        fixed_t t = fine_tangent[size_t(i)];
        int32_t column;
        // Beyond a slope of 2 the column is off screen, and the product of a steep tangent and
        // focal would not fit in 16.16. The values -1 and w + 1 mark such entries as left or right
        // of the screen.
        if (t > 0x20000)
            column = -1;
        else if (t < -0x20000)
            column = w + 1;
        else {
            // Adding 0xFFFF rounds up. At width 640 centre and focal are both about 320: a tangent
            // of 1 lands near column 0, 0 on 320 and -1 near 640.
            column = (centre - FixedProduct(t, focal) + 0xFFFF) >> 16;
            column = column < -1 ? -1 : column > w + 1 ? w + 1 : column;
        }
        hwr_angle_columns[i] = column;
    }
    for (int x = 0; x <= w; x++) {
        int j = 0;
        while (j < 4095 && hwr_angle_columns[j] > x)
            j++;
        // One fine angle is 1 << 19 of the 2^32 in a full turn, and subtracting a quarter turn
        // puts entry 2048 at zero. Entry 3072 becomes 0x20000000, 45 degrees to the left.
        hwr_column_angles[x] = (angle_t(j) << 19) - 0x40000000u;
    }
    // The marks are folded onto the edges only after the search. Done earlier, entry 0 would
    // already hold w, the search for column w would stop there, and its angle would come out as
    // -90 degrees instead of about -45.
    for (int32_t &column : hwr_angle_columns)
        column = column == -1 ? 0 : column == w + 1 ? w : column;
    hwr_clip_angle = hwr_column_angles[0];
}

void HWR_SetViewConstants()
{
    hwr_view_width = float(vidstate.width);
    hwr_view_height = float(cv_splitscreen.value ? vidstate.height / 2 : vidstate.height);
    hwr_window_x = 0;
    hwr_window_y = 0;
    hwr_base_window_y = int(hwr_view_height) / 2;
}

hwrcliprange_t hwr_clip_ranges[961];
hwrcliprange_t *hwr_clip_end;

void HWR_ResetClipRanges()
{
    // The free columns lie between the two sentinels, 0 to 639 at a width of 640. The outer ends
    // reach the int32_t limits, so a search for a column stops inside the list.
    hwr_clip_ranges[0] = {-0x7FFFFFFF, -1};
    hwr_clip_ranges[1] = {vidstate.width, 0x7FFFFFFF};
    hwr_clip_end = hwr_clip_ranges + 2;
}

void HWR_DebugPrintList()
{
    if (cv_gr_beta.value != 2 || !hwr_clip_end)
        return;
    for (const hwrcliprange_t *r = hwr_clip_ranges; r < hwr_clip_end; r++)
        CON_Output("%d-%d|", r->first, r->last);
    CON_Output("\n\n");
}

float HWR_ClipWallDistance(int column, const float start[2], const float end[2])
{
    column = column < 0 ? 0 : column > 1920 ? 1920 : column;
    angle_t angle = hwr_view.angle + hwr_column_angles[column];
    float k = float(fine_cosine[angle >> ANGLETOFINESHIFT]) / 65536.0f;
    float s = float(fine_sine[angle >> ANGLETOFINESHIFT]) / 65536.0f;
    // Finds the fraction at which the segment's line crosses the line through the viewpoint along
    // (k, s). From the origin facing along +x, a segment from (10, -5) to (10, 15) gives den = -20
    // and a numerator of -5, so 0.25, the point (10, 0). Results outside 0..1 lie beyond the
    // segment's ends, and crossings behind the viewer are reported too.
    float den = s * (end[0] - start[0]) - k * (end[1] - start[1]);
    if (den == 0.0f)
        return -1.0f;
    return ((hwr_view.x - start[0]) * s + (start[1] - hwr_view.y) * k) / den;
}

// Brightness by light level at the knots of the curve; a monotone cubic runs
// between them, nearly cubic at the dark end.
static const struct {
    int level;
    float value;
} brightness_knots[] = {{0, 0.0f},       {4, 0.00001f},   {8, 0.00007f},  {16, 0.00057f},
                        {32, 0.00456f},  {64, 0.036f},    {96, 0.11706f}, {128, 0.25848f},
                        {160, 0.45087f}, {192, 0.66404f}, {224, 0.8584f}, {240, 0.93824f},
                        {248, 0.9728f},  {254, 0.99629f}, {255, 1.0f}};

// Built at the first call and kept for the run. Each stretch between knots is a cubic Hermite
// piece, fixed by the brightness and the tangent at both its ends.
static const float *BrightnessCurve()
{
    static float curve[256];
    static bool built;
    if (built)
        return curve;
    constexpr int n = int(std::size(brightness_knots));
    double slope[n - 1], tangent[n];
    for (int i = 0; i + 1 < n; i++)
        slope[i] = (brightness_knots[i + 1].value - brightness_knots[i].value) /
                   double(brightness_knots[i + 1].level - brightness_knots[i].level);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (int i = 1; i + 1 < n; i++)
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0 : (slope[i - 1] + slope[i]) / 2;
    // Tangents limited so that no piece overshoots: the curve keeps increasing.
    for (int i = 0; i + 1 < n; i++) {
        if (slope[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        double a = tangent[i] / slope[i], b = tangent[i + 1] / slope[i];
        // For the first piece, slopes of 0.0000025 and then 0.000015 make a 1 and b 3.5, a sum of
        // 13.25; both tangents are scaled by about 0.82 to bring it down to 9.
        if (a * a + b * b > 9) {
            double t = 3 / std::sqrt(a * a + b * b);
            tangent[i] = t * a * slope[i];
            tangent[i + 1] = t * b * slope[i];
        }
    }
    for (int i = 0; i + 1 < n; i++) {
        int l0 = brightness_knots[i].level, l1 = brightness_knots[i + 1].level;
        double h = l1 - l0, y0 = brightness_knots[i].value, y1 = brightness_knots[i + 1].value;
        for (int l = l0; l < l1; l++) {
            double t = (l - l0) / h, t2 = t * t, t3 = t2 * t;
            curve[l] = float((2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * tangent[i] +
                             (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * h * tangent[i + 1]);
        }
    }
    curve[255] = 1.0f;
    built = true;
    return curve;
}

int HWR_LightBrightness(int level)
{
    level = level < 0 ? 0 : level > 255 ? 255 : level;
    // Truncated, not rounded: level 128 has 0.25848, which times 255 is 65.9 and returns 65.
    return int(BrightnessCurve()[level] * 255.0f);
}

uint32_t HWR_TranslucencyBlend(int level, uint8_t rgba[4])
{
    static const struct {
        uint8_t alpha;
        uint32_t blend;
    } levels[] = {{128, PF_TRANSLUCENT},
                  {64, PF_TRANSLUCENT},
                  {48, PF_TRANSLUCENT},
                  {128, PF_ADDITIVE | PF_NOALPHATEST},
                  {255, PF_TRANSLUCENT}};
    // A level outside 1..5 leaves rgba[3] untouched, so the caller must have filled in the alpha
    // beforehand.
    if (level < 1 || level > 5)
        return PF_TRANSLUCENT;
    rgba[3] = levels[level - 1].alpha;
    return levels[level - 1].blend;
}

void HWR_ProjectToScreen(float *x, float *y, float *z)
{
    // The inputs are read into locals before they are overwritten. Seen from the origin along +x,
    // with a level aim and 90 degrees, a point at x 100, z -50 ends with x 50 and z 100. Nothing
    // is divided by the depth here, so points beside or behind the viewer are allowed.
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
    HWR_PrepareLevelTextures(numtextures);
    HWR_CorrectLevelTricks();
    HWR_BuildLevelPolygons(root);
}

// The parts guarded by started run once per program, while the lights and the formats are set
// again at each call. started is raised last because two separate blocks test it.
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
        // WATER0 is the fallback for FWATER1; with neither lump present the value stays negative.
        hwr_water_flat = W_FindLumpByName("FWATER1");
        if (hwr_water_flat < 0)
            hwr_water_flat = W_FindLumpByName("WATER0");
        i_opengl_screenshot = HWR_WriteScreenshot;
    }
    HWR_InitLights();
    if (!started)
        InitMD2();
    if (render_system == RENDER_OPENGL) {
        hwr_patch_format = 6;
        hwr_texture_format = 6;
    }
    started = true;
}
