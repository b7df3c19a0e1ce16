// The automap.
#pragma once

extern int automap_active;  // the automap replaces the level view

void AM_Draw();
