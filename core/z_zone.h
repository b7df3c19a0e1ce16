// Zone memory: one block carved into tagged, owner-tracked, purgeable blocks.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    ZT_STATIC = 1,       // lives until the program ends
    ZT_SOUND = 2,        // sound data
    ZT_MUSIC = 3,        // music data
    ZT_GLPATCH = 5,      // hardware-renderer patch records and model data
    ZT_LEVEL = 50,       // level data
    ZT_LEVELSPEC = 51,   // level thinkers
    ZT_GLPOLY = 52,      // hardware-renderer polygons of the level
    ZT_PURGELEVEL = 100, // from here up, blocks are purgeable
    ZT_CACHE = 101,      // purgeable cache (lumps, pictures)
    ZT_GLCACHE = 102,    // hardware-renderer texture cache
};

// 0x1D4A11 in the id of every allocated block, 0 in a free one.
constexpr uint32_t ZONE_ID = 0x1D4A11;

// The header in front of every block. owner is 0 in a free block, 1..256 for
// a block in use without an owner (the allocator stores 2), otherwise the
// address of the owner's pointer variable.
struct zblock_t {
    uint32_t size; // bytes of the block, header included
    int32_t tag;
    uintptr_t owner;
    uint32_t id;
    zblock_t *next; // next block in memory, the sentinel after the last
    zblock_t *prev; // previous block in memory, the sentinel before the first
};

// Data handed out starts this many bytes after the block's header. Headers
// sit on 8-byte boundaries, so block sizes are kept multiples of 8.
constexpr size_t ZBLOCK_HEADER = sizeof(zblock_t);
static_assert(ZBLOCK_HEADER % 8 == 0, "block headers must keep 8-byte alignment");

struct zheap_t {
    uint32_t size;     // total bytes of the zone, this header included
    zblock_t sentinel; // list anchor: never free, so nothing merges into it
    zblock_t *rover;   // where the next search starts
};

extern zheap_t *zone_heap;     // null before Z_Init; replaced by each Z_CreateHeap
extern uint8_t zone_megabytes; // zone size in megabytes; set by Z_Init ("-mb")
// Bytes of texture memory the OpenGL renderer uses, for `memfree`; installed
// at start-up by D_InstallHooks, null before (counted as none).
extern size_t (*zone_texture_memory)();

// Creates the zone ("-mb" sets its size) and registers "memfree"; a zone
// that already holds blocks is kept as it is.
void Z_Init();
// Replaces the zone with an empty one of the given size (Z_Init's second half).
void Z_CreateHeap(int megabytes);
// A block of size bytes with the tag; owner (optional) receives the address
// and is cleared when the block is freed or purged. alignbits n aligns the
// data to 2^n bytes. Null when there is no zone; fatal when the zone is full.
void *Z_AllocBlock(size_t size, int tag, void **owner, int alignbits);
// Frees a block; null data or no zone does nothing.
void Z_ReleaseBlock(void *data);
// Frees every in-use block whose tag lies in [low, high].
void Z_ReleaseTagRange(int low, int high);
void Z_RetagBlock(void *data, int tag);
// The tag of an allocated block (fatal on a damaged header).
int Z_BlockTag(const void *data);
// Bytes (headers included) of the in-use blocks with that tag; 0 without a zone.
size_t Z_BytesOfTag(int tag);
// Free bytes, purgeable bytes, other used bytes and the largest run of free
// or purgeable blocks; all 0 without a zone.
void Z_GatherStats(size_t *free_bytes, size_t *cache_bytes, size_t *used_bytes,
                   size_t *largest_bytes);
// Verifies the block list; fatal at the first fault. where names the caller.
void Z_CheckHeap(int where);
// A copy of the text in a new tag-1 block without owner.
char *Z_CopyString(const char *text);
// Console command "memfree": checks the zone and prints its statistics.
void Z_CmdMemfree();
