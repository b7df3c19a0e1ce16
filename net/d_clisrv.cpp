// Stand-in until the client/server layer is built.
#include "net/d_clisrv.h"

bool is_server = true;
bool netgame;
bool multiplayer;
int consoleplayer;
int serverplayer;
int admin_player = -1;
char player_names[32][22];
