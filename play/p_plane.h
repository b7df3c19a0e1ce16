// Sector floors and ceilings that move: one step of one plane, the floor and
// ceiling movers that take such a step every tic, and the crush cycle.
#pragma once

#include "core/m_fixed.h"
#include "play/p_tick.h"

#include <cstdint>

struct sector_t;
struct linedef_t;

enum { PLANE_FLOOR = 0, PLANE_CEILING = 1 };
enum { PLANE_MOVED = 0, PLANE_BLOCKED = 1, PLANE_ARRIVED = 2 };

// A texture value below -1 asks for the executors of tag (value + this) on arrival.
constexpr int32_t EXECUTOR_TAG_BIAS = 32769;
// Where a sector keeps its plane speeds (direction x speed of the current
// step, 0 when still) in its motion words.
constexpr int SECTOR_FLOORSPEED = 2, SECTOR_CEILINGSPEED = 3;
// A speed that crosses any height in one step.
constexpr fixed_t PLANE_INSTANT = 0x3FFFFFFF;

struct floormove_t {
    thinker_t thinker;
    int32_t kind; // 0..8
    int32_t crush;
    sector_t *sector;
    int32_t direction; // -1 down, 1 up
    int32_t texture;   // arrival flat, -1 none, executor code, or a line number (kinds 7, 8)
    fixed_t destination;
    fixed_t speed;
    fixed_t basespeed;
};

struct ceilingmove_t {
    thinker_t thinker;
    int32_t kind; // 0..13; a crush cycle 6 or 7
    sector_t *sector;
    fixed_t bottom, top;
    fixed_t speed;
    fixed_t cyclespeed;
    int32_t crush;
    int32_t texture;
    int32_t direction;
    int32_t tag;
    int32_t spare[2];
    fixed_t basespeed;
};

// One step of one plane: PLANE_MOVED, PLANE_BLOCKED (or crushed) or
// PLANE_ARRIVED. Any other plane or direction does nothing and gives 0.
int P_MoveSectorPlane(sector_t *sector, fixed_t speed, fixed_t destination, int crush, int plane,
                      int direction);

// A mover in every sector tagged like the line whose slot is free; 1 when
// at least one was started.
int P_StartFloorMove(linedef_t *line, int kind);
int P_StartCeilingMove(linedef_t *line, int kind);
int P_StartCeilingCrushCycle(linedef_t *line, int kind);

// a / b in fixed point, saturating at the largest magnitude instead of failing.
fixed_t P_SaturatingDiv(fixed_t a, fixed_t b);

void P_FloorMoverTic(thinker_t *thinker);
void P_CeilingMoverTic(thinker_t *thinker);
void P_CeilingCrushCycleTic(thinker_t *thinker);
