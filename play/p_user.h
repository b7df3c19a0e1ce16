// The player record.
#pragma once

struct mobj_t;

// stand-in until the module is built: what the display routine reads.
struct player_t {
    mobj_t *mo;  // the player's object, null while he has none
};

extern player_t player_slots[32];
