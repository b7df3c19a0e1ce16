// The object, state and sprite tables and their start-up additions.
#pragma once

#include <cstdint>

struct mobj_t;
struct lighttype_t;

void P_PrepareFreeTableSlots();
void P_AddModTableRows();
// Keeps a copy of the tables so archives added later can be checked against them.
void P_BackupObjectTables();

// Stand-in until the module is built: the three tables and their records.
constexpr int NUMSTATES = 2482;
constexpr int NUMMOBJTYPES = 443;
constexpr int NUMSPRITENAMES = 370;

using actionf_t = void (*)(mobj_t *mo);

struct state_t {
    int32_t sprite;
    int32_t frame; // frame number and display bits
    int32_t tics;  // -1 forever
    actionf_t action;
    int32_t var1, var2;
    int32_t next; // 0 removes the object
};

struct mobjtype_t {
    int32_t mapthingnum;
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

extern state_t state_table[NUMSTATES];
extern mobjtype_t mobjtype_table[NUMMOBJTYPES];
extern char sprite_names[NUMSPRITENAMES][5];
extern lighttype_t *sprite_lights[NUMSPRITENAMES];

// Copies the start-up tables back: bit 1 sprite names, 2 states, 4 types.
void P_RestoreObjectTables(int mask);
