// Renderer set-up, view geometry and the frame.
#pragma once

// Marks the view size for a recompute before the next frame.
void R_OnViewSizeChange();

// stand-in until the module is built.
#include <cstdint>

struct player_t;

extern int view_resize_pending;  // the view window must be recomputed
extern int view_width;
extern int view_height;
extern int view_window_x;
extern int view_window_y;
// Screen-row addresses of the view's rows: the first view's and the second
// (lower split-screen) view's table.
extern uint8_t **view_rows;
extern uint8_t *view_rows_first[1200];
extern uint8_t *view_rows_second[1200];

void R_Init();
void R_RegisterVariables();
void R_RecomputeView();
void R_DrawPlayerView(player_t *player);
void R_PaintBackScreen();
void R_RestoreViewBorder();

#include "core/cvar_vars.h"
#include "core/m_flags.h"
extern cvar_t cv_splitscreen;
// The 64x64 flat that fills the screen behind a reduced view; null until loaded.
extern uint8_t *background_flat;
// Renderer set-up and view geometry.

#include "core/m_fixed.h"

#include "platform/i_video.h" // render_system
