// STAND-IN(frontend/st_stuff): nothing is shown until the status overlay is built.
#include "frontend/st_stuff.h"

void ST_Init() {}
void ST_Paint(int) {}
// STAND-IN(frontend/st_stuff)
void ST_TickStub() {}
