// The OpenGL driver: its entries and the set-up steps of a new OpenGL surface.
#include "render/opengl/gld_driver.h"

#include <cstring>

// STAND-IN(render/opengl/gld_driver): the entries do nothing and report success.
int Init(void (*)(const char *, ...)) { return 1; }
void Draw2DLine(const float *, const float *, const uint32_t *) {}
void DrawPolygon(polysurface_t *, polyvertex_t *, int, uint32_t) {}
void SetBlend(uint32_t) {}
void ClearBuffer(int, int, const float *) {}
void SetTexture(mipmap_t *) {}
void ReadRect(int, int, int, int, int, uint16_t *) {}
void GClipRect(int, int, int, int, float) {}
void ClearMipMapCache() {}
void SetSpecialState(int, int) {}
void DrawMD2(int *, void *, void *, float) {}
void SetTransform(viewtransform_t *) {}
int GetTextureUsed() { return 0; }
int GetRenderVersion() { return 146; }

float gld_byte_to_float[256];
[[maybe_unused]] static const bool byte_to_float_filled = [] {
    for (int i = 0; i < 256; i++)
        gld_byte_to_float[i] = float(i) / 255.0f;
    return true;
}();
uint8_t gld_palette[256][4];
float gld_anisotropy_limit;
int gld_texture_format;

int GLD_HasExtension(const char *name, const char *extensions)
{
    if (!name || !extensions || !*name || std::strchr(name, ' '))
        return 0;
    size_t n = std::strlen(name);
    for (const char *p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name))
        if ((p == extensions || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
            return 1;
    return 0;
}
// STAND-IN(render/opengl/gld_driver)
void GLD_SetupModelView(int, int) {}
void GLD_SetInitialState() {}
