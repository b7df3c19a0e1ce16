// Console items of the net game: commands and the game flow's variables.
#pragma once

#include "core/cvar_vars.h"

// stand-in until the module is built: the variables start-up and the main loop read.
extern cvar_t cpusleep;
extern cvar_t soundvolume;
extern cvar_t digmusicvolume;
extern cvar_t midimusicvolume;
extern cvar_t timetic;
extern cvar_t netstat;
extern cvar_t renderview;
extern cvar_t internetserver;
extern cvar_t racetype;

void D_AddServerConsoleItems();
void D_AddClientConsoleItems();
// Requests a map change through the net text commands.
void D_AskMapChange(int map, int gametype, int skill, int resetplayers, int delay,
                    int skipprecutscene, int value);
// Applies the new game type's defaults after a change from `previous`.
void D_ApplyGametypeDefaults(int previous);
// Leaves the running net or local game and returns to the title.
void D_ExitGame();
