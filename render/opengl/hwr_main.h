// The OpenGL renderer: start-up, its console variables and view set-up.
#pragma once

#include "core/cvar_vars.h"
#include "core/m_fixed.h"
#include "core/tables.h"

struct player_t;

// The OpenGL renderer's console variables; set by the console, kept for the run.
extern cvar_t cv_gr_md2, cv_gr_transwall, cv_gr_fov, cv_gr_fogdensity, cv_gr_filtermode;
extern cvar_t cv_gr_anisotropicmode, cv_gr_correcttricks, cv_gr_solvetjoin;
extern cvar_t cv_gr_clipwalls, cv_gr_alpha, cv_gr_beta;
// Lump of the water flat, kept by the first start-up.
extern int hwr_water_flat;

// Registers the OpenGL renderer's variables that exist in every mode; the
// renderer's variable registration calls it once.
void HWR_RegisterVariables();
// view 0 the first, 1 the split-screen second view.
void HWR_DrawPlayerView(int view, player_t *player);
// Starts the hardware renderer on a new OpenGL surface.
void HWR_Startup();
// Frees the level's polygons and the texture cache; the quit path does not call it.
void HWR_Shutdown();
// gr_stats: the zone bytes of the picture records, texture cache and polygons.
void HWR_PrintCacheStats();
// Field of view in degrees for the projection, gr_fov plus the player think's
// speed value (view_fov_extra); a total below 1 counts as 1.
float HWR_FieldOfView();
// The tint laid over every polygon's colour (0xBBGGRR, 0 for none).
void HWR_SetFlashTint(uint32_t tint);

// The view the world is drawn from, as floats: refilled at the start of every view.
struct hwrview_t {
    float x, y, z;        // map units; y is the map's second horizontal axis
    float cos, sin;       // of the view angle
    float aimsin, aimcos; // aimsin negated: a downward aim is positive
    float fovscale;       // 1 / tan(fov / 2)
    angle_t angle;        // the view angle; the node walk turns this copy
};
extern hwrview_t hwr_view;

// Fills hwr_view from a viewpoint in 16.16 units, a view angle and an aiming angle.
void HWR_SetViewValues(fixed_t x, fixed_t y, fixed_t z, angle_t angle, angle_t aiming);
// World point (x and z horizontal, y the height) into view space in place:
// x across, y up scaled for the screen, z the depth.
void HWR_ProjectToScreen(float *x, float *y, float *z);

// Per screen column 0..1920 its angle from the view direction (entry 0 the left
// edge); per fine angle of half a turn its screen column. Rebuilt with the view size.
extern angle_t hwr_column_angles[1921];
extern int32_t hwr_angle_columns[4096];
extern angle_t hwr_clip_angle; // half the horizontal field of view
// The window of the OpenGL view in pixels: rebuilt with the view size.
extern float hwr_view_width, hwr_view_height;
extern int hwr_window_x, hwr_window_y, hwr_base_window_y;

// The column tables for the screen width.
void HWR_BuildViewAngleTables();
void HWR_SetViewConstants();
// Screen columns already covered by solid walls in this view, as sorted,
// disjoint first-last pairs; the first pair and, after a reset, the second are
// sentinels beyond the screen's edges. hwr_clip_end is one past the last pair
// in use, null until the first reset.
struct hwrcliprange_t {
    int32_t first, last;
};
extern hwrcliprange_t hwr_clip_ranges[961];
extern hwrcliprange_t *hwr_clip_end;
void HWR_ResetClipRanges();
// With gr_beta at 2: the clip ranges on one console line.
void HWR_DebugPrintList();
// Where along the segment start-end the ray through a screen column meets it,
// as a fraction; -1 when they run parallel.
float HWR_ClipWallDistance(int column, const float start[2], const float end[2]);
// A light level's brightness 0..255 on the OpenGL renderer's curve.
int HWR_LightBrightness(int level);
// The polygon blend of a translucency level; its alpha goes into the surface.
uint32_t HWR_TranslucencyBlend(int level, uint8_t rgba[4]);
