// Stand-in until the module is built.
#include "render/opengl/hwr_draw.h"

void HWR_DrawLine2D(int, int, int, int, int) {}
