// Base data: the maps, compiled with the node builder.
#include "tools/basedata/bd_local.h"

void BD_AddMaps() {}
