// The video layer's SDL internals, shared by the platform files that set up,
// present and read the screen: the surfaces and the OpenGL swap-interval call.
#pragma once

#include "platform/i_video.h"

struct SDL_Surface;

// The swap-interval call the driver offers, null without one.
typedef int (*swapintervalfunc_t)(int);

// The display surface (null before the first mode and on a dedicated
// server), the software screen wrapped as a surface, the two filter surfaces
// and the window icon; each replaced by every mode change, icon made once.
extern SDL_Surface *screen_surface;
extern SDL_Surface *buffer_surface;
extern SDL_Surface *prefilter_surface;
extern SDL_Surface *postfilter_surface;
extern SDL_Surface *icon_surface; // null when it could not be made
// Set by each new OpenGL surface.
extern swapintervalfunc_t gl_swap_interval;
#ifdef VELK_TEST_COMMANDS
// "vidtestfill" value: the presenter fills the screen with it first, -1 off;
// set by that command.
extern int present_test_fill;
#endif

// Loads palette_copy into an 8-bit surface's colours (null: nothing).
void I_ApplyPaletteToSurface(SDL_Surface *surface);
