// Input bindings: the controls of both local players.
// Stand-in until the module is built.
#pragma once

#include <cstdio>

// The default bindings of the first player; the rest stays as it is.
void G_DefaultControls();
// Writes the "setcontrol" and "setcontrol2" lines of the configuration file.
void G_WriteControls(FILE *file);
