// Stand-in until the automap is built.
#include "render/am_map.h"

bool automap_active;

void AM_Draw() {}
