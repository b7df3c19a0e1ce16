// Level add-ons: archives added during play, map-header lumps, tools.
#pragma once

// Runs the map-header lumps of the loaded archives.
void P_RunMapHeaderLumps();
