// Effect and scenery actions: bubbles, steam, trails, jumpers and walkers,
// the sign, objects that follow or circle another object, the ring burst and
// the players' position mix-up. The actions themselves are declared with the
// action-name table in play/p_action.h.
#pragma once

#include "play/p_info.h"

struct mobj_t;

// The state an object goes to when its state's time runs out: the state's
// NEXT, except for a sign that chose the frame of the player who passed it,
// which keeps that choice itself (the shared state table stays as loaded).
int P_StateAfter(const mobj_t *object, const state_t *state);
