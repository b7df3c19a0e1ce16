// The menus.
#pragma once

#include <cstdint>

#include "play/p_game.h" // menu_open

struct cvar_t;
struct event_t;

// STAND-IN(frontend/menu/m_menu): what stepping `nextmap` reads.
// What the level list being built is for: 0 multiplayer, 1 level select, 2 time
// attack; nothing sets it yet.
extern int levellist_purpose;
// The game type chosen in the menus; nothing sets it yet.
extern cvar_t cv_newgametype;

// The menu's responder, first to see every event; true when it used it.
bool M_HandleMenuEvent(const event_t *event);

// Registers the menu console variables.
void M_Init();
// Draws the open menu page, if any.
void M_DrawActivePage();
// STAND-IN(frontend/menu/m_menu): the menus' quit answer.
void M_QuitNow(int key);

// The menus' list stepper of cvar_list_step: `nextmap` through the level
// list of levellist_purpose, `chooseskin` through the skins' slots.
bool M_StepListVariable(cvar_t *var, int32_t amount);
// STAND-IN(frontend/menu/m_menu): opens the main menu.
void M_OpenMainPanel();
