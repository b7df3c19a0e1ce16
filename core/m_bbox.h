// Bounding boxes of fixed-point coordinates: top, bottom, left, right.
#pragma once

#include "core/m_fixed.h"

enum { BOXTOP, BOXBOTTOM, BOXLEFT, BOXRIGHT };

// Stand-in until the module is built.
void M_BoxReset(fixed_t *box);
void M_BoxExtend(fixed_t *box, fixed_t x, fixed_t y);
