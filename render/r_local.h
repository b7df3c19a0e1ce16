// What the software renderer's own files share: the BSP walk (r_bsp), the
// visible planes (r_plane), the wall segments (r_segs), the sky and border
// (r_sky) and the frame (r_main).
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"
#include "render/r_main.h"

#include <cstdint>

struct colormap_t;
struct fof_t;
struct linedef_t;
struct sector_t;
struct seg_t;

// a / b in 16.16, saturating to the largest magnitude of the right sign
// instead of failing (the view code divides by distances that may be 0).
fixed_t R_SafeDiv(fixed_t a, fixed_t b);

// A visible plane: one surface key seen this frame and the open rows of each
// of its columns. One spare entry past the last column holds the span
// builder's sentinel at maxx + 1 (the one at minx - 1 is read as empty).
struct plane_t {
    plane_t *next; // hash chain or free list
    fixed_t height;
    fixed_t viewz;
    angle_t viewangle;
    int32_t picnum; // level-flat index
    int32_t lightlevel;
    int32_t minx, maxx;
    colormap_t *extra_colormap;
    uint16_t top[MAXVIEWWIDTH + 1];    // 0xFFFF: column not used
    uint16_t bottom[MAXVIEWWIDTH + 1]; // 0: column not used
    int32_t high, low;
    fixed_t xoffs, yoffs; // x offset + viewx, y offset - viewy at creation
    fof_t *ffloor;
};

// The open rows of each column, shared by walls and planes; reset for each view.
extern int16_t floorclip[MAXVIEWWIDTH];
extern int16_t ceilingclip[MAXVIEWWIDTH];
extern fixed_t frontscale[MAXVIEWWIDTH];

// A visible 3D-floor plane of the current subsector, with the clip rows
// that nearer 3D-floor surfaces leave for the planes and sprites behind.
constexpr int MAXFFLOORS = 40;
// 3D-floor flag bits the renderer tests beyond those of play/p_mapfx.h.
constexpr uint32_t FOF_FOGBIT = 0x1000;      // a fog volume
constexpr uint32_t FOF_SIDESINSIDE = 0x4000; // sides also seen from inside
constexpr uint32_t FOF_NOBACKSIDES = 0x8000; // no sides from a back sector
struct visffloor_t {
    plane_t *plane;
    fixed_t height;
    int validmark;                 // has a clip edge on the wall being set up
    fixed_t f_pos, f_frac, f_step; // plane height - viewz (>> 4), its screen row (20.12), step
    fixed_t b_pos, b_frac, b_step; // the same for the clip edge
    int16_t f_clip[MAXVIEWWIDTH];  // floor clip row per column
    int16_t c_clip[MAXVIEWWIDTH];  // ceiling clip row per column
    fof_t *ffloor;
};
// The fake floors of the subsector being drawn; refilled for each subsector.
extern visffloor_t ffloor[MAXFFLOORS];
extern int numffloors;

// r_plane
void R_InitPlanes();
void R_ResetPlanes();
plane_t *R_FindPlane(fixed_t height, int32_t picnum, int32_t lightlevel, fixed_t xoff, fixed_t yoff,
                     colormap_t *colormap, fof_t *ffloor);
plane_t *R_SplitPlane(plane_t *plane, int start, int stop);
void R_WidenPlane(plane_t *plane, int start, int stop);
void R_PlaneBounds(plane_t *plane);
void R_DrawPlanes();
void R_DrawPlane(plane_t *plane, int loadflat);
// Draws every 3D-floor plane of the frame, in no particular order.
void R_DrawFofPlanes();
// The frame's drawable 3D-floor planes (at most `max`) into `out`; their count.
int R_CollectFofPlanes(plane_t **out, int max);
// Notes that a 3D-floor entry's clip rows are in use this frame.
void R_MarkFofEntryUsed(int entry);
void R_MakePlaneSpans(int x, int t1, int b1, int t2, int b2);
void R_MapPlaneRow(int y, int x1, int x2);
// Planes currently in use this frame (for tests and statistics).
int R_CountPlanes();

// One entry of a sector's light list: below `height` this light applies,
// down to the next entry. Entry 0 starts at the ceiling + 1.
struct sectorlight_t {
    fixed_t height;
    int16_t *lightlevel;
    colormap_t *extra_colormap;
    uint32_t flags; // of the 3D floor that starts it, 0 for entry 0
    fof_t *caster;  // null for entry 0
};

// (Re)builds the sector's light list from its 3D floors.
void R_BuildFofLightList(sector_t *sector);
// Index of the light entry covering a height, seen from below or above.
int R_LightListIndexAt(const sector_t *sector, fixed_t height, int frombelow);

// r_bsp: the walk's state that the wall code reads; set for each line walked.
extern seg_t *curline;
extern sector_t *frontsector, *backsector;
extern angle_t rw_angle1;
extern int doorclosed;
extern plane_t *floorplane, *ceilingplane;

struct solidrange_t {
    int first, last;
};
constexpr int MAXSOLIDRANGES = MAXVIEWWIDTH / 2 + 1;
// The columns already closed by solid walls and the end of the list; reset for each view.
extern solidrange_t solidsegs[MAXSOLIDRANGES];
extern solidrange_t *newend;

void R_ResetSolidRanges();
void R_ClipSolidWallSegment(int first, int last);
void R_ClipPassWallSegment(int first, int last);
void R_WalkNodes(int node);
void R_DrawSubsector(int num);
// The 3D floor's top (or bottom) plane at height h lies within the sector and
// shows from the view height.
bool R_FofPlaneShows(const fof_t *f, int top, fixed_t h, const sector_t *sector);
sector_t *R_ResolveControlSector(sector_t *sec, sector_t *copy, int *floorlight, int *ceilinglight,
                                 int back);
// Called for every wall fragment the solid-range clip lets through; the
// renderer's is R_RenderWallRange, set at start-up (tests may watch the calls).
extern void (*r_wallrange)(int first, int last);

// r_segs: the wall being set up; set for each wall.
extern angle_t rw_normalangle, rw_centerangle;
extern fixed_t rw_distance, rw_offset;

// r_segs: the record of every wall range drawn this frame.
constexpr int SIL_NONE = 0, SIL_BOTTOM = 1, SIL_TOP = 2, SIL_BOTH = 3;
struct drawnwall_t {
    seg_t *curline;
    int x1, x2;
    fixed_t scale1, scale2, scalestep;
    int silhouette;
    fixed_t bsilheight, tsilheight;
    int16_t *sprtopclip, *sprbottomclip, *maskedtexturecol;
    // The 3D floors whose sides show on this range and their texture columns.
    fof_t *thicksides[MAXFFLOORS];
    int numthicksides;
    int16_t *thicksidecol;
    // Offsets into the openings pool (-1 none), kept so pool growth can rebase.
    int32_t topclip_at, bottomclip_at, masked_at, thickcol_at;
};
// The walls drawn this view, their count and room; the count reset for each view.
extern drawnwall_t *drawnwalls;
extern int numdrawnwalls, maxdrawnwalls;

void R_ResetDrawnWalls();
void R_RenderWallRange(int first, int last);
void R_DrawWallColumns();
void R_DrawMaskedRange(drawnwall_t *ds, int x1, int x2);
// A composed texture column (its start - 3) drawn whole between the clip rows,
// from `topscreen` (16.16) at `scale`.
void R_MultiPatchColumn(const uint8_t *column, fixed_t topscreen, fixed_t scale, int height,
                        int cliptop, int clipbottom);
// Narrows the column rows dc_yl..dc_yh to those below cliptop, above clipbottom
// and inside the view; whether any row is left.
bool R_ClipColumnRows(int cliptop, int clipbottom);
void R_DrawThickSideRange(drawnwall_t *ds, int x1, int x2, fof_t *side);

// r_things: the screen rows (16.16) between which a 3D-floor side's picture
// columns are drawn, narrowing every post; both MASKED_WINDOW_UNSET when no
// side is being drawn.
constexpr fixed_t MASKED_WINDOW_UNSET = 0x7FFFFFFF;
extern fixed_t masked_window_top, masked_window_bottom;

// r_sky: wall splats of the current line drawn over a wall range.
void R_DrawLineSplats(const drawnwall_t *ds, const int16_t *topclip, const int16_t *bottomclip);
