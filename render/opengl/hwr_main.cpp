// Stand-in until the module is built.
#include "render/opengl/hwr_main.h"

int HWR_WriteScreenshot(const char *)
{
    return 0;
}
