// Base data: PLAYPAL, FLASHPAL, COLORMAP, TRANS tables.
#include "tools/basedata/bd_local.h"

void BD_AddPalettes() {}
