#include "play/p_inter.h"

// STAND-IN(play/p_inter)
void P_InflictDamage(mobj_t *, mobj_t *, mobj_t *, int) {}
void P_PassCheckpointsUpTo(player_t *, int) {}
void P_HandleTouch(mobj_t *, mobj_t *, int) {}
