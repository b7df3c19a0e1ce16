// Surface effects made by line specials at level start: scrollers that move
// wall textures and flats and carry objects, floor friction, and pushers
// (wind, currents, lifts and point sources).
#pragma once

#include "core/m_fixed.h"
#include "play/p_tick.h"

#include <cstdint>

struct mobj_t;

enum {
    SC_WALL = 0,
    SC_CEILING = 1,
    SC_FLOOR = 2,
    SC_CARRY = 3,    // objects on the sector's floor
    SC_CARRYFOF = 4, // objects on the 3D-floor tops made from this sector
};

enum { PU_POINT, PU_WIND, PU_CURRENT, PU_UPLIFT, PU_DOWNLIFT, PU_FLOATUP, PU_FLOATDOWN };

constexpr fixed_t NORMAL_FRICTION = 0xE800;
constexpr fixed_t NORMAL_MOVEFACTOR = 2048;

struct surfacescroll_t {
    thinker_t thinker;
    fixed_t dx, dy;      // per tic
    int32_t affected;    // sidedef for walls, else sector
    int32_t control;     // sector whose motion drives the scroll, -1 none
    int64_t last_height; // control floor + ceiling at the last tic
    fixed_t vdx, vdy;    // accumulated speed of an accelerating scroller
    int32_t accel;
    int32_t kind;
};

struct sectorfriction_t {
    thinker_t thinker;
    fixed_t friction;
    fixed_t movefactor;
    int32_t affected;
    int32_t referrer; // 0 the sector itself, 1 through a 3D floor
};

struct sectorpush_t {
    thinker_t thinker;
    int32_t kind;
    mobj_t *source;       // point pushers
    int32_t x_mag, y_mag; // whole units
    int32_t magnitude;
    int32_t radius;  // fixed
    fixed_t x, y, z; // source position
    int32_t affected;
    int32_t referrer;
    int32_t control; // when referrer is set
};

// Spawners used by the map specials' start-up.
void P_AddScroller(int32_t kind, fixed_t dx, fixed_t dy, int32_t control, int32_t affected,
                   int32_t accel);
void P_AddFriction(fixed_t friction, fixed_t movefactor, int32_t sector, int32_t referrer);
void P_AddPusher(int32_t kind, fixed_t x_mag, fixed_t y_mag, mobj_t *source, int32_t sector,
                 int32_t control);

// The first point-pusher source (MT_PULLPOINT or MT_PUSHPOINT) in the sector, or null.
mobj_t *P_SectorViewObject(int32_t sectornum);
// The first object of the type in the sector, or null.
mobj_t *P_SectorObjectOfType(int32_t type, int32_t sectornum);

void P_ScrollerTic(thinker_t *thinker);
void P_FrictionTic(thinker_t *thinker);
void P_PusherTic(thinker_t *thinker);
// Blockmap callback of a point pusher: pushes one object; 0 skips the rest of the cell.
int P_PointPushIter(mobj_t *thing);

// The point pusher being run, read by P_PointPushIter.
extern sectorpush_t *current_pusher;
