// Lump lookup over a full archive table, and whole-file digests against md5sum.
#include "core/m_argv.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "tools/ww_wadwriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Together 48 * 4000 = 192000 lumps in the table.
constexpr int BENCH_ARCHIVES = 48;
constexpr int BENCH_LUMPS = 4000;
constexpr int BENCH_LOOKUPS = 1000000;

// Made on first use; each benchmark removes its files, main the folder.
std::string scratch_folder;

// mkdtemp writes the final name over the X characters in place, so scratch_folder then holds the
// real path and later calls return it. An empty TMPDIR counts as unset. Without a folder nothing
// can be measured, so failure aborts.
std::string ScratchFolder()
{
    if (scratch_folder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        scratch_folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkbench.XXXXXX";
        if (!mkdtemp(scratch_folder.data()))
            std::abort();
    }
    return scratch_folder;
}

// Makes the zone once, with its size passed as command-line words. The words are static because
// arg_values keeps pointing at them.
void StartZone()
{
    static char *args[] = {const_cast<char *>("wad_bench"), const_cast<char *>("-mb"),
                           const_cast<char *>("128"), nullptr};
    if (zone_heap)
        return;
    arg_count = 3;
    arg_values = args;
    Z_Init();
}

// Half of every archive's names are shared by all archives (the newest one
// answers), half are its own.
std::string SharedName(int i)
{
    char name[9];
    std::snprintf(name, sizeof name, "C%05d", i);
    return name;
}
// Seven characters, within the eight of a lump name: archive 7 and lump 12 give U070012. The
// digits hold up to 99 archives and 9999 lumps.
std::string OwnName(int archive, int i)
{
    char name[9];
    std::snprintf(name, sizeof name, "U%02d%04d", archive, i);
    return name;
}

// The library may call a benchmark function several times, so the file count tells whether the
// archives are already open.
void LoadArchives()
{
    if (wad_file_count == BENCH_ARCHIVES)
        return;
    StartZone();
    const uint8_t data[4] = {1, 2, 3, 4};
    for (int a = 0; a < BENCH_ARCHIVES; a++) {
        wadwriter_t wad = WW_Begin("PWAD");
        for (int i = 0; i < BENCH_LUMPS / 2; i++) {
            // Shared and own names alternate, so both kinds are spread through each archive's
            // directory.
            WW_AddLump(wad, SharedName(i), data);
            WW_AddLump(wad, OwnName(a, i), data);
        }
        std::string path = ScratchFolder() + "/a" + std::to_string(a) + ".wad";
        WW_WriteFile(wad, path);
        W_OpenArchive(path.c_str());
        // Deleted as soon as it has been opened, so no archive is left to keep main from removing
        // the folder.
        std::remove(path.c_str());
    }
}

void BM_LookupMillionNames(benchmark::State &state)
{
    LoadArchives();
    // Shared names, names of every archive, lower-case spellings and misses.
    std::vector<std::string> names;
    // The count is a power of two, so the timed loop can wrap its index with a mask, & 4095,
    // instead of a division.
    for (int i = 0; i < 4096; i++) {
        switch (i % 4) {
        case 0:
            names.push_back(SharedName(i % (BENCH_LUMPS / 2)));
            break;
        case 1:
            names.push_back(OwnName(i % BENCH_ARCHIVES, i % (BENCH_LUMPS / 2)));
            break;
        case 2:
            // Runs from c01000 to at most c01998, the lower-case forms of shared names, which go
            // up to C01999.
            names.push_back("c0" + std::to_string(1000 + i % 999));
            break;
        default:
            // No lump name starts with M, so these lookups fail.
            names.push_back("MISS" + std::to_string(i));
        }
    }
    for (auto _ : state) {
        // Counting the hits and passing the count on keeps the compiler from dropping the lookups.
        long found = 0;
        for (int i = 0; i < BENCH_LOOKUPS; i++)
            found += W_FindLumpByName(names[size_t(i) & 4095].c_str()) != -1;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_LOOKUPS);
}
BENCHMARK(BM_LookupMillionNames)->Unit(benchmark::kMillisecond);

// Writes 256 chunks of 1 MiB. The generator starts from 1 each time, so every run digests the same
// bytes. The caller removes the file.
std::string BigFile()
{
    std::string path;
    {
        path = ScratchFolder() + "/big.bin";
        FILE *f = std::fopen(path.c_str(), "wb");
        std::vector<uint8_t> chunk(1 << 20);
        uint32_t x = 1;
        for (int mb = 0; mb < 256; mb++) {
            for (uint8_t &b : chunk) {
                x = x * 1664525u + 1013904223u;
                // Takes the top byte, as the low bits of such a generator repeat after short
                // periods.
                b = uint8_t(x >> 24);
            }
            std::fwrite(chunk.data(), 1, chunk.size(), f);
        }
        std::fclose(f);
    }
    return path;
}

// Sorts its own copy, so the caller's list keeps its order. An even count gives the mean of the
// middle two: 1, 2, 4, 10 gives 3. An empty list gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration digests the file and then runs md5sum over it (cached by
// then), so both sides are timed as often and under the same load; the
// counters are the medians. The benchmark's own time is the digest alone.
void BM_DigestOf256MegabyteFile(benchmark::State &state)
{
    std::string path = BigFile();
    std::string command = "md5sum '" + path + "' > /dev/null";
    uint8_t digest[16];
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        W_ComputeFileDigest(path.c_str(), digest);
        ours.push_back(SecondsSince(start));
        // UseManualTime makes the library count only what is reported here, so the md5sum run
        // below stays out of the benchmark's time.
        state.SetIterationTime(ours.back());
        start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("md5sum failed");
            break;
        }
        theirs.push_back(SecondsSince(start));
    }
    double mine = Median(ours), md5sum = Median(theirs);
    state.counters["seconds"] = mine;
    state.counters["md5sum_seconds"] = md5sum;
    // Below 1 means the digest is faster than md5sum: 1.5 s against 2 s gives 0.75. With no md5sum
    // time the ratio is 0, which avoids dividing by zero.
    state.counters["ratio_to_md5sum"] = md5sum > 0 ? mine / md5sum : 0;
    state.SetBytesProcessed(int64_t(state.iterations()) * (int64_t(256) << 20));
    std::remove(path.c_str());
}
// Five iterations, an odd number, so each median is a time really measured.
BENCHMARK(BM_DigestOf256MegabyteFile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

// Does the steps of BENCHMARK_MAIN by hand, so that the scratch folder can be removed after the
// last benchmark. rmdir only removes an empty folder, so a new benchmark that writes files there
// must delete them itself.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The benchmarks have removed their files by now.
    if (!scratch_folder.empty())
        rmdir(scratch_folder.c_str());
    return 0;
}
