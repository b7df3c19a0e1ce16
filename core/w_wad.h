// WAD archives: loading, lump lookup by name, the tagged lump cache, digests.
#pragma once

#include <cstddef>
#include <cstdint>

extern int wad_file_count;

// Opens every name of the null-terminated list in order; true when all opened.
bool W_InitMultipleFiles(char **names);
// True when the archive holds only music, sound and end-text lumps.
bool W_IsMusicOnlyFile(const char *path);
// Lump number of a name (newest archive first), -1 when absent.
int W_FindLumpByName(const char *name);
int W_GetNumForName(const char *name);
size_t W_LumpSize(int lump);
void *W_LoadLumpTagged(int lump, int tag);
void *W_LoadLumpByName(const char *name, int tag);
// MD5 of a file as 16 bytes: 0 on success, 1 when it cannot be read.
int W_ComputeFileDigest(const char *path, uint8_t digest[16]);
// Returns when loaded archive n's digest equals the 32-digit text; fatal otherwise.
void W_VerifyFileDigest(int archive, const char *expected);
// Stand-in until the module is built: a picture for 2D drawing (the raw
// lump in software modes); by name, a missing name loads "BRDR_MM".
void *W_LoadPatchTagged(int lump, int tag);
void *W_LoadPatchByName(const char *name, int tag);
