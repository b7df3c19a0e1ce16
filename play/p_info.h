// The object, state and sprite tables: program data completed at start-up,
// changed by ZEF scripts and put back from backups on request.
#pragma once

#include "core/cvar_vars.h"

#include <cstdint>

struct mobj_t;

typedef void (*actionf_t)(mobj_t *object);

constexpr int NUMSTATES = 2482;
constexpr int NUMMOBJTYPES = 443;
constexpr int NUMSPRITES = 370;

// The first slot of each table that the program data does not fill.
constexpr int NUMSTATICSTATES = 1352;
constexpr int NUMSTATICTYPES = 245;
constexpr int NUMSTATICSPRITES = 191;

// Players take their tics from a per-player copy of states 0..2237.
constexpr int NUMPLAYERSTATES = 2238;

// Object types the program tests by number (data/object-tables.md lists
// what each needs of its row).
constexpr int MT_PLAYER = 0;     // a player's body
constexpr int MT_RING = 5;       // respawns by its map-thing number
constexpr int MT_AXIS = 19;      // axis point
constexpr int MT_TOKEN = 8;      // a special-stage token; at most 30 are placed
constexpr int MT_STARPOST = 113; // a checkpoint; its number is its health
constexpr int MT_REDFLAG = 77;   // the CTF flags, red and blue
constexpr int MT_BLUEFLAG = 78;
constexpr int MT_PULLPOINT = 23;   // point-pusher source that pulls
constexpr int MT_PUSHPOINT = 24;   // point-pusher source that pushes
constexpr int MT_SHIELDORB_R = 28; // the shield orbs, by their sprites SHDR, SHDJ, SHDF, SHDW, SHDB
constexpr int MT_SHIELDORB_J = 29;
constexpr int MT_SHIELDORB_F = 30;
constexpr int MT_SHIELDORB_W = 31;
constexpr int MT_SHIELDORB_B = 32;
constexpr int MT_BOOSTRING = 55; // enters spawn state + (options & 15)
constexpr int MT_EMERALD1 = 82;  // the seven emeralds are 82..88
constexpr int MT_PUSHBALL = 149; // waits, then rolls when pushed
constexpr int MT_BOSS = 177;
constexpr int MT_TURRET = 193;
constexpr int MT_COIN = 201; // respawns by its map-thing number
constexpr int MT_FIRSTANIMAL = 402, MT_LASTANIMAL = 410;
constexpr int MT_WAYPOINT = 430; // a circuit's waypoint

constexpr int S_NULL = 0;     // empty: removes the object
constexpr int S_VANISH = 314; // one tic of nothing, then removed
constexpr int SPR_PLRN = 1;   // the players' sprite
constexpr int SPR_DISS = 31;  // the empty sprite

// Frame word: frame number in the low 15 bits, full-bright above it,
// translucency level in bits 16..18.
constexpr int32_t FF_FRAMEMASK = 0x7FFF;
constexpr int32_t FF_FULLBRIGHT = 0x8000;
constexpr int32_t FF_TRANSMASK = 0x70000;
constexpr int FF_TRANSSHIFT = 16;

struct state_t {
    int32_t sprite;
    int32_t frame;
    int32_t tics; // -1 forever
    actionf_t action;
    int32_t var1, var2;
    int32_t nextstate; // 0 removes the object
};

// The fields in the order of the ZEF THING keys (XDEATHSTATE before DEATHSOUND).
struct mobjtype_t {
    int32_t doomednum; // MAPTHINGNUM, -1 none
    int32_t spawnstate;
    int32_t spawnhealth;
    int32_t seestate;
    int32_t seesound;
    int32_t reactiontime;
    int32_t attacksound;
    int32_t painstate;
    int32_t painchance;
    int32_t painsound;
    int32_t meleestate;
    int32_t missilestate;
    int32_t deathstate;
    int32_t xdeathstate;
    int32_t deathsound;
    int32_t speed;
    int32_t radius;
    int32_t height;
    int32_t mass;
    int32_t damage;
    int32_t activesound;
    int32_t flags;
    int32_t raisestate;
};

// A light type that sprites point at: a corona, a dynamic light or both,
// drawn by the OpenGL renderer and filled by the scripts' LIGHT blocks.
struct light_t {
    uint16_t kind; // bit 1 corona, bit 2 dynamic light
    float xoffset, yoffset;
    uint32_t coronacolor; // RGBA, red in the low byte
    float coronaradius;
    uint32_t dynamiccolor;
    float dynamicradius;
    float dynamicradius_sq;
};
constexpr int NUMLIGHTTYPES = 61;
// The light records sprites point at; a fixed table, kept for the whole run.
extern light_t light_types[NUMLIGHTTYPES];

// The states, object types and sprite names: filled at start-up (scripts may
// change them), kept for the whole run.
extern state_t state_table[NUMSTATES];
extern mobjtype_t mobjtype_table[NUMMOBJTYPES];
extern char sprite_names[NUMSPRITES][5];
// Per sprite its light record, one of light_types; every sprite without one
// of its own shares default_sprite_light; set at start-up, kept for the run.
extern light_t *sprite_lights[NUMSPRITES];
extern light_t *default_sprite_light;

extern cvar_t cv_translucency; // `translucency`, set by the console and saved

// Number of the sprite named name (4 characters, case as stored), or -1.
int P_SpriteNumForName(const char *name);

// The program's own rows: states 0..1351, types 0..244, sprites 0..190
// (play/p_info_rows.cpp). Written by P_PrepareFreeTableSlots.
void P_WriteStaticRows();
// Names the sprites 191..318 F001..F128, empties sprite 319, zeroes the free
// state and type slots (the static rows are written first).
void P_PrepareFreeTableSlots();
// Writes the start-up rows: sprites 319..368, states 2120..2481, types 373..442.
void P_AddModTableRows();
// Keeps a copy of the tables so a script reset can bring them back.
void P_BackupObjectTables();
// Bit 1 the sprite names, bit 2 the states, bit 4 the types; other bits ignored.
void P_RestoreObjectTables(int mask);
// Translucency level of states first..last (one state when last <= first).
void P_SetStateTranslucency(int first, int last, int level);
// Change routine of translucency.
void P_TranslucencyChanged();

// Row shapes of the program's table data.
// A run of states first..last: frame numbers count up from frame along the
// run, each state goes to the following one and the last to next.
struct staterun_t {
    int32_t first, last;
    const char *sprite; // 4-character name
    int32_t frame;
    int32_t tics;
    int32_t action; // ACT_ index (play/p_action.h)
    int32_t var1, var2;
    int32_t next;
};

// A type row; the defaults are those of an ordinary placed object.
struct typerow_t {
    int32_t number;
    int32_t doomednum = -1;
    int32_t spawnstate = 0;
    int32_t spawnhealth = 1000;
    int32_t seestate = 0;
    int32_t seesound = 0;
    int32_t reactiontime = 8;
    int32_t attacksound = 0;
    int32_t painstate = 0;
    int32_t painchance = 0;
    int32_t painsound = 0;
    int32_t meleestate = 0;
    int32_t missilestate = 0;
    int32_t deathstate = 0;
    int32_t xdeathstate = 0;
    int32_t deathsound = 0;
    int32_t speed = 0;
    int32_t radius = 16 << 16;
    int32_t height = 40 << 16;
    int32_t mass = 100;
    int32_t damage = 0;
    int32_t activesound = 0;
    uint32_t flags = 0;
    int32_t raisestate = 0;
};

// The built-in tables the start-up tables are filled from; constant.
extern const char *const static_sprite_names[NUMSTATICSPRITES];
extern const staterun_t static_state_runs[];
extern const int num_static_state_runs;
extern const typerow_t static_type_rows[];
extern const int num_static_type_rows;
// Writes a run's states (sprite names must already be in sprite_names).
void P_WriteStateRun(const staterun_t &run);
void P_WriteTypeRow(const typerow_t &row);
