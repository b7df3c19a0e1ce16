// Game states, the tic runner and the game responder.
#pragma once

struct event_t;

// The game responder, last to see an event; true when it used it.
bool G_HandleGameEvent(const event_t *event);

// Stand-in until the module is built: the game-flow globals the event pump reads.
extern int gamestate;  // 1 level, 4, 5, 10 title, ...
extern bool paused;
extern bool netgame;
