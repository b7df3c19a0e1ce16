// The OpenGL driver: the sixteen entries the renderer reaches through
// render_driver, and the set-up steps of a new OpenGL surface.
#pragma once

#include <cstdint>

// STAND-IN(render/opengl/gld_driver)
struct polyvertex_t;
struct polysurface_t;
struct mipmap_t;
struct viewtransform_t;

int Init(void (*fatal)(const char *, ...));
void Draw2DLine(const float *start, const float *end, const uint32_t *colour);
void DrawPolygon(polysurface_t *surface, polyvertex_t *vertices, int count, uint32_t flags);
void SetBlend(uint32_t flags);
void ClearBuffer(int colour, int depth, const float *clearcolour);
void SetTexture(mipmap_t *mipmap);
void ReadRect(int x, int y, int width, int height, int pitch, uint16_t *destination);
void GClipRect(int minx, int miny, int maxx, int maxy, float nearclip);
void ClearMipMapCache();
void SetSpecialState(int id, int value);
void DrawMD2(int *commands, void *frame, void *position, float scale);
void SetTransform(viewtransform_t *transform);
int GetTextureUsed();
int GetRenderVersion();

extern float gld_byte_to_float[256];  // entry i is i / 255
extern uint8_t gld_palette[256][4];
extern float gld_anisotropy_limit;
extern int gld_texture_format;  // GL internal format of palette-indexed textures

int GLD_HasExtension(const char *name, const char *extensions);
void GLD_SetupModelView(int width, int height);
void GLD_SetInitialState();
