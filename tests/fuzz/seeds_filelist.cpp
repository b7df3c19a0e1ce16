// Seeds of fuzz_filelist: file lists of a server's information: everything
// here, files to fetch, files that cannot be had, a refused name, and a list
// longer than the client takes.
#include "tests/fuzz/fz_seeds.h"
#include "tests/fuzz/seeds_netfile.h"

#include "core/md5_hash.h"

#include <cstdio>
#include <string>
#include <vector>

static void Digest(const std::vector<uint8_t> &bytes, uint8_t digest[16])
{
    FILE *f = fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
    if (!f || MD5_DigestStream(f, digest) != 0)
        std::fprintf(stderr, "cannot digest the archive\n");
    if (f)
        std::fclose(f);
}

void FZ_Seeds_filelist()
{
    std::vector<uint8_t> archive = SNF_Archive();
    uint8_t right[16] = {}, wrong[16] = {};
    Digest(archive, right);
    for (int i = 0; i < 16; i++)
        wrong[i] = uint8_t(right[i] ^ 0x5a);
    uint32_t size = uint32_t(archive.size());

    std::vector<uint8_t> here = {2};
    SNF_Entry(here, 1, 1, 4000000, SNF_MAIN, nullptr);
    SNF_Entry(here, 1, 1, size, SNF_FOUND, right);
    FZS_Add("all_here", here);

    // A wrong digest and a missing file, both allowed: the request goes out.
    std::vector<uint8_t> fetch = {4};
    SNF_Entry(fetch, 1, 1, 4000000, SNF_MAIN, nullptr);
    SNF_Entry(fetch, 1, 1, size, SNF_FOUND, wrong);
    SNF_Entry(fetch, 1, 1, 5000, "MISSING.WAD", right);
    SNF_Entry(fetch, 0, 1, 300, "music.wad", wrong);
    FZS_Add("to_fetch", fetch);

    // Not downloadable: the client stops with the list.
    std::vector<uint8_t> refused = {3};
    SNF_Entry(refused, 1, 1, 4000000, SNF_MAIN, nullptr);
    SNF_Entry(refused, 1, 0, 90000000, "HUGE.WAD", right);
    SNF_Entry(refused, 1, 2, 5000, "OFF.WAD", wrong);
    FZS_Add("not_allowed", refused);

    std::vector<uint8_t> other = {1};
    SNF_Entry(other, 1, 1, 4000000, "other.wad", nullptr);
    FZS_Add("other_main", other);

    std::vector<uint8_t> bad = {2};
    SNF_Entry(bad, 1, 1, 4000000, SNF_MAIN, nullptr);
    SNF_Entry(bad, 1, 1, size, "dir/../.hidden", right);
    FZS_Add("bad_name", bad);

    // 60 listed, 48 taken.
    std::vector<uint8_t> many = {60};
    SNF_Entry(many, 1, 1, 4000000, SNF_MAIN, nullptr);
    for (int i = 1; i < 60; i++) {
        char name[24];
        std::snprintf(name, sizeof name, "F%02d.WAD", i);
        SNF_Entry(many, uint8_t(i & 1), 1, 100, name, wrong);
    }
    FZS_Add("over_cap", many);
}
