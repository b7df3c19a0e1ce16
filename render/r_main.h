// Renderer set-up, view geometry and the frame: the view window inside the
// screen, the projection, angle and light tables, the view of one player for
// one frame, and the geometry helpers the whole program uses (point to angle,
// distance, point-on-side and the point-to-subsector lookup).
#pragma once

#include "core/cvar_vars.h"
#include "core/m_fixed.h"
#include "core/m_flags.h"
#include "core/tables.h"

#include <cstdint>

struct mobj_t;
struct node_t;
struct player_t;
struct seg_t;
struct subsector_t;

constexpr int MAXVIEWWIDTH = 1920;
constexpr int MAXVIEWHEIGHT = 1200;
constexpr int LIGHTLEVELS = 16;
constexpr int LIGHTSEGSHIFT = 4;
constexpr int MAXLIGHTSCALE = 48;
constexpr int LIGHTSCALESHIFT = 12;
constexpr int MAXLIGHTZ = 128;
constexpr int LIGHTZSHIFT = 20;

// The view window, recomputed on a size change (R_RecomputeView).
// The OpenGL renderer's variables registered with the renderer's own; set by the
// console, kept for the whole run.
extern cvar_t cv_gr_translucenthud, cv_gr_gammared, cv_gr_gammagreen, cv_gr_gammablue;
extern cvar_t cv_gr_fog, cv_gr_fogcolor, cv_gr_voodoocompatibility;
extern cvar_t cv_gr_dynamiclighting, cv_gr_coronas, cv_gr_coronasize;

// The view window's size and place and the projection: set by each view recompute.
extern int viewwidth, viewwindowheight, scaledviewwidth;
extern int viewwindowx;  // left column inside the screen
extern int &viewwindowy; // top row inside the screen (view_window_y of the console)
extern int centerx;
extern fixed_t centerxfrac; // horizontal projection
extern fixed_t projectiony; // vertical projection, keeping the 320x200 aspect
extern int fullview;        // viewsize is exactly 11
extern int setsizeneeded;   // a recompute is pending

// The game flow's names for the view window (the same variables).
extern int &view_resize_pending;
extern int &view_width;
extern int &view_height;
extern int &view_window_x;
extern uint8_t **&view_rows;
extern uint8_t *(&view_rows_first)[1200];
extern uint8_t *(&view_rows_second)[1200];

// The view of the frame being drawn; set for each view by R_PrepareViewFrame.
extern fixed_t viewx, viewy, viewz;
extern angle_t viewangle, aimingangle;
extern fixed_t viewsin, viewcos;
extern player_t *viewplayer;
extern mobj_t *viewmobj;
extern fixed_t centeryfrac;
extern fixed_t *yslope; // the row slopes for the current pitch, inside yslopetab
extern int framecount;  // frames drawn since start-up
extern int sscount;     // subsectors drawn this frame

// Tables rebuilt by R_RecomputeView at start-up and at each view size change.
extern int viewangletox[FINEANGLES / 2];
extern angle_t xtoviewangle[MAXVIEWWIDTH + 1];
extern angle_t clipangle;
extern fixed_t distscale[MAXVIEWWIDTH];
extern int16_t screenheightarray[MAXVIEWWIDTH + 1];
extern int16_t negonearray[MAXVIEWWIDTH + 1];
extern const uint8_t *zlight[LIGHTLEVELS][MAXLIGHTZ];
extern const uint8_t *scalelight[LIGHTLEVELS][MAXLIGHTSCALE];
extern fixed_t pspritescale, pspriteyscale, pspriteiscale;

// The view's console variables; set by the console, kept for the whole run.
// Under OpenGL the view widens with the player's speed while on.
extern cvar_t cv_gr_fovchange;
extern cvar_t cv_viewsize, cv_splitscreen, cv_chasecam, cv_chasecam2, cv_viewheight, cv_splats;
// How far from a viewer rain and snow are drawn, in units.
extern cvar_t cv_precipdist;

// Calls into the game flow, set by it at start-up (null: nothing to do).
// The hooks below are set by the game at start-up (null: not set).
// The network update that keeps input and packets going in a slow frame.
extern void (*r_update_session)();
// The local angle and aiming of a local player, ahead of its tic; returns
// false when the player is not local (or during a demo).
extern bool (*r_local_view)(const player_t *player, angle_t *angle, angle_t *aiming);
// Whether the player is the second local player (it uses the second camera).
extern bool (*r_is_second_local)(const player_t *player);
// The game side of a split-screen switch: second player joins or leaves.
// Returns false when it refused (a net game), which turns the switch off.
extern bool (*r_splitscreen_changed)(int on);
// Whether a net game runs (some variables refuse changes in one).
extern bool (*r_in_netgame)();

// Marks the view size for a recompute before the next frame.
void R_OnViewSizeChange();
void R_Init();
void R_RegisterVariables();
void R_RecomputeView();
void R_InitViewBuffer(int width, int height);
void R_PrepareViewFrame(player_t *player);
void R_DrawPlayerView(player_t *player);
// Marks the view size for a recompute before the next frame.
void R_OnViewSizeChange();

angle_t R_AngleBetween(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2);
angle_t R_ViewAngleTo(fixed_t x, fixed_t y);
fixed_t R_DistanceBetween(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2);
fixed_t R_ViewDistanceTo(fixed_t x, fixed_t y);
// 0 front, 1 back of a node's partition line.
int R_SideOfNode(fixed_t x, fixed_t y, const node_t *node);
// The same against a seg, from its start vertex toward its end.
int R_SideOfSeg(fixed_t x, fixed_t y, const seg_t *seg);
// The subsector containing a point, by descent from the root node.
subsector_t *R_LocateSubsector(fixed_t x, fixed_t y);
// The same, or null when the point lies behind any seg of that subsector.
subsector_t *R_SubsectorIfInside(fixed_t x, fixed_t y);
// Wall scale at a screen angle for the wall being set up.
fixed_t R_ScaleForViewAngle(angle_t angle);

// The back screen and the border around a reduced view (render/r_sky).
void R_PaintBackScreen();
void R_RestoreViewBorder();
// The 128x128 back-fill flat "FLOOR0_3" (16384 bytes), null until loaded at start-up.
extern uint8_t *background_flat;
