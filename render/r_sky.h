// Sky, view border and wall splats: the sky's scale and middle row for the
// view size and the level's sky texture, the back screen and border around a
// reduced view, and the ring of decals stuck on linedefs. The level loader
// calls the sky set-up and the splat reset at every level load.
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

struct linedef_t;
struct vertex_t;

// The sky texture's height / 2 (16.16) and the dc_iscale of sky columns: set by
// each sky change and view size change.
extern fixed_t skytexturemid;
extern fixed_t skyscale;

void R_SetSkyScale();
// The level's sky texture changed (sky_texture of the level code).
void R_SetupLevelSky();

void R_LoadBorderPatches();
void R_PaintBackScreen();
void R_RestoreViewBorder();
// Copies count bytes at a byte offset from the back screen to the visible one.
void R_CopyBackScreenSpan(int offset, int count);
// Repaints the top rows (pixels) of the border from the back screen: whole
// rows outside the view window, the side strips beside it; nothing while the
// view fills the width.
void R_RepaintTopBorderRows(int rows);

constexpr int MAXWALLSPLATS = 20;
enum { SPLAT_OPAQUE = 0, SPLAT_DARKEN = 1, SPLAT_TRANSLUCENT = 2 };

struct wallsplat_t {
    int32_t patch;              // picture lump
    fixed_t v1x, v1y, v2x, v2y; // start and end on the line
    fixed_t top;                // relative to the anchor when anchored
    fixed_t offset;             // along the line, the splat's left edge
    int32_t flags;              // SPLAT_*
    fixed_t *anchor;            // a sector's floor or ceiling height, or null
    linedef_t *line;
    wallsplat_t *next; // of the same line
};
// The wall splats, reused in a ring; cleared at every level load.
extern wallsplat_t wallsplats[MAXWALLSPLATS];
extern int freewallsplat; // the next record to reuse; reset at every level load

void R_ResetWallSplats();
// Adds a splat at a fraction (16.16) along the line; -1 when the picture is
// missing (or the line has no length), else the record used.
int R_AddWallSplat(linedef_t *line, int side, const char *picture, fixed_t top, fixed_t fraction,
                   int flags);
