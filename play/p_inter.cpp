#include "play/p_inter.h"

// Stand-in until the module is built.
void P_InflictDamage(mobj_t *, mobj_t *, mobj_t *, int) {}
void P_PassCheckpointsUpTo(player_t *, int) {}
