// Stand-in until the OpenGL renderer is built.
#include "render/opengl/hwr_main.h"

cvar_t cv_gr_md2 = {"gr_md2", "Off", 0, cv_offon, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};

void HWR_DrawPlayerView(int, player_t *) {}
