// Renderer set-up, view geometry and the point-to-subsector lookup.
#pragma once

#include "core/m_fixed.h"

struct node_t;
struct seg_t;
struct subsector_t;

// Stand-in until the module is built: 1 software, 4 OpenGL, 5 none.
extern int render_system;

// 0 front, 1 back of a node's partition line.
int R_SideOfNode(fixed_t x, fixed_t y, const node_t *node);
// The same against a seg, from its start vertex toward its end.
int R_SideOfSeg(fixed_t x, fixed_t y, const seg_t *seg);
// The subsector containing a point, by descent from the root node.
subsector_t *R_LocateSubsector(fixed_t x, fixed_t y);
