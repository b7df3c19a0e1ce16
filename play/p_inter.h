// Damage and death.
#pragma once

struct mobj_t;
struct player_t;

// STAND-IN(play/p_inter)
// The single way to hurt: 10000 kills outright.
void P_InflictDamage(mobj_t *target, mobj_t *inflictor, mobj_t *source, int damage);

// STAND-IN(play/p_inter)
// Marks the player's first n checkpoints of the level as passed.
void P_PassCheckpointsUpTo(player_t *player, int n);

// STAND-IN(play/p_inter): a player's object touching a touchable one.
void P_HandleTouch(mobj_t *special, mobj_t *toucher, int heightcheck);
