// Stand-in until the module is built.
#include "render/r_data.h"

uint8_t *colormaps;
