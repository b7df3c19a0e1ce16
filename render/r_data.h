// Textures, flats and colormaps.
#pragma once

#include <cstdint>

// The COLORMAP lump: row r (256 bytes) maps a palette index at darkness r.
extern uint8_t *colormaps;
// STAND-IN(render/r_data)
int R_GetFlatNumForName(const char *name);
int R_TextureNumForName(const char *name);
// Texture number of a name; -1 only when neither it nor REDWALL exists.
int R_LookupTextureNum(const char *name);
int R_ColormapNumForName(const char *name);
int R_CreateColormap(const char *upper, const char *middle, const char *lower);
void R_BuildLevelColormaps();
void R_ClearColormaps();
// Caches a flat lump with the purgeable tag.
void *R_LoadFlatLump(int lump);
// Precaches the level's flats, side textures, sky and sprites (software mode).
void R_PreloadLevelGraphics();
// STAND-IN(render/r_data)
// Texture number of a name, -1 when no texture has it.
int R_CheckTextureNumForName(const char *name);
extern int32_t numtextures;
extern int32_t *texturetranslation; // numtextures entries: shown texture per texture
