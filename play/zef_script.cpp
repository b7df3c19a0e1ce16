// Stand-in until the module is built.
#include "play/zef_script.h"

void ZEF_ReadLump(int) {}
