// Game states, the tic runner and the game responder.
#pragma once

struct event_t;

// The game responder, last to see an event; true when it used it.
bool G_HandleGameEvent(const event_t *event);

extern int gamestate;          // the screen the game is in
extern int current_gametype;   // 0 coop, 1 match, 2 race, 3 tag, 4 CTF, 43 time race
extern bool time_attack_mode;  // a time-attack run is recorded
extern int devmode;            // developer mode (the devmode command)
