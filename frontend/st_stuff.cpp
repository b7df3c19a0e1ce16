// Stand-in until the status overlay is built.
#include "frontend/st_stuff.h"

void ST_Init() {}
void ST_Paint(int) {}
// Stand-in until the module is built.
void ST_TickStub() {}
