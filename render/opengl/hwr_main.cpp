// Stand-in until the module is built.
#include "render/opengl/hwr_main.h"

int HWR_WriteScreenshot(const char *)
{
    return 0;
}

// stand-in until the module is built.
cvar_t cv_gr_md2 = {"gr_md2", "Off", 0, cv_onoff, nullptr, 0, nullptr, nullptr, 0, 0, nullptr};
void HWR_DrawPlayerView(int, player_t *) {}
// Stand-in until the module is built.
void HWR_Startup() {}
