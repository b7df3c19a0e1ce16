// PCX model skins: the bytes of a skin file through the loader the renderer
// calls for a model's skin when no PNG of the name is there.
#include "render/opengl/hwr_md2.h"
#include "render/opengl/hwr_texture.h"
#include "tests/fuzz/fz_support.h"

#include "core/z_zone.h"

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FZ_Setup();
    mkdir("md2", 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FZ_WriteInput("md2/fzskin.pcx", data, size);
    mipmap_t texture{};
    int width = 0, height = 0;
    if (PCX_Load("fzskin.md2", &width, &height, &texture)) {
        // Every texel of the picture the loader reported is there to upload.
        const uint8_t *texels = static_cast<const uint8_t *>(texture.texels);
        volatile uint8_t last = texels[size_t(width) * size_t(height) * 4 - 1];
        (void)last;
    }
    if (texture.texels)
        Z_ReleaseBlock(texture.texels);
    return 0;
}
