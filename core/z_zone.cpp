// Stand-in until the zone is built: blocks come from the heap.
#include "core/z_zone.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
struct standin_block_t {
    void *raw;
    void *data;
    size_t size;
    int tag;
    void **owner;
};
std::vector<standin_block_t> blocks;
}

void Z_Init() {}

void *Z_AllocBlock(size_t size, int tag, void **owner, int alignbits)
{
    size_t align = size_t(1) << alignbits;
    void *raw = std::calloc(1, size + align);
    uintptr_t p = (uintptr_t(raw) + align - 1) & ~(uintptr_t(align) - 1);
    blocks.push_back({raw, reinterpret_cast<void *>(p), size, tag, owner});
    if (owner)
        *owner = reinterpret_cast<void *>(p);
    return reinterpret_cast<void *>(p);
}

void Z_ReleaseBlock(void *data)
{
    for (size_t i = 0; i < blocks.size(); i++)
        if (blocks[i].data == data) {
            if (blocks[i].owner)
                *blocks[i].owner = nullptr;
            std::free(blocks[i].raw);
            blocks.erase(blocks.begin() + long(i));
            return;
        }
}

void Z_ReleaseTagRange(int low, int high)
{
    for (size_t i = blocks.size(); i-- > 0;)
        if (blocks[i].tag >= low && blocks[i].tag <= high)
            Z_ReleaseBlock(blocks[i].data);
}

void Z_RetagBlock(void *data, int tag)
{
    for (standin_block_t &b : blocks)
        if (b.data == data)
            b.tag = tag;
}

size_t Z_BytesOfTag(int tag)
{
    size_t n = 0;
    for (const standin_block_t &b : blocks)
        if (b.tag == tag)
            n += b.size;
    return n;
}

char *Z_CopyString(const char *text)
{
    size_t n = std::strlen(text) + 1;
    char *p = static_cast<char *>(Z_AllocBlock(n, ZT_STATIC, nullptr, 0));
    std::memcpy(p, text, n);
    return p;
}

void Z_CheckHeap(int) {}
