// The automap.
#pragma once

extern int automap_active; // the automap replaces the level view
// The map reveal of the hidden sequence, 0 (off), 1 or 2; kept for the whole run.
extern int automap_cheat;

void AM_Draw();
// STAND-IN(render/am_map)
extern int am_rescale_needed; // the next opening re-initialises for a new screen size
void AM_Close();
// STAND-IN(render/am_map)
struct event_t;
void AM_Tick();
bool AM_HandleEvent(const event_t *event);
