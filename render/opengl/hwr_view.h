// The OpenGL player view: the order in which one view is drawn, from the
// view state through the world and its objects to the blended planes.
#pragma once

#include <cstdint>

#include "core/m_fixed.h"
#include "core/tables.h"

struct player_t;

// Set by the node walk when it reaches a sky; read by the next view, which
// then draws the sky background first. Starts set.
extern bool hwr_sky_flag;
// The status overlay's palette flash for the player of a view, chosen before
// the view is drawn; set by the game at start-up (null: none).
extern void (*hwr_flash_palette)(player_t *player);

// The fog colour 0xRRGGBB of a gr_fogcolor text: six hexadecimal digits of
// either case (any other character counts as 0); a shorter text is black.
uint32_t HWR_FogColor(const char *text);
// The clip rectangle of a view in pixels: minx, miny, maxx, maxy.
void HWR_ViewClipRect(int view, int rect[4]);
// Which of the four quarter-turn directions from the view angle the node walk
// covers (bit n: n quarter turns), for an aiming angle and field of view.
unsigned HWR_WalkDirections(angle_t aiming, float fov);
// The drawing order of count 3D water planes at heights (16.16): farthest
// from the view height first, equal distances in queue order.
void HWR_WaterOrder(const fixed_t *heights, int count, fixed_t view_z, int *order);
