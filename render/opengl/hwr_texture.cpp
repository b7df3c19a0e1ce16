// STAND-IN(render/opengl/hwr_texture): no texture is built yet.
#include "render/opengl/hwr_texture.h"

void HWR_PatchToTexture(const void *, hwrpatch_t *, mipmap_t *) {}
size_t HWR_TextureMemoryUsed()
{
    return 0;
}
// STAND-IN(render/opengl/hwr_texture)
void HWR_SendPalette(const uint8_t *) {}
