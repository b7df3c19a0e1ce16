// The automap.
#pragma once

extern bool automap_active;
// Raised when the screen size changed; the next opening re-initialises.
extern bool am_rescale_needed;
void AM_Close();
