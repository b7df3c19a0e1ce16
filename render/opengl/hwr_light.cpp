// Stand-in until the module is built.
#include "render/opengl/hwr_light.h"
