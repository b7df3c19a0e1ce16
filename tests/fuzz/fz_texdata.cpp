// An archive of renderer data through the start-up's data set-up: PNAMES,
// TEXTURE1 and TEXTURE2 into the texture table, the sprite runs, COLORMAP and
// the colormap runs; then every texture is composed and read by column, and
// every flat between F_START and F_END is looked up and read for drawing.
#include "tests/fuzz/fz_support.h"

#include "core/w_wad.h"
#include "play/p_info.h"
#include "render/r_data.h"

#include <cstring>
#include <string>

constexpr int32_t MAX_COMPOSED = 256;

static void LoadAndUse(void *context)
{
    const std::string &path = *static_cast<const std::string *>(context);
    int index = W_OpenArchive(path.c_str());
    if (index < 0)
        return;
    R_InitData();
    for (int32_t t = 0; t < numtextures && t < MAX_COMPOSED; t++) {
        char name[9] = {};
        std::memcpy(name, textures[t]->name, 8);
        R_CheckTextureNumForName(name);
        R_ComposeTexture(t);
        for (int32_t c = -1; c <= textures[t]->width; c += 7)
            R_TextureColumn(t, c);
    }
    int start = W_FindLumpInFile("F_START", index, 0);
    int end = W_FindLumpInFile("F_END", index, 0);
    if (start == -1 || end == -1)
        return;
    for (int lump = start + 1; lump < end; lump++) {
        char name[9] = {};
        std::memcpy(name, W_LumpRecord(lump)->name, 8);
        int flat = R_GetFlatNumForName(name);
        if (flat == -1)
            continue;
        int side = 0;
        R_FlatTexels(flat, &side);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool set_up;
    if (!set_up) {
        set_up = true;
        FZ_Setup();
        P_PrepareFreeTableSlots();
        P_AddModTableRows();
    }
    FZ_ResetArchives(32, true);
    FZ_ForgetRendererTables();
    std::string path = FZ_WriteInput("input.wad", data, size);
    FZ_Guarded(LoadAndUse, &path);
    return 0;
}
