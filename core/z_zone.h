// Zone memory: one block carved into tagged, owner-tracked, purgeable blocks.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    ZT_STATIC = 1,      // lives until the program ends
    ZT_SOUND = 2,       // sound data
    ZT_MUSIC = 3,       // music data
    ZT_GLPATCH = 5,     // hardware-renderer patch records and model data
    ZT_LEVEL = 50,      // level data
    ZT_LEVELSPEC = 51,  // level thinkers
    ZT_GLPOLY = 52,     // hardware-renderer polygons of the level
    ZT_PURGELEVEL = 100,// from here up, blocks are purgeable
    ZT_CACHE = 101,     // purgeable cache (lumps, pictures)
    ZT_GLCACHE = 102,   // hardware-renderer texture cache
};

void Z_Init();
// A block of size bytes with the tag; owner (optional) receives the address
// and is cleared when the block is freed or purged. alignbits n aligns the
// data to 2^n bytes.
void *Z_AllocBlock(size_t size, int tag, void **owner, int alignbits);
void Z_ReleaseBlock(void *data);
void Z_ReleaseTagRange(int low, int high);
void Z_RetagBlock(void *data, int tag);
size_t Z_BytesOfTag(int tag);
char *Z_CopyString(const char *text);
void Z_CheckHeap(int identifier);
