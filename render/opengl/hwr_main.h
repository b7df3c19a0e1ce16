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
// Field of view in degrees for the projection; a gr_fov of 0 counts as 1.
float HWR_FieldOfView();

// The view the world is drawn from, as floats: refilled at the start of every view.
struct hwrview_t {
    float x, y, z;        // map units; y is the map's second horizontal axis
    float cos, sin;       // of the view angle
    float aimsin, aimcos; // aimsin negated: a downward aim is positive
    float fovscale;       // 1 / tan(fov / 2)
};
extern hwrview_t hwr_view;

// Fills hwr_view from a viewpoint in 16.16 units, a view angle and an aiming angle.
void HWR_SetViewValues(fixed_t x, fixed_t y, fixed_t z, angle_t angle, angle_t aiming);
// World point (x and z horizontal, y the height) into view space in place:
// x across, y up scaled for the screen, z the depth.
void HWR_ProjectToScreen(float *x, float *y, float *z);
