// STAND-IN(render/opengl/hwr_main): the OpenGL renderer, not built yet.
#pragma once

#include "core/cvar_vars.h"

struct player_t;

// STAND-IN(render/opengl/hwr_main)
extern cvar_t cv_gr_md2;
// view 0 the first, 1 the split-screen second view.
void HWR_DrawPlayerView(int view, player_t *player);
// Starts the hardware renderer on a new OpenGL surface; STAND-IN(render/opengl/hwr_main).
void HWR_Startup();
