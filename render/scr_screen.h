// Screen set-up: mode requests and scale factors.
#pragma once

#include "core/cvar_vars.h"

// Stand-in until the module is built.
extern int pending_video_mode;  // mode number + 1 of the next mode change, 0 none
extern cvar_t cv_vid_ticrate;
