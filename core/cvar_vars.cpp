// Stand-in until the console variables are built.
#include "core/cvar_vars.h"

void CVAR_WriteConfigLines(FILE *) {}
void CVAR_ClearStepMarks() {}
