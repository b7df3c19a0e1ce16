// Damage and death.
#pragma once

struct mobj_t;
struct player_t;

// Stand-in until the module is built.
// The single way to hurt: 10000 kills outright.
void P_InflictDamage(mobj_t *target, mobj_t *inflictor, mobj_t *source, int damage);

// Stand-in until the module is built.
// Marks the player's first n checkpoints of the level as passed.
void P_PassCheckpointsUpTo(player_t *player, int n);
