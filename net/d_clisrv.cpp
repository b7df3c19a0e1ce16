#include "net/d_clisrv.h"

// Stand-in until the module is built.
bool netgame;
bool multiplayer;
