// Run-wide flags that every layer reads: the kind of run decided at start-up
// and the renderer in use. They live here, at the bottom, so that no lower
// layer has to reach into the game flow or the platform layer to read them.
#pragma once

// "-dedicated": a server without screen or local player; set at start-up.
extern int dedicated;
// "-debug": developer messages on (the index of the switch); set at start-up.
extern int verbose;
// Developer mode (the devmode command); kept for the whole run.
extern int devmode;

// The renderer in use (a RENDER_ value); set when the video starts and on a
// change of renderer.
enum { RENDER_SOFTWARE = 1, RENDER_OPENGL = 4, RENDER_NONE = 5 };
extern int render_system;
