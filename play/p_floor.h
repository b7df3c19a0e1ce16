// The 3D-floor movers: the record they share and the thinkers that run them.
#pragma once

#include "core/m_fixed.h"
#include "play/p_tick.h"

#include <cstdint>

struct sector_t;
struct linedef_t;
struct player_t;

// One mover of a control sector (and its 3D floors); each kind uses the
// fields it needs. It sits in the control sector's floor or ceiling slot.
struct sectormove_t {
    thinker_t thinker;
    int32_t kind;
    sector_t *sector;  // the control sector
    void *other;       // the target sector, or the block
    int32_t direction; // -1 down, 1 up, 0 waiting
    fixed_t floorgoal, ceilinggoal;
    fixed_t speed, basespeed;
    int32_t mode;
    int32_t extra; // the collapse: COLLAPSE_NOFALL for a floating block
    int32_t counter;
    fixed_t startfloor, startceiling;
    player_t *player; // the collapse: the player who stood on the block
    linedef_t *master_line;
};

// Collapse kinds: the block falls for good, or comes back.
constexpr int COLLAPSE_FALLS = 3, COLLAPSE_RETURNS = 4;

// The thinker of a collapsing block.
void P_FofCollapseTic(thinker_t *thinker);
