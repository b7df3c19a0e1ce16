// Loads MAP01 of the generated base data and runs world tics with no
// players: the level-load time and the world tic rate.
#include "core/z_zone.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "tools/ww_mapwriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

// Copies the MAP01 marker and the ten lumps after it. A later marker of the same name replaces an
// earlier one. When fewer than ten lumps follow, the copy stops at the archive's end, so the
// callers check for exactly 11 before they load.
static std::vector<wadlump_t> ReadMap01()
{
    std::vector<wadlump_t> all, map;
    MW_ReadArchive(std::string(VELK_DATA_DIR) + "/velk.wad", all);
    for (size_t i = 0; i < all.size(); i++)
        if (std::strncmp(all[i].name, "MAP01", 8) == 0)
            map.assign(all.begin() + long(i),
                       all.begin() + long(i + 11 <= all.size() ? i + 11 : all.size()));
    return map;
}

static void LoadMap01(const std::vector<wadlump_t> &lumps)
{
    Z_ReleaseTagRange(ZT_LEVEL, ZT_PURGELEVEL - 1);
    P_ClearThinkerList();
    maplumps_t m{};
    // Index 0 is the marker itself, so the map data starts at 1. The loop does not check the size
    // of lumps; the callers have done so.
    for (int d = 1; d < ML_COUNT; d++)
        m.lump[d] = lumps[size_t(d)].data;
    m.blockmap_usable = true;
    P_LoadMapLumps(m);
}

static void BM_LoadMap01And3500Tics(benchmark::State &state)
{
    // Both benchmarks share one process, so whichever runs first makes the heap and the other
    // keeps it.
    if (!zone_heap)
        Z_CreateHeap(48);
    std::vector<wadlump_t> lumps = ReadMap01();
    if (lumps.size() != 11) {
        state.SkipWithError("MAP01 not found in the base data");
        return;
    }
    int64_t tics = 0;
    for (auto _ : state) {
        // Loading inside the loop starts each iteration from a fresh level, not from one already
        // 3500 tics old. The load is therefore part of the time behind tics_per_second;
        // BM_LoadMap01 gives its cost alone.
        LoadMap01(lumps);
        for (int i = 0; i < 3500; i++)
            P_WorldTic();
        tics += 3500;
    }
    state.counters["tics_per_second"] =
        benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadMap01And3500Tics)->Unit(benchmark::kMillisecond);

static void BM_LoadMap01(benchmark::State &state)
{
    if (!zone_heap)
        Z_CreateHeap(48);
    std::vector<wadlump_t> lumps = ReadMap01();
    if (lumps.size() != 11) {
        state.SkipWithError("MAP01 not found in the base data");
        return;
    }
    for (auto _ : state)
        LoadMap01(lumps);
}
BENCHMARK(BM_LoadMap01)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
