// Hardware texture cache: power-of-two texel blocks built from the game's
// palette-indexed pictures, wall textures and flats, bound through the driver.
#include "render/opengl/hwr_texture.h"

#include <cstdlib>
#include <cstring>

#include "core/con_console.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_driver.h"
#include "platform/i_system.h"
#include "render/opengl/gld_driver.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_main.h"
#include "render/v_text.h"
#include "render/v_video.h"

// Builds texel blocks from game pictures on first use and hands them to the driver. Each bind
// function looks for texels or a driver name, and only without both sizes a block, allocates it,
// fills it and marks it ZT_GLCACHE before the upload. Wall textures have their own table for the
// level, while patches, flats and pictures use the archives' patch_cache, with colour remaps
// chained behind each patch. The size of the current block travels between the functions in
// hwr_block_width, hwr_block_height and hwr_block_size.
const int hwr_format_bytes[16] = {0, 0, 1, 1, 1, 1, 4, 0, 0, 0, 2, 2, 2, 2, 2, 0};
// Formats index hwr_format_bytes: 14 takes two bytes a texel, a colour index and its alpha; 5
// takes one, the index alone; 6 takes four, RGBA.
int hwr_patch_format = 14;
int hwr_texture_format = 5;
bool hwr_translucent_effect;
// Overwritten by each sizing call, so a caller uses them before it starts on another texture.
int hwr_block_width, hwr_block_height, hwr_block_size;

hwrtexture_t *gr_textures;
int gr_num_textures;

cvar_t cv_gr_rounddown = {"gr_rounddown", "Off", 0, cv_onoff};

// The cast to int16_t keeps the sign: bytes FF FF give -1, not 65535.
static int LE16(const uint8_t *p)
{
    return int16_t(p[0] | p[1] << 8);
}
static uint32_t LE32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Only forgets the table and frees nothing. HWR_FreeTextureCache is the one to call while a table
// is allocated.
void HWR_ResetTextureCache()
{
    gr_num_textures = 0;
    gr_textures = nullptr;
}

void HWR_FreeTextureCache()
{
    // The driver is told first, while the mipmaps it was handed by SetTexture still exist.
    if (render_driver.ClearMipMapCache)
        render_driver.ClearMipMapCache();
    // The zone was given the address of each texels pointer at allocation, so the blocks go before
    // the mipmaps that hold those pointers. The texels tests below rely on the release clearing
    // them; what is still set was not under this tag.
    Z_ReleaseTagRange(ZT_GLCACHE, ZT_GLCACHE);
    // Colour-remapped variants live on the heap, chained behind each picture.
    for (int a = 0; a < wad_file_count; a++) {
        archive_t *archive = wad_files[a];
        if (!archive || !archive->patch_cache)
            continue;
        for (uint32_t i = 0; i < archive->lump_count; i++) {
            mipmap_t *v = archive->patch_cache[i].texture.next_variant;
            while (v) {
                // The link is read before its record is freed.
                mipmap_t *next = v->next_variant;
                if (v->texels)
                    Z_ReleaseBlock(v->texels);
                std::free(v);
                v = next;
            }
            // Without this the next remapped bind would walk freed records. The first mipmap is
            // part of the patch_cache entry and stays.
            archive->patch_cache[i].texture.next_variant = nullptr;
        }
    }
    for (int i = 0; i < gr_num_textures; i++)
        if (gr_textures[i].texture.texels)
            Z_ReleaseBlock(gr_textures[i].texture.texels);
    std::free(gr_textures);
    gr_textures = nullptr;
    gr_num_textures = 0;
}

// The table starts zeroed, which the bind code reads as not built yet. With no textures it stays
// null and the count 0, so HWR_BindWallTexture refuses every number.
void HWR_PrepareLevelTextures(int count)
{
    HWR_FreeTextureCache();
    if (count <= 0)
        return;
    gr_textures = static_cast<hwrtexture_t *>(std::calloc(size_t(count), sizeof(hwrtexture_t)));
    if (!gr_textures)
        I_FatalError("3D can't alloc gr_textures");
    gr_num_textures = count;
}

// The release at the end goes by tag, so one format set to 6 is enough to drop the ZT_GLCACHE
// texels of all pictures, palette-indexed ones included.
void HWR_SendPalette(const uint8_t *palette)
{
    const uint8_t gamma[4] = {uint8_t(cv_gr_gammared.value), uint8_t(cv_gr_gammagreen.value),
                              uint8_t(cv_gr_gammablue.value), 127};
    if (render_driver.SetPalette)
        render_driver.SetPalette(palette, gamma);
    // RGBA texels carry the old palette; palette-indexed ones are only re-uploaded.
    if (hwr_patch_format == 6 || hwr_texture_format == 6)
        Z_ReleaseTagRange(ZT_GLCACHE, ZT_GLCACHE);
}

// The largest power of two not above the side, at most 256: 100 gives 64 and 300 gives 256. A side
// of 0 gives 0, which HWR_SizeTextureBlock refuses.
static int RoundDown256(int side)
{
    int s = 256;
    while (s > side)
        s >>= 1;
    return s;
}

// The smallest power of two not below the side, stopped at the limit: 100 gives 128, and 3000 with
// limit 2048 gives 2048. The result is at least 1.
static int RoundUp(int side, int limit)
{
    int s = 1;
    while (s < side && s < limit)
        s <<= 1;
    return s;
}

static int Log2(int v)
{
    int n = 0;
    while (v > 1) {
        v >>= 1;
        n++;
    }
    return n;
}

// Rounding down comes first, and in the compatibility mode one side above 256 makes both round
// down. So 320 by 200 becomes 256 by 128 there and 512 by 256 in the default case. DrawnSize
// repeats these conditions and must be changed along with them.
void HWR_SizeTextureBlock(int width, int height, mipmap_t *texture)
{
    int w, h;
    if (cv_gr_rounddown.value) {
        w = RoundDown256(width);
        h = RoundDown256(height);
    } else if (cv_gr_voodoocompatibility.value && (width > 256 || height > 256)) {
        w = RoundDown256(width);
        h = RoundDown256(height);
    } else if (cv_gr_voodoocompatibility.value) {
        w = RoundUp(width, 256);
        h = RoundUp(height, 256);
    } else {
        w = RoundUp(width, 2048);
        h = RoundUp(height, 2048);
    }
    if (w == 0 || h == 0)
        I_FatalError("3D GenerateTexture : too small");
    // Very long thin blocks are widened to an aspect of 8.
    if (w >= 16 * h)
        h = w / 8;
    else if (h >= 16 * w)
        w = h / 8;
    // Sides 16 or more times apart have been evened out by now: 256 by 8 became 256 by 32. The
    // aspect below therefore stays within -3 to 3.
    hwr_block_width = w;
    hwr_block_height = h;
    hwr_block_size = w * h;
    texture->largest_level = Log2(w > h ? w : h);
    // Both levels are equal, so a block has a single level.
    texture->smallest_level = texture->largest_level;
    texture->aspect = Log2(w) - Log2(h);
}

// Width, height and format must be set before the call. The zone stores the block in texels
// through the address it is given, and ZT_STATIC keeps it in place until the caller has filled and
// retagged it. A size of 0 still gets a block of one byte.
void HWR_AllocTexels(mipmap_t *texture)
{
    int bpt = hwr_format_bytes[texture->format & 15];
    size_t count = size_t(texture->width) * texture->height;
    size_t size = count * size_t(bpt);
    uint8_t *block =
        static_cast<uint8_t *>(Z_AllocBlock(size ? size : 1, ZT_STATIC, &texture->texels, 0));
    // Pictures have gaps between their posts, so the block starts out empty: index 247 in the
    // palette formats, with alpha 0 where there is an alpha byte, and all zero for RGBA.
    switch (bpt) {
    case 1:
        std::memset(block, 247, size);
        break;
    case 2:
        for (size_t i = 0; i < count; i++) {
            block[2 * i] = 247;
            block[2 * i + 1] = 0;
        }
        break;
    case 4:
        std::memset(block, 0, size);
        break;
    default:
        break;
    }
}

// Writes one picture texel in the block's format.
static void PutTexel(uint8_t *out, const mipmap_t *texture, uint8_t index, int bpt)
{
    // The TR_FX1 table is looked up for this colour over colour 0. If the result differs from the
    // colour itself, the colour is see-through there and gets alpha 128. The lookup uses the index
    // before any remap.
    uint8_t alpha = 255;
    if (hwr_translucent_effect && transtables &&
        transtables[TR_FX1 * 0x10000 + index * 256] != index)
        alpha = 128;
    if (index == 247 && (texture->flags & TF_TRANSPARENT))
        index = 0;
    else if (texture->remap)
        index = texture->remap[index];
    // In a TF_TRANSPARENT block a drawn 247 has become 0 by now, since it would look the same as
    // the empty fill; it skips the remap too. Palette entries are four bytes apart, and without a
    // palette the index serves as a grey.
    const uint8_t *rgb = game_palette ? game_palette + index * 4 : nullptr;
    switch (bpt) {
    case 1:
        out[0] = index;
        break;
    case 2:
        out[0] = index;
        out[1] = alpha;
        break;
    case 3:
        out[0] = rgb ? rgb[0] : index;
        out[1] = rgb ? rgb[1] : index;
        out[2] = rgb ? rgb[2] : index;
        break;
    default:
        out[0] = rgb ? rgb[0] : index;
        out[1] = rgb ? rgb[1] : index;
        out[2] = rgb ? rgb[2] : index;
        out[3] = alpha;
        break;
    }
}

// Scales a picture placed at an origin inside a texture into the block, column by column and post
// by post, in 16.16 steps. The row length in bytes is separate from block_width because the drawn
// part can be narrower than the block. Offsets in the picture are followed as they are, so the
// caller checks it with V_CheckPatch first.
void HWR_DrawPatchInCache(mipmap_t *texture, int block_width, int block_height, int block_row_bytes,
                          int texture_width, int texture_height, int origin_x, int origin_y,
                          const uint8_t *picture, int bpt)
{
    if (texture_width <= 0 || texture_height <= 0 || !texture->texels)
        return;
    if (bpt < 1 || bpt > 4)
        I_FatalError("HWR_DrawPatchInCache: no drawer defined for this bpp (%d)\n", bpt);
    int picture_width = LE16(picture);
    // Source columns for each block column: a texture 64 wide in a block of 128 steps by 0x8000,
    // so each column is drawn twice.
    int64_t xstep = (int64_t(texture_width) << 16) / block_width;
    int64_t ystep = (int64_t(texture_height) << 16) / block_height;
    int x1 = origin_x > 0 ? origin_x : 0;
    int x2 = origin_x + picture_width < texture_width ? origin_x + picture_width : texture_width;
    if (x2 <= x1)
        return;
    int first_column = int(int64_t(x1) * block_width / texture_width);
    int columns = int(int64_t(x2 - x1) * block_width / texture_width);
    // A picture that starts left of the texture begins further in: an origin of -10 starts at
    // source column 10.
    int64_t position = origin_x < 0 ? int64_t(-origin_x) << 16 : 0;
    int64_t scale = (int64_t(block_height) << 16) / texture_height;
    uint8_t *column = static_cast<uint8_t *>(texture->texels) + first_column * bpt;
    for (int c = 0; c < columns && first_column + c < block_width; c++) {
        int source_column = int(position >> 16);
        if (source_column >= picture_width)
            break;
        const uint8_t *post = picture + LE32(picture + 8 + 4 * source_column);
        // A post is its top row, its length, one padding byte, the texels and another padding
        // byte, hence data at + 3 and the next post at length + 4. A top of 255 ends the column.
        for (; post[0] != 255; post += post[1] + 4) {
            int length = post[1];
            const uint8_t *data = post + 3;
            int top = origin_y + post[0];
            // Rows are rounded to the nearest. For a texture 100 high in a block of 128 the scale
            // is 83886, so a post of 10 rows covers (838860 + 32768) >> 16 = 13 rows, and one with
            // its top at 50 starts at row 64.
            int64_t rows = (length * scale + 0x8000) >> 16;
            int64_t source = 0;
            if (top < 0) {
                // A post that starts above the texture skips its hidden rows in the source and
                // loses as many scaled rows. If nothing is left, rows is not positive and the loop
                // does not run.
                source = int64_t(-top) << 16;
                rows += (top * scale + 0x8000) >> 16;
                top = 0;
            }
            int64_t first_row = (top * scale + 0x8000) >> 16;
            if (first_row + rows >= block_height)
                rows = block_height - first_row;
            uint8_t *out = column + first_row * block_row_bytes;
            // The test on source stops a rounded-up row count from reading past the post.
            for (int64_t r = 0; r < rows && (source >> 16) < length; r++) {
                PutTexel(out, texture, data[source >> 16], bpt);
                source += ystep;
                out += block_row_bytes;
            }
        }
        column += bpt;
        position += xstep;
    }
}

// Part of the block a picture is drawn into.
static void DrawnSize(int width, int height, int *drawn_w, int *drawn_h)
{
    // When sizes are rounded down the picture is scaled to fill the block. Otherwise it keeps its
    // own size in the upper left corner, and max_s and max_t tell how much is used: 100 texels in
    // a block of 128 give 0.78125. Only a side above the block's is scaled down.
    int bw = hwr_block_width, bh = hwr_block_height;
    bool whole =
        cv_gr_rounddown.value || (cv_gr_voodoocompatibility.value && (width > 256 || height > 256));
    if (whole) {
        *drawn_w = bw;
        *drawn_h = bh;
    } else {
        *drawn_w = width < bw ? width : bw;
        *drawn_h = height < bh ? height : bh;
    }
}

void HWR_PatchToTexture(const void *lump, hwrpatch_t *patch, mipmap_t *texture)
{
    const uint8_t *raw = static_cast<const uint8_t *>(lump);
    // A width already set means the texels were dropped and are built again, so size and format
    // are kept. Only the first build reads the header and sizes the block.
    if (texture->width) {
        hwr_block_width = texture->width;
        hwr_block_height = texture->height;
        hwr_block_size = hwr_block_width * hwr_block_height;
    } else {
        patch->width = int16_t(LE16(raw));
        patch->height = int16_t(LE16(raw + 2));
        patch->left_offset = int16_t(LE16(raw + 4));
        patch->top_offset = int16_t(LE16(raw + 6));
        HWR_SizeTextureBlock(patch->width, patch->height, texture);
        texture->width = uint16_t(hwr_block_width);
        texture->height = uint16_t(hwr_block_height);
        // Without TF_TRANSPARENT, PutTexel sends index 247 through the remap like any other
        // colour.
        texture->flags = 0;
        texture->format = hwr_patch_format;
    }
    if (texture->texels)
        Z_ReleaseBlock(texture->texels);
    HWR_AllocTexels(texture);
    int dw, dh;
    DrawnSize(patch->width, patch->height, &dw, &dh);
    int bpt = hwr_format_bytes[texture->format & 15];
    // The row length is that of the whole block, though only dw by dh texels of it are drawn.
    HWR_DrawPatchInCache(texture, dw, dh, hwr_block_width * bpt, patch->width, patch->height, 0, 0,
                         raw, bpt);
    patch->max_s = float(dw) / float(hwr_block_width);
    patch->max_t = float(dh) / float(hwr_block_height);
    // From here on the block can go with the next release of the tag, so this follows the last
    // write.
    Z_RetagBlock(texture->texels, ZT_GLCACHE);
}

static void Upload(mipmap_t *texture)
{
    if (render_driver.SetTexture)
        render_driver.SetTexture(texture);
}

void HWR_BindPatchVariant(mipmap_t *variant, hwrpatch_t *patch)
{
    // A texture the driver already holds needs no texels, so nothing is rebuilt while gl_name is
    // set. If the lump cannot be read whole or fails the check, the mipmap is uploaded without new
    // texels.
    if (!variant->gl_name && !variant->texels) {
        // Read aside, so a lump someone holds in the cache keeps its block.
        size_t size = W_LumpSize(patch->lump);
        uint8_t *raw = static_cast<uint8_t *>(std::malloc(size ? size : 1));
        if (raw && W_ReadLumpData(patch->lump, raw) == size && V_CheckPatch(raw, size))
            HWR_PatchToTexture(raw, patch, variant);
        std::free(raw);
    }
    Upload(variant);
}

void HWR_BindPatch(hwrpatch_t *patch)
{
    HWR_BindPatchVariant(&patch->texture, patch);
}

// Variants are told apart by the address of their remap table, not its contents. The table must
// stay in place as long as the variant does, because a rebuild reads it again.
void HWR_BindPatchRemapped(hwrpatch_t *patch, const uint8_t *remap)
{
    if (!remap || remap == colormaps) {
        HWR_BindPatch(patch);
        return;
    }
    mipmap_t *last = &patch->texture;
    for (mipmap_t *v = patch->texture.next_variant; v; v = v->next_variant) {
        if (v->remap == remap) {
            HWR_BindPatchVariant(v, patch);
            return;
        }
        last = v;
    }
    // Zeroed memory matters: a width of 0 makes HWR_PatchToTexture size the variant as new, and a
    // null link ends the chain.
    mipmap_t *v = static_cast<mipmap_t *>(std::calloc(1, sizeof(mipmap_t)));
    if (!v) {
        // Without room for a variant the picture shows in its own colours.
        HWR_BindPatch(patch);
        return;
    }
    // Set before the bind, since PutTexel reads the remap while the texels are built.
    v->remap = remap;
    last->next_variant = v;
    HWR_BindPatchVariant(v, patch);
}

hwrtexture_t *HWR_BindWallTexture(int number)
{
    // The number indexes two separate tables, so it is checked against both counts. Null tells the
    // caller there is no entry; a texture without size still returns its entry, with nothing
    // bound.
    if (number < 0 || number >= gr_num_textures || number >= numtextures) {
        Upload(nullptr);
        return nullptr;
    }
    hwrtexture_t *entry = &gr_textures[number];
    mipmap_t *m = &entry->texture;
    const texture_t *t = textures[number];
    if (!m->texels && !m->gl_name) {
        // A texture without size has nothing to draw.
        if (t->width <= 0 || t->height <= 0) {
            Upload(nullptr);
            return entry;
        }
        // Matches SKY and exactly one more character, so SKY1 counts and SKY12 does not. Such a
        // texture gets a solid background instead of holes.
        bool sky = std::strncmp(t->name, "SKY", 3) == 0 && t->name[3] && !t->name[4];
        m->flags = sky ? TF_WRAPX | TF_WRAPY : TF_WRAPX | TF_WRAPY | TF_TRANSPARENT;
        HWR_SizeTextureBlock(t->width, t->height, m);
        m->width = uint16_t(hwr_block_width);
        m->height = uint16_t(hwr_block_height);
        m->format = hwr_texture_format;
        HWR_AllocTexels(m);
        int bpt = hwr_format_bytes[m->format & 15];
        if (sky) {
            // Palette colour 0, opaque, in the block's own format.
            uint8_t texel[4] = {0, 0, 0, 255};
            if (bpt == 4 && game_palette)
                std::memcpy(texel, game_palette, 3);
            if (bpt == 2)
                texel[1] = 255;
            uint8_t *p = static_cast<uint8_t *>(m->texels);
            for (int i = 0; i < hwr_block_size; i++, p += bpt)
                std::memcpy(p, texel, size_t(bpt));
        }
        // Patches are drawn in list order, so a later one covers an earlier one. A damaged patch
        // is left out and the others are still drawn.
        for (int i = 0; i < t->patchcount; i++) {
            const texpatch_t &tp = t->patches[i];
            const uint8_t *picture =
                static_cast<const uint8_t *>(W_LoadLumpTagged(tp.lump, ZT_CACHE));
            if (!V_CheckPatch(picture, W_LumpSize(tp.lump)))
                continue;
            HWR_DrawPatchInCache(m, hwr_block_width, hwr_block_height, hwr_block_width * bpt,
                                 t->width, t->height, tp.originx, tp.originy, picture, bpt);
        }
        // Only RGBA blocks are searched. An alpha of 0 is a texel no patch has covered, and the
        // first one found settles the flag.
        if (bpt == 4) {
            const uint8_t *p = static_cast<const uint8_t *>(m->texels);
            for (int i = 0; i < hwr_block_size; i++)
                if (p[4 * i + 3] == 0) {
                    m->flags |= TF_HASHOLES;
                    break;
                }
        }
        Z_RetagBlock(m->texels, ZT_GLCACHE);
        // Turns a fixed-point length into texture repeats: for a width of 64, a length of 64 units
        // is 4194304 and gives 1.0.
        entry->scale_x = 1.0f / (float(t->width) * 65536.0f);
        entry->scale_y = 1.0f / (float(t->height) * 65536.0f);
    }
    Upload(m);
    return entry;
}

// Square flats are known by their exact size; any other size, 4096 included, counts as 64 by 64.
// HWR_DrawPlanePolygon uses the same function, so its coordinates fit the block bound here, and
// its masking needs these powers of two.
int HWR_FlatSide(size_t lump_size)
{
    switch (lump_size) {
    case 1024:
        return 32;
    case 16384:
        return 128;
    case 65536:
        return 256;
    case 262144:
        return 512;
    case 1048576:
        return 1024;
    case 4194304:
        return 2048;
    default:
        return 64;
    }
}

void HWR_BindFlat(int lump)
{
    const lumprec_t *rec = W_LumpRecord(lump);
    if (!rec) {
        Upload(nullptr);
        return;
    }
    // The upper 16 bits of a lump number select the archive and the lower 16 the lump: 0x20005 is
    // lump 5 of archive 2. The record check above comes first because both halves are used as
    // indexes.
    hwrpatch_t *patch = &wad_files[lump >> 16]->patch_cache[lump & 0xFFFF];
    mipmap_t *m = &patch->texture;
    if (!m->texels && !m->gl_name) {
        size_t size = W_LumpSize(lump);
        int side = HWR_FlatSide(size);
        size_t need = size_t(side) * side;
        // Flats stay palette-indexed, one byte a texel, whatever hwr_texture_format says.
        m->format = 5;
        m->flags = TF_WRAPX | TF_WRAPY;
        m->width = m->height = uint16_t(side);
        uint8_t *texels = static_cast<uint8_t *>(Z_AllocBlock(need, ZT_STATIC, &m->texels, 0));
        // A short flat is padded with colour 0; a long one is cut to its square.
        uint8_t *raw = static_cast<uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
        // A lump of 1000 bytes is taken as 64 by 64, so 1000 bytes are copied and 3096 padded; one
        // of 5000 bytes is cut to 4096.
        size_t n = size < need ? size : need;
        std::memcpy(texels, raw, n);
        std::memset(texels + n, 0, need - n);
        Z_RetagBlock(texels, ZT_GLCACHE);
    }
    Upload(m);
}

// Loads a picture stored as an eight-byte header and plain rows of pixels, then binds it. Null
// means the lump is missing or was refused, and then nothing is bound.
hwrpatch_t *HWR_LoadPicture(int lump)
{
    const lumprec_t *rec = W_LumpRecord(lump);
    if (!rec)
        return nullptr;
    hwrpatch_t *patch = &wad_files[lump >> 16]->patch_cache[lump & 0xFFFF];
    mipmap_t *m = &patch->texture;
    if (!m->gl_name && !m->texels) {
        size_t size = W_LumpSize(lump);
        if (size < 8) {
            CON_Output("HWR_LoadPicture: picture lump %d is too short\n", lump);
            return nullptr;
        }
        // Held as ZT_STATIC because the texels are allocated while it is still being read. Each
        // way out from here hands it back to ZT_CACHE.
        const uint8_t *raw = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_STATIC));
        int width = LE16(raw), height = LE16(raw + 4), mode = raw[3];
        // Modes 0, 2 and 4 have one, two and four bytes a pixel; 0 marks an unknown mode and
        // refuses the lump. A mode 0 picture of 320 by 200 needs 8 + 64000 bytes.
        int source_bytes = mode == 0 ? 1 : mode == 2 ? 2 : mode == 4 ? 4 : 0;
        size_t pixels = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0);
        if (width <= 0 || height <= 0 || source_bytes == 0 ||
            size < 8 + pixels * size_t(source_bytes)) {
            Z_RetagBlock(const_cast<uint8_t *>(raw), ZT_CACHE);
            CON_Output("HWR_LoadPicture: picture lump %d is damaged\n", lump);
            return nullptr;
        }
        patch->width = int16_t(width);
        patch->height = int16_t(height);
        patch->left_offset = patch->top_offset = 0;
        HWR_SizeTextureBlock(width, height, m);
        m->height = uint16_t(hwr_block_height);
        m->width = uint16_t(hwr_block_width);
        // Only one-byte pictures follow hwr_texture_format. The others get a format with their own
        // pixel size, so their pixels can be copied unchanged.
        m->format = mode == 0 ? hwr_texture_format : mode == 2 ? 13 : 6;
        if (m->texels)
            Z_ReleaseBlock(m->texels);
        HWR_AllocTexels(m);
        int dw, dh;
        DrawnSize(width, height, &dw, &dh);
        int bpt = hwr_format_bytes[m->format & 15];
        uint8_t *out = static_cast<uint8_t *>(m->texels);
        const uint8_t *src = raw + 8;
        // A straight copy needs the block to match the picture in both sides and in pixel size;
        // otherwise rows would shift or need converting.
        if (width == hwr_block_width && height == hwr_block_height && source_bytes == bpt) {
            std::memcpy(out, src, pixels * size_t(bpt));
        } else {
            int64_t ystep = (int64_t(height) << 16) / dh, xstep = (int64_t(width) << 16) / dw;
            for (int i = 0; i < dh; i++) {
                const uint8_t *row = src + size_t((i * ystep) >> 16) * width * source_bytes;
                uint8_t *o = out + size_t(i) * hwr_block_width * bpt;
                for (int j = 0; j < dw; j++, o += bpt) {
                    // Rounding to the nearest column can step one past the end. A width of 4 drawn
                    // 8 wide has xstep 0x8000, and j = 7 gives (32768 + 229376) >> 16 = 4, which
                    // is cut to 3.
                    int64_t column = (0x8000 + j * xstep) >> 16;
                    if (column >= width)
                        column = width - 1;
                    const uint8_t *s = row + column * source_bytes;
                    if (source_bytes > 1) {
                        std::memcpy(o, s, size_t(source_bytes));
                        continue;
                    }
                    uint8_t index = s[0];
                    const uint8_t *rgb = game_palette ? game_palette + index * 4 : nullptr;
                    switch (bpt) {
                    case 1:
                        o[0] = index;
                        break;
                    case 2:
                        o[0] = index;
                        o[1] = 255;
                        break;
                    default:
                        o[0] = rgb ? rgb[0] : index;
                        o[1] = rgb ? rgb[1] : index;
                        o[2] = rgb ? rgb[2] : index;
                        // The alpha comes from the palette's fourth byte here, unlike in PutTexel.
                        if (bpt == 4)
                            o[3] = rgb ? rgb[3] : 255;
                        break;
                    }
                }
            }
        }
        Z_RetagBlock(const_cast<uint8_t *>(raw), ZT_CACHE);
        Z_RetagBlock(m->texels, ZT_GLCACHE);
        m->flags = 0;
        patch->max_s = float(dw) / float(hwr_block_width);
        patch->max_t = float(dh) / float(hwr_block_height);
    }
    Upload(m);
    return patch;
}

size_t HWR_TextureMemoryUsed()
{
    return render_driver.GetTextureUsed ? size_t(render_driver.GetTextureUsed()) : 0;
}
