// Stand-in until the module is built.
#include "play/zef_script.h"

void ZEF_ReadLump(int) {}

// Stand-in until the module is built; on until the reader registers it.
cvar_t cv_runscripts = {"runscripts", "Yes", 0, cv_yesno, nullptr, 1};
