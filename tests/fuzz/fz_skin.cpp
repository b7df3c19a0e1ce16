// An add-on archive as the program adds one at run time, on top of a small
// base archive whose renderer data is set up: its textures renumber the
// table, its sprite runs merge into the definitions, its S_SKIN lumps become
// skins (text fields, sprite runs, skin sounds), replaced sounds and music are
// counted and its MAPxxD headers are read. Then every skin is looked up by
// name and its frames are walked.
#include "tests/fuzz/fz_support.h"

#include "core/w_wad.h"
#include "game/g_sound.h"
#include "play/p_addons.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "render/r_data.h"
#include "render/r_things.h"
#include "sound/s_sound.h"

#include <cstring>
#include <string>

static decltype(sfx_table) *saved_sfx;
static levelheader_t *saved_headers;
static volatile int64_t sink;

static void AddAndUse(void *context)
{
    const std::string &path = *static_cast<const std::string *>(context);
    if (W_OpenArchive(FZ_RendererBase().c_str()) < 0)
        __builtin_trap();
    R_InitData();
    int first_map = 0;
    if (!P_AddWadFile(path.c_str(), &first_map))
        return;
    for (int s = 0; s < skin_count && s <= MAXSKINS; s++) {
        char name[sizeof skins[s].name + 1] = {};
        std::memcpy(name, skins[s].name, sizeof skins[s].name);
        R_SkinNumForName(name);
        // What the sprite projection reads of each frame's rotations.
        const sprite_t &def = skins[s].spritedef;
        for (int32_t f = 0; def.frames && f < def.numframes; f++)
            for (int r = 0; r < 8; r++) {
                int32_t index = def.frames[f].spritelump[r];
                if (index >= 0)
                    sink = sink + int64_t(sprite_width[index]) + sprite_offset[index] +
                           sprite_height[index];
                if (def.frames[f].rotate >= 0 && !W_LumpRecord(def.frames[f].lump[r]))
                    sink = sink + 1;
            }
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
        G_BindSkinSoundHooks();
        FZ_RendererBase();
        saved_sfx = new decltype(sfx_table)(sfx_table);
        saved_headers = new levelheader_t[NUMMAPS];
        std::memcpy(saved_headers, level_headers, sizeof level_headers);
    }
    FZ_ResetArchives(16, true);
    FZ_ForgetRendererTables();
    sfx_table = *saved_sfx;
    std::memcpy(level_headers, saved_headers, sizeof level_headers);
    std::string path = FZ_WriteInput("addon.wad", data, size);
    FZ_Guarded(AddAndUse, &path);
    return 0;
}
