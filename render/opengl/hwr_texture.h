// Hardware texture cache and picture conversion of the OpenGL renderer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/cvar_vars.h"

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

// One wall texture of the level set, with the factors that turn 16.16
// texture offsets into texture coordinates.
struct hwrtexture_t {
    mipmap_t texture;
    float scale_x; // 1 / (texture width x 65536)
    float scale_y; // 1 / (texture height x 65536)
};

// Texture flag set on wall textures with at least one fully transparent texel.
constexpr uint32_t TF_HASHOLES = 0x40;

// Bytes per texel of each texel format 0..15; 0 for formats without texels; constant.
extern const int hwr_format_bytes[16];
// Format of converted pictures and sprites, and of wall textures and mode-0
// picture lumps; the renderer start-up makes both RGBA in OpenGL mode.
extern int hwr_patch_format;
extern int hwr_texture_format;
// Set by the sprite code around the conversion of a TRANSFX1 sprite frame, then cleared.
extern bool hwr_translucent_effect;
// Last block sizing; set by each texture block made.
extern int hwr_block_width, hwr_block_height, hwr_block_size;

// The OpenGL texture records and their count: rebuilt at every level load.
extern hwrtexture_t *gr_textures;
extern int gr_num_textures;

extern cvar_t cv_gr_rounddown; // `gr_rounddown`; set by the console, kept for the run

void HWR_ResetTextureCache();
void HWR_PrepareLevelTextures(int count);
void HWR_FreeTextureCache();
// The palette to the driver's SetPalette with the gr_gamma* bytes.
void HWR_SendPalette(const uint8_t *palette);
// Chooses the power-of-two block for a picture of width x height.
void HWR_SizeTextureBlock(int width, int height, mipmap_t *texture);
void HWR_AllocTexels(mipmap_t *texture);
// Draws a column-format picture lump, placed at origin inside an area of
// texture width x height, scaled onto the block.
void HWR_DrawPatchInCache(mipmap_t *texture, int block_width, int block_height, int block_row_bytes,
                          int texture_width, int texture_height, int origin_x, int origin_y,
                          const uint8_t *picture, int bytes_per_texel);
// Builds a picture's texels from its raw lump.
void HWR_PatchToTexture(const void *lump, hwrpatch_t *patch, mipmap_t *texture);
// Builds and binds a raw picture lump; null when the lump is too short.
hwrpatch_t *HWR_LoadPicture(int lump);
void HWR_BindPatch(hwrpatch_t *patch);
void HWR_BindPatchVariant(mipmap_t *variant, hwrpatch_t *patch);
void HWR_BindPatchRemapped(hwrpatch_t *patch, const uint8_t *remap);
hwrtexture_t *HWR_BindWallTexture(int number);
void HWR_BindFlat(int lump);
// Side of a square flat from its lump size.
int HWR_FlatSide(size_t lump_size);
// Bytes of texture memory in use.
size_t HWR_TextureMemoryUsed();
