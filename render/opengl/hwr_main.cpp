// Stand-in until the OpenGL renderer is built.
#include "render/opengl/hwr_main.h"

cvar_t gr_md2 = {"gr_md2", "Off", 0, cv_onoff, nullptr, 0, "Off"};

void HWR_DrawPlayerView(int, player_t *) {}
