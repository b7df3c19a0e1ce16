// The screen wipe.
#pragma once

// Set while a wipe runs; no video mode is applied meanwhile.
extern bool wipe_running;
