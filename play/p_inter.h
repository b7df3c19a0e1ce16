// Damage and death, touching and pickups.
#pragma once

#include <cstdint>

struct mobj_t;
struct player_t;

// Tag points of each slot: one for every tag another player takes.
extern int32_t tag_points[32];

// The player's taunt: one of four voices picked by a game random byte.
void P_PlayTauntVoice(mobj_t *mo);

// The single way to hurt: 1 when the hit counted (damage done, or a hit that
// only took a shield or bounced a flying player), 0 when it was refused.
// Damage 10000 kills outright; 42000 is the kill of a team-less player in
// capture the flag.
int P_InflictDamage(mobj_t *target, mobj_t *inflictor, mobj_t *source, int damage);
// Turns a dying object into a corpse: score, obituary, lives, the tag
// hand-over and the freed animal. Called when health reaches 0.
void P_ObjectDies(mobj_t *target, mobj_t *inflictor, mobj_t *source);
// Called when the console player's object dies (null: nothing); set by the
// game at start-up to close the automap.
extern void (*console_player_death)();
// Scatters up to 32 of the lost rings and the weapon rings around the player.
void P_DropRingsOnHit(player_t *player, int count);
// Drops (toss 0) or throws (toss 1) a carried team flag.
void P_ThrowCarriedFlag(player_t *player, int toss);
// One of the four ouch voices at the object, picked by a game random byte.
void P_PlayOuchVoice(mobj_t *object);
// Prints who hit whom with what, between two players' objects.
void P_AnnounceHit(mobj_t *target, mobj_t *inflictor, mobj_t *source);

// A player's object touching a touchable one; heightcheck non-zero asks the
// two to overlap vertically.
void P_HandleTouch(mobj_t *special, mobj_t *toucher, int heightcheck);
// Clears the player's touching, damage and score counters for a new level.
void P_ResetTouchCounters(player_t *player);
// Whether a flashing player may collect: not in the first quarter of his
// flashing time.
bool P_PickupAllowed(const player_t *player);
// Marks the player's checkpoints up to n as passed and turns their posts.
void P_PassCheckpointsUpTo(player_t *player, int n);
// One more link of the score chain: points and a score object.
void P_AwardChainScore(player_t *player);
