// The menus.
#pragma once

struct event_t;

// The menu's responder, first to see every event; true when it used it.
bool M_HandleMenuEvent(const event_t *event);

// The menus' quit answer (stand-in until the module is built).
void M_QuitNow(int key);
