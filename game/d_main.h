// Start-up and the program's global switches.
#pragma once

extern int dedicated;   // "-dedicated": a server without screen or local player
extern int verbose;     // "-debug": developer messages on

void D_StartUp();

// Stand-in until the start-up sequence is built.
extern char data_folder[256];  // folder of the main data file
extern char user_folder[256];  // "%s/velk" under the home folder, else "."
extern int use_home;           // cleared when a local "plorns.cfg" is used
extern int movie_mode;         // screenshot after every drawn frame
