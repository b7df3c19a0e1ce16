#include "play/p_floor.h"

// STAND-IN(play/p_floor): the collapsing block's fall comes with the 3D-floor movers.
void P_FofCollapseTic(thinker_t *) {}
