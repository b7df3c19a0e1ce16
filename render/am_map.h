// The automap: a developer's top-down line map of the running level, drawn
// over the whole screen in place of the player views.
#pragma once

#include <cstdint>

#include "core/m_fixed.h"

struct event_t;
struct player_t;

// A line in map units, 16.16.
struct amline_t {
    fixed_t ax, ay, bx, by;
};
// A line in frame pixels: what the clipper hands the line routine.
struct frameline_t {
    int32_t ax, ay, bx, by;
};

// The window on the map: lower-left corner, size and upper-right corner, 16.16.
struct amwindow_t {
    fixed_t x, y, w, h, x2, y2;
};

// The frame the automap draws into, set at each re-init; pixels is screen 0,
// taken at every opening (software only).
struct amframe_t {
    int32_t x0, y0, width, height;
    uint8_t *pixels;
};

constexpr int AM_NUMMARKS = 10;
// A mark slot whose x is this is empty.
constexpr fixed_t AM_NOMARK = -1;

extern int automap_active; // the automap replaces the level view
// The map reveal of the hidden sequence, 0 (off), 1 (the long arrow) or 2
// (also every object); kept for the whole run.
extern int automap_cheat;
// The next opening re-initialises for a new screen size; raised by the view
// and screen-scale recalculations.
extern int am_rescale_needed;

// The state of the last opening; the re-init (a new map or a rescale) resets
// the scales, the bounds and the marks, every opening the window.
extern int am_stopped;
extern int am_follow;    // the window follows the player
extern int am_grid;      // the 128-unit grid is drawn
extern int am_whole_map; // the whole-map view is on
extern amwindow_t am_window;
extern fixed_t am_min_x, am_min_y, am_max_x, am_max_y; // the level's vertex bounds
extern fixed_t am_scale, am_inv_scale, am_min_scale, am_max_scale;
extern fixed_t am_pan_x, am_pan_y;        // window movement per tic
extern fixed_t am_zoom_mark, am_zoom_mul; // 1.0 both while no zoom key is held
extern fixed_t am_mark_x[AM_NUMMARKS];    // AM_NOMARK: empty
extern fixed_t am_mark_y[AM_NUMMARKS];
extern int am_next_mark; // the slot the next mark takes
extern amframe_t am_frame;
extern player_t *am_player; // the followed player
extern int am_last_map;     // the map of the last re-init, -1 none
// The routine that draws one clipped line in a palette colour.
extern void (*am_line_drawer)(const frameline_t *line, int colour);
// The heads-up message slots by player (null: no messages); set by the game at
// start-up so a mark prints its empty line.
extern const char **am_player_messages;

// True when the event was used; acts only under -debug or developer mode.
bool AM_HandleEvent(const event_t *event);
// Once per tic in a level: closes the map without developer mode, follows,
// zooms and pans.
void AM_Tick();
// Once per frame in a level while the map is open.
void AM_Draw();
void AM_Close();

void AM_ClearMarks();
// Keeps the window's centre inside the level's bounds after a pan.
void AM_MoveWindow();
// Clips a map line to the window and the frame and hands it to the line routine.
void AM_ClipLine(const amline_t *line, int colour);
// The software line routine; both end points are plotted, without bounds checks.
void AM_DrawLineBresenham(const frameline_t *line, int colour);
