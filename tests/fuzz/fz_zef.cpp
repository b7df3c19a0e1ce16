// A ZEF script as the program reads a loose ".zef" file: opened as an archive
// of one OBJCTCFG lump, whose script runs through every block kind. Then the
// object tables it changed are used: a small base-data level is loaded, one
// object of every type is spawned in it and the world thinks for a few tics.
// Every table a script writes is brought back to its start-up contents first.
#include "tests/fuzz/fz_support.h"

#include "core/w_wad.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/zef_script.h"
#include "sound/s_sound.h"
#include "tools/ww_mapwriter.h"

#include <cstring>
#include <string>
#include <vector>

constexpr int THINK_TICS = 3;

// The tables a script writes besides the object tables (which have their own
// backup), copied at start-up and put back before every input.
struct saved_t {
    decltype(sfx_table) sfx;
    levelheader_t headers[NUMMAPS];
    cutscene_t scenes[NUMCUTSCENES];
    unlockable_t unlocks[NUMUNLOCKABLES];
    charslot_t slots[NUMCHARSLOTS];
    charslotstatus_t slot_status[NUMCHARSLOTS];
    huditem_t hud[NUMHUDITEMS];
    emblem_t emblems[MAXEMBLEMS];
    int32_t emblem_count;
    modcredits_t credits;
    bool credits_page, credited;
    light_t lights[NUMLIGHTTYPES];
    light_t *sprite_light[NUMSPRITES];
    light_t *default_light;
    int32_t tics[10];
    int32_t title[2];
    uint8_t credits_scene, speed_adjust;
};

static saved_t *saved;
static std::vector<wadlump_t> level; // the marker and its ten lumps

#define FZ_EACH_TABLE(X)                                                                           \
    X(sfx, sfx_table)                                                                              \
    X(headers, level_headers)                                                                      \
    X(scenes, cutscenes)                                                                           \
    X(unlocks, unlockables)                                                                        \
    X(slots, character_slots)                                                                      \
    X(slot_status, character_slot_status)                                                          \
    X(hud, hud_item_table)                                                                         \
    X(emblems, emblem_table)                                                                       \
    X(emblem_count, numemblems)                                                                    \
    X(credits, mod_credits)                                                                        \
    X(credits_page, mod_credits_page)                                                              \
    X(credited, mod_credited)                                                                      \
    X(lights, light_types)                                                                         \
    X(sprite_light, sprite_lights)                                                                 \
    X(default_light, default_sprite_light)                                                         \
    X(credits_scene, creditscutscene)                                                              \
    X(speed_adjust, disablespeedadjust)

static int32_t *const tic_settings[10] = {
    &invulntics,    &sneakertics,   &flashingtics, &fenkoflytics, &underwatertics,
    &spacetimetics, &extralifetics, &paralooptics, &helpertics,   &gameovertics};

static void SaveTables()
{
    saved = new saved_t;
#define FZ_SAVE(field, table) std::memcpy(&saved->field, &table, sizeof table);
    FZ_EACH_TABLE(FZ_SAVE)
    for (int i = 0; i < 10; i++)
        saved->tics[i] = *tic_settings[i];
    saved->title[0] = looptitle;
    saved->title[1] = titlescrollspeed;
}

static void RestoreTables()
{
    P_RestoreObjectTables(1 | 2 | 4);
#define FZ_RESTORE(field, table) std::memcpy(&table, &saved->field, sizeof table);
    FZ_EACH_TABLE(FZ_RESTORE)
    for (int i = 0; i < 10; i++)
        *tic_settings[i] = saved->tics[i];
    looptitle = saved->title[0];
    titlescrollspeed = saved->title[1];
}

static void SetUpOnce()
{
    static bool done;
    if (done)
        return;
    done = true;
    FZ_Setup();
    P_PrepareFreeTableSlots();
    P_AddModTableRows();
    P_BackupObjectTables();
    SaveTables();
    std::vector<wadlump_t> base;
    if (!MW_ReadArchive(VELK_DATA_DIR "/velk.wad", base))
        __builtin_trap();
    // The smallest map of the base data keeps each input quick.
    size_t best = 0, best_bytes = SIZE_MAX;
    for (size_t i = 0; i + 10 < base.size(); i++) {
        if (std::strncmp(base[i].name, "MAP", 3) != 0 || base[i].name[5] != 0 ||
            std::strncmp(base[i + 1].name, "THINGS", 6) != 0)
            continue;
        size_t bytes = 0;
        for (size_t d = 1; d <= 10; d++)
            bytes += base[i + d].data.size();
        if (bytes < best_bytes) {
            best = i;
            best_bytes = bytes;
        }
    }
    if (best_bytes == SIZE_MAX)
        __builtin_trap();
    level.assign(base.begin() + long(best), base.begin() + long(best) + 11);
}

static void ReadAndUse(void *context)
{
    const std::string &path = *static_cast<const std::string *>(context);
    if (W_OpenArchive(path.c_str()) < 0)
        return;
    P_ResetTouchNodePools();
    P_ClearThinkerList();
    P_ClearDeferredActions();
    maplumps_t lumps{};
    for (int d = 1; d < ML_COUNT; d++)
        lumps.lump[d] = level[size_t(d)].data;
    lumps.blockmap_usable = true;
    P_LoadMapLumps(lumps);
    fixed_t x = fixed_t(map_things[0].x) << FRACBITS, y = fixed_t(map_things[0].y) << FRACBITS;
    for (int type = 0; type < NUMMOBJTYPES; type++)
        P_NewObject(x, y, ONFLOORZ, type);
    for (int tic = 0; tic < THINK_TICS; tic++)
        P_RunThinkers();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SetUpOnce();
    FZ_ResetArchives(16);
    RestoreTables();
    std::string path = FZ_WriteInput("input.zef", data, size);
    FZ_Guarded(ReadAndUse, &path);
    return 0;
}
