// The client/server layer: net-game state and packet dispatch.
#pragma once

// Stand-in until the module is built.
extern bool netgame;
extern bool multiplayer;
