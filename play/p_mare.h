// Mare flight: a player flying a circle around axis points, changing axis at
// transfer points, with the drill, the flight time and the capsule that takes
// his rings.
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

struct player_t;
struct mobj_t;

constexpr uint16_t LT_MAREFLIGHT = 0x40; // level-type bit of levels with mares

// Object types of a mare.
constexpr int MT_AXISTRANSFER = 161;     // transfer point between two axes
constexpr int MT_AXISTRANSFERLINE = 164; // transfer point that starts the line-transfer mode
constexpr int MT_MARECAPSULE = 166;      // starts flight; its health is the flight time
constexpr int MT_MAREGOAL = 207;         // the capsule that takes the rings
constexpr int MT_PARALOOP = 154;         // trail dot left in flight

constexpr int DRILLMETER_MAX = 1920;

// Flight starts: flight_time in seconds.
void P_EnterFlightMode(player_t *player, int flight_time);
void P_LeaveFlightMode(player_t *player);
// The lowest mare number among the live mare goals; 255 when none, 0 in a race.
int P_LowestLiveMare();
// Sets the player's mare and his object's target to the first axis of the
// lowest live mare; 0 (nothing set) when there is none.
int P_FindFirstAxisOfMare(player_t *player);
// The object's target := the nearest axis of that number in his mare, or null.
void P_TransferToAxis(player_t *player, int axis_number);
// The first live object of the type with that number and mare, or null.
mobj_t *P_FindMareObject(int mare, int number, int type);
mobj_t *P_FindAxisPoint(int mare, int number);
// Developer-mode marker: a pass-through missile from one object toward
// another at height z, leaving a dot every second of its 32 steps.
void P_SpawnTrailedMissile(mobj_t *from, mobj_t *to, fixed_t z);
// The mare rules of one player tic in a mare level; 1 while he flies, when
// the rest of the movement is skipped.
int P_MareTic(player_t *player);
