// The client/server layer and the lock-step tic exchange.
#pragma once

#include <cstdint>

// stand-in until the module is built.
extern int netgame;
extern int multiplayer;
extern int is_server;
extern uint32_t gametic;

// Runs the tics that are due; realtics is the clock's advance since the last pass.
void D_RunGameTics(uint32_t realtics);
// The per-tic network update (input, events, tic commands, packets).
void D_UpdateSession();
// Tells the other machines that this one leaves and closes the connection.
void D_LeaveNetGame();
