// OpenGL 2D drawing.
#pragma once

#include <cstdint>

// Stand-in until the module is built.
void HWR_DrawLine2D(int x1, int y1, int x2, int y2, int colour);
