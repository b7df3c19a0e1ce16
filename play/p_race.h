// The two racing rule sets of the player think: the Plorns board ride (board
// speed, gauge, boost, tricks, racing level) and the kart mode's held items
// and engine sounds; the race start's frozen start and camera sweep.
#pragma once

#include <cstdint>

struct mobj_t;
struct player_t;

// Kart item slots of player_t::powers: 1 while one item of the kind is held;
// the star and the mushroom hold 700 until used.
enum {
    PW_KARTSTAR = 0,
    PW_MUSHROOM = 1,
    PW_SHELL = 3,
    PW_BANANA = 4,
    PW_REDSHELL = 9,
    PW_BOMB = 10,
    PW_FAKEBOX = 11,
    PW_LAPMUSIC = 18,    // kart final-lap music timer
    PW_CAMERASWEEP = 19, // race-start camera sweep running
    PW_REDSHELLTIMER = 22,
};

// Object types the kart items become, and the fire trail's.
constexpr int MT_THROWNSHELL = 149;
constexpr int MT_BANANA = 396;
constexpr int MT_FAKEBOX = 399;
constexpr int MT_REDSHELL = 427;
constexpr int MT_BOMB = 431;
constexpr int MT_FIRETRAIL = 186;

// Board-speed ceilings of the Plorns racing levels 1, 2 and 3, whole units.
constexpr int32_t PLORNS_CEILING[3] = {40, 55, 70};

// 1 in a race: game type 2 or a time-attack run.
int P_IsRaceGame();
// The Plorns racing level's board-speed ceiling, 0 for a level outside 1..3.
int32_t P_PlornsCeiling(int32_t level);

// Throws (as_missile) or drops an object of the type from the player; the
// direction is itemdirection when set, else default_direction (1 forward, -1
// backward). Null for no player or when nothing was made.
mobj_t *P_ReleaseHeldItem(player_t *player, int as_missile, int type, int default_direction);

// Think steps, called by the player think in its order.
void P_PlornsRide(player_t *player);      // board start, ride, build-up, boost, tricks, exit
void P_RaceStartTic(player_t *player);    // frozen start's air timer and the camera sweep
void P_KartItems(player_t *player);       // the kart held items, engine sounds and star
void P_PlornsRingLevel(player_t *player); // the gauge cap, racing level and ring milestones
// End of the kart player's tic: the final-lap music timer (power 18) runs up
// to 120 and gives the music back near its end.
void P_KartLapMusicTic(player_t *player);
// A dead kart racer on his last lap gets the level's music again.
void P_KartDeadMusic(const player_t *player);
// The fire trail: two burning objects left behind on both sides of the player.
void P_SpawnFireTrail(player_t *player);
// A breakable 3D floor broken by the player: the Plorns gauge grows by 3.
void P_PlornsBlockBroken(player_t *player);
// A placed kart hazard (banana, fake box) touched by a player.
void P_TouchKartHazard(mobj_t *special, mobj_t *toucher);
