// Information and developer commands of the net game: reports on the game,
// moving the player about a level, music, sky and camera tools, the intro and
// movie mode, and the pizza order that every machine prints.
#pragma once

#include <cstdint>

// The net text command of a pizza order; it has no parameters.
constexpr int TC_ORDERPIZZA = 18;
// A sender's orders beyond this many within one window of game tics are
// dropped; the window counts game tics, so every machine drops the same ones.
constexpr int PIZZA_BURST = 3;
constexpr uint32_t PIZZA_WINDOW_TICS = 5 * 35;

// Registers the commands of this module and installs the pizza handler:
// the server items always, the client items unless on a dedicated server.
void D_RegisterInfoCommands();
