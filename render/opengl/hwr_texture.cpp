// Stand-in until the module is built.
#include "render/opengl/hwr_texture.h"

void HWR_PatchToTexture(const void *, hwrpatch_t *, mipmap_t *) {}
size_t HWR_TextureMemoryUsed()
{
    return 0;
}
// Stand-in until the module is built.
void HWR_SendPalette(const uint8_t *) {}
