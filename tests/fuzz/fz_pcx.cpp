// PCX model skins: the bytes of a skin file through the loader the renderer
// calls for a model's skin when no PNG of the name is there.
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
    FZ_FuzzSkin(PCX_Load, "pcx", data, size);
    return 0;
}
