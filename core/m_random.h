// The game's two random sequences, read from one fixed 256-byte table.
// Only code that runs identically on every machine (the world tic, net text
// commands) may draw from the game sequence; everything else is cosmetic.
#pragma once

#include <cstdint>

// The fixed table both sequences read.
extern const uint8_t random_table[256];

// Next byte 0..255 of the game sequence.
int M_GameRandom();
// Next byte of the cosmetic sequence (menus, sound, visual effects).
int M_CosmeticRandom();
// Signed difference of the next two bytes of the game sequence.
int M_GameRandomDelta();
// Both indices back to 0.
void M_ResetRandom();
// The game index, part of the shared game state.
int M_GetRandomIndex();
void M_SetRandomIndex(int index);
