// A player's progress: rings, score, the ring milestones, reaching the exit
// with the race countdowns, the music that fits his state, the single-play
// autosave and the hunt objects.
#pragma once

#include <cstdint>

struct mobj_t;
struct player_t;

// The last live objects of types 99, 100 and 101 (null when none); looked up at
// level start and at a cooperative rebirth, cleared with the level's objects.
extern mobj_t *hunt_objects[3];
// Autosaves queued into slot 0 since start-up, with an empty description.
extern int32_t autosave_requests;

// The game's answers to the level's end and to a lone racer's lost race,
// set with the game's handlers at start-up (null: nothing happens).
// level_complete_request ends the level with its tally; race_retry_request
// asks the same map again as a race.
extern void (*level_complete_request)();
extern void (*race_retry_request)();
// The team scores of capture the flag, each a capture; cleared as a level loads.
extern int32_t red_score, blue_score;

// Rings and the object's health grow by count; not_collected 0 counts them
// towards the level's total. Negative counts never take a live body below 1.
void P_GivePlayerRings(player_t *player, int32_t count, int not_collected);
// Score grows by points, not below 0; every 50000 plays the extra-life jingle
// in cooperative play.
void P_AddPlayerScore(player_t *player, int32_t points);
// With a point limit set, ends the level once the player (in capture the
// flag, either team) has reached it.
void P_TestScoreLimit(player_t *player);
// The player reached the exit: his exit countdown and, in a race, the racers'.
void P_PlayerFinishLevel(player_t *player);
// A local player's song for his state: super, invincible, or the level's.
void P_RestorePlayerMusic(player_t *player);
// The ring thresholds at 100 and 200 rings (cooperative play).
void P_CheckRingMilestones(player_t *player);
// The single-play autosave at tic 35 of a level.
void P_CheckAutosave();
void P_FindHuntObjects();
