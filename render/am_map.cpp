// Stand-in until the module is built.
#include "render/am_map.h"

bool automap_active;
bool am_rescale_needed;
void AM_Close() { automap_active = false; }
