// The OpenGL renderer's node walk and walls: the front-to-back BSP walk with
// box culling against the solid column ranges, the wall quads of each visible
// seg and the sides of 3D floors, cut by the light levels of 3D floors, and
// the queue of translucent walls drawn after the solid world.
#pragma once

#include <cstdint>

#include "core/m_fixed.h"
#include "core/tables.h"
#include "render/opengl/gld_driver.h"

struct sector_t;
struct seg_t;
struct sidedef_t;
struct linedef_t;

// One wall corner: x and z the map's horizontal axes, y the height, all in map
// units; s, t the texture coordinates; w is 1.
struct wallvertex_t {
    float x, y, z, s, t, w;
};

// A translucent or holed wall kept for after the solid world.
struct queuedwall_t {
    wallvertex_t wall[4]; // start-bottom, end-bottom, end-top, start-top
    polysurface_t surface;
    int32_t texture;
    uint32_t flags;
};

// The walk's state, set for each subsector and seg walked.
extern sector_t *hwr_frontsector, *hwr_backsector;
extern seg_t *hwr_curline;
extern sidedef_t *hwr_sidedef;
extern linedef_t *hwr_linedef;
extern const fixed_t *hwr_current_box; // the node child box being entered
// Set when the walk reached a sky floor or ceiling; the view reads and resets it.
extern bool hwr_sky_seen;
extern int hwr_subsectors_reached; // counted by the walk, never reset here
// Called once per view for every sector the walk reaches first, with the
// brightness of its light; the sprite projection sets it at start-up (null:
// no objects are projected).
extern void (*hwr_sector_objects)(sector_t *sector, int brightness);

// The front-to-back walk from a node number (the view starts at the last
// node). The view must have set viewx, viewy, viewz and viewangle of the
// software view (r_main), hwr_view, the clip ranges and validcount.
void HWR_WalkNodes(int node);
// One subsector; a number past the last draws subsector 0's planes only.
void HWR_DrawSubsector(int number);
// The walls of the current seg; nothing when first > last.
void HWR_DrawSeg(int first, int last);
void HWR_SubmitWall(wallvertex_t *wall, polysurface_t *surface, uint32_t flags);
void HWR_AddTransparentWall(const wallvertex_t *wall, const polysurface_t *surface, int texture,
                            uint32_t flags);
// Draws the queued walls in queue order and empties the queue.
void HWR_FlushTranslucentWalls();
int HWR_QueuedWallCount();
// Draws a wall in pieces by the sector's light list.
void HWR_DrawWallCutByFofs(sector_t *sector, wallvertex_t *wall, int texture,
                           polysurface_t *surface, uint32_t cutflags);
// The current line's wall splats over the current wall.
void HWR_DrawWallSplats(const polysurface_t *surface);
// Index into fine_tangent of a sky edge at angle, 2048 - angle / 2^20 taken
// signed, clamped to 0..4095.
int HWR_SkyTangentIndex(angle_t angle);
