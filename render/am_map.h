// The automap.
#pragma once

extern bool automap_active;  // the automap replaces the level view

void AM_Draw();
