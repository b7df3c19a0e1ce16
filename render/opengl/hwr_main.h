// The OpenGL renderer's start-up, variables and player views.
#pragma once

#include "core/cvar_vars.h"

struct player_t;

extern cvar_t cv_gr_md2;

// view 0 the first, 1 the split-screen second view.
void HWR_DrawPlayerView(int view, player_t *player);
