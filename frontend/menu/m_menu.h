// The menus.
#pragma once

struct event_t;

// The menu's responder, first to see every event; true when it used it.
bool M_HandleMenuEvent(const event_t *event);

#include "play/p_game.h" // menu_open

// Registers the menu console variables.
void M_Init();
// Draws the open menu page, if any.
void M_DrawActivePage();
// The menus' quit answer (stand-in until the module is built).
void M_QuitNow(int key);

// Stand-in until the module is built: what stepping `nextmap` reads.
struct cvar_t;
// What the level list being built is for: 0 multiplayer, 1 level select, 2 time attack.
extern int levellist_purpose;
// The game type chosen in the menus.
extern cvar_t cv_newgametype;
// Stand-in until the module is built: opens the main menu.
void M_OpenMainPanel();
