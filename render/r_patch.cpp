// Pictures for 2D drawing: checked, and converted for OpenGL.
#include "render/r_patch.h"
#include "core/m_flags.h"

#include "core/con_console.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "render/opengl/hwr_texture.h"
#include "render/v_video.h"

#include <cstdint>

void R_OpenPictureRecords(archive_t *archive, int index)
{
    uint32_t count = archive->lump_count;
    Z_AllocBlock(count * sizeof(hwrpatch_t), ZT_GLPATCH,
                 reinterpret_cast<void **>(&archive->patch_cache), 0);
    // Zone blocks come back with what their last user left in them.
    for (uint32_t i = 0; i < count; i++) {
        archive->patch_cache[i] = hwrpatch_t{};
        archive->patch_cache[i].lump = int32_t((uint32_t(index) << 16) | i);
    }
}

// A picture lump whose columns or posts leave the lump would send the drawers
// outside it: it is shown as BRDR_MM instead, like a missing one.
static void *DamagedPicture(int lump, int tag)
{
    const lumprec_t &r = wad_files[lump >> 16]->lumps[lump & 0xFFFF];
    int fallback = W_GetNumForName("BRDR_MM");
    if (fallback == lump)
        I_FatalError("W_LoadPatchTagged: BRDR_MM is not a valid picture\n");
    CON_Output("W_LoadPatchTagged: %.8s is not a valid picture\n", r.name);
    return W_LoadPatchTagged(fallback, tag);
}

void *W_LoadPatchTagged(int lump, int tag)
{
    if (render_system == RENDER_SOFTWARE || render_system == RENDER_NONE) {
        void *data = W_LoadLumpTagged(lump, tag);
        if (!V_CheckPatch(static_cast<const uint8_t *>(data), W_LumpSize(lump)))
            return DamagedPicture(lump, tag);
        return data;
    }
    if (!W_LumpRecord(lump))
        I_FatalError("%s: bad lump number %d\n", "W_LoadPatchTagged", lump);
    archive_t *archive = wad_files[lump >> 16];
    hwrpatch_t *patch = &archive->patch_cache[lump & 0xFFFF];
    if (patch->texture.texels) {
        W_RetagCached(patch->texture.texels, tag == ZT_CACHE ? ZT_GLCACHE : tag);
        return patch;
    }
    // The raw lump is only needed for the conversion; a lump someone else
    // already holds in the cache keeps its block and tag.
    void **slot = &archive->lump_cache[lump & 0xFFFF];
    void *held = *slot;
    int held_tag = held ? Z_BlockTag(held) : 0;
    void *raw = W_LoadLumpTagged(lump, ZT_STATIC);
    bool valid = V_CheckPatch(static_cast<const uint8_t *>(raw), W_LumpSize(lump));
    if (valid)
        HWR_PatchToTexture(raw, patch, &patch->texture);
    if (held)
        Z_RetagBlock(raw, held_tag);
    else
        Z_ReleaseBlock(raw);
    return valid ? patch : DamagedPicture(lump, tag);
}
