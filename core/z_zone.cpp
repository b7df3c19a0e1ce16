// Zone memory: a next-fit allocator over one block taken at start-up.
#include "core/z_zone.h"
#include "core/m_flags.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_argv.h"
#include "platform/i_system.h"

#include <cstdlib>
#include <cstring>

// One area from calloc holds a header and blocks lying end to end, linked in address order into a
// ring through a sentinel in the header. Z_AllocBlock searches from the rover, which stands after
// the last allocation, and takes a free block or makes room by purging blocks tagged ZT_PURGELEVEL
// or higher. Z_ReleaseBlock merges a freed block with its free neighbours, so no two free blocks
// lie side by side, a rule the search depends on. A block may name an owner, a pointer variable
// set on allocation and nulled on release. Block sizes include the header.
zheap_t *zone_heap;
uint8_t zone_megabytes = 64;
size_t (*zone_texture_memory)();

// The zone size without "-mb", and the one a bad "-mb" value falls back to.
constexpr int ZONE_DEFAULT_MB = 48;

// First block sits here, past the zone header, on a 16-byte boundary.
constexpr size_t ZONE_FIRST_BLOCK = (sizeof(zheap_t) + 15) & ~size_t(15);

// Owner values up to this are "in use, no owner"; above it they are addresses.
constexpr uintptr_t OWNER_LIMIT = 256;
// Not 0, which would mark the block free, and not above OWNER_LIMIT, which would make a release
// write through it.
constexpr uintptr_t OWNER_NONE = 2;

// Valid only for pointers handed out by Z_AllocBlock; the public functions that take such a
// pointer compare the header's id before going on.
static zblock_t *HeaderOf(const void *data)
{
    return reinterpret_cast<zblock_t *>(const_cast<uint8_t *>(static_cast<const uint8_t *>(data)) -
                                        ZBLOCK_HEADER);
}

static uint8_t *DataOf(zblock_t *block)
{
    return reinterpret_cast<uint8_t *>(block) + ZBLOCK_HEADER;
}

static bool IsFree(const zblock_t *block)
{
    return block->owner == 0;
}

// Makes a free block of size bytes at address at, linked in right after prev.
static zblock_t *LinkFreeBlockAfter(zblock_t *prev, uintptr_t at, size_t size)
{
    zblock_t *block = reinterpret_cast<zblock_t *>(at);
    block->size = uint32_t(size);
    block->owner = 0;
    block->tag = 0;
    block->id = 0;
    // The old prev->next is needed for the new block's forward link, so it is replaced last. The
    // size of prev is left alone: where the new block is cut out of prev, the caller must shorten
    // prev.
    block->prev = prev;
    block->next = prev->next;
    block->next->prev = block;
    prev->next = block;
    return block;
}

void Z_CreateHeap(int megabytes)
{
    // The heap header lies at the start of the area, so this frees the whole zone and every
    // pointer into it becomes invalid.
    std::free(zone_heap);
    zone_heap = nullptr;
    zone_megabytes = uint8_t(megabytes);
    // One megabyte is 2^20 bytes: 48 gives 50331648.
    size_t bytes = size_t(megabytes) << 20;
    void *memory = std::calloc(1, bytes);
    if (!memory)
        I_FatalError("Could not allocate %d megabytes.\nPlease use the -mb parameter and specify "
                     "a lower value.\n",
                     megabytes);

    zheap_t *zone = static_cast<zheap_t *>(memory);
    zblock_t *first =
        reinterpret_cast<zblock_t *>(static_cast<uint8_t *>(memory) + ZONE_FIRST_BLOCK);
    zone->size = uint32_t(bytes);
    zone->sentinel.size = 0;
    // A non-zero owner and a held tag keep the sentinel from being allocated, purged or merged, so
    // no block can grow across the ends of the area.
    zone->sentinel.owner = reinterpret_cast<uintptr_t>(zone);
    zone->sentinel.tag = ZT_STATIC;
    zone->sentinel.id = 0;
    zone->sentinel.next = first;
    zone->sentinel.prev = first;
    zone->rover = first;
    first->size = uint32_t(bytes - ZONE_FIRST_BLOCK);
    first->owner = 0;
    first->tag = 0;
    first->id = 0;
    first->next = &zone->sentinel;
    first->prev = &zone->sentinel;
    zone_heap = zone;
}

static bool ZoneHoldsBlocks()
{
    if (!zone_heap)
        return false;
    for (const zblock_t *b = zone_heap->sentinel.next; b != &zone_heap->sentinel; b = b->next)
        if (!IsFree(b))
            return true;
    return false;
}

void Z_Init()
{
    int mb = ZONE_DEFAULT_MB;
    if (M_FindArgument("-mb") && M_HasNextArgument()) {
        const char *text = M_TakeNextArgument();
        char *end = nullptr;
        // The number must reach the end of the text, so "64k" is refused just like "0" or "300",
        // and each leaves the default of 48 in force.
        long value = std::strtol(text, &end, 10);
        // The size is kept in one byte: anything outside 1..255 would wrap.
        if (end == text || *end != '\0' || value < 1 || value > 255)
            CON_Output("-mb %s is out of range 1..255, using %d megabytes\n", text,
                       ZONE_DEFAULT_MB);
        else
            mb = int(value);
    } else {
        size_t total = 0;
        size_t free_bytes = I_MemoryAvailable(&total);
        CON_Output("system memory %dMB free %dMB\n", int(total >> 20), int(free_bytes >> 20));
    }
    CON_Output("%d megabytes requested for Z_Init.\n", mb);
    // Blocks in a zone already in place still have users (the start-up run
    // again inside one process): dropping it would leave them dangling.
    if (ZoneHoldsBlocks())
        CON_Output("Keeping the zone in use (%d megabytes)\n", int(zone_heap->size >> 20));
    else
        Z_CreateHeap(mb);

    CMD_Register("memfree", Z_CmdMemfree);
}

// No room for the request: the statistics, then the fatal error.
[[noreturn]] static void ZoneExhausted(size_t bytes)
{
    // The statistics begin with Z_CheckHeap, so a damaged block list is reported there instead of
    // as a lack of memory.
    Z_CmdMemfree();
    I_FatalError("Failed on allocation of %zu bytes\nTry increasing memory size using the -mb "
                 "parameter (currently using %d MB)",
                 bytes, int(zone_megabytes));
}

void *Z_AllocBlock(size_t size, int tag, void **owner, int alignbits)
{
    zheap_t *zone = zone_heap;
    if (!zone)
        return nullptr;
    // Checked before any rounding, so a huge request cannot wrap to a small one.
    if (size > zone->size || alignbits < 0 || alignbits > 30)
        ZoneExhausted(size);
    // alignbits is the power of two the data address must be a multiple of: 4 gives the mask 15,
    // and 0 gives the mask 0, which changes nothing.
    uintptr_t mask = (uintptr_t(1) << alignbits) - 1;
    // Sizes in steps of 8 keep the next header aligned: 13 becomes 16. A size of 0 still gets a
    // block, a header with no data behind it.
    size = (size + 7) & ~size_t(7);
    size_t needed = size + ZBLOCK_HEADER;

    // A free block just before the rover is included, so its space can count towards this request.
    zblock_t *base = zone->rover;
    if (IsFree(base->prev))
        base = base->prev;
    // Reaching this block means the search has gone once round the ring.
    zblock_t *stop = base->prev;
    // The id is ZONE_ID in a used block and 0 in a free one or the sentinel; anything else means
    // the header was overwritten.
    if (base->id != 0 && base->id != ZONE_ID)
        I_FatalError("WARNING: VELK may crash in a short time. This is a known bug, sorry.\n");

    // base is the candidate and scan the next block to look at. A held block moves both past
    // itself; a purgeable one is released and joins the free space at base. So base grows until
    // the request fits or a held block ends the run.
    zblock_t *scan = base;
    uintptr_t aligned = 0;
    for (;;) {
        if (scan == stop)
            ZoneExhausted(needed);
        if (!IsFree(scan)) {
            if (scan->tag < ZT_PURGELEVEL) {
                base = scan = scan->next;
            } else {
                // Purge it; it merges with the free block base may be.
                zblock_t *before = base->prev;
                // Merging may swallow the header at scan. The block before base is in use, as free
                // neighbours are always merged, so it survives and its next link leads to the
                // result.
                Z_ReleaseBlock(DataOf(scan));
                base = before->next;
                scan = base->next;
            }
        } else {
            scan = scan->next;
        }
        // base may just have moved to a block in use, which the next round examines.
        if (!IsFree(base))
            continue;
        uintptr_t start = reinterpret_cast<uintptr_t>(base);
        // Rounds the data address up, not the header's: with mask 15, 0x1028 becomes 0x1030. The
        // space lost in front is part of the fit test below.
        aligned = (start + ZBLOCK_HEADER + mask) & ~mask;
        if (start + base->size < aligned + size)
            continue;
        break;
    }

    zblock_t *block = base;
    if (alignbits) {
        uintptr_t header = aligned - ZBLOCK_HEADER;
        uintptr_t gap = header - reinterpret_cast<uintptr_t>(base);
        if (gap > ZBLOCK_HEADER) {
            // The gap stays a free block of its own in front of the new one.
            block = LinkFreeBlockAfter(base, header, base->size - gap);
            // Shortened after the call above, which needs the full size to work out the new
            // block's share.
            base->size = uint32_t(gap);
        } else if (gap > 0) {
            // Too small for a block: the block before takes the bytes.
            zblock_t saved = *base;
            // The header moves up by less than or exactly its own length and can overlap its old
            // place, hence the copy. The block before is in use, so it simply becomes longer and
            // the blocks still touch.
            base->prev->size += uint32_t(gap);
            block = reinterpret_cast<zblock_t *>(header);
            *block = saved;
            block->size = uint32_t(saved.size - gap);
            block->prev->next = block;
            block->next->prev = block;
            if (zone->rover == base)
                zone->rover = block;
        }
    }

    // Cannot wrap, since the fit test covered header, gap and data. A remainder no larger than a
    // header stays in the block, which may thus exceed the request.
    size_t extra = block->size - needed;
    if (extra > ZBLOCK_HEADER) {
        LinkFreeBlockAfter(block, reinterpret_cast<uintptr_t>(block) + needed, extra);
        block->size = uint32_t(needed);
    }

    if (owner) {
        block->owner = reinterpret_cast<uintptr_t>(owner);
        *owner = DataOf(block);
    } else {
        block->owner = OWNER_NONE;
    }
    block->tag = tag;
    block->id = ZONE_ID;
    zone->rover = block->next;
    // The data is not cleared here. Z_ReleaseBlock zeroes what it frees, but old headers of merged
    // blocks can remain inside, so callers must initialise what they read.
    return DataOf(block);
}

void Z_ReleaseBlock(void *data)
{
    zheap_t *zone = zone_heap;
    if (!data || !zone)
        return;
    zblock_t *block = HeaderOf(data);
    if (block->id != ZONE_ID)
        I_FatalError("Internal memory management error");

    std::memset(data, 0, block->size - ZBLOCK_HEADER);
    // The owner variable must still exist at this point, because null is written into it.
    if (block->owner > OWNER_LIMIT)
        *reinterpret_cast<void **>(block->owner) = nullptr;
    block->owner = 0;
    block->tag = 0;
    // With the id gone, releasing the same pointer again is fatal as long as its old header has
    // not been reused.
    block->id = 0;

    zblock_t *prev = block->prev;
    if (IsFree(prev)) {
        prev->size += block->size;
        prev->next = block->next;
        prev->next->prev = prev;
        // The rover must not be left on a header that has become part of another block.
        if (zone->rover == block)
            zone->rover = prev;
        block = prev;
    }
    // block may be the merged one by now, so one release can join three: free 100 and 200 around a
    // released 50 become a single 350.
    zblock_t *next = block->next;
    if (IsFree(next)) {
        block->size += next->size;
        block->next = next->next;
        block->next->prev = block;
        if (zone->rover == next)
            zone->rover = block;
    }
}

void Z_ReleaseTagRange(int low, int high)
{
    zheap_t *zone = zone_heap;
    if (!zone)
        return;
    zblock_t *block = zone->sentinel.next;
    while (block != &zone->sentinel) {
        // Taken before the release. If next was free and gets merged, its old header is still
        // intact: it reads as free and leads on to the following block.
        zblock_t *next = block->next;
        if (!IsFree(block) && block->tag >= low && block->tag <= high)
            Z_ReleaseBlock(DataOf(block));
        block = next;
    }
}

void Z_RetagBlock(void *data, int tag)
{
    if (!data)
        return;
    if (!zone_heap)
        I_FatalError("Internal memory management error found while changing tag of nonething");
    zblock_t *block = HeaderOf(data);
    if (block->id != ZONE_ID)
        I_FatalError("Internal memory management error found while changing tag");
    // Purging gives notice only by nulling the owner, so without one the user would keep a pointer
    // to freed data.
    if (tag >= ZT_PURGELEVEL && block->owner <= OWNER_LIMIT)
        I_FatalError("Internal memory management error: an owner is required for purgable blocks");
    block->tag = tag;
}

int Z_BlockTag(const void *data)
{
    zblock_t *block = HeaderOf(data);
    if (block->id != ZONE_ID)
        I_FatalError("Internal memory management error");
    return block->tag;
}

size_t Z_BytesOfTag(int tag)
{
    zheap_t *zone = zone_heap;
    if (!zone)
        return 0;
    size_t total = 0;
    // The sum includes block headers, so it is somewhat more than what callers asked for.
    for (zblock_t *b = zone->sentinel.next; b != &zone->sentinel; b = b->next)
        if (!IsFree(b) && b->tag == tag)
            total += b->size;
    return total;
}

void Z_GatherStats(size_t *free_bytes, size_t *cache_bytes, size_t *used_bytes,
                   size_t *largest_bytes)
{
    size_t free_sum = 0, cache_sum = 0, used_sum = 0, largest = 0, run = 0;
    zheap_t *zone = zone_heap;
    if (zone) {
        for (zblock_t *b = zone->sentinel.next; b != &zone->sentinel; b = b->next) {
            if (IsFree(b) || b->tag >= ZT_PURGELEVEL) {
                if (IsFree(b))
                    free_sum += b->size;
                else
                    cache_sum += b->size;
                // A run of neighbouring free and purgeable blocks counts as one, since an
                // allocation can merge them by purging. Free 100, cache 50, used 30, free 120
                // gives free 220, cache 50, used 30 and largest 150.
                run += b->size;
                if (run > largest)
                    largest = run;
            } else {
                used_sum += b->size;
                run = 0;
            }
        }
    }
    *free_bytes = free_sum;
    *cache_bytes = cache_sum;
    *used_bytes = used_sum;
    *largest_bytes = largest;
}

void Z_CheckHeap(int where)
{
    zheap_t *zone = zone_heap;
    if (!zone) {
        CON_Output("There no ZMem Heap to check\n");
        return;
    }
    unsigned number = 0;
    // Compares each block with the one after it and stops at the last, whose neighbour is the
    // sentinel and not adjacent memory. The where value is only printed, to tell which call found
    // the error.
    for (zblock_t *b = zone->sentinel.next; b->next != &zone->sentinel; b = b->next) {
        number++;
        zblock_t *next = b->next;
        if (b->owner > OWNER_LIMIT && *reinterpret_cast<void **>(b->owner) != DataOf(b))
            I_FatalError("Z_CheckHeap: block %u doesn't have a proper user %d\n", number, where);
        if (reinterpret_cast<uint8_t *>(b) + b->size != reinterpret_cast<uint8_t *>(next))
            I_FatalError("Z_CheckHeap: block %u size does not touch the next block %d\n", number,
                         where);
        if (next->prev != b)
            I_FatalError("Z_CheckHeap: next block from %u doesn't have proper back link "
                         "%d\nnext->tag is %d\nnext->size is %u\nblock->tag is %d\nblock->size "
                         "is %u\n",
                         number, where, next->tag, next->size, b->tag, b->size);
        if (IsFree(b) && IsFree(next))
            I_FatalError("Z_CheckHeap: two consecutive free blocks (starting with %u) %d\n", number,
                         where);
    }
}

// The copy has a held tag and no owner, so it stays until Z_ReleaseBlock or a tag-range release
// frees it.
char *Z_CopyString(const char *text)
{
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(Z_AllocBlock(n, ZT_STATIC, nullptr, 0));
    std::memcpy(copy, text, n);
    return copy;
}

void Z_CmdMemfree()
{
    // Run first, as the sums below follow the same links and would be worthless on a broken list.
    Z_CheckHeap(-1);
    size_t free_bytes, cache_bytes, used_bytes, largest;
    Z_GatherStats(&free_bytes, &cache_bytes, &used_bytes, &largest);
    // The heading lines start with byte 2, which the console does not show.
    CON_Output("\2Memory Heap Info\n");
    CON_Output("Total heap size   : %7d KB\n", int(zone_megabytes) * 1024);
    CON_Output("used memory       : %7d KB\n", int(used_bytes >> 10));
    CON_Output("free memory       : %7d KB\n", int(free_bytes >> 10));
    CON_Output("cache memory      : %7d KB\n", int(cache_bytes >> 10));
    // Includes purgeable neighbours, so it can be larger than any single free block.
    CON_Output("largest free block: %7d KB\n", int(largest >> 10));
    if (render_system != RENDER_SOFTWARE && render_system != RENDER_NONE) {
        CON_Output("Patch info headers: %7d KB\n", int(Z_BytesOfTag(ZT_GLPATCH) >> 10));
        CON_Output("HW Texture cache  : %7d KB\n", int(Z_BytesOfTag(ZT_GLCACHE) >> 10));
        CON_Output("Plane polygone    : %7d KB\n", int(Z_BytesOfTag(ZT_GLPOLY) >> 10));
        // The hook may not be installed; the line then shows 0.
        size_t texture_bytes = zone_texture_memory ? zone_texture_memory() : 0;
        CON_Output("HW Texture used   : %7d KB\n", int(texture_bytes >> 10));
    }
    size_t total = 0;
    size_t available = I_MemoryAvailable(&total);
    CON_Output("\2System Memory Info\n");
    CON_Output("Total     physical memory: %6d KB\n", int(total >> 10));
    CON_Output("Available physical memory: %6d KB\n", int(available >> 10));
}
