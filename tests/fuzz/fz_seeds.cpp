// velk_fuzzseeds DATA_DIR OUT_DIR: writes OUT_DIR/<name>/ for every harness.
#include "tests/fuzz/fz_seeds.h"

#include "tools/ww_mapwriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Runs the writers of a table one after another, giving each an output folder named after it. The
// FZS_ helpers work on state that main sets first: data_dir for reads, harness_dir for writes. A
// failed read or write is reported and counted in failures, so the run goes on and only the exit
// status tells of it.
static std::string data_dir;
static std::string harness_dir;
static int failures;

const std::string &FZS_DataDir()
{
    return data_dir;
}

void FZS_Add(std::string_view file_name, std::span<const uint8_t> bytes)
{
    std::string path = harness_dir + "/" + std::string(file_name);
    if (!WW_WriteBytes(path, bytes)) {
        std::fprintf(stderr, "velk_fuzzseeds: cannot write %s\n", path.c_str());
        failures++;
    }
}

void FZS_AddText(std::string_view file_name, std::string_view text)
{
    FZS_Add(file_name, std::span(reinterpret_cast<const uint8_t *>(text.data()), text.size()));
}

void FZS_AddArchive(std::string_view file_name, const wadwriter_t &wad)
{
    FZS_Add(file_name, WW_Serialize(wad));
}

std::vector<uint8_t> FZS_ReadFile(const std::string &path)
{
    // With data_dir "base", "maps/a.wad" becomes "base/maps/a.wad", while "/tmp/a.wad" is used as
    // it stands.
    std::string full = !path.empty() && path[0] == '/' ? path : data_dir + "/" + path;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velk_fuzzseeds: cannot read %s\n", full.c_str());
        failures++;
        // Callers get the same empty vector for an unreadable file as for an empty one.
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<wadlump_t> FZS_ReadArchive(const std::string &name)
{
    std::vector<wadlump_t> lumps;
    if (!MW_ReadArchive(data_dir + "/" + name, lumps)) {
        std::fprintf(stderr, "velk_fuzzseeds: cannot read archive %s\n", name.c_str());
        failures++;
    }
    return lumps;
}

// The first of several lumps with the same name wins. The result points into lumps, so it is good
// only while that vector lives unchanged.
const wadlump_t *FZS_FindLump(const std::vector<wadlump_t> &lumps, std::string_view name)
{
    for (const wadlump_t &l : lumps)
        if (std::string_view(l.name, strnlen(l.name, 8)) == name)
            return &l;
    return nullptr;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velk_fuzzseeds DATA_DIR OUT_DIR\n");
        return 2;
    }
    data_dir = argv[1];
    for (const fzseedwriter_t *w = fz_seed_writers; w->name; w++) {
        // Set before write() runs, since FZS_Add builds its paths from it.
        harness_dir = std::string(argv[2]) + "/" + w->name;
        // Stale seeds of an earlier generator version would linger otherwise.
        std::error_code ec;
        std::filesystem::remove_all(harness_dir, ec);
        std::filesystem::create_directories(harness_dir, ec);
        if (ec) {
            std::fprintf(stderr, "velk_fuzzseeds: cannot make %s\n", harness_dir.c_str());
            return 1;
        }
        w->write();
    }
    return failures ? 1 : 0;
}
