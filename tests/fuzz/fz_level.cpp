// A map's ten lumps through the level loader: the input is a flag byte (bit 0:
// the BLOCKMAP lump is usable) and then, for each lump from THINGS to
// BLOCKMAP, a little-endian 32-bit length and that many bytes (cut at the end
// of the input). After the load, the loaded blockmap or the built one, REJECT,
// the BSP tree and the sight walk are all used: points are located in the
// tree and every pair of a few spawned things is checked for sight.
#include "tests/fuzz/fz_support.h"

#include "core/m_bytes.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_sight.h"
#include "play/p_tick.h"
#include "render/r_main.h"

#include <vector>

constexpr size_t MAX_LOOKERS = 12;
constexpr int32_t MAX_LOCATED = 4000;

static void LoadAndWalk(void *context)
{
    const maplumps_t &lumps = *static_cast<const maplumps_t *>(context);
    P_ResetTouchNodePools();
    P_ClearThinkerList();
    P_ClearDeferredActions();
    P_LoadMapLumps(lumps);

    for (int32_t i = 0; i < num_vertexes && i < MAX_LOCATED; i++) {
        R_LocateSubsector(map_vertexes[i].x, map_vertexes[i].y);
        // Just inside a corner; vertex positions may be anywhere in range.
        R_SubsectorIfInside(fixed_t(uint32_t(map_vertexes[i].x) + 1),
                            fixed_t(uint32_t(map_vertexes[i].y) - 1));
    }
    std::vector<mobj_t *> lookers;
    for (int32_t s = 0; s < num_sectors && lookers.size() < MAX_LOOKERS; s++)
        for (mobj_t *m = map_sectors[s].thinglist; m && lookers.size() < MAX_LOOKERS; m = m->snext)
            lookers.push_back(m);
    for (mobj_t *a : lookers)
        for (mobj_t *b : lookers)
            P_HasLineOfSight(a, b);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FZ_Setup();
    FZ_ResetArchives(16);
    if (size < 1)
        return 0;
    maplumps_t lumps{};
    lumps.blockmap_usable = (data[0] & 1) != 0;
    size_t at = 1;
    for (int d = 1; d < ML_COUNT; d++) {
        size_t length = 0;
        if (size - at >= 4) {
            length = READ_LE32(data + at);
            at += 4;
        }
        if (length > size - at)
            length = size - at;
        lumps.lump[d] = std::span<const uint8_t>(data + at, length);
        at += length;
    }
    FZ_Guarded(LoadAndWalk, &lumps);
    return 0;
}
