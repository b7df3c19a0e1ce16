// STAND-IN(render/opengl/hwr_light): the light types stay empty.
#include "render/opengl/hwr_light.h"
