// Drawing a full screen of text at 1280x800, in frames per second: the
// console's 8-pixel character cells at 1:1, and heads-up text on the virtual
// 320x200 screen scaled by 4. The glyphs are the base data's own heads-up
// font, read straight from the generated "velk.wad".
#include "core/m_flags.h"
#include "platform/i_video.h"
#include "render/v_text.h"
#include "render/v_video.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// hud_font points straight into these bytes, so they must stay in memory, unchanged, as long as
// text is drawn.
std::vector<uint8_t> wad_bytes;
std::vector<uint8_t> screen;

// Builds the value byte by byte, so neither the machine's byte order nor the pointer's alignment
// matters: bytes 1, 2, 0, 0 give 513.
uint32_t LE32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads the whole archive and points hud_font at each usable glyph. Characters without a valid
// lump are passed over; one good glyph is enough for success.
bool LoadFont()
{
    std::ifstream in(std::string(VELK_DATA_DIR) + "/velk.wad", std::ios::binary);
    wad_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (wad_bytes.size() < 12)
        return false;
    uint32_t count = LE32(&wad_bytes[4]), dir = LE32(&wad_bytes[8]);
    // Dividing the space left by the 16-byte entry size avoids count * 16, which could wrap in 32
    // bits and let a bad count through.
    if (dir > wad_bytes.size() || (wad_bytes.size() - dir) / 16 < count)
        return false;
    int found = 0;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *e = &wad_bytes[dir + 16 * i];
        // The ninth byte stays zero, so a name that fills all eight bytes is still terminated for
        // sscanf.
        char name[9] = {};
        std::memcpy(name, e + 8, 8);
        int c;
        // The number in the lump name is the character code: STCFN065 is the glyph for 'A'.
        if (std::sscanf(name, "STCFN%3d", &c) != 1 || c < 33 || c > 126)
            continue;
        uint32_t pos = LE32(e), size = LE32(e + 4);
        // The position is tested first, so the subtraction after it cannot wrap below zero.
        if (pos > wad_bytes.size() || wad_bytes.size() - pos < size ||
            !V_CheckPatch(&wad_bytes[pos], size))
            continue;
        hud_font[c - HU_FONTSTART] = reinterpret_cast<patch_t *>(&wad_bytes[pos]);
        found++;
    }
    return found > 0;
}

void SetUp()
{
    render_system = 1;
    vidstate.width = 1280;
    vidstate.height = 800;
    vidstate.bpp = 1;
    vidstate.rowbytes = 1280;
    // The virtual 320x200 screen times 4 fills 1280x800 exactly. The integer and float factors
    // must agree.
    vidstate.dupx = 4;
    vidstate.dupy = 4;
    vidstate.fdupx = 4.0f;
    vidstate.fdupy = 4.0f;
    screen.assign(1280 * 800, 0);
    screen_buffers[0] = screen.data();
}

const char sample[] = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 !?$%&*()[]<>+-=";

void BM_ConsolePage(benchmark::State &state)
{
    SetUp();
    if (!LoadFont()) {
        state.SkipWithError("no velk.wad with the heads-up font");
        return;
    }
    // 158 columns by 100 rows, or 15800 characters a frame. The two columns taken off leave one
    // empty cell at each side: the last character starts at x = 1264 and ends at 1272.
    const int cols = 1280 / 8 - 2, rows = 800 / 8;
    for (auto _ : state) {
        // Each row starts one character further into the sample, so the rows differ. The length
        // leaves out the terminating zero.
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols; c++)
                V_DrawHudChar(8 + 8 * c, 8 * r,
                              uint8_t(sample[(r + c) % (sizeof sample - 1)]) | 0x90000u);
        benchmark::DoNotOptimize(screen.data());
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConsolePage);

void BM_HudPageScaled(benchmark::State &state)
{
    SetUp();
    if (!LoadFont()) {
        state.SkipWithError("no velk.wad with the heads-up font");
        return;
    }
    for (auto _ : state) {
        for (int line = 0; line < 16; line++)
            V_DrawHudText(0, 12 * line, 0, sample);
        benchmark::DoNotOptimize(screen.data());
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HudPageScaled);

} // namespace

BENCHMARK_MAIN();
