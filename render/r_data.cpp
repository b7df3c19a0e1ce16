// STAND-IN(render/r_data): no texture, flat or colormap is loaded yet.
#include "render/r_data.h"

uint8_t *colormaps;

// STAND-IN(render/r_data)
int R_GetFlatNumForName(const char *) { return 0; }
int R_TextureNumForName(const char *) { return 0; }
int R_LookupTextureNum(const char *) { return 0; }
int R_ColormapNumForName(const char *) { return 0; }
int R_CreateColormap(const char *, const char *, const char *) { return 0; }
void R_BuildLevelColormaps() {}
void R_ClearColormaps() {}
void *R_LoadFlatLump(int) { return nullptr; }
void R_PreloadLevelGraphics() {}
// STAND-IN(render/r_data)
int R_CheckTextureNumForName(const char *) { return -1; }
int32_t numtextures;
int32_t *texturetranslation;
