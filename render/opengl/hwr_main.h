// The OpenGL renderer: start-up, its console variables and view set-up.
#pragma once

#include "core/cvar_vars.h"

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
// gr_stats: the zone bytes of the picture records, texture cache and polygons.
void HWR_PrintCacheStats();
// Field of view in degrees for the projection; a gr_fov of 0 counts as 1.
float HWR_FieldOfView();
