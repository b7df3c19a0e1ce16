// The client/server layer and the lock-step tic exchange.
#pragma once

#include <cstdint>

// stand-in until the module is built.
extern bool netgame;
extern bool multiplayer;
extern bool is_server;
extern uint32_t gametic;
extern int consoleplayer;

// Runs the tics that are due; realtics is the clock's advance since the last pass.
void D_RunGameTics(uint32_t realtics);
// The per-tic network update (input, events, tic commands, packets).
void D_UpdateSession();
// Tells the other machines that this one leaves and closes the connection.
void D_LeaveNetGame();
