// The ZEF script reader.
#pragma once

#include "core/cvar_vars.h"

// Reads the lump into a fresh buffer and runs its script.
void ZEF_ReadLump(int lump);

// Stand-in until the module is built: `runscripts`, whether level scripts run.
extern cvar_t cv_runscripts;
