#include "play/p_mapfx.h"

#include "play/p_sectorutil.h"

// Stand-in until the module is built.
void P_StartMapSpecials()
{
    // The specials started here and every executor find their sectors by tag.
    P_InitTagLists();
}
void P_InitPicAnims() {}
void P_SetupFlatAnimations() {}
void P_AnimateSurfaces() {}
