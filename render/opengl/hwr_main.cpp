// Stand-in until the module is built.
#include "render/opengl/hwr_main.h"

int HWR_WriteScreenshot(const char *)
{
    return 0;
}

// Stand-in until the module is built.
void HWR_Startup() {}
