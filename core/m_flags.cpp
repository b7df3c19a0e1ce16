// Run-wide flags that every layer reads.
#include "core/m_flags.h"

int dedicated;
int verbose;
int devmode;
int render_system = RENDER_OPENGL;

bool is_server = true;
bool netgame;
bool multiplayer;
int consoleplayer;
int secondarydisplayplayer;
int shown_player;

int serverplayer;
int admin_player = -1;
char player_names[32][22];
