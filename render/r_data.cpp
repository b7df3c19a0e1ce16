/*
 * Supplies the software drawers with wall texture columns, flat texels and light tables.
 * R_InitData runs once the archives are open: it reads the texture directories, adds the sprites,
 * loads the base light table and notes where each archive keeps its colormap lumps. Texture pixels
 * are put together when a column is first wanted and then sit in zone blocks that can be purged,
 * so R_TextureColumn checks for them at each call. Extra colormaps live in numbered slots, filled
 * either from a lump or from the text codes of a sidedef; the codes are kept so that tables can be
 * built again for a level.
 */
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_things.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_addons.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

int32_t numtextures;
// These arrays are indexed by texture number, and all but the translation are parts of one block,
// so they are replaced together.
texture_t **textures;
// Each entry points into the texture's own composite, so it is valid only while texturecache holds
// that block.
uint32_t **texturecolumnofs;
uint8_t **texturecache;
// The largest power of two not above the width, less one.
int32_t *texturewidthmask;
fixed_t *textureheight;
// The number to draw in place of each texture; loading sets each one to itself.
int32_t *texturetranslation;
// Bytes of composites built since the last preload began; purged blocks are not subtracted.
int32_t texturememory;

uint8_t *colormaps;
bool highcolor_tables;

// Slots below numcolormaps are in use.
colormap_t extra_colormaps[MAXCOLORMAPS];
int32_t numcolormaps;
// The lump a slot was read from, or -1 for one created from codes and for an unused slot.
int32_t colormap_lumps[MAXCOLORMAPS];

// The one block the five per-texture arrays share.
static void *texture_table_block;

// One C_START..C_END run of an archive: lumps [first, first + count).
struct lumprange_t {
    int32_t archive;
    int32_t first;
    int32_t count;
};
static std::vector<lumprange_t> colormap_ranges;

// Sidedef codes of each created slot, kept to rebuild the tables.
struct colormapcodes_t {
    char colour[9], fade[9], fadecolour[9];
};
static colormapcodes_t colormap_codes[MAXCOLORMAPS];

// Padded 64x64 copies of flats whose size is no flat geometry, purgeable.
struct paddedflat_t {
    int32_t lump;
    uint8_t *texels; // owner pointer of the zone block
};
static paddedflat_t padded_flats[32];
// The entry to replace next, going round the table.
static int padded_next;

// Names are compared upper-cased over at most 8 characters.
static bool R_SameName(const char *a, const char *b)
{
    return strncasecmp(a, b, 8) == 0;
}

// The patch lump as a bounds-checked picture: column c's posts start at
// data + ofs(c), which lies inside the lump, or the column is empty.
struct patchview_t {
    const uint8_t *data;
    size_t size;
    int width, height;
};

// Reads the header of a patch. A bad lump gives null data, and a width too large for the lump
// becomes 0, so that each column then reads as empty. The picture is purgeable: the view holds
// only until something else is allocated.
static patchview_t R_ViewPatch(int lump)
{
    patchview_t v{nullptr, 0, 0, 0};
    if (lump < 0)
        return v;
    v.data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    v.size = W_LumpSize(lump);
    if (!v.data || v.size < 8) {
        v.data = nullptr;
        return v;
    }
    v.width = READ_LES16(v.data);
    v.height = READ_LES16(v.data + 2);
    // The column offsets, 4 bytes each, follow the 8-byte header: a lump of 100 bytes has room for
    // at most 23.
    if (v.width < 0 || size_t(v.width) > (v.size - 8) / 4)
        v.width = 0;
    return v;
}

// Offset of a column's first post inside the patch, or 0 when out of range.
static size_t R_PatchColumnStart(const patchview_t &p, int column)
{
    if (column < 0 || column >= p.width)
        return 0;
    // Offset 0 would be the header itself, so 0 can stand for no column.
    uint32_t ofs = READ_LE32(p.data + 8 + 4 * size_t(column));
    return ofs < p.size ? ofs : 0;
}

// A one-patch texture can use its patch as stored when every column it shows
// is one post from the top at least the texture's height, inside the lump.
static bool R_PatchIsPlain(const texture_t *tex, const patchview_t &p)
{
    if (!p.data || p.width < tex->width || tex->patches[0].originx != 0 ||
        tex->patches[0].originy != 0)
        return false;
    // Three bytes precede a post's pixels: top row, length and a pad byte. For a texture 128 high,
    // each column shown must open with a post at row 0 of at least 128 pixels; columns with gaps
    // fail and go through R_ComposeMulti.
    for (int x = 0; x < tex->width; x++) {
        size_t at = R_PatchColumnStart(p, x);
        if (at == 0 || at + 3 > p.size)
            return false;
        int top = p.data[at], length = p.data[at + 1];
        if (top != 0 || length < tex->height || at + 3 + size_t(length) > p.size)
            return false;
    }
    return true;
}

// Keeps a copy of the whole patch lump as the composite and turns its offset table into the
// texture's column table. The caller must have checked the patch with R_PatchIsPlain.
static uint8_t *R_ComposeSingle(int32_t n, const texture_t *tex, const patchview_t &p)
{
    // The zone writes the block's address through this pointer, which is how texturecache gets
    // filled without an assignment here.
    void **owner = reinterpret_cast<void **>(&texturecache[n]);
    // The patch must survive the allocation, which may purge cached blocks.
    Z_RetagBlock(const_cast<uint8_t *>(p.data), ZT_STATIC);
    uint8_t *block = static_cast<uint8_t *>(Z_AllocBlock(p.size, ZT_STATIC, owner, 3));
    std::memcpy(block, p.data, p.size);
    Z_RetagBlock(const_cast<uint8_t *>(p.data), ZT_CACHE);
    texturememory += int32_t(p.size);
    // The column offsets become native and point past each post's top row,
    // length and pad byte, at the first pixel.
    uint32_t *ofs = reinterpret_cast<uint32_t *>(block + 8);
    // An offset of 520 becomes 523, the first pixel of the post.
    for (int x = 0; x < tex->width; x++)
        ofs[x] = READ_LE32(block + 8 + 4 * size_t(x)) + 3;
    texturecolumnofs[n] = ofs;
    return block;
}

// Builds a texture out of its patches, in directory order, so a later patch covers an earlier one.
// The block stays static while it is filled, because loading the patches can purge cached blocks.
static uint8_t *R_ComposeMulti(int32_t n, const texture_t *tex)
{
    int width = tex->width, height = tex->height;
    // Each column takes 4 bytes of offset and height bytes of pixels. A texture of 64 by 128 needs
    // 256 + 8192 = 8448 bytes, and its column 2 starts at 256 + 2 * 128 = 512.
    size_t size = (size_t(height) + 4) * size_t(width);
    void **owner = reinterpret_cast<void **>(&texturecache[n]);
    uint8_t *block = static_cast<uint8_t *>(Z_AllocBlock(size, ZT_STATIC, owner, 3));
    // Gaps no patch covers are zero, so a composite is the same every time.
    std::memset(block, 0, size);
    texturememory += int32_t(size);
    uint32_t *ofs = reinterpret_cast<uint32_t *>(block);
    for (int x = 0; x < width; x++)
        ofs[x] = uint32_t(width) * 4 + uint32_t(x) * uint32_t(height);
    texturecolumnofs[n] = ofs;

    for (int i = 0; i < tex->patchcount; i++) {
        const texpatch_t &tp = tex->patches[i];
        patchview_t p = R_ViewPatch(tp.lump);
        if (!p.data)
            continue;
        int x1 = tp.originx, x2 = x1 + p.width;
        // Only columns inside the texture are visited: with an origin of -8 the first one drawn is
        // column 8 of the patch.
        for (int x = x1 < 0 ? 0 : x1; x < (x2 < width ? x2 : width); x++) {
            size_t at = R_PatchColumnStart(p, x - x1);
            if (at == 0)
                continue;
            uint8_t *column = block + ofs[x];
            // A top byte of 0xFF ends the column; running out of lump ends it as well.
            while (at < p.size && p.data[at] != 0xFF) {
                if (at + 3 > p.size)
                    break;
                int length = p.data[at + 1];
                int position = tp.originy + p.data[at];
                int count = length;
                size_t pixels = at + 3;
                // A post that runs past the lump gives only the pixels it has.
                if (pixels + size_t(length) > p.size)
                    count = int(p.size - pixels);
                int skip = 0;
                // Rows above the texture are cut off. A post of 64 rows placed at -10 skips 10
                // pixels and copies 54 from row 0.
                if (position < 0) {
                    skip = -position;
                    count += position;
                    position = 0;
                }
                if (position + count > height)
                    count = height - position;
                // Clipping can leave nothing, or a negative count when the post lies wholly
                // outside.
                if (count > 0)
                    std::memcpy(column + position, p.data + pixels + skip, size_t(count));
                // Two bytes and a pad before the pixels and a pad after them make 4 beyond the
                // length.
                at += size_t(length) + 4;
            }
        }
    }
    return block;
}

// Chooses the cheap copy where the single patch allows it. The block becomes purgeable only when
// it is complete, so the result must be used before the next allocation.
uint8_t *R_ComposeTexture(int32_t n)
{
    const texture_t *tex = textures[n];
    uint8_t *block = nullptr;
    if (tex->patchcount == 1) {
        patchview_t p = R_ViewPatch(tex->patches[0].lump);
        if (R_PatchIsPlain(tex, p))
            block = R_ComposeSingle(n, tex, p);
    }
    if (!block)
        block = R_ComposeMulti(n, tex);
    Z_RetagBlock(block, ZT_CACHE);
    return block;
}

// First pixel of a column, composing the texture if needed. The texture number must be valid; the
// column may be any number, as the mask wraps it: at width 64, 70 gives 6 and -1 gives 63. Like
// the composite, the pointer is good only until the next allocation.
uint8_t *R_TextureColumn(int32_t texture, int32_t column)
{
    uint8_t *data = texturecache[texture];
    if (!data)
        data = R_ComposeTexture(texture);
    // The offsets are looked up after composing, which is what sets them.
    return data + texturecolumnofs[texture][column & texturewidthmask[texture]];
}

// Drops the composites but keeps the directory; each texture is composed again at its next use.
void R_FlushTextureComposites()
{
    for (int32_t i = 0; i < numtextures; i++)
        if (texturecache[i])
            Z_ReleaseBlock(texturecache[i]);
}

// A texture directory lump read so far: its bytes and its entry count.
struct texdir_t {
    const uint8_t *data;
    size_t size;
    int32_t count;
};

// Loads a directory lump and checks its count. A lump of -1 gives an empty directory, which is how
// a missing second one is accepted. The data is static and the caller releases it.
static texdir_t R_ReadTextureDirectory(int lump)
{
    texdir_t d{nullptr, 0, 0};
    if (lump < 0)
        return d;
    d.data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_STATIC));
    d.size = W_LumpSize(lump);
    if (!d.data || d.size < 4)
        I_FatalError("R_LoadTextures: bad texture directory");
    // Read as unsigned, so a negative count turns huge and fails the check.
    uint32_t count = READ_LE32(d.data);
    // Every texture needs its 4-byte offset after the count.
    if (count > (d.size - 4) / 4)
        I_FatalError("R_LoadTextures: bad texture directory");
    d.count = int32_t(count);
    return d;
}

// Reads both texture directories into new tables and may be called again, for instance when
// archives were added. Old blocks go first, the new tables are filled next, and numbers held
// elsewhere are brought into range at the end.
void R_LoadTextures()
{
    if (textures) {
        for (int32_t i = 0; i < numtextures; i++) {
            // Composites and texture records have their owner pointers inside the table block, so
            // they must be released before that block is.
            if (texturecache[i])
                Z_ReleaseBlock(texturecache[i]);
            Z_ReleaseBlock(textures[i]);
        }
    }

    int pnames_lump = W_GetNumForName("PNAMES");
    const uint8_t *pnames = static_cast<const uint8_t *>(W_LoadLumpTagged(pnames_lump, ZT_STATIC));
    size_t pnames_size = W_LumpSize(pnames_lump);
    uint32_t npatches = pnames_size >= 4 ? READ_LE32(pnames) : 0;
    // The lump is trusted only for as many 8-byte names as it really holds after the 4-byte count.
    if (npatches > (pnames_size >= 4 ? (pnames_size - 4) / 8 : 0))
        npatches = uint32_t((pnames_size - 4) / 8);
    std::vector<int32_t> patchlookup(npatches);
    for (uint32_t i = 0; i < npatches; i++) {
        char name[9];
        std::memcpy(name, pnames + 4 + 8 * size_t(i), 8);
        name[8] = 0;
        // A name that is not found gives -1, which matters only if a texture uses that patch.
        patchlookup[i] = W_FindLumpByName(name);
    }

    texdir_t dir1 = R_ReadTextureDirectory(W_GetNumForName("TEXTURE1"));
    // Only the first directory is required, so this lookup is the one that may return -1.
    int t2 = W_FindLumpByName("TEXTURE2");
    texdir_t dir2 = R_ReadTextureDirectory(t2);
    int64_t total = int64_t(dir1.count) + dir2.count;
    // With 8-byte pointers a texture takes 3 * 8 + 2 * 4 = 32 bytes in the tables, so the limit
    // keeps their total within 31 bits.
    if (total > 0x7FFF0000 / 32)
        I_FatalError("R_LoadTextures: bad texture directory");
    numtextures = int32_t(total);

    if (texture_table_block)
        Z_ReleaseBlock(texture_table_block);
    // One spare entry, so that even an empty directory yields a block.
    size_t n = size_t(numtextures) + 1;
    size_t bytes = n * (sizeof(texture_t *) + sizeof(uint32_t *) + sizeof(uint8_t *) +
                        sizeof(int32_t) + sizeof(fixed_t));
    texture_table_block = Z_AllocBlock(bytes, ZT_STATIC, &texture_table_block, 3);
    std::memset(texture_table_block, 0, bytes);
    // The pointer arrays come before the 32-bit ones, which keeps each array aligned for its type.
    uint8_t *at = static_cast<uint8_t *>(texture_table_block);
    textures = reinterpret_cast<texture_t **>(at);
    at += n * sizeof(texture_t *);
    texturecolumnofs = reinterpret_cast<uint32_t **>(at);
    at += n * sizeof(uint32_t *);
    texturecache = reinterpret_cast<uint8_t **>(at);
    at += n * sizeof(uint8_t *);
    texturewidthmask = reinterpret_cast<int32_t *>(at);
    at += n * sizeof(int32_t);
    textureheight = reinterpret_cast<fixed_t *>(at);

    for (int32_t i = 0; i < numtextures; i++) {
        // The second directory's textures are numbered on from the first's: with 400 in the first,
        // texture 410 is entry 10 of the second.
        const texdir_t &d = i < dir1.count ? dir1 : dir2;
        int32_t k = i < dir1.count ? i : i - dir1.count;
        uint32_t offset = READ_LE32(d.data + 4 + 4 * size_t(k));
        // The entry's 22 fixed bytes must lie inside the lump.
        if (offset > d.size || d.size - offset < 22)
            I_FatalError("R_LoadTextures: bad texture directory");
        const uint8_t *e = d.data + offset;
        int width = READ_LES16(e + 12), height = READ_LES16(e + 14);
        int count = READ_LES16(e + 20);
        if (count < 0)
            count = 0;
        // A record has 22 fixed bytes and 10 for each patch, so two patches need 42.
        if (size_t(count) > (d.size - offset - 22) / 10 || width <= 0 || height <= 0)
            I_FatalError("R_LoadTextures: bad texture directory");

        // The patch list sits right behind the record in the same block and is freed with it.
        size_t size = sizeof(texture_t) + size_t(count) * sizeof(texpatch_t);
        texture_t *tex = static_cast<texture_t *>(
            Z_AllocBlock(size, ZT_STATIC, reinterpret_cast<void **>(&textures[i]), 3));
        std::memcpy(tex->name, e, 8);
        tex->width = int16_t(width);
        tex->height = int16_t(height);
        tex->patchcount = int16_t(count);
        tex->patches = reinterpret_cast<texpatch_t *>(tex + 1);
        for (int p = 0; p < count; p++) {
            const uint8_t *pe = e + 22 + 10 * p;
            texpatch_t &tp = tex->patches[p];
            tp.originx = READ_LES16(pe);
            tp.originy = READ_LES16(pe + 2);
            uint16_t index = READ_LE16(pe + 4);
            tp.lump = index < npatches ? patchlookup[index] : -1;
            if (tp.lump == -1)
                I_FatalError("R_LoadTextures: Missing patch in texture %.8s", tex->name);
        }
        // A width of 96 gives 64 and so a mask of 63: columns then repeat after 64.
        int p2 = 1;
        while (p2 * 2 <= width)
            p2 *= 2;
        texturewidthmask[i] = p2 - 1;
        textureheight[i] = fixed_t(height) << FRACBITS;
    }

    // All that is needed has been copied out, so the static lumps can go.
    Z_ReleaseBlock(const_cast<uint8_t *>(pnames));
    Z_ReleaseBlock(const_cast<uint8_t *>(dir1.data));
    if (dir2.data)
        Z_ReleaseBlock(const_cast<uint8_t *>(dir2.data));

    // This array has a block of its own and starts again with each texture standing for itself.
    if (texturetranslation)
        Z_ReleaseBlock(texturetranslation);
    texturetranslation = static_cast<int32_t *>(Z_AllocBlock(
        n * sizeof(int32_t), ZT_STATIC, reinterpret_cast<void **>(&texturetranslation), 2));
    for (size_t i = 0; i < n; i++)
        texturetranslation[i] = int32_t(i);

    // Live sidedefs keep numbers of the old table: clamp the ones now out of
    // range to "no texture" so no lookup indexes past the new table.
    for (int32_t i = 0; map_sidedefs && i < num_sidedefs; i++) {
        sidedef_t *sd = &map_sidedefs[i];
        for (int32_t *t : {&sd->toptexture, &sd->midtexture, &sd->bottomtexture})
            if (*t < 0 || *t >= numtextures)
                *t = 0;
    }
    // Texture 0 means no texture, so the sky falls back to 1 where the table has one.
    if (sky_texture < 0 || sky_texture >= numtextures)
        sky_texture = numtextures > 1 ? 1 : 0;
}

// A name starting with a dash means no texture and gives 0; an unknown name gives -1. The scan
// runs upwards, so of two textures with one name the lower number is found.
int R_CheckTextureNumForName(const char *name)
{
    if (name[0] == '-')
        return 0;
    for (int32_t i = 0; i < numtextures; i++)
        if (R_SameName(textures[i]->name, name))
            return i;
    return -1;
}

// Falls back to REDWALL, but still returns -1 if that is missing too; R_TextureNumForName is the
// variant whose result can be used as an index.
int R_LookupTextureNum(const char *name)
{
    int n = R_CheckTextureNumForName(name);
    if (n != -1)
        return n;
    if (!dedicated)
        CON_Output("WARNING: R_TextureNumForName: %.8s not found.\nDefaulting to REDWALL.\n", name);
    return R_CheckTextureNumForName("REDWALL");
}

int R_TextureNumForName(const char *name)
{
    int n = R_LookupTextureNum(name);
    if (n == -1) {
        CON_Output("WARNING: R_TextureNumForName: %.8s not found\n", name);
        // Texture 1, when the table has one: never a number past its end.
        return numtextures > 1 ? 1 : 0;
    }
    return n;
}

// An unknown name gives REDFLR, or -1 when that is absent as well. F_SKY1 takes the same fallback,
// only without the message.
int R_GetFlatNumForName(const char *name)
{
    int lump = W_FindLumpByName(name);
    if (lump != -1)
        return lump;
    if (std::strcmp(name, "F_SKY1") != 0)
        CON_Output("R_GetFlatNumForName: Could not find flat %.8s\n", name);
    return W_FindLumpByName("REDFLR");
}

void *R_LoadFlatLump(int lump)
{
    return W_LoadLumpTagged(lump, ZT_CACHE);
}

// Side of a flat by its byte size; 0 when the size is no flat geometry.
static int R_FlatSideOfSize(size_t size)
{
    // Accepts the squares of 32, 64 and so on up to 2048, which is 1024 bytes to 4194304.
    for (int side = 32; side <= 2048; side *= 2)
        if (size == size_t(side) * size_t(side))
            return side;
    return 0;
}

// Returns a flat's pixels and its side length. The result is purgeable in either case and must be
// used before the next allocation.
const uint8_t *R_FlatTexels(int lump, int *side)
{
    size_t size = W_LumpSize(lump);
    int s = R_FlatSideOfSize(size);
    if (s) {
        *side = s;
        return static_cast<const uint8_t *>(R_LoadFlatLump(lump));
    }
    // Any other size is drawn as 64x64: copy what there is into zeros.
    *side = 64;
    // An entry whose copy was purged has a null pointer and is passed over, so its lump is copied
    // anew.
    for (paddedflat_t &p : padded_flats)
        if (p.texels && p.lump == lump)
            return p.texels;
    paddedflat_t &p = padded_flats[padded_next];
    // The table is used as a ring: with all 32 entries taken, the one filled longest ago gives
    // way.
    padded_next = (padded_next + 1) % int(sizeof padded_flats / sizeof padded_flats[0]);
    if (p.texels)
        Z_ReleaseBlock(p.texels);
    p.lump = lump;
    // The zone stores the address in p.texels. The copy stays static until it is filled, as
    // loading the flat below may purge cached blocks.
    Z_AllocBlock(4096, ZT_STATIC, reinterpret_cast<void **>(&p.texels), 3);
    std::memset(p.texels, 0, 4096);
    const uint8_t *data = static_cast<const uint8_t *>(R_LoadFlatLump(lump));
    // A lump of 4160 bytes keeps its first 4096; a shorter one leaves zeros at the end.
    if (data)
        std::memcpy(p.texels, data, size < 4096 ? size : 4096);
    Z_RetagBlock(p.texels, ZT_CACHE);
    return p.texels;
}

static void R_InitFlats()
{
    if (wad_file_count == 0)
        I_FatalError("R_InitFlats: No flats found!\n");
    // Flats are found by name alone; the markers only bound each archive's run.
}

// Notes the lumps between C_START and C_END for each archive that has them; both markers must be
// in the same archive.
static void R_InitColormapRanges()
{
    colormap_ranges.clear();
    for (int a = 0; a < wad_file_count; a++) {
        int start = W_FindLumpInFile("C_START", a, 0);
        if (start == -1)
            continue;
        int end = W_FindLumpInFile("C_END", a, 0);
        if (end == -1) {
            if (W_FindLumpByName("C_END") != -1)
                I_FatalError("R_InitExtraColormaps: C_START and C_END in different wad files!\n");
            I_FatalError("R_InitExtraColormaps: C_START without C_END\n");
        }
        // The low 16 bits of a lump number are its place within the archive. Markers at 10 and 15
        // give first 11 and count 4; an end marker before the start gives an empty run.
        int first = (start & 0xFFFF) + 1, last = end & 0xFFFF;
        colormap_ranges.push_back({a, first, last > first ? last - first : 0});
    }
}

// The 256 palette colours as 15-bit values and the 16-bit light map.
static void R_InitHighColor()
{
    int lump = W_GetNumForName("PLAYPAL");
    if (W_LumpSize(lump) < 768)
        return;
    // Both tables are allocated once and refilled on later calls.
    if (!hicolortable)
        hicolortable = static_cast<uint16_t *>(Z_AllocBlock(256 * 2, ZT_STATIC, nullptr, 2));
    if (!hicolormap)
        hicolormap = static_cast<uint16_t *>(Z_AllocBlock(32768, ZT_STATIC, nullptr, 2));
    const uint8_t *pal = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    // Five bits for each channel, red on top: (255, 128, 0) becomes 31 * 1024 + 16 * 32 = 32256.
    for (int i = 0; i < 256; i++)
        hicolortable[i] = uint16_t(((pal[3 * i] >> 3) << 10) | ((pal[3 * i + 1] >> 3) << 5) |
                                   (pal[3 * i + 2] >> 3));
    for (int j = 0; j < 16384; j++)
        hicolormap[j] = uint16_t(2 * j);
}

// highcolor_tables is read at the start, so it must be set before this call.
void R_InitData()
{
    if (highcolor_tables) {
        CON_Output("\nInitHighColor...");
        R_InitHighColor();
    }
    CON_Output("\nInitTextures...");
    R_LoadTextures();
    CON_Output("\nInitFlats...");
    R_InitFlats();
    CON_Output("\nInitSprites...\n");
    R_AddSpriteDefs();
    CON_Output("\nInitColormaps...\n");
    int lump = W_GetNumForName("COLORMAP");
    size_t size = W_LumpSize(lump);
    // The drawers read rows 0..33; a short lump is read into zeros.
    size_t need = size < size_t(COLORMAP_BYTES) ? size_t(COLORMAP_BYTES) : size;
    if (!colormaps)
        colormaps = static_cast<uint8_t *>(Z_AllocBlock(need, ZT_STATIC, nullptr, 3));
    std::memset(colormaps, 0, need);
    W_ReadLumpData(lump, colormaps);
    R_ResetColormapSlots();
    R_InitColormapRanges();
}

// Forgets the slots without releasing their tables, which are level blocks of the zone.
void R_ResetColormapSlots()
{
    numcolormaps = 0;
    for (int i = 0; i < MAXCOLORMAPS; i++) {
        colormap_lumps[i] = -1;
        extra_colormaps[i] = colormap_t{};
        colormap_codes[i] = colormapcodes_t{};
    }
}

void R_ClearColormaps()
{
    R_ResetColormapSlots();
}

// Slot for a colormap lump. The archives are searched from the last to the first, so a later one
// overrides an earlier one, and a lump that already has a slot gets the same one again.
int R_ColormapNumForName(const char *name)
{
    if (numcolormaps >= MAXCOLORMAPS)
        I_FatalError("R_ColormapNumForName: Too many colormaps!\n");
    int lump = -1;
    for (size_t r = colormap_ranges.size(); r-- > 0 && lump == -1;) {
        const lumprange_t &range = colormap_ranges[r];
        int hit = W_FindLumpInFile(name, range.archive, range.first);
        // The range ends before C_END itself.
        if (hit != -1 && (hit & 0xFFFF) < range.first + range.count)
            lump = hit;
    }
    if (lump == -1)
        I_FatalError("R_ColormapNumForName: Cannot find colormap lump %.8s\n", name);
    for (int i = 0; i < numcolormaps; i++)
        if (colormap_lumps[i] == lump)
            return i;
    // The check guards the read below, which fills a block of exactly this size.
    if (W_LumpSize(lump) != size_t(COLORMAP_BYTES))
        I_FatalError("R_ColormapNumForName: colormap lump %.8s is not %d bytes\n", name,
                     COLORMAP_BYTES);
    int slot = numcolormaps++;
    colormap_lumps[slot] = lump;
    colormap_t &c = extra_colormaps[slot];
    // 0xFFFF and 33 are the values the parser gives when there are no codes.
    c = colormap_t{0xFFFF, 0, 0.0, 0, 33, 0, nullptr};
    c.colormap = static_cast<uint8_t *>(Z_AllocBlock(size_t(COLORMAP_BYTES), ZT_LEVEL, nullptr, 3));
    W_ReadLumpData(lump, c.colormap);
    return slot;
}

// Name of a slot for writing back: NONE for no slot, INLEVEL for one without a lump. The result
// sits in a static buffer that the next call for a lump slot overwrites.
const char *R_ColormapNameForNum(int slot)
{
    if (slot == -1)
        return "NONE";
    if (slot < 0 || slot >= MAXCOLORMAPS)
        I_FatalError("R_ColormapNameForNum: num is invalid!\n");
    if (colormap_lumps[slot] == -1)
        return "INLEVEL";
    static char name[9];
    const lumprec_t *rec = W_LumpRecord(colormap_lumps[slot]);
    std::memset(name, 0, sizeof name);
    if (rec)
        std::memcpy(name, rec->name, 8);
    return name;
}

// The three codes as parsed: tint, fade and destination colours and the
// record fields of the slot.
struct colormapcode_t {
    colormap_t fields;
    double tint[3];   // red, green, blue x strength / 255
    double colour[3]; // 255 each without a tint code
    double other;     // 1 - strength
    // May be zero or negative when the codes put the end at or before the start; the table builder
    // allows for that.
    int fadedist;
    double dest[3];
};

// Characters i and i + 1 of a code (bounded to 8) as a hex pair.
static int R_HexPair(const char *s, int i)
{
    return (M_HexDigit(s[i]) << 4) + M_HexDigit(s[i + 1]);
}

// Packs 8-bit channels as 5, 6 and 5 bits, red on top; white gives 63488 + 2016 + 31 = 0xFFFF.
static uint16_t R_Rgb565(int r, int g, int b)
{
    return uint16_t(((g << 3) & ~0x1F) + ((r << 8) & ~0x7FF) + (b >> 3));
}

// An 8-character field copied into a terminated, zero-padded buffer.
static void R_CopyCode(char out[9], const char *in)
{
    // A null code becomes an empty string, which the parser takes as not given.
    std::memset(out, 0, 9);
    for (int i = 0; i < 8 && in && in[i]; i++)
        out[i] = in[i];
}

// Decodes the tint, the fade range and the colour faded to; a code counts only if it begins with a
// hash sign.
static colormapcode_t R_ParseColormapCodes(const char *colour_in, const char *fade_in,
                                           const char *fadecolour_in)
{
    // Work on padded copies, so that the fixed positions read below exist even for short codes.
    char colour[9], fade[9], fadecolour[9];
    R_CopyCode(colour, colour_in);
    R_CopyCode(fade, fade_in);
    R_CopyCode(fadecolour, fadecolour_in);
    colormapcode_t c{};
    if (colour[0] == '#') {
        int r = R_HexPair(colour, 1), g = R_HexPair(colour, 3), b = R_HexPair(colour, 5);
        char s = colour[7];
        // The eighth character is the strength, from a for none to y for full; if it is not a
        // letter the strength is full. An m is 12 of 24, so half tint and half original colour.
        double strength = (s >= 'a' && s <= 'z') ? s - 'a' : (s >= 'A' && s <= 'Z') ? s - 'A' : 24;
        double a = strength / 24.0;
        c.other = 1.0 - a;
        c.colour[0] = r * a / 255.0;
        c.colour[1] = g * a / 255.0;
        c.colour[2] = b * a / 255.0;
        for (int k = 0; k < 3; k++)
            c.tint[k] = c.colour[k];
        c.fields.maskcolor = R_Rgb565(r, g, b);
        c.fields.maskamt = a / 255.0;
    } else {
        c.fields.maskcolor = 0xFFFF;
        for (int k = 0; k < 3; k++)
            c.tint[k] = c.colour[k] = 255;
        c.other = 0;
        c.fields.maskamt = 0;
    }
    if (fade[0] == '#') {
        auto digit = [](char ch) { return ch >= '0' && ch <= '9' ? ch - '0' : 0; };
        // The digits are one for fog and two each for the first and last fade row: #10533 means
        // fog on, start 5 and end 33, a distance of 28.
        c.fields.fog = fade[1] >= '1' && fade[1] <= '9';
        int start = digit(fade[2]) * 10 + digit(fade[3]);
        int end = digit(fade[4]) * 10 + digit(fade[5]);
        // Out-of-range rows fall back to the full range, start 0 and end 33.
        if (start > 32)
            start = 0;
        if (end == 0 || end > 33)
            end = 33;
        c.fields.fadestart = uint16_t(start);
        c.fields.fadeend = uint16_t(end);
    } else {
        c.fields.fog = 0;
        c.fields.fadestart = 0;
        c.fields.fadeend = 33;
    }
    c.fadedist = int(c.fields.fadeend) - int(c.fields.fadestart);
    // Without this code the destination stays at zero, so colours fade to black.
    if (fadecolour[0] == '#') {
        int r = R_HexPair(fadecolour, 1), g = R_HexPair(fadecolour, 3),
            b = R_HexPair(fadecolour, 5);
        c.dest[0] = r;
        c.dest[1] = g;
        c.dest[2] = b;
        c.fields.fadecolor = R_Rgb565(r, g, b);
    }
    return c;
}

// Slots read from lumps do not match, whatever their fields, so codes are not given a lump's
// table.
static bool R_SameCreated(int slot, const colormap_t &f)
{
    const colormap_t &e = extra_colormaps[slot];
    return colormap_lumps[slot] == -1 && e.maskcolor == f.maskcolor && e.fadecolor == f.fadecolor &&
           e.maskamt == f.maskamt && e.fadestart == f.fadestart && e.fadeend == f.fadeend &&
           e.fog == f.fog;
}

// Finds a created slot of the same fields, or registers a new one.
static int R_RegisterCreated(const colormapcode_t &c, const char *colour, const char *fade,
                             const char *fadecolour)
{
    for (int i = 0; i < numcolormaps; i++)
        if (R_SameCreated(i, c.fields))
            return i;
    // Checked only after the search, so codes that match a slot still work when all slots are
    // taken.
    if (numcolormaps >= MAXCOLORMAPS)
        I_FatalError("R_CreateColormap: Too many colormaps!\n");
    int slot = numcolormaps++;
    R_CopyCode(colormap_codes[slot].colour, colour);
    R_CopyCode(colormap_codes[slot].fade, fade);
    R_CopyCode(colormap_codes[slot].fadecolour, fadecolour);
    colormap_lumps[slot] = -1;
    extra_colormaps[slot] = c.fields;
    // The table is built separately; until then the slot carries only its fields.
    extra_colormaps[slot].colormap = nullptr;
    return slot;
}

// Registers the codes without building a table, unlike R_BuildColormapTable.
int R_CreateColormap(const char *colour, const char *fade, const char *fadecolour)
{
    colormapcode_t c = R_ParseColormapCodes(colour, fade, fadecolour);
    return R_RegisterCreated(c, colour, fade, fadecolour);
}

// Rounds to the nearest byte, halves upwards: 127.5 gives 128.
uint8_t R_ClampByte(double x)
{
    if (!(x > 0)) // also NaN
        return 0;
    double r = std::floor(x + 0.5);
    return r >= 255 ? 255 : uint8_t(r);
}

// Makes the 34 light rows of a slot. Each palette colour is tinted once, and then each row stores
// the nearest palette index and moves the colour one step towards the fade colour.
static void R_BuildTableForSlot(int slot, const colormapcode_t &c)
{
    int lump = W_FindLumpByName("PLAYPAL");
    if (lump == -1 || W_LumpSize(lump) < 768)
        return;
    // The 34 rows of 256 take 8704 bytes, which fit in this block.
    uint8_t *table = static_cast<uint8_t *>(Z_AllocBlock(8714, ZT_LEVEL, nullptr, 3));
    std::memset(table, 0, 8714);
    extra_colormaps[slot].colormap = table;
    // The palette is loaded after the table is allocated, since that allocation could purge it;
    // nothing is allocated while it is in use.
    const uint8_t *pal = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    // A fade over no distance counts as one row, never as a division by 0.
    double dist = c.fadedist > 0 ? c.fadedist : 1;
    // Static to keep 12288 bytes off the stack; the function must therefore not run twice at once.
    static double map[256][3], step[256][3];
    for (int i = 0; i < 256; i++) {
        double r = pal[3 * i], g = pal[3 * i + 1], b = pal[3 * i + 2];
        // The tint is scaled by the length of the colour vector. For grey 100 that is about 173,
        // so half-strength red gives 173 * 0.5 + 50, about 137, for red and 50 for green and blue.
        double bright = std::sqrt(r * r + g * g + b * b);
        double rgb[3] = {r, g, b};
        for (int k = 0; k < 3; k++) {
            double v = bright * c.tint[k] + rgb[k] * c.other;
            map[i][k] = v > 255 ? 255 : v;
            // From 255 to 0 over 33 rows this is about 7.7 a row.
            step[i][k] = (map[i][k] - c.dest[k]) / dist;
        }
    }
    for (int row = 0; row < 34; row++)
        for (int i = 0; i < 256; i++) {
            int cr = R_ClampByte(map[i][0]), cg = R_ClampByte(map[i][1]),
                cb = R_ClampByte(map[i][2]);
            // The greatest possible distance is 3 * 255 * 255 = 195075, so the start value loses
            // to the first entry compared. On a tie the lower index stays.
            int best = 0, bestd = 262144;
            for (int k = 0; k < 256; k++) {
                int dr = cr - pal[3 * k], dg = cg - pal[3 * k + 1], db = cb - pal[3 * k + 2];
                int d = dr * dr + dg * dg + db * db;
                if (d < bestd) {
                    bestd = d;
                    best = k;
                    if (d == 0)
                        break;
                }
            }
            table[row * 256 + i] = uint8_t(best);
            // The step comes after the row is stored, so with a start of 5 rows 0 to 5 are alike
            // and row 6 is the first one faded.
            if (row >= c.fields.fadestart)
                for (int k = 0; k < 3; k++) {
                    // With no more than one step left the colour lands exactly on the destination
                    // and stays there, so it cannot overshoot.
                    if (std::fabs(map[i][k] - c.dest[k]) > std::fabs(step[i][k]))
                        map[i][k] -= step[i][k];
                    else
                        map[i][k] = c.dest[k];
                }
        }
}

// Registers the codes and, for the software renderer or none, builds the table at once; the others
// get only the slot and its fields.
int R_BuildColormapTable(const char *colour, const char *fade, const char *fadecolour)
{
    colormapcode_t c = R_ParseColormapCodes(colour, fade, fadecolour);
    int slot = R_RegisterCreated(c, colour, fade, fadecolour);
    if (render_system == RENDER_SOFTWARE || render_system == RENDER_NONE)
        R_BuildTableForSlot(slot, c);
    return slot;
}

void R_BuildLevelColormaps()
{
    // Only created slots are rebuilt: lump slots keep their tables, which
    // have no codes to be rebuilt from.
    if (render_system != RENDER_SOFTWARE && render_system != RENDER_NONE)
        return;
    for (int i = 0; i < numcolormaps; i++) {
        if (colormap_lumps[i] != -1)
            continue;
        const colormapcodes_t &s = colormap_codes[i];
        // The codes are parsed again because a slot keeps the packed colours only, not the tint
        // and destination values the builder needs.
        R_BuildTableForSlot(i, R_ParseColormapCodes(s.colour, s.fade, s.fadecolour));
    }
}

// Composes and loads ahead what the level will show, so that this work does not fall into play. It
// needs the level's sidedefs and objects in place, and does nothing during demo playback or with
// another renderer.
void R_PreloadLevelGraphics()
{
    if (render_system != RENDER_SOFTWARE || demo_playback)
        return;
    long flatmemory = P_PrecacheLevelFlats();
    // Marking first means a texture used by many sidedefs is handled once.
    std::vector<uint8_t> marks(size_t(numtextures) + 1, 0);
    for (int32_t i = 0; i < num_sidedefs; i++) {
        const sidedef_t &sd = map_sidedefs[i];
        for (int32_t t : {sd.toptexture, sd.bottomtexture, sd.midtexture})
            if (t >= 0 && t < numtextures)
                marks[size_t(t)] = 1;
    }
    if (sky_texture >= 0 && sky_texture < numtextures)
        marks[size_t(sky_texture)] = 1;
    // Starts the count afresh, so the report covers only what is composed here and not textures
    // already cached.
    texturememory = 0;
    for (int32_t i = 0; i < numtextures; i++)
        if (marks[size_t(i)] && !texturecache[i])
            R_ComposeTexture(i);
    // The sprites of the level's objects: every rotation picture of every frame.
    std::vector<uint8_t> sprite_marks(size_t(NUMSPRITES), 0);
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // Only thinkers with this function are objects, so the cast below depends on this test.
        if (t->function != P_ObjectTic)
            continue;
        const int32_t sprite = reinterpret_cast<const mobj_t *>(t)->sprite;
        if (sprite >= 0 && sprite < NUMSPRITES)
            sprite_marks[size_t(sprite)] = 1;
    }
    long spritememory = 0;
    for (int32_t i = 0; sprites && i < NUMSPRITES; i++) {
        if (!sprite_marks[size_t(i)] || !sprites[i].frames)
            continue;
        for (int32_t f = 0; f < sprites[i].numframes; f++)
            for (int32_t lump : sprites[i].frames[f].lump) {
                if (lump < 0)
                    continue;
                // The loader is a hook that may be unset; the sizes below are counted either way.
                if (wad_load_picture)
                    wad_load_picture(lump, ZT_CACHE);
                // A picture listed for several rotations is added each time.
                if (devmode)
                    spritememory += long(W_LumpSize(lump));
            }
    }
    if (devmode)
        CON_Output("Precache level done:\nflatmemory:    %ld k\ntexturememory: %ld k\n"
                   "spritememory:  %ld k\n",
                   flatmemory / 1024, long(texturememory) / 1024, spritememory / 1024);
}
