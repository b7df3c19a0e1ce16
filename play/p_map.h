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
