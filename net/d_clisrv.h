// The client/server layer: the net-game globals.
#pragma once

#include "play/p_game.h" // the session and its players, through core/m_flags.h

// The client/server layer and the lock-step tic exchange.

#include <cstdint>

// STAND-IN(net/d_clisrv)
extern uint32_t gametic;

// Runs the tics that are due; realtics is the clock's advance since the last pass.
void D_RunGameTics(uint32_t realtics);
// The per-tic network update (input, events, tic commands, packets).
void D_UpdateSession();
// Tells the other machines that this one leaves and closes the connection.
void D_LeaveNetGame();
// The client/server layer: net-game state and packet dispatch.
