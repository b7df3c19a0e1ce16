// Map objects: the object record, creation, removal and the state machine.
#pragma once

#include "core/m_fixed.h"
#include "core/tables.h"
#include "play/p_info.h"
#include "play/p_tick.h"

#include <cstdint>

struct cvar_t;

struct subsector_t;
struct touchnode_t;
struct player_t;
struct mapthing_t;

// Object flags (flags).
enum : uint32_t {
    OF_TOUCHABLE = 0x1,
    OF_BLOCKING = 0x2,
    OF_DAMAGEABLE = 0x4,
    OF_NOSECTORLINK = 0x8, // not linked into its sector's object list
    OF_NOBLOCKLINK = 0x10, // not linked into the blockmap
    OF_MAPOPTION = 0x20,
    OF_SHOVABLE = 0x40,
    OF_BOSSTYPE = 0x80,
    OF_SPAWNCEILING = 0x100,
    OF_WEIGHTLESS = 0x200,
    OF_AMBIENT = 0x400,
    OF_SLIDES = 0x800,
    OF_PASSTHROUGH = 0x1000,
    OF_HOVERS = 0x4000,
    OF_RISER = 0x8000,
    OF_PROJECTILE = 0x10000,
    OF_SPRINGY = 0x20000,
    OF_BOUNCES = 0x40000,
    OF_HIRES = 0x80000,
    OF_ITEMBOX = 0x100000,
    OF_NOTHINK = 0x200000,
    OF_FIERY = 0x400000,
    OF_FOE = 0x1000000,
    OF_SCENERY = 0x2000000,
    OF_COLORMASK = 0x3C000000, // colour translation 0..15
    OF_DETONATED = 0x40000000,
    OF_SPAWNACTION = 0x80000000,
};
constexpr int OF_COLORSHIFT = 26;

// Status flags (low half of statusflags; the high half is a turret's missile type).
enum : uint32_t {
    OS_ONFLOOR = 0x1,
    OS_JUSTLANDED = 0x2,
    OS_TOUCHWATER = 0x4,
    OS_UNDERWATER = 0x8,
    OS_STEPPEDDOWN = 0x10,
};

// Second flag word (flags2).
enum : uint32_t {
    OF2_DROPPED = 0x4,
    OF2_FLASHING = 0x10,
    OF2_SILENTDEATH = 0x40,
    OF2_HOMING = 0x100,
    OF2_QUIET = 0x200,
    OF2_FIRING = 0x400,
    OF2_CHARGING = 0x1000,
    OF2_CRUISE = 0x8000,
    OF2_SEEKER = 0x40000,
    OF2_HIDDEN = 0x100000,
    OF2_STANDABLE = 0x800000,
    OF2_RAPIDFIRE = 0x1000000,
    OF2_FALLSTRAIGHT = 0x2000000,
    OF2_UNCLAMPED = 0x4000000,
};

// Creation heights: on the floor, hanging from the ceiling.
constexpr fixed_t ONFLOORZ = fixed_t(0x80000000u);
constexpr fixed_t ONCEILINGZ = 0x7FFFFFFF;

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
    mobj_t *hnext, *hprev; // hoop chain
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

// A spawn action waiting for the level to be complete.
struct deferredaction_t {
    deferredaction_t *next, *prev;
    mobj_t *object;
    int32_t state;
};

// Removed items waiting to come back: map thing and the leveltime of removal.
constexpr int ITEMQUESIZE = 1024;
struct itemrespawn_t {
    mapthing_t *thing;
    int32_t time;
};
// The ring of removed items waiting to respawn and its write and read ends;
// added to as items are removed during play.
extern itemrespawn_t item_respawn_queue[ITEMQUESIZE];
extern int32_t item_respawn_write, item_respawn_read;

// The two values of the state whose action runs; set before each action call.
extern int32_t action_var1, action_var2;
// The actions waiting to run later; cleared at every level load.
extern deferredaction_t deferred_actions;
// Objects retired since references to retired objects were last cleared; reset
// by each clearing.
extern int32_t retired_objects_pending;

constexpr fixed_t ORIG_FRICTION = 0xE800;
// How deep state changes (and double actions) may nest inside actions.
constexpr int32_t MAXSTATENESTING = 64;

mobj_t *P_NewObject(fixed_t x, fixed_t y, fixed_t z, int type);
void P_DeleteObject(mobj_t *object);
// Clears every target and tracer that names a retired object.
void P_ForgetRetiredObjects();
void P_RemoveWithoutRespawn(mobj_t *object);
// 1 when the object still exists afterwards, 0 when it was removed.
int P_EnterState(mobj_t *object, int state);
int P_JumpToState(mobj_t *object, int state);
int P_AgeState(mobj_t *object);
int P_EnterPlayerState(mobj_t *object, int state);
void P_DeferStateAction(mobj_t *object, int state);
void P_ClearDeferredActions();
void P_RunDeferredActions();
// A reference (target, tracer) names an object still in play: not null and
// not retired. A retired record stays readable until the world tic frees it.
inline bool P_ObjectPresent(const mobj_t *object)
{
    return object && !P_IsRetired(&object->thinker);
}

// Height of each object type's record.
fixed_t P_TypeHeight(int type);
// The object tic (its full behaviour comes with the object-tic module).
void P_ObjectTic(thinker_t *thinker);
void P_SpawnMapThing(mapthing_t *mthing);
void P_SpawnPatternThing(mapthing_t *mthing);
void P_WeatherAndRespawnTic();
void P_SpawnWeather();

// A snow flake or rain drop: the first part of an object's record, linked
// into its sector's precipitation list, never into the blockmap.
struct precip_t {
    thinker_t thinker;
    fixed_t x, y, z;
    precip_t *snext, *sprev;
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
};

// Which map things become objects: weapon-ring pickups (`specialrings`,
// `ringslinger`), the item boxes of matches and races, and the three item-box
// kinds that the random boxes of the frequency rule may become.
extern cvar_t cv_specialrings, cv_ringslinger, cv_matchboxes, cv_race_itemboxes, cv_randomtv,
    cv_itemtv, cv_capsuletv;

// STAND-IN(play/p_mobj): the player spawners.
constexpr int MAX_MATCH_STARTS = 64;
constexpr int MAX_TEAM_STARTS = 32;
// The match and team starts; filled as each level's things spawn, counted by
// num_deathmatch_starts, num_redteam_starts and num_blueteam_starts.
extern mapthing_t *match_starts[MAX_MATCH_STARTS];
extern mapthing_t *red_team_starts[MAX_TEAM_STARTS];
extern mapthing_t *blue_team_starts[MAX_TEAM_STARTS];
// The hunt spots of types 99, 100 and 101; cleared before each level's things.
constexpr int MAX_HUNT_SPOTS = 64;
extern mapthing_t *hunt_spots[3][MAX_HUNT_SPOTS];
extern int32_t hunt_spot_count[3];
// Tokens placed in this level (reset at level load) and collected in the game.
extern int32_t token_count;
extern int32_t tokens_collected;
extern int32_t mare_count; // star posts placed in this level; counted as its things spawn
// Told after every player spawn and respawn (the overlay rebinds to the shown
// player); set by the game at start-up, null: nobody to tell.
extern void (*player_spawn_notice)();
// Puts the player of the slot into the level at the map thing.
void P_SpawnPlayerAtThing(mapthing_t *thing, int playernum);
// Puts the player of the slot into the level at his respawn point.
void P_RespawnPlayerAtCheckpoint(int playernum);
