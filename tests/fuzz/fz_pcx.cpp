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

namespace
{

struct skinload_t {
    mipmap_t texture;
    int width, height, format;
};

// The load may stop the program (a skin larger than the zone holds): a
// clean rejection.
void Load(void *context)
{
    skinload_t *job = static_cast<skinload_t *>(context);
    job->format = PCX_Load("fzskin.md2", &job->width, &job->height, &job->texture);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FZ_WriteInput("md2/fzskin.pcx", data, size);
    skinload_t job{};
    if (FZ_Guarded(Load, &job) && job.format) {
        const uint8_t *texels = static_cast<const uint8_t *>(job.texture.texels);
        // Every skin is expanded to four bytes a texel.
        volatile uint8_t last = texels[size_t(job.width) * size_t(job.height) * 4 - 1];
        (void)last;
    }
    if (job.texture.texels)
        Z_ReleaseBlock(job.texture.texels);
    return 0;
}
