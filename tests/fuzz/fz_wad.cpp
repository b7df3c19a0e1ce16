// An archive file as the program opens it: the music-only check the start-up
// makes of music archives, the directory read, the name index, then every
// lump looked up by its name and read whole and in part.
#include "tests/fuzz/fz_support.h"

#include "core/w_wad.h"
#include "core/z_zone.h"

#include <cctype>
#include <cstring>
#include <string>

// Lumps may overlap, so a small archive can name far more bytes than it
// holds; past this many the rest of the lumps are only looked up.
constexpr size_t READ_BUDGET = 4 << 20;

static void CheckLookup(int lump)
{
    const lumprec_t *rec = W_LumpRecord(lump);
    if (!rec)
        __builtin_trap();
    char name[9] = {};
    std::memcpy(name, rec->name, 8);
    int found = W_FindLumpByName(name);
    if (found == -1)
        return; // a lower-case directory name is never found
    const lumprec_t *got = W_LumpRecord(found);
    if (!got)
        __builtin_trap();
    // The key is compared upper-cased with the name as stored.
    for (int c = 0; c < 8; c++)
        if (got->name[c] != char(std::toupper(static_cast<unsigned char>(name[c]))))
            __builtin_trap();
}

static void OpenAndRead(void *context)
{
    const std::string &path = *static_cast<const std::string *>(context);
    W_IsMusicOnlyFile(path.c_str());
    int index = W_OpenArchive(path.c_str());
    if (index < 0)
        return;
    uint32_t count = wad_files[index]->lump_count;
    size_t budget = READ_BUDGET;
    for (uint32_t i = 0; i < count; i++) {
        int lump = int((uint32_t(index) << 16) | i);
        CheckLookup(lump);
        size_t size = W_LumpSize(lump);
        if (size > budget)
            continue;
        budget -= size;
        const uint8_t *data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
        uint8_t head[16];
        size_t got = W_ReadLumpPrefix(lump, head, sizeof head);
        if (got > size || (got && std::memcmp(head, data, got) != 0))
            __builtin_trap();
    }
    W_FindLumpInFile("S_START", index, 0);
    W_FindLumpByName("PLAYPAL");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FZ_Setup();
    FZ_ResetArchives(16);
    std::string path = FZ_WriteInput("input.wad", data, size);
    FZ_Guarded(OpenAndRead, &path);
    return 0;
}
