// Run-wide flags that every layer reads: the kind of run decided at start-up,
// the renderer in use and the kind of session. They live here, at the bottom, so that no lower
// layer has to reach into the game flow or the platform layer to read them.
#pragma once

// The renderers render_system names.
enum { RENDER_SOFTWARE = 1, RENDER_OPENGL = 4, RENDER_NONE = 5 };

// "-dedicated": a server without screen or local player; set at start-up.
extern int dedicated;
// "-debug": developer messages on (the index of the switch); set at start-up.
extern int verbose;
// Developer mode; nothing turns it on yet, each level load of a multiplayer
// game clears it.
extern int devmode;

// The renderer in use (a RENDER_ value); set when the video starts and on a
// change of renderer.
extern int render_system;

// The kind of session, set when a game is started or joined.
extern bool is_server;    // this machine runs the game (true without a network game)
extern bool netgame;      // a network game is running
extern bool multiplayer;  // more than one player takes part (network or split screen)
extern int consoleplayer; // the slot of this machine's player
// The player the first view and chase camera show: this machine's player at
// each level start; F12 steps it through the others.
extern int shown_player;
// The slot of the second local player in split screen; the console player's
// own slot without one. Set when a game starts and as players join.
extern int secondarydisplayplayer;

// The players of a network game, set by the net layer as players join.
extern int serverplayer;          // the slot of the server's player
extern int admin_player;          // the slot of the remote administrator, -1 none
extern char player_names[32][22]; // the name of each slot
