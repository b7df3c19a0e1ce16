// Renderer set-up, view geometry and the frame, the point-to-subsector
// lookup and the angle between points.
#pragma once

#include <cstdint>

#include "core/con_console.h" // view_window_y
#include "core/cvar_vars.h"
#include "core/m_fixed.h"
#include "core/m_flags.h"
#include "core/tables.h"
#include "platform/i_video.h" // render_system

struct node_t;
struct player_t;
struct seg_t;
struct subsector_t;

// STAND-IN(render/r_main)
extern int view_resize_pending; // the view window must be recomputed
extern int view_width;
extern int view_height;
extern int view_window_x;
// Screen-row addresses of the view's rows: the first view's and the second
// (lower split-screen) view's table.
extern uint8_t **view_rows;
extern uint8_t *view_rows_first[1200];
extern uint8_t *view_rows_second[1200];
extern cvar_t cv_splitscreen;
// The 64x64 flat that fills the screen behind a reduced view; null until loaded.
extern uint8_t *background_flat;

// Marks the view size for a recompute before the next frame.
void R_OnViewSizeChange();
void R_Init();
void R_RegisterVariables();
void R_RecomputeView();
void R_DrawPlayerView(player_t *player);
void R_PaintBackScreen();
void R_RestoreViewBorder();

// 0 front, 1 back of a node's partition line.
int R_SideOfNode(fixed_t x, fixed_t y, const node_t *node);
// The same against a seg, from its start vertex toward its end.
int R_SideOfSeg(fixed_t x, fixed_t y, const seg_t *seg);
// The subsector containing a point, by descent from the root node.
subsector_t *R_LocateSubsector(fixed_t x, fixed_t y);
// The same, or null when the point lies behind any seg of that subsector.
subsector_t *R_SubsectorIfInside(fixed_t x, fixed_t y);

// STAND-IN(render/r_main): the binary angle of the direction from
// (x1, y1) toward (x2, y2), 0 for the same point.
angle_t R_AngleBetween(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2);
