// Base data: the music-only archives.
#include "tools/basedata/bd_local.h"

void BD_AddMusic() {}
