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
// Puts the object at the place without any check, unlinked from the map: the
// caller links it again (P_AttachToMap) once every swapped object has moved.
// A player is frozen for 17 tics in the standing state with a palette flash.
void P_SwapIntoPosition(mobj_t *object, fixed_t x, fixed_t y, fixed_t z, angle_t angle);
