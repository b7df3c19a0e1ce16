// Game states, the tic runner and the game responder.
#pragma once

struct event_t;

// The game responder, last to see an event; true when it used it.
bool G_HandleGameEvent(const event_t *event);
