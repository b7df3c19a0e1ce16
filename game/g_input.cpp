// Stand-in until the module is built.
#include "game/g_input.h"

void G_DefaultControls() {}
void G_WriteControls(FILE *) {}
