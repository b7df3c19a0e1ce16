// The client/server layer: the net-game globals.
#pragma once

extern bool is_server;
extern bool netgame;
extern bool multiplayer;
extern int consoleplayer;
extern int serverplayer;
extern int admin_player;  // -1 none
extern char player_names[32][22];
