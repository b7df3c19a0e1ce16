// Stand-in until the module is built.
#include "render/opengl/hwr_main.h"

void HWR_Startup() {}
