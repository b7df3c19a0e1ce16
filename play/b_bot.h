// Computer-driven racers: the racer table, the owner trails, the request
// stack filled by the character menu, the `addbot` command and the arrival of
// a racer by net text command 23.
#pragma once

#include "core/cvar_vars.h"

#include <cstdint>

struct mobj_t;
struct player_t;

// One node of a racer's trail of its owner's object (level memory).
struct bottrail_t {
    mobj_t *owner;      // the owner's object when the node was laid
    uint16_t countdown; // tics left; the node is freed at 0
    bottrail_t *next;
    bottrail_t *last; // kept in the first node: the last node of the list
};

// One row per player slot; a racer's player record points at it by botrow
// (the row number + 1). Cleared at every level load.
struct botslot_t {
    player_t *player;
    uint8_t owner;     // the player number of the human the racer follows
    uint8_t springed;  // set while a spring launched the racer
    mobj_t *lastowner; // the owner's object seen last
    uint16_t tics;     // counts up to the next trail node
    bottrail_t *trail; // head of the trail list
};
extern botslot_t bot_slots[32];

// Skins the menu asked for, turned into racers at the next level entry.
constexpr int BOT_MAXREQUESTS = 32;
extern int bot_requests[BOT_MAXREQUESTS];
extern int bot_request_top; // requests held; 0 empty

// Set by `addbot`, cleared when a text command 23 is carried out: one add at
// a time travels.
extern bool bot_add_pending;
// `addbot` lines typed while an add was pending, oldest first: each runs when
// the add before it has been carried out. Kept for the session.
constexpr int BOT_MAXQUEUEDADDS = 32;
constexpr int BOT_ADDLINE = 96; // the longest argument text kept
extern char bot_queued_adds[BOT_MAXQUEUEDADDS][BOT_ADDLINE];
extern int bot_queued_add_count;

extern cvar_t cv_maxbots, cv_botcanflyme, cv_botcoopai;

// Sets up the racers of the net layer's node tables for the slot (node in
// game, seated on itself, the slot count raised); installed by the game flow
// at start-up, null before.
extern void (*bot_seat_node)(int slot);
// Whether the net node numbered like the slot is in game; null: none is.
extern bool (*bot_node_in_game)(int node);

// Start-up: registers `addbot`, the three variables, and clears the table.
void BOT_Init();
// Clears the 32 rows (per-level player reset).
void BOT_ClearRacers();
// Pushes a skin number; pushes beyond the capacity are ignored.
void BOT_QueueRequest(int skin);
// At level entry: every queued request becomes a racer owned by `owner`.
void BOT_ProcessRequests(int owner);
// Seats a racer in the first free slot: 1 when one was seated, else 0.
int BOT_AddBotPlayer(int skin, int owner, int colour, const char *name);
// Called when a racer's body is spawned: its skin, colour, health, facing,
// and in co-op a spot just behind the owner.
void BOT_PlaceBesideOwner(int slot);
// Builds the racer's tic command for this tic.
void BOT_DriveRacer(int slot);
// Net text command 23 from `player`: the racer's skin, colour and name as
// read from the payload. False when the request breaks a rule on this
// machine; the caller then treats the sender as an offender.
bool BOT_ReceiveJoin(int player, int skin, int colour, const char *name);
// Remembers that a spring launched the player's object (no-op for humans).
void BOT_NoteSpring(const player_t *player);
// The number of racers in game owned by the player.
int BOT_CountOwnedBy(int owner);
