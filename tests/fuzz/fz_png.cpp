// PNG model skins: the bytes of a skin file through libpng as the renderer
// reads a model's skin, every texel of the reported size then read.
#include "tests/fuzz/skin_load.h"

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
    FZ_FuzzSkin(PNG_Load, "png", data, size);
    return 0;
}
