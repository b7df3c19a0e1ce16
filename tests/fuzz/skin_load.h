// The model-skin harnesses' one input: the bytes written as the skin file of
// "fzskin.md2", read by the renderer's loader for that format, then every
// texel of the reported size read back.
#pragma once

#include "core/z_zone.h"
#include "render/opengl/hwr_md2.h"
#include "render/opengl/hwr_texture.h"
#include "tests/fuzz/fz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

using skinloader_t = int (*)(const char *name, int *width, int *height, mipmap_t *texture);

struct skinload_t {
    skinloader_t loader;
    mipmap_t texture;
    int width, height, format;
};

// The load may stop the program (a skin larger than the zone holds): a
// clean rejection.
inline void FZ_RunSkinLoader(void *context)
{
    skinload_t *job = static_cast<skinload_t *>(context);
    job->format = job->loader("fzskin.md2", &job->width, &job->height, &job->texture);
}

inline void FZ_FuzzSkin(skinloader_t loader, const char *extension, const uint8_t *data,
                        size_t size)
{
    FZ_WriteInput((std::string("md2/fzskin.") + extension).c_str(), data, size);
    skinload_t job{};
    job.loader = loader;
    if (FZ_Guarded(FZ_RunSkinLoader, &job) && job.format) {
        const uint8_t *texels = static_cast<const uint8_t *>(job.texture.texels);
        // Every skin is expanded to four bytes a texel.
        volatile uint8_t last = texels[size_t(job.width) * size_t(job.height) * 4 - 1];
        (void)last;
    }
    if (job.texture.texels)
        Z_ReleaseBlock(job.texture.texels);
}
