// Stand-in until the module is built.
#include "render/scr_screen.h"

int pending_video_mode;
cvar_t cv_vid_ticrate = {"vid_ticrate", "Off", 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
