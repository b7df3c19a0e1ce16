// Stand-in until the start-up sequence is built.
#include "game/d_main.h"

int dedicated;
int verbose;

void D_StartUp() {}
