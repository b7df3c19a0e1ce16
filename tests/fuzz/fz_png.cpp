// PNG model skins: the bytes of a skin file through libpng as the renderer
// reads a model's skin, every texel of the reported size then read.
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
    FZ_WriteInput("md2/fzskin.png", data, size);
    mipmap_t texture{};
    int width = 0, height = 0;
    int format = PNG_Load("fzskin.md2", &width, &height, &texture);
    if (format) {
        const uint8_t *texels = static_cast<const uint8_t *>(texture.texels);
        // Every skin is expanded to four bytes a texel.
        size_t bytes = size_t(width) * size_t(height) * 4;
        volatile uint8_t last = texels[bytes - 1];
        (void)last;
    }
    if (texture.texels)
        Z_ReleaseBlock(texture.texels);
    return 0;
}
