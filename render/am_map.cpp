// Stand-in until the automap is built.
#include "render/am_map.h"

int automap_active;

void AM_Draw() {}
// Stand-in until the module is built.
int am_rescale_needed;
void AM_Close() { automap_active = 0; }
// Stand-in until the module is built.
void AM_Tick() {}
bool AM_HandleEvent(const event_t *) { return false; }
