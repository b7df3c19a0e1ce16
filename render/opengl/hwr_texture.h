// Hardware texture cache and picture conversion of the OpenGL renderer.
#pragma once

#include <cstddef>
#include <cstdint>

// One texture: a texel block and the driver's upload state.
struct mipmap_t {
    int32_t smallest_level, largest_level, aspect;
    int32_t format;
    void *texels; // zone tag 102, owner this field; null when not built
    uint32_t flags;
    uint16_t height, width;
    uint32_t gl_name;
    mipmap_t *next_variant;
    const uint8_t *remap;
    mipmap_t *next_upload;
};

// The hardware form of one picture lump; one per lump of every archive.
struct hwrpatch_t {
    int16_t width, height, left_offset, top_offset;
    float max_s, max_t;
    int32_t lump;
    mipmap_t texture;
};

// Builds a picture's texels from its raw lump.
void HWR_PatchToTexture(const void *lump, hwrpatch_t *patch, mipmap_t *texture);
// Bytes of texture memory in use.
size_t HWR_TextureMemoryUsed();
// STAND-IN(render/opengl/hwr_texture): the palette to the driver's SetPalette.
void HWR_SendPalette(const uint8_t *palette);
