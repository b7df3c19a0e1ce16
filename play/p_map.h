// Collision and movement: the probe, touch nodes and moves.
#pragma once

struct mobj_t;
struct touchnode_t;
struct precip_t;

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
