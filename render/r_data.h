// Textures, flats and colormaps: the wall-texture table with its lazy,
// purgeable composites, flat lookup, COLORMAP, the colormap slots of a level
// (lumps between C_START and C_END, and colormaps created from sidedef
// codes), and the level precache. The play simulation calls the lookups while
// it loads a level; the sky and splat set-up it calls are declared here too.
#pragma once

#include "core/m_fixed.h"

#include <cstdint>

// One patch of a texture: where it goes and which lump it is.
struct texpatch_t {
    int32_t originx, originy;
    int32_t lump;
};

struct texture_t {
    char name[8]; // not terminated
    int16_t width, height;
    int16_t patchcount;
    texpatch_t *patches; // patchcount entries, in the same block
};

// The texture table, rebuilt by R_LoadTextures (start-up, and each added file).
extern int32_t numtextures;
extern texture_t **textures;
extern uint32_t **texturecolumnofs; // per texture, byte offset of each column in its composite
extern uint8_t **texturecache;      // composite, or null until composed (or after purging)
extern int32_t *texturewidthmask;   // largest power of two not above the width, minus 1
extern fixed_t *textureheight;      // height x 65536
extern int32_t *texturetranslation; // numtextures + 1 entries: shown texture per texture
extern int32_t texturememory;       // bytes composed since the last precache

// The COLORMAP lump: row r (256 bytes) maps a palette index at darkness r; loaded at
// start-up.
extern uint8_t *colormaps;

constexpr int MAXCOLORMAPS = 30;
constexpr int COLORMAP_BYTES = 34 * 256; // 34 light rows

// One colormap slot of the level: from a lump (its data) or created from
// sidedef codes (tint, fade range, fade colour).
struct colormap_t {
    uint16_t maskcolor; // RGB 5-6-5
    uint16_t fadecolor; // RGB 5-6-5
    double maskamt;     // tint strength / 255
    uint16_t fadestart, fadeend;
    int32_t fog;
    uint8_t *colormap; // 34 rows of 256, or null when not built
};

// The level's extra colormaps; their slots reset at every level load.
extern colormap_t extra_colormaps[MAXCOLORMAPS];
extern int32_t numcolormaps;                 // slots in use this level
extern int32_t colormap_lumps[MAXCOLORMAPS]; // lump of each slot, -1 for a created one

// High-colour tables are built at start-up only when this is set (by the
// platform layer for 15-bit screens; nothing sets it yet).
extern bool highcolor_tables;

void R_InitData();
void R_LoadTextures();
// Builds the composite of a texture and returns its start.
uint8_t *R_ComposeTexture(int32_t texture);
// The bytes of one column; columns wrap at the width mask.
uint8_t *R_TextureColumn(int32_t texture, int32_t column);
void R_FlushTextureComposites();

// Texture number of a name; "-..." gives 0; an unknown name warns and gives
// REDWALL, or -1 when REDWALL is missing too.
int R_LookupTextureNum(const char *name);
// R_LookupTextureNum, with 1 instead of -1 (after a second warning).
int R_TextureNumForName(const char *name);
// Texture number of a name, -1 when no texture has it (no warning).
int R_CheckTextureNumForName(const char *name);

// Lump of a flat by name; an unknown one gives REDFLR (or -1).
int R_GetFlatNumForName(const char *name);
// Caches a flat lump with the purgeable tag.
void *R_LoadFlatLump(int lump);
// The flat's texels for drawing: the lump itself, or for a size that is no
// flat geometry, a 64x64 copy padded with zeros. *side gets its width.
const uint8_t *R_FlatTexels(int lump, int *side);

int R_ColormapNumForName(const char *name);
const char *R_ColormapNameForNum(int slot);
void R_ResetColormapSlots();
// The level loader's name for R_ResetColormapSlots.
void R_ClearColormaps();
int R_CreateColormap(const char *colour, const char *fade, const char *fadecolour);
void R_BuildLevelColormaps();
int R_BuildColormapTable(const char *colour, const char *fade, const char *fadecolour);
uint8_t R_ClampByte(double x);

// Precaches the level's flats, side textures, sky and sprites (software mode).
void R_PreloadLevelGraphics();
