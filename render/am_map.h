// The automap.
#pragma once

extern int automap_active;  // the automap replaces the level view

void AM_Draw();
// Stand-in until the module is built.
extern int am_rescale_needed;  // the next opening re-initialises for a new screen size
void AM_Close();
// Stand-in until the module is built.
struct event_t;
void AM_Tick();
bool AM_HandleEvent(const event_t *event);
