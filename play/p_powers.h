// The player's power timers: air under water and in space, drowning, the
// super form's song and the tag rules.
#pragma once

struct mobj_t;
struct player_t;

// Air under water and in space for this tic: bubbles, the countdown numbers,
// drowning, suffocating, and the air given back on leaving the water.
void P_PlayerAirTic(player_t *player);
// A local player's song on turning super, unless the level header forbids it.
void P_SuperFormMusic(player_t *player);
// Tag: handing "it" on, the marker above him, and the no-tag zone.
void P_PlayerTagTic(player_t *player);
// The orb of the first shield he holds (jump, ring, water, bomb, fire), at his
// position and following his body; null when he holds none.
mobj_t *P_SpawnShieldOrb(player_t *player);
