// A picture lump through the check the picture loader makes and, when it
// passes, through every 2D drawer in the software screen modes. The input
// is a little-endian i16 x, i16 y and u32 flags word, then the lump.
#include "tests/fuzz/fz_support.h"

#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "platform/i_video.h"
#include "render/r_draw.h"
#include "render/v_video.h"

#include <vector>

struct screenmode_t {
    int width, height, dupx, dupy, bpp;
};

// Scale 1, scale 2, a scale that is no whole multiple, and 16-bit pixels.
static const screenmode_t modes[] = {
    {320, 200, 1, 1, 1}, {640, 400, 2, 2, 1}, {400, 300, 1, 1, 1}, {320, 200, 1, 1, 2}};

// Each screen a buffer of exactly its size, so a write past it is caught.
static std::vector<uint8_t> screens[NUMSCREENS];
static std::vector<uint8_t> blend_tables(3 * 65536);
static uint8_t remap[256];

static void UseMode(const screenmode_t &m)
{
    render_system = RENDER_SOFTWARE;
    vidstate.width = m.width;
    vidstate.height = m.height;
    vidstate.bpp = m.bpp;
    vidstate.rowbytes = m.width * m.bpp;
    vidstate.dupx = m.dupx;
    vidstate.dupy = m.dupy;
    vidstate.fdupx = float(m.width) / 320.0f;
    vidstate.fdupy = float(m.height) / 200.0f;
    for (int s = 0; s < NUMSCREENS; s++) {
        screens[s].assign(size_t(m.width) * size_t(m.height) * size_t(m.bpp), 0);
        screen_buffers[s] = screens[s].data();
    }
}

static void SetUpOnce()
{
    static bool done;
    if (done)
        return;
    done = true;
    FZ_Setup();
    for (size_t i = 0; i < blend_tables.size(); i++)
        blend_tables[i] = uint8_t(i ^ (i >> 8));
    transtables = blend_tables.data();
    for (int i = 0; i < 256; i++)
        remap[i] = uint8_t(255 - i);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SetUpOnce();
    if (size < 8)
        return 0;
    int x = int16_t(READ_LE16(data)), y = int16_t(READ_LE16(data + 2));
    uint32_t flags = READ_LE32(data + 4);
    const uint8_t *lump = data + 8;
    size_t lump_size = size - 8;
    if (!V_CheckPatch(lump, lump_size))
        return 0;
    const patch_t *picture = reinterpret_cast<const patch_t *>(lump);
    for (const screenmode_t &m : modes) {
        UseMode(m);
        V_DrawPatchWithFlags(x, y, flags, picture);
        V_DrawRawPatch(x, y, int(flags & VF_SCREENMASK), picture);
        V_DrawPatchBlended(x, y, flags, picture);
        V_DrawPatchThroughMap(x, y, flags, picture, remap);
        V_DrawPatchHalfSize(x, y, flags, picture);
        V_DrawPatchHalfSizeRemapped(x, y, flags, picture, remap);
        V_TileScreenWithPatch(picture);
    }
    for (uint8_t *&s : screen_buffers)
        s = nullptr;
    return 0;
}
