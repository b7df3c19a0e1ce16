// Stand-in until the module is built.
#include "render/wipe_melt.h"

bool wipe_running;
