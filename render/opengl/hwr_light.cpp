// Stand-in until the module is built.
#include "render/opengl/hwr_light.h"

lighttype_t light_types[NUMLIGHTTYPES];
