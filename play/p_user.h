// The player record and the per-tic player think.
#pragma once

#include "core/m_fixed.h"
#include "game/d_ticcmd.h"

#include <cstdint>

struct mobj_t;

constexpr int MAXPLAYERS = 32;

// STAND-IN(play/p_user): the fields the world tic reads so far.
enum { PST_LIVE, PST_DEAD, PST_REBORN };
constexpr int NUMPOWERS = 20;
// STAND-IN(play/p_user): the power slots the object code reads.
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
    // STAND-IN(play/p_user): the fields game flow reads and sets.
    ticcmd_t cmd;          // this tic's command
    int32_t itemdirection; // 1 forward, -1 backward, 0 the item's default
    int32_t score;
    int32_t continues;
    int32_t rings;
    int32_t ringmilestone;
    int32_t skincolor, skin, prefcolor;
    int32_t outoftime, realtime, laps, tagtimer;
    int32_t ctfteam;  // 0 none, 1 red, 2 blue
    int32_t climbing;
    int32_t flashcount;
    int32_t attackdown, usedown, jumpdown;
    int32_t starpostx, starposty, starpostz, starpostbits, starposttime, starpostangle;
    uint8_t mare;
    int32_t charflags;  // STAND-IN(play/p_user)
    int32_t halfrun;    // STAND-IN(play/p_user)
    fixed_t cmomx, cmomy; // STAND-IN(play/p_user): conveyor momentum
};

constexpr int FLASHINGTICS = 105;

extern player_t player_slots[MAXPLAYERS];
extern bool player_in_game[MAXPLAYERS];
// STAND-IN(play/p_user): per player the durations of states
// 0..2237, copied from the state table by the player reset.
extern int32_t player_state_tics[MAXPLAYERS][2238];

void P_PlayerTic(player_t *player);
