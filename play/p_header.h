// Map headers.
#pragma once

// stand-in until the module is built: the fields start-up and the display read.
struct levelheader_t {
    char interscreen[8];  // intermission picture; "#" first means none
};

// Resets every map header to its defaults.
void P_ResetAllMapHeaders();
// The header of a map number, or null outside 1..NUMMAPS.
levelheader_t *P_MapHeader(int map);
