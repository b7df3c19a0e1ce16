// Level and game commands of the net game: map changes, the level's end,
// archives and scripts added during play, pause, the companion toggles and the
// game-rule variables' change callbacks.
#pragma once

#include "core/cvar_vars.h"

#include <cstdint>

// Game-rule variables whose callbacks live here; registered in the server's
// list by D_AddServerConsoleItems, kept for the whole run.
extern cvar_t cv_timelimit, cv_pointlimit, cv_numlaps, cv_teamplay;
extern cvar_t cv_startrings, cv_startlives, cv_startcontinues;
extern cvar_t cv_pausepermission, cv_mute, cv_skipmapcheck, cv_dummyconsvar;

// Map changes asked for and not yet run on this machine; never below 0.
extern int map_changes_in_flight;
// The level's time limit in tics set by `timelimit`, 0 none; kept for the run.
extern int32_t level_time_limit;

// Registers the level commands, installs the handlers of text commands 6-8,
// 11 and 19-22 and attaches the game-rule callbacks.
void D_RegisterLevelItems();
// Gives `gravity`, registered after the server's items, its change callback.
void D_AttachGravityCheck();
// Requests a map change through the net text commands; delay 1 only stores it
// as pending, delay 2 sends the pending request (the other values unused).
void D_AskMapChange(int map, int gametype, int skill, int resetplayers, int delay,
                    int skipprecutscene, int value);
// The tic runner's step: sends a request stored with delay 1, if any.
void D_IssuePendingMapChange();
// Outside a net game: carries out a requested map change, once per tic
// after the tic runner.
void D_RunPendingMapChange();
// Applies the new game type's defaults after a change from `previous`.
void D_ApplyGametypeDefaults(int previous);
// Leaves the running net or local game and returns to the title.
void D_ExitGame();
// A map request's game type as every machine runs it: 42 is Match with team
// play and 43 Race against the clock, whose settings the server takes on.
int D_TakeRequestedGametype(int type);
// The 16-byte MD5 of a file; false when it cannot be read.
bool D_DigestOfFile(const char *path, uint8_t digest[16]);
