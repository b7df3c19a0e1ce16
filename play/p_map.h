// Collision and movement: the position probe, moves with their step and
// drop-off rules, re-fitting objects after a plane moved, and the lists of
// sectors each object touches.
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

struct mobj_t;
struct precip_t;
struct sector_t;
struct linedef_t;

// One pair of object and sector whose box the object overlaps; it sits on
// the object's list (tprev/tnext) and on the sector's list (sprev/snext).
struct touchnode_t {
    sector_t *sector;
    mobj_t *object; // a precip_t for precipitation nodes
    touchnode_t *tprev, *tnext;
    touchnode_t *sprev, *snext;
    int32_t visited;
    uint32_t level; // the level load that made the node (see P_OwnsTouchList)
};

// Probe results, valid after P_ProbePosition; set by each probe.
extern mobj_t *probe_object;
extern uint32_t probe_flags;
extern fixed_t probe_x, probe_y;
extern fixed_t probe_box[4]; // top, bottom, left, right
extern fixed_t probe_floorz, probe_ceilingz, probe_dropoffz;
extern fixed_t probe_sectorfloorz, probe_sectorceilingz;
extern linedef_t *probe_ceilingline;
extern linedef_t *probe_blockingline;
extern mobj_t *probe_floor_object;
extern int probe_floatok;
// Crossed special lines of the last probe; refilled by each probe.
extern linedef_t **probe_special_lines;
extern int32_t probe_special_count;

int P_ProbePosition(mobj_t *object, fixed_t x, fixed_t y);
int P_ProbeLineCallback(linedef_t *line);
int P_AttemptMove(mobj_t *object, fixed_t x, fixed_t y, int allow_dropoff);
int P_SceneryAttemptMove(mobj_t *object, fixed_t x, fixed_t y);
void P_RelocateObject(mobj_t *object, fixed_t x, fixed_t y, fixed_t z);
int P_SectorMoved(sector_t *sector, int crush);
int P_RefitObjectHeight(mobj_t *object);
fixed_t P_FloorHeightAt(fixed_t x, fixed_t y, fixed_t z, fixed_t height);
// Trial vertical move that leaves the probe results of the object's spot;
// only an OF_PASSTHROUGH object keeps it.
int P_SceneryMoveZ(mobj_t *object);
// Hands the first player within reach of the point to the touch rules.
bool P_TouchNearbyPlayers(mobj_t *source, fixed_t x, fixed_t y, fixed_t z);
// The object of the player who set off a collapsing 3D floor (the mover of
// kind 3 or 4 in the control sector's floor slot); null when none.
mobj_t *P_CrusherSource(const sector_t *control);
void P_RecordSpecialLine(linedef_t *line);
// The move factor for the object's speed on its ground; resets its own to 2048.
fixed_t P_MoveFactorBySpeed(mobj_t *object);

// Rebuilds the object's list of touched sectors for a box around (x, y),
// reusing the list the last detach left in sector_node_list.
void P_BuildTouchList(mobj_t *object, fixed_t x, fixed_t y);
void P_BuildTouchList(mobj_t *object); // at the object's own spot
void P_BuildPrecipTouchList(precip_t *object, fixed_t x, fixed_t y);
void P_BuildPrecipTouchList(precip_t *object);
void P_FreeTouchNodeList(touchnode_t *list);
// True when the list is one this level load made for this owner (an object
// or precipitation record). A record kept outside the level's blocks still
// points at nodes that a reload freed; such a list is dropped, never walked.
bool P_OwnsTouchList(const void *owner, const touchnode_t *list);
void P_FreePrecipTouchNodeList(touchnode_t *list);
touchnode_t *P_FreeTouchNode(touchnode_t *node);
touchnode_t *P_FreePrecipTouchNode(touchnode_t *node);
// Empties the touch-node free lists at level load (the nodes died with the level).
void P_ResetTouchNodePools();
void P_ClearTouchNodeFreeLists();
