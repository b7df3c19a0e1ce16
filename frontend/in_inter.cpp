// Stand-in until the intermission is built.
#include "frontend/in_inter.h"

void IN_Paint() {}
