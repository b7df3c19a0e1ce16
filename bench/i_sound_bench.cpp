// Mixer cost: one second of 32 voices at 44100 Hz, mixed slice by slice as
// the audio thread does. The figure to read is the CPU time per iteration:
// divided by one second it is the share of a core the mixer takes.
#include "sound/i_sound.h"
#include "sound/s_sound.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

constexpr int DEVICE_RATE = 44100;
constexpr int SLICE = 4096; // samples per slice once SDL_mixer has the device

void BM_MixOneSecondOf32Voices(benchmark::State &state)
{
    // A long 11025 Hz sound, so every voice plays through the whole second.
    std::vector<uint8_t> block(8 + 2 * 11025);
    block[2] = 0x11;
    block[3] = 0x2B;
    for (size_t i = 8; i < block.size(); i++)
        block[i] = uint8_t(128 + ((i / 25) % 2 ? 60 : -60));
    sfxrecord_t &sfx = sfx_table[100];
    sfx.data = block.data();
    sfx.length = int32_t(block.size() - 8);
    I_MixBuildTables();
    sound_spec.freq = DEVICE_RATE;
    sound_started = true;
    cv_soundvolume.value = 31;
    std::vector<int16_t> stream(size_t(SLICE) * 2);
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(mix_voices, 0, sizeof mix_voices);
        for (int v = 0; v < NUMVOICES; v++)
            I_MixStartSfx(100, 255, v * 8, 128, 64);
        state.ResumeTiming();
        for (int done = 0; done < DEVICE_RATE; done += SLICE) {
            std::memset(stream.data(), 0, stream.size() * 2);
            I_MixAudioCallback(mix_voices, reinterpret_cast<Uint8 *>(stream.data()),
                               int(stream.size() * 2));
            benchmark::DoNotOptimize(stream.data());
        }
    }
    sfx.data = nullptr;
}
BENCHMARK(BM_MixOneSecondOf32Voices)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
