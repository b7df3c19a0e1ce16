// Console variables.
#pragma once

#include <cstdio>

// Writes one "%s \"%s\"\n" line per saved variable, in list order.
void CVAR_WriteConfigLines(FILE *file);
// Clears every linked variable's user-set mark.
void CVAR_ClearStepMarks();
