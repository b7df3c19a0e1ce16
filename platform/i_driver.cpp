// The renderer driver binding: entries by name from the built-in OpenGL
// driver or a driver object, and the OpenGL palette entry.
#include "platform/i_driver.h"

#include <SDL.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/con_console.h"
#include "platform/i_video_local.h"
#include "render/opengl/gld_driver.h"

// Resolves renderer entry points by name and keeps them in one table of function pointers.
// I_BindRenderDriver asks I_LookupDriverSymbol for each slot without an object, so the table gets
// built-in entries. hwOpen turns a name into a path with I_DriverObjectPath and loads it through
// SDL; the handle it returns serves as second source for the lookup until I_UnloadDriverObject
// drops it. SetPalette is itself one of the built-in entries and writes the palette that the
// OpenGL code reads.
renderdriver_t render_driver;

struct driverentry_t {
    const char *name;
    void *entry;
};
static const driverentry_t builtin_driver[] = {
    {"Init", (void *)Init},
    {"Draw2DLine", (void *)Draw2DLine},
    {"DrawPolygon", (void *)DrawPolygon},
    {"SetBlend", (void *)SetBlend},
    {"ClearBuffer", (void *)ClearBuffer},
    {"SetTexture", (void *)SetTexture},
    {"ReadRect", (void *)ReadRect},
    {"GClipRect", (void *)GClipRect},
    {"ClearMipMapCache", (void *)ClearMipMapCache},
    {"SetSpecialState", (void *)SetSpecialState},
    {"SetPalette", (void *)SetPalette},
    {"GetTextureUsed", (void *)GetTextureUsed},
    {"DrawMD2", (void *)DrawMD2},
    {"SetTransform", (void *)SetTransform},
    {"GetRenderVersion", (void *)GetRenderVersion},
};

void *I_LookupDriverSymbol(const char *name, void *object)
{
    // Built-in entries win: an object's entry of the same name is not reached.
    for (const driverentry_t &e : builtin_driver)
        if (std::strcmp(e.name, name) == 0)
            return e.entry;
    // FinishUpdate is refused even when an object is given, so its slot in render_driver stays
    // null and must not be called untested.
    if (std::strcmp(name, "FinishUpdate") == 0 || !object)
        return nullptr;
    return SDL_LoadFunction(object, name);
}

bool I_DriverObjectPath(const char *name, char *path, int size)
{
    if (!name || !*name || size <= 0)
        return false;
    // "./a.so" and "a.so" both give base "a.so"; "lib/a.so" leaves base null and is copied
    // unchanged.
    const char *base = nullptr;
    if (std::strncmp(name, "./", 2) == 0)
        base = name + 2;
    else if (!std::strchr(name, '/'))
        base = name;
    if (!base) {
        // A path with a folder in it is the user's own choice.
        if (int(std::strlen(name)) >= size)
            return false;
        std::strcpy(path, name);
        return true;
    }
    char exe[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the zero stored at exe[n].
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    exe[n] = 0;
    char *slash = std::strrchr(exe, '/');
    if (!slash)
        return false;
    *slash = 0;
    int len = std::snprintf(path, size_t(size), "%s/%s", exe, base);
    // snprintf returns the length it needed, so a result of size or more means a cut path, which
    // is refused.
    return len > 0 && len < size;
}

void *hwOpen(const char *path)
{
    char full[PATH_MAX];
    void *object = nullptr;
    if (I_DriverObjectPath(path, full, sizeof full))
        object = SDL_LoadObject(full);
    else
        SDL_SetError("no driver object for %s", path ? path : "(null)");
    // A failed path lookup has set SDL's error text itself, so this one message serves both
    // failures.
    if (!object)
        CON_Output("hwOpen: %s\n", SDL_GetError());
    return object;
}

void I_UnloadDriverObject(void *object)
{
    if (object)
        SDL_UnloadObject(object);
}

void I_BindRenderDriver()
{
    // The table is filled as an array, so names must follow the member order of renderdriver_t.
    // The assertion below checks the size, not the order.
    void **slots = (void **)&render_driver;
    static const char *const names[16] = {
        "Init",        "SetPalette",   "FinishUpdate",     "Draw2DLine",
        "DrawPolygon", "SetBlend",     "ClearBuffer",      "SetTexture",
        "ReadRect",    "GClipRect",    "ClearMipMapCache", "SetSpecialState",
        "DrawMD2",     "SetTransform", "GetTextureUsed",   "GetRenderVersion",
    };
    static_assert(sizeof(renderdriver_t) == 16 * sizeof(void *));
    for (int i = 0; i < 16; i++)
        slots[i] = I_LookupDriverSymbol(names[i], nullptr);
}

void SetPalette(const uint8_t *palette, const uint8_t *gamma)
{
    int factor[3];
    // Without a display there is no gamma to ask SDL for.
    if (screen_surface && SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_SetGamma(gld_byte_to_float[gamma[0]], gld_byte_to_float[gamma[1]],
                     gld_byte_to_float[gamma[2]]) == 0) {
        // 127 is the neutral factor (p * 127 / 127 = p): SDL has applied the gamma to the display,
        // and it must not be applied twice.
        factor[0] = factor[1] = factor[2] = 127;
    } else {
        factor[0] = gamma[0];
        factor[1] = gamma[1];
        factor[2] = gamma[2];
    }
    for (int i = 0; i < 256; i++) {
        for (int c = 0; c < 3; c++) {
            int p = palette[i * 4 + c] * factor[c];
            // 32385 is 255 * 127, the point where the result would leave a byte. Colour 200 with
            // gamma 64 gives 12800 / 127 = 100; with gamma 254 it gives 50800 and is held at 255.
            gld_palette[i][c] = uint8_t(p >= 32385 ? 255 : p / 127);
        }
        gld_palette[i][3] = palette[i * 4 + 3];
    }
    ClearMipMapCache();
}
