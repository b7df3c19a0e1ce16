#include "play/p_mapfx.h"

// Stand-in until the module is built.
void P_StartMapSpecials() {}
void P_InitPicAnims() {}
void P_SetupFlatAnimations() {}
void P_AnimateSurfaces() {}
