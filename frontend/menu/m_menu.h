// The menus.
#pragma once

struct event_t;

// The menu's responder, first to see every event; true when it used it.
bool M_HandleMenuEvent(const event_t *event);

// stand-in until the module is built.
extern int menu_open;
// Registers the menu console variables.
void M_Init();
// Draws the open menu page, if any.
void M_DrawActivePage();
// The menus' quit answer (stand-in until the module is built).
void M_QuitNow(int key);
