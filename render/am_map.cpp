// STAND-IN(render/am_map): nothing is drawn until the automap is built.
#include "render/am_map.h"

int automap_active;
int automap_cheat;

void AM_Draw() {}
// STAND-IN(render/am_map)
int am_rescale_needed;
void AM_Close()
{
    automap_active = 0;
}
// STAND-IN(render/am_map)
void AM_Tick() {}
bool AM_HandleEvent(const event_t *)
{
    return false;
}
