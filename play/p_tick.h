// The thinker ring and the world tic.
#pragma once

#include <cstdint>

struct thinker_t;
typedef void (*thinkfunc_t)(thinker_t *);

// Header of every record that acts each tic. A null function is inert; the
// all-ones value marks a retired record, freed at the world tic's next visit.
struct thinker_t {
    thinker_t *prev;
    thinker_t *next;
    thinkfunc_t function;
};

// The retired mark: the all-ones pointer value.
inline thinkfunc_t P_RetiredMark()
{
    return reinterpret_cast<thinkfunc_t>(intptr_t(-1));
}
inline bool P_IsRetired(const thinker_t *t)
{
    return t->function == P_RetiredMark();
}

extern thinker_t thinker_anchor; // closes the list into a ring

extern int32_t sstage_start, sstage_end; // special-stage map range; set at start-up and by scripts
// The special stage's time left (reset by each new game) and the rings it needs
// (set at every level load).
extern int32_t sstage_timer;
extern int32_t sstage_rings_needed;
extern uint16_t emeralds; // one bit per emerald held; reset when a new single-player game starts
extern uint32_t total_play_time; // tics played, kept for the whole run
// Tics since the level began and of its title card: reset at every level load.
extern int32_t leveltime;
extern int32_t level_card_tics;
// Tics left of the level's time limit, and whether it ran out: reset at every
// level load.
extern int32_t countdown_time;
extern int32_t countdown_time_up;
// Tics left before the level exits, for the first and second local player:
// reset at every level load.
extern int32_t exit_countdown;
extern int32_t exit_countdown2;

// Empties the ring without freeing anything.
void P_ClearThinkerList();
// Links a record in at the end of the ring.
void P_AppendThinker(thinker_t *thinker);
// Marks a record retired; it stays linked and valid until the world tic reaches it.
void P_RetireThinker(thinker_t *thinker);
// One tic of the world.
void P_WorldTic();
// The thinker pass of the world tic alone (step 5), used by P_WorldTic.
void P_RunThinkers();
