// Game states and the game-flow globals.
#pragma once

// Stand-in until the module is built.
extern int gamestate;  // 1 level, 4, 5, 10 title, ...
extern bool paused;
extern bool netgame;
