// Net text commands: queueing and the handler table.
#pragma once

#include <cstdint>

// A handler reads its parameters at *cursor (never at or past end), advances
// the cursor past them, and gets the number of the player that sent them.
typedef void (*textcmdhandler_t)(const uint8_t **cursor, const uint8_t *end, int player);

// Queues a net text command of the first local player.
void D_QueueTextCmd(int id, const uint8_t *parameters, int count);
void D_SetTextCmdHandler(int id, textcmdhandler_t handler);
// Console items of the net game: commands and the game flow's variables.

#include "core/cvar_vars.h"

// STAND-IN(net/d_netcmd): the variables start-up and the main loop read.
extern cvar_t cv_timetic;
extern cvar_t cv_netstat;
extern cvar_t cv_renderview;
extern cvar_t cv_internetserver;
extern cvar_t cv_racetype;
extern cvar_t cv_screenshot_option;
extern cvar_t cv_screenshot_folder;

void D_AddServerConsoleItems();
void D_AddClientConsoleItems();
// Requests a map change through the net text commands.
void D_AskMapChange(int map, int gametype, int skill, int resetplayers, int delay,
                    int skipprecutscene, int value);
// STAND-IN(net/d_netcmd): carries out a requested map change,
// once per tic after the tic runner.
void D_RunPendingMapChange();
// Applies the new game type's defaults after a change from `previous`.
void D_ApplyGametypeDefaults(int previous);
// Leaves the running net or local game and returns to the title.
void D_ExitGame();
