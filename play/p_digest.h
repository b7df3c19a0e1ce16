// The state digest: one number over the game state of the level, so that two
// runs, or two machines, can be compared tic by tic.
#pragma once

#include <cstdint>

// Hashes leveltime, the game random index, every object's game fields in
// thinker order and every sector's heights, special, tag and light.
uint64_t P_StateDigest();
