// Stand-in until the archive module is built.
#include "core/w_wad.h"

int wad_file_count;

bool W_InitMultipleFiles(char **) { return true; }
bool W_IsMusicOnlyFile(const char *) { return true; }
int W_FindLumpByName(const char *) { return -1; }
int W_GetNumForName(const char *) { return -1; }
size_t W_LumpSize(int) { return 0; }
void *W_LoadLumpTagged(int, int) { return nullptr; }
void *W_LoadLumpByName(const char *, int) { return nullptr; }
int W_ComputeFileDigest(const char *, uint8_t digest[16])
{
    for (int i = 0; i < 16; i++)
        digest[i] = 0;
    return 1;
}
void W_VerifyFileDigest(int, const char *) {}

// Stand-in until the module is built.
void *W_LoadPatchTagged(int lump, int tag) { return W_LoadLumpTagged(lump, tag); }
void *W_LoadPatchByName(const char *name, int tag)
{
    int lump = W_FindLumpByName(name);
    return W_LoadPatchTagged(lump >= 0 ? lump : W_GetNumForName("BRDR_MM"), tag);
}
