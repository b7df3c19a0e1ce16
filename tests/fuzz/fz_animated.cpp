// An ANIMATED lump as the level set-up reads it: from an archive added over a
// small base of textures WALL1..WALL4 and flats FLAT1..FLAT4, the runs are
// built, the level's flats take their animation, and the surfaces animate
// over many tics while the renderer looks up every shown texture and flat.
#include "tests/fuzz/fz_support.h"

#include "core/w_wad.h"
#include "play/p_info.h"
#include "play/p_mapfx.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "render/r_data.h"
#include "tools/ww_wadwriter.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

static const char *const flat_names[] = {"REDFLR", "FLAT1", "FLAT2", "FLAT3", "FLAT4"};
constexpr int FLAT_COUNT = 5;
// A joined game sets the level time from the server's state: any value.
constexpr int32_t ANIMATED_TICS[] = {0, 1, 2, 7, 35, 1000, 65535, 0x7FFFFFFF, -1, INT32_MIN};

static levelflat_t flats[FLAT_COUNT];
static volatile int64_t sink;

static void LoadAndAnimate(void *context)
{
    const std::string &path = *static_cast<const std::string *>(context);
    if (W_OpenArchive(FZ_RendererBase().c_str()) < 0)
        __builtin_trap();
    if (W_OpenArchive(path.c_str()) < 0)
        return;
    R_InitData();
    P_InitPicAnims();
    // The level's flats, as the sector loader records them.
    for (int i = 0; i < FLAT_COUNT; i++) {
        flats[i] = levelflat_t{};
        std::memcpy(flats[i].name, flat_names[i], std::strlen(flat_names[i]));
        flats[i].lumpnum = W_FindLumpByName(flat_names[i]);
        flats[i].baselumpnum = flats[i].lumpnum;
    }
    level_flats = flats;
    num_level_flats = FLAT_COUNT;
    P_SetupFlatAnimations();
    for (int32_t tic : ANIMATED_TICS) {
        leveltime = tic;
        P_AnimateSurfaces();
        for (int32_t t = 0; t < numtextures; t++)
            sink = sink + *R_TextureColumn(texturetranslation[t], 0);
        for (const levelflat_t &f : flats) {
            int side = 0;
            sink = sink + R_FlatTexels(f.lumpnum, &side)[0];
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
        FZ_RendererBase();
    }
    FZ_ResetArchives(16, true);
    FZ_ForgetRendererTables();
    level_flats = nullptr;
    num_level_flats = 0;
    wadwriter_t w = WW_Begin("PWAD");
    WW_AddLump(w, "ANIMATED", std::span(data, size));
    std::vector<uint8_t> bytes = WW_Serialize(w);
    std::string path = FZ_WriteInput("animated.wad", bytes.data(), bytes.size());
    FZ_Guarded(LoadAndAnimate, &path);
    level_flats = nullptr;
    num_level_flats = 0;
    leveltime = 0;
    return 0;
}
