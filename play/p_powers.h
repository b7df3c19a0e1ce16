// The player's power timers: air under water and in space, drowning.
#pragma once

struct player_t;

// Air under water and in space for this tic: bubbles, the countdown numbers,
// drowning, suffocating, and the air given back on leaving the water.
void P_PlayerAirTic(player_t *player);
