// Start-up and the program's global switches.
#pragma once

extern int dedicated;   // "-dedicated": a server without screen or local player
extern int verbose;     // "-debug": developer messages on

void D_StartUp();
