// Minimal content so the archives are well-formed; the real builders replace
// these one by one.
#include "tools/basedata/bd_local.h"

void BD_AddPalettes() {}
void BD_AddEndText() {}
void BD_AddPictures() {}
void BD_AddSkins() {}
void BD_AddScripts() {}
void BD_AddMusic() {}
