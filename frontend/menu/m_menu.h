// The menu engine.
#pragma once

extern int menu_open;

// Registers the menu console variables.
void M_Init();
// Draws the open menu page, if any.
void M_DrawActivePage();
