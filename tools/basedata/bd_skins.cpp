// Base data: S_SKIN lumps.
#include "tools/basedata/bd_local.h"

void BD_AddSkins() {}
