// Presenting one software frame, in frames per second, on SDL's dummy video
// driver (a 32-bit display, so every 8-bit index goes through the palette):
// 320x200 and 640x480 windows.
#include "core/cmd_buffer.h"
#include "core/m_argv.h"
#include "core/z_zone.h"
#include "game/d_main.h"
#include "platform/i_system.h"
#include "platform/i_video.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace
{

// Only the first call starts anything; later calls, one for each benchmark run, return
// graphics_started.
bool StartDummyVideo()
{
    static bool started;
    if (started)
        return graphics_started;
    started = true;
    // Set before I_StartupGraphics, because SDL looks at these variables when its subsystems
    // start.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Static, as arg_values still points at this table after the function returns.
    static char name[] = "velk", win[] = "-win";
    static char *argv[] = {name, win, nullptr};
    arg_count = 2;
    arg_values = argv;
    Z_Init();
    CMD_Setup();
    I_StartupGraphics();
    uint8_t pal[256 * 4];
    // Three different ramps, so neighbouring indices get different colours. The casts wrap: index
    // 100 gives 100, 155 and 700 - 512 = 188.
    for (int i = 0; i < 256; i++) {
        pal[i * 4] = uint8_t(i);
        pal[i * 4 + 1] = uint8_t(255 - i);
        pal[i * 4 + 2] = uint8_t(i * 7);
        pal[i * 4 + 3] = 0;
    }
    I_SetSoftwarePalette(pal);
    return graphics_started;
}

void BM_PresentFrame(benchmark::State &state)
{
    if (!StartDummyVideo()) {
        state.SkipWithError("no video");
        return;
    }
    I_ApplyVideoMode(int(state.range(0)));
    // Each row is filled with its own number modulo 256, so row 300 holds index 44. Going row by
    // row through rowbytes covers the full stride whatever the mode's width is.
    for (int y = 0; y < vidstate.height; y++)
        std::memset(vidstate.buffer + size_t(y) * vidstate.rowbytes, y & 255,
                    size_t(vidstate.rowbytes));
    for (auto _ : state)
        I_PresentFrame();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(vidstate.width) + "x" + std::to_string(vidstate.height));
}
BENCHMARK(BM_PresentFrame)->Arg(14)->Arg(9);

} // namespace

BENCHMARK_MAIN();
