// Base data: MAINCFG, OBJCTCFG.
#include "tools/basedata/bd_local.h"

void BD_AddScripts() {}
