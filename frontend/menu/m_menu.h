// The menus.
#pragma once

struct event_t;

// The menu's responder, first to see every event; true when it used it.
bool M_HandleMenuEvent(const event_t *event);
