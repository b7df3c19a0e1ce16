// Map objects: the object record, creation, removal and the state machine.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"
#include "play/p_tick.h"

#include <cstdint>

struct subsector_t;
struct touchnode_t;
struct player_t;
struct mapthing_t;
struct state_t;

// Stand-in until the module is built.
enum : uint32_t {
    OF_NOSECTORLINK = 0x8,  // not linked into its sector's object list
    OF_NOBLOCKLINK = 0x10,  // not linked into the blockmap
};

struct mobjtype_t;

// Stand-in until the module is built.
struct mobj_t {
    thinker_t thinker;
    fixed_t x, y, z;
    mobj_t *snext, *sprev;
    angle_t angle;
    int32_t sprite;
    int32_t frame;
    touchnode_t *touching_sectorlist;
    subsector_t *subsector;
    fixed_t floorz, ceilingz;
    fixed_t radius, height;
    fixed_t momx, momy, momz;
    fixed_t floorspeed;
    int32_t tics;
    state_t *state;
    uint32_t flags;
    void *skin;
    mobj_t *bnext, *bprev;
    mobj_t *hnext, *hprev;
    int32_t type;
    mobjtype_t *info;
    uint32_t statusflags;
    uint32_t flags2;
    int32_t health;
    int32_t movedir, movecount;
    mobj_t *target;
    int32_t reactiontime;
    int32_t threshold;
    player_t *player;
    int32_t lastlook;
    mapthing_t *spawnpoint;
    mobj_t *tracer;
    fixed_t friction;
    fixed_t movefactor;
    int32_t fuse;
    fixed_t watertop, waterbottom;
    int32_t savenum;
};

// Stand-in until the module is built.
// Height of each object type's record (the type table comes with the object tables).
fixed_t P_TypeHeight(int type);
mobj_t *P_NewObject(fixed_t x, fixed_t y, fixed_t z, int type);
void P_ObjectTic(thinker_t *thinker);
void P_ClearDeferredActions();
void P_RunDeferredActions();
void P_SpawnMapThing(mapthing_t *mthing);
void P_SpawnPatternThing(mapthing_t *mthing);
void P_WeatherAndRespawnTic();
void P_SpawnWeather();

// Stand-in until the module is built: a precipitation object's links.
struct precip_t {
    thinker_t thinker;
    fixed_t x, y, z;
    precip_t *snext, *sprev;
    touchnode_t *touching_sectorlist;
    subsector_t *subsector;
};
