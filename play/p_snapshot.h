// The net snapshot: the whole running level, written by the server for a
// client that joins during it, and read back on that client.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Appends the snapshot of the running level; the buffer grows as needed, so
// a crowded level never runs out of room.
void P_WriteNetSnapshot(std::vector<uint8_t> &out);
// Builds the snapshot's level afresh and puts the game state back from it.
// Every length, index and number is checked against what the level holds;
// false when the data ends early or names anything out of range.
bool P_ReadNetSnapshot(std::span<const uint8_t> bytes);
