// Line of sight between two objects: the REJECT table, the 3D floors of a
// shared sector, then a walk through the BSP tree that narrows a vertical
// window at every two-sided line between them.
#pragma once

#include "core/m_fixed.h"
#include "play/p_maputl.h"

#include <cstdint>

struct mobj_t;
struct subsector_t;

// The trace from the looker's x, y to the target's, and the target's point;
// set by each sight check.
extern traceline_t sighttrace;
extern fixed_t sight_target_x, sight_target_y;
// The looker's eye height and the window still open, as height differences
// at the target's distance; set by each sight check.
extern fixed_t sightzstart, topslope, bottomslope;
// Sight checks refused by the REJECT table, and checks that walked the tree;
// counted up for the whole run.
extern int32_t sightcounts[2];

// 1 when the looker can see the target, else 0.
int P_HasLineOfSight(mobj_t *looker, mobj_t *target);
// 0 front, 1 back, 2 on the line.
int P_SightPointSide(fixed_t x, fixed_t y, const traceline_t *line);
// 1 when the sight goes on through the node or subsector, 0 when blocked.
int P_SightWalkNodes(int number);
int P_SightCrossSubsector(int number);
