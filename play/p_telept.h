// Moving an object to another place at once, as a teleporter does; for a
// player the view, the local facing and the chase camera follow.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"

struct mobj_t;

// 1 when the object was moved. flash lights the palette flash; keep_momentum
// keeps the horizontal speed, turned to the new angle, and the vertical speed.
int P_WarpObject(mobj_t *object, fixed_t x, fixed_t y, fixed_t z, angle_t angle, int flash,
                 int keep_momentum);
// Moves the object to the point without any check and leaves it unlinked
// (the caller links it again); a player stands still there, frozen for a moment.
void P_SwapIntoPosition(mobj_t *object, fixed_t x, fixed_t y, fixed_t z, angle_t angle);
