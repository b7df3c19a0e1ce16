// Test support: drives the game headless with a fixed list of tic commands.
// The commands go into the tic-command rows as the tic exchange would put
// them there, and each tic runs the tic runner and the tic's map change.
#pragma once

#include "game/d_ticcmd.h"

#include <span>
#include <string>
#include <vector>

// Runs the real start-up in this process with the given command line (after
// the program name), under the dummy drivers and with the built base data.
// The start-up runs once per process; a later call adds the archives of
// "-file" not opened yet, as the running game adds a file, and requests the
// map change that "-warp" would. Returns false when the start-up is not there.
bool T_StartGame(const std::vector<std::string> &args);
// One tic with this command for the slot (and zero commands for the rest).
void T_RunTic(const ticcmd_t &cmd, int slot = 0);
// One tic per command; returns the command the slot's player held after each.
std::vector<ticcmd_t> T_RunTics(std::span<const ticcmd_t> cmds, int slot = 0);
// Runs empty tics until the game state is `state`, at most `limit` tics;
// true when it got there.
bool T_RunUntilState(int state, int limit);
