// STAND-IN(render/opengl/hwr_main): the OpenGL renderer draws nothing yet.
#include "render/opengl/hwr_main.h"

// STAND-IN(render/opengl/hwr_main)
cvar_t cv_gr_md2 = {"gr_md2", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
void HWR_DrawPlayerView(int, player_t *) {}
// STAND-IN(render/opengl/hwr_main)
void HWR_Startup() {}
