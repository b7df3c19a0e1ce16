// The seed-corpus generator: each harness's writer (FZ_Seeds_<name> in
// seeds_<name>.cpp) adds files to its own folder from the base data and
// from fixtures made with the archive and map writers.
#pragma once

#include "tools/ww_wadwriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct fzseedwriter_t {
    const char *name; // the harness, fuzz_<name>; null ends the table
    void (*write)();
};

// Every writer, generated from the seeds_<name>.cpp files.
extern const fzseedwriter_t fz_seed_writers[];

// The base data folder the generator was given.
const std::string &FZS_DataDir();
// Writes one seed file into the current harness's folder.
void FZS_Add(std::string_view file_name, std::span<const uint8_t> bytes);
void FZS_AddText(std::string_view file_name, std::string_view text);
void FZS_AddArchive(std::string_view file_name, const wadwriter_t &wad);
// A file's bytes (of the base data when the path is relative); empty when
// it cannot be read.
std::vector<uint8_t> FZS_ReadFile(const std::string &path);
// The lumps of a base-data archive (relative name), in directory order.
std::vector<wadlump_t> FZS_ReadArchive(const std::string &name);
// The first lump of that name in the lumps, null when absent.
const wadlump_t *FZS_FindLump(const std::vector<wadlump_t> &lumps, std::string_view name);
