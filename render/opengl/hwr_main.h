// The OpenGL renderer. Stand-in until the module is built.
#pragma once

// Writes the OpenGL frame as a PNG file; non-zero on success.
int HWR_WriteScreenshot(const char *path);

#include "core/cvar_vars.h"

struct player_t;

// stand-in until the module is built.
extern cvar_t cv_gr_md2;
// view 0 the first, 1 the split-screen second view.
void HWR_DrawPlayerView(int view, player_t *player);
// Starts the hardware renderer on a new OpenGL surface (stand-in until the module is built).
void HWR_Startup();
