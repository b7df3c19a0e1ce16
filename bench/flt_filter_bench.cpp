// Each screen scaling filter in frames per second, through the filter table
// as the platform layer calls it: a 320x200 picture doubled to the 640x400
// frame a 640x400 window shows, and a 640x400 picture doubled to 1280x800.
// The picture is game-like: flat areas, a gradient, hard edges and a band of
// noise, in a surface with the platform layer's margins.
#include "filters/flt_filter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// An 8-bit grey level as a pixel of the filter's depth.
uint32_t Colour(int bits, int r, int g, int b)
{
    if (bits == 16)
        return uint32_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    return uint32_t(r << 16 | g << 8 | b);
}

void BM_Filter(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int w = int(state.range(1)), h = w * 5 / 8;
    const filterentry_t &f = filter_table[n];
    const int bytes = f.depth / 8;
    // Three rows above and below, six spare pixels a row, as the platform keeps.
    const uint32_t spitch = uint32_t((w + 6) * bytes), dpitch = uint32_t(2 * w * bytes);
    std::vector<uint8_t> source(size_t(spitch) * (h + 6)), dest(size_t(dpitch) * 2 * h);
    uint8_t *picture = source.data() + 3 * spitch;
    uint32_t noise = 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t c;
            if (y < h / 4) // sky gradient
                c = Colour(f.depth, 40, 80 + y * 100 / h, 200);
            else if (y > h * 3 / 4) // noisy floor
                c = Colour(f.depth, int((noise = noise * 1103515245u + 12345u) >> 24), 90, 60);
            else // walls of flat colours with hard edges
                c = ((x / 24 + y / 16) & 1) ? Colour(f.depth, 200, 40, 40)
                                            : Colour(f.depth, 60, 60, 60);
            uint8_t *p = picture + size_t(y) * spitch + size_t(x) * bytes;
            if (bytes == 2)
                *(uint16_t *)p = uint16_t(c);
            else
                *(uint32_t *)p = c;
        }
    for (auto _ : state) {
        FLT_FillMargins(picture, spitch, w, h, f.depth);
        f.func(picture, spitch, dest.data(), dpitch, w, h);
        benchmark::DoNotOptimize(dest.data());
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(filter_choices[n].name) + " " + std::to_string(w) + "x" +
                   std::to_string(h));
}
BENCHMARK(BM_Filter)->ArgsProduct({benchmark::CreateDenseRange(1, 12, 1), {320, 640}});

} // namespace
BENCHMARK_MAIN();
