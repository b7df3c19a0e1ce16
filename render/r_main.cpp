// Stand-in until the module is built.
#include "render/r_main.h"

void R_OnViewSizeChange() {}
