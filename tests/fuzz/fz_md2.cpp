// MD2 model files: the bytes of "md2/<name>" through the parser the renderer
// loads every listed model with, then the parts a draw reads walked over
// (each checked against the header's counts at load).
#include "render/opengl/hwr_md2.h"
#include "tests/fuzz/fz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FZ_Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    md2mesh_t *model = HWR_ParseMD2(data, size);
    if (!model)
        return 0;
    // What a draw of each frame touches: the vertices and the command list.
    volatile float sum = 0;
    for (int f = 0; f < model->header.num_frames; f++)
        for (int v = 0; v < model->header.num_vertices; v++)
            sum = sum + model->frames[f].vertices[v].x;
    const int32_t *cmd = model->commands;
    for (int32_t n = *cmd++; n != 0; n = *cmd++) {
        int32_t count = n < 0 ? -n : n;
        for (int32_t i = 0; i < count; i++, cmd += 3)
            sum = sum + float(cmd[2]);
    }
    HWR_FreeModel(model);
    return 0;
}
