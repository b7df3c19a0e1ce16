// Map utilities: distances, side tests, line openings, sector and blockmap
// links, block iterators and the blockmap trace.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"

#include <cstdint>

struct linedef_t;
struct mobj_t;
struct node_t;
struct precip_t;
struct seg_t;
struct subsector_t;
struct touchnode_t;

struct traceline_t {
    fixed_t x, y, dx, dy;
};

struct crossing_t {
    fixed_t frac; // along the trace, FRACUNIT at its end
    int32_t isaline;
    union {
        mobj_t *thing;
        linedef_t *line;
    } d;
};

typedef int (*crossingfunc_t)(crossing_t *crossing);
typedef int (*blocklinefunc_t)(linedef_t *line);
typedef int (*blockthingfunc_t)(mobj_t *thing);

enum { PT_ADDLINES = 1, PT_ADDTHINGS = 2, PT_EARLYOUT = 4 };

constexpr fixed_t MAPBLOCKUNITS = 128;
constexpr int MAPBLOCKSHIFT = FRACBITS + 7;

extern traceline_t trace;  // the line of the current path walk; set by each walk
extern int32_t validcount; // stamp of the current walk, raised by each one, kept for the run
// The opening of the last line measured; set by each measurement.
extern fixed_t opentop, openbottom, lowfloor, openrange;
// The touch nodes built for the object (precipitation) being moved; set by each move.
extern touchnode_t *sector_node_list;
extern touchnode_t *precip_node_list;

fixed_t P_RoughDistance(fixed_t dx, fixed_t dy);
void P_DivlineFromLine(const linedef_t *line, traceline_t *out);
int P_LinePointSide(fixed_t x, fixed_t y, const linedef_t *line);
int P_DivlinePointSide(fixed_t x, fixed_t y, const traceline_t *line);
// 0 or 1 when the box (top, bottom, left, right) lies on one side, -1 when it straddles.
int P_BoxOnLineSide(const fixed_t *box, const linedef_t *line);
fixed_t P_CrossingFraction(const traceline_t *a, const traceline_t *b);
// The opening of a line for probe_object, its 3D floors included.
void P_ComputeLineGap(const linedef_t *line);
// The same for the chase camera, whose z and height are given.
void P_CameraLineGap(const linedef_t *line, fixed_t camera_z, fixed_t camera_height);
void P_DetachFromMap(mobj_t *object);
void P_AttachToMap(mobj_t *object);
void P_DetachPrecip(precip_t *object);
void P_AttachPrecip(precip_t *object);
int P_VisitBlockThings(int column, int row, blockthingfunc_t callback);
int P_VisitBlockLines(int column, int row, blocklinefunc_t callback);
int P_CollectLineCrossing(linedef_t *line);
int P_CollectThingCrossing(mobj_t *object);
// Hands the lines and objects the trace crosses to the callback in order of
// distance; 0 when a callback (or an early-out line) stopped it, else 1.
int P_WalkTrace(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags, crossingfunc_t callback);
