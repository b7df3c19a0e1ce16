// Stand-in until demos are built.
#include "game/g_demo.h"

bool G_FinishDemo() { return false; }
