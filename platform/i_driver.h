// The renderer driver: the table of its sixteen entries, bound by entry name
// from the built-in OpenGL driver or a driver object loaded beside the program.
#pragma once

#include <cstdint>

struct polyvertex_t;
struct polysurface_t;
struct mipmap_t;
struct viewtransform_t;

struct renderdriver_t {
    int (*Init)(void (*fatal)(const char *, ...));
    void (*SetPalette)(const uint8_t *palette, const uint8_t *gamma);
    void (*FinishUpdate)(int waitvbl);
    void (*Draw2DLine)(const float *start, const float *end, const uint32_t *colour);
    void (*DrawPolygon)(polysurface_t *surface, polyvertex_t *vertices, int count, uint32_t flags);
    void (*SetBlend)(uint32_t flags);
    void (*ClearBuffer)(int colour, int depth, const float *clearcolour);
    void (*SetTexture)(mipmap_t *mipmap);
    void (*ReadRect)(int x, int y, int width, int height, int pitch, uint16_t *destination);
    void (*GClipRect)(int minx, int miny, int maxx, int maxy, float nearclip);
    void (*ClearMipMapCache)();
    void (*SetSpecialState)(int id, int value);
    void (*DrawMD2)(int *commands, void *frame, void *position, float scale);
    void (*SetTransform)(viewtransform_t *transform);
    int (*GetTextureUsed)();
    int (*GetRenderVersion)();
};
// Version the renderer driver must report.
constexpr int RENDER_VERSION = 146;

// The driver table in use; filled by I_BindRenderDriver when OpenGL starts.
extern renderdriver_t render_driver;

// Fills render_driver from the built-in driver's entries, by name.
void I_BindRenderDriver();
// Driver objects. A name that carries no folder, or begins with "./", is
// looked for beside the program only; any other path is taken as the user
// gave it. The current folder and the data folder are never searched.
void *hwOpen(const char *path);
void *I_LookupDriverSymbol(const char *name, void *object);
void I_UnloadDriverObject(void *object);
// The full path hwOpen would load for a name (empty when the program's own
// folder cannot be found and the name needs it); into a buffer of size bytes.
bool I_DriverObjectPath(const char *name, char *path, int size);

// The OpenGL driver's palette entry: gamma-corrects the palette into the
// driver's palette and discards every uploaded texture.
void SetPalette(const uint8_t *palette, const uint8_t *gamma);
