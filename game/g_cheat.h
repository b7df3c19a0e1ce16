// The hidden key sequences typed during a single-player level and the
// developer commands; each aid but the automap reveal and the music change
// marks the game altered, which stops progress from being recorded.
#pragma once

#include <cstddef>
#include <cstdint>

struct event_t;

// A key sequence in scrambled key codes, then optionally the marker 1 and one
// 0 byte per parameter character, ended by 0xFF; pos is null before the first key.
struct cheatseq_t {
    uint8_t *sequence;
    uint8_t *pos;
};

// The scrambled form of each key code; filled by G_BuildCheatTable at start-up.
extern uint8_t cheat_key_table[256];

// Fills the key table and registers the commands devmode, resetemeralds, god and noclip.
void G_BuildCheatTable();
// The scrambled form of one key code (a fixed permutation of its eight bits).
uint8_t G_ScrambleKey(uint8_t key);
// Advances the sequence by one typed key; true when this key completed it.
bool G_CheatKeyMatches(cheatseq_t *cheat, uint8_t key);
// Copies the parameter characters typed into a completed sequence into the
// buffer (at most size bytes, ended by 0) and clears them in the sequence.
void G_CheatGetParam(cheatseq_t *cheat, char *buffer, size_t size);
// Offers a key to the five sequences; never uses the event up (always false).
bool G_CheatResponder(const event_t *event);
// Marks the game altered; the first aid of a single-player game warns that
// statistics wait for a restart.
void G_MarkGameAltered();
