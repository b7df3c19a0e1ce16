// Axis-aligned bounding boxes of four 16.16 values.
#pragma once

#include "core/m_fixed.h"

enum { BOXTOP, BOXBOTTOM, BOXLEFT, BOXRIGHT }; // largest y, smallest y, smallest x, largest x

// The empty box: every point extends it on both of its axes.
void M_BoxReset(fixed_t box[4]);
// Grows the box to include the point.
void M_BoxExtend(fixed_t box[4], fixed_t x, fixed_t y);
// True when left <= x <= right and bottom <= y <= top.
bool M_BoxContainsPoint(const fixed_t box[4], fixed_t x, fixed_t y);
// The same test with the box widened by margin on every side.
bool M_BoxContainsPointWithin(const fixed_t box[4], fixed_t x, fixed_t y, fixed_t margin);
