// Base data: fonts, console and border pictures.
#include "tools/basedata/bd_local.h"

void BD_AddPictures() {}
