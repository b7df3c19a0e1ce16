// Frames per second of the software view, drawing only (no presentation):
// MAP01 and MAP05 of the generated base data from fixed viewpoints, at
// 640x400 and 1280x800. VELK_VIEW_DUMP=folder writes each view's last frame
// there as raw 8-bit indices (name_WxH.raw) for a look.
#include "core/cvar_vars.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "play/p_addons.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_main.h"
#include "render/r_sky.h"
#include "render/v_video.h"
#include "tools/ww_mapwriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The result is kept in ok, which stays false when the archive does not open, so every later
// benchmark is skipped as well without a second try.
bool StartRenderer()
{
    static bool started, ok;
    if (started)
        return ok;
    started = true;
    Z_CreateHeap(64);
    std::string wad = std::string(VELK_DATA_DIR) + "/velk.wad";
    if (W_OpenArchive(wad.c_str()) < 0)
        return false;
    render_system = RENDER_SOFTWARE;
    vidstate.bpp = 1;
    // The column and span drawers are the 8-bit set, to match the one byte per pixel in
    // vidstate.bpp. The base pointers get the same functions as the current ones, so both name the
    // same drawer from the start.
    colfunc = basecolfunc = R_Column8;
    wallcolfunc = basewallcolfunc = R_WallColumn8;
    spanfunc = basespanfunc = R_Span8;
    transcolfunc = R_TranslatedColumn8;
    fuzzcolfunc = R_BlendColumn8;
    transtransfunc = R_BlendTranslatedColumn8;
    darkencolfunc = R_DarkenColumn8;
    cv_viewheight.value = 41;
    R_Init();
    ok = true;
    return ok;
}

// Replaces the current level with the named one. The archive is read and checked first, so a
// missing map returns false with the old level still in place.
bool LoadMap(const char *name)
{
    std::vector<wadlump_t> all, map;
    MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", all);
    // The bound passes over a marker with fewer than ten lumps after it, so a match always copies
    // 11 entries. If the name occurs twice, the last one is used.
    for (size_t i = 0; i + 11 <= all.size(); i++)
        if (std::strncmp(all[i].name, name, 8) == 0)
            map.assign(all.begin() + long(i), all.begin() + long(i + 11));
    if (map.size() != 11)
        return false;
    Z_ReleaseTagRange(ZT_LEVEL, ZT_PURGELEVEL - 1);
    P_ClearThinkerList();
    R_ResetColormapSlots();
    maplumps_t m{};
    for (int d = 1; d < ML_COUNT; d++)
        m.lump[d] = map[size_t(d)].data;
    m.blockmap_usable = true;
    P_LoadMapLumps(m);
    P_SetLevelSky(1);
    R_ResetWallSplats();
    return true;
}

// Position in whole map units and heading in degrees; BM_SoftwareView converts both. The second
// string only names the dump file.
struct viewpoint_t {
    const char *map, *name;
    int x, y, degrees;
};

void BM_SoftwareView(benchmark::State &state, viewpoint_t v)
{
    if (!StartRenderer() || !LoadMap(v.map)) {
        state.SkipWithError("no base data");
        return;
    }
    int width = int(state.range(0)), height = int(state.range(1));
    // One byte per pixel and no padding, which is why rowbytes equals the width.
    std::vector<uint8_t> frame(size_t(width) * size_t(height), 0);
    vidstate.width = width;
    vidstate.height = height;
    vidstate.rowbytes = width;
    screen_buffers[0] = frame.data();
    cv_viewsize.value = 11;
    // Called after the frame size and cv_viewsize are set, since each run may have another
    // resolution than the last.
    R_RecomputeView();

    // The viewer is not spawned into the level: only the fields set below are filled in. Both
    // objects are static and keep their values between runs, so they are cleared first.
    static mobj_t body;
    static player_t player;
    body = mobj_t{};
    player = player_t{};
    body.x = v.x * FRACUNIT;
    body.y = v.y * FRACUNIT;
    // The order matters: the subsector is found from x and y, and the floor height is read through
    // the subsector.
    body.subsector = R_LocateSubsector(body.x, body.y);
    body.z = body.subsector->sector->floorheight;
    // A full circle is 2 to the 32nd, so 90 degrees becomes 0x40000000 and 60 becomes 0x2AAAAAAA.
    // The product needs 64 bits, as 90 times 2 to the 32nd would not fit in 32.
    body.angle = angle_t(uint64_t(v.degrees) * 0x100000000ull / 360);
    body.player = &player;
    player.mo = &body;
    // Done ahead of the loop to keep the loading of graphics out of the frame times.
    R_PreloadLevelGraphics();

    for (auto _ : state) {
        R_DrawPlayerView(&player);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Runs after the timed loop, so the dump does not count in the rate. A 640x400 view called
    // map01_start becomes map01_start_640x400.raw with 256000 bytes. The folder must exist
    // already; if the file cannot be opened, the dump is left out without a message.
    if (const char *dump = std::getenv("VELK_VIEW_DUMP")) {
        std::string path = std::string(dump) + "/" + v.name + "_" + std::to_string(width) + "x" +
                           std::to_string(height) + ".raw";
        if (FILE *f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(frame.data(), 1, frame.size(), f);
            std::fclose(f);
        }
    }
    // The frame vector is freed on return, so the global pointer must not keep its address.
    screen_buffers[0] = nullptr;
}

BENCHMARK_CAPTURE(BM_SoftwareView, map01_start, viewpoint_t{"MAP01", "map01_start", 480, 64, 0})
    ->Args({640, 400})
    ->Args({1280, 800});
BENCHMARK_CAPTURE(BM_SoftwareView, map01_right, viewpoint_t{"MAP01", "map01_right", 1534, 560, 90})
    ->Args({640, 400})
    ->Args({1280, 800});
BENCHMARK_CAPTURE(BM_SoftwareView, map05_room, viewpoint_t{"MAP05", "map05_room", 64, 64, 60})
    ->Args({640, 400})
    ->Args({1280, 800});
BENCHMARK_CAPTURE(BM_SoftwareView, map05_window, viewpoint_t{"MAP05", "map05_window", 192, 300, 90})
    ->Args({640, 400})
    ->Args({1280, 800});
BENCHMARK_CAPTURE(BM_SoftwareView, map05_pools, viewpoint_t{"MAP05", "map05_pools", 760, 256, 0})
    ->Args({640, 400})
    ->Args({1280, 800});

} // namespace

BENCHMARK_MAIN();
