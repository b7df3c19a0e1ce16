// The OpenGL driver: the sixteen entries the renderer reaches through
// render_driver, and the set-up steps of a new OpenGL surface.
#pragma once

#include <cstdint>

struct mipmap_t;

// One polygon corner; w is not read by the driver.
struct polyvertex_t {
    float x, y, z, w;
    float s, t;
};

// The colour of one polygon: red, green, blue, alpha bytes after a word the
// driver does not read.
struct polysurface_t {
    uint32_t unused;
    uint8_t rgba[4];
};

// The view the world is drawn from; angles and field of view in degrees.
struct viewtransform_t {
    float x, y, z;
    float anglex, angley;
    float scalex, scaley, scalez;
    float fovxangle, fovyangle;
    int32_t splitscreen;
};

// Polygon flags of DrawPolygon and SetBlend.
constexpr uint32_t PF_BLENDMASK = 0x1F;
constexpr uint32_t PF_MASKED = 0x1;        // source alpha, zero
constexpr uint32_t PF_TRANSLUCENT = 0x2;   // source alpha, one minus source alpha
constexpr uint32_t PF_ADDITIVE = 0x4;      // source alpha, one
constexpr uint32_t PF_ENVIRONMENT = 0x8;   // one, one minus source alpha
constexpr uint32_t PF_SUBSTRACTIVE = 0x10; // zero, one minus source colour: darkens
constexpr uint32_t PF_NOALPHATEST = 0x20;
constexpr uint32_t PF_OCCLUDE = 0x100;     // depth writes on
constexpr uint32_t PF_NODEPTHTEST = 0x200; // depth test always passes
constexpr uint32_t PF_DECAL = 0x800;       // polygon offset
constexpr uint32_t PF_MODULATED = 0x1000;  // texture times polygon colour
constexpr uint32_t PF_NOTEXTURE = 0x2000;  // the blank texture
constexpr uint32_t PF_CORONA = 0x4000;     // occlusion-tested, faded
constexpr uint32_t PF_NODRAW = 0x8000;     // blend state only
constexpr uint32_t PF_CLAMP_T = 0x10000;   // for this polygon only
constexpr uint32_t PF_REPEAT_S = 0x20000;
constexpr uint32_t PF_REPEAT_T = 0x40000;

// Texture flags the driver reads.
constexpr uint32_t TF_WRAPX = 0x1;
constexpr uint32_t TF_WRAPY = 0x2;
constexpr uint32_t TF_TRANSPARENT = 0x10; // palette index 247 is fully transparent

int Init(void (*fatal)(const char *, ...));
void Draw2DLine(const float *start, const float *end, const uint32_t *colour);
void DrawPolygon(polysurface_t *surface, polyvertex_t *vertices, int count, uint32_t flags);
void SetBlend(uint32_t flags);
void ClearBuffer(int colour, int depth, const float *clearcolour);
void SetTexture(mipmap_t *mipmap);
// Reads a screen rectangle (GL's lower-left origin) as 5-6-5 pixels, top
// row first, rows pitch bytes apart.
void ReadRect(int x, int y, int width, int height, int pitch, uint16_t *destination);
void GClipRect(int minx, int miny, int maxx, int maxy, float nearclip);
void ClearMipMapCache();
void SetSpecialState(int id, int value);
void DrawMD2(int *commands, void *frame, void *position, float scale);
void SetTransform(viewtransform_t *transform);
int GetTextureUsed();
int GetRenderVersion();

extern float gld_byte_to_float[256]; // entry i is i / 255; filled at start-up
extern uint8_t gld_palette[256][4];  // the RGBA palette; set by each palette change
// The driver's anisotropy limit and the GL internal format of palette-indexed
// textures: set by each OpenGL mode set-up.
extern float gld_anisotropy_limit;
extern int gld_texture_format;

// How often the driver changed the blend function and the bound texture;
// the tests read these to see that equal states cost nothing.
struct gldcalls_t {
    int blend_func;
    int bind_texture;
};
extern gldcalls_t gld_calls; // the GL entry points; set at start-up (tests may swap them)

int GLD_HasExtension(const char *name, const char *extensions);
void GLD_SetupModelView(int width, int height);
void GLD_SetInitialState();
