// Collision and movement: the probe, touch nodes and moves.
#pragma once

#include <cstdint>

struct mobj_t;
struct touchnode_t;
struct precip_t;
struct sector_t;

// Stand-in until the module is built: one node per pair of object and
// sector the object's box overlaps, on the object's and the sector's lists.
struct touchnode_t {
    sector_t *sector;
    mobj_t *object;
    touchnode_t *object_prev, *object_next;
    touchnode_t *sector_prev, *sector_next;
    int32_t visited;
};

// Stand-in until the module is built.
extern mobj_t *probe_object;  // the object under test
// Rebuilds the object's list of touched sectors from its position.
void P_BuildTouchList(mobj_t *object);
void P_BuildPrecipTouchList(precip_t *object);
// Empties the touch-node free lists at level load.
void P_ClearTouchNodeFreeLists();
// Stand-in until the module is built: whether the object could stand at (x, y).
#include "core/m_fixed.h"
bool P_ProbePosition(mobj_t *object, fixed_t x, fixed_t y);
