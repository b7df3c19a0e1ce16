// Base data: ENKAUL.
#include "tools/basedata/bd_local.h"

void BD_AddEndText() {}
