#include "play/p_map.h"

// Stand-in until the module is built.
mobj_t *probe_object;
void P_BuildTouchList(mobj_t *) {}
void P_BuildPrecipTouchList(precip_t *) {}
void P_ClearTouchNodeFreeLists() {}
// Stand-in until the module is built.
bool P_ProbePosition(mobj_t *, fixed_t, fixed_t) { return true; }
