// The player record and the per-tic player think.
#pragma once

#include <cstdint>

struct mobj_t;

constexpr int MAXPLAYERS = 32;

// Stand-in until the module is built: the fields the world tic reads so far.
enum { PST_LIVE, PST_DEAD, PST_REBORN };
constexpr int NUMPOWERS = 20;
// Stand-in until the module is built: the power slots the object code reads.
enum { PW_FLASHING = 2, PW_SUPER = 12 };

struct player_t {
    mobj_t *mo;
    int32_t playerstate;
    int32_t botrow;  // set for a computer racer
    int32_t powers[NUMPOWERS];
    int32_t exitcountdown;
    int32_t gliding;
    int32_t lives;
    int32_t bklumpcount;
    int32_t flightmode;             // mare flight
    int32_t starpostnum;            // passed-checkpoint count
    int32_t respawn_at_checkpoint;  // the next spawn is at the last checkpoint
    int32_t charflags;  // stand-in until the module is built
    int32_t halfrun;    // stand-in until the module is built
};

extern player_t player_slots[MAXPLAYERS];
extern bool player_in_game[MAXPLAYERS];
// Stand-in until the module is built: per player the durations of states
// 0..2237, copied from the state table by the player reset.
extern int32_t player_state_tics[MAXPLAYERS][2238];

void P_PlayerTic(player_t *player);
