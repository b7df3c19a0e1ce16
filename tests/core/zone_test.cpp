/*
 * Runs the zone allocator on small heaps and looks straight at the block headers after allocating,
 * releasing, retagging and purging. InitWith swaps the process's zone for a fresh one and TearDown
 * puts it back, so a test calls InitWith before it allocates. Header goes from a data pointer to
 * its block header and Footprint predicts a block's size. Z_CheckHeap ends the process when the
 * block list is broken. Expected fatal errors run as death tests in a child process, so the zone
 * of the test itself is not changed by them.
 */
#include "core/cmd_buffer.h"
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

// Bytes a request of n takes in the zone: data rounded to 8, plus the header.
size_t Footprint(size_t n)
{
    // A request of 100 takes 104 bytes plus the header, and a request of 0 takes the header alone.
    return ((n + 7) & ~size_t(7)) + ZBLOCK_HEADER;
}

zblock_t *Header(void *data)
{
    // Holds just for a pointer that Z_AllocBlock returned; the header lies directly before the
    // data, whatever the alignment.
    return reinterpret_cast<zblock_t *>(static_cast<uint8_t *>(data) - ZBLOCK_HEADER);
}

// Each test gets a fresh zone made by Z_Init from the given arguments, in
// place of the test process's own zone, which comes back afterwards. The
// "memfree" registration of the fresh zone is dropped with it.
class Zone : public testing::Test
{
  protected:
    // argv points into these strings and arg_values points at argv, so both are members that
    // outlive Z_Init. Whoever changes words must build argv again.
    std::vector<std::string> words;
    std::vector<char *> argv;
    zheap_t *process_zone = nullptr;
    bool own_zone = false;

    std::string InitWith(std::vector<std::string> args)
    {
        // Has to come first: on a second call in one test zone_heap is still the previous test
        // zone, and saving that as process_zone would lose the real one.
        ReleaseTestZone();
        words = {"velk"};
        words.insert(words.end(), args.begin(), args.end());
        argv.clear();
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        arg_count = int(words.size());
        arg_values = argv.data();
        process_zone = zone_heap;
        // Z_Init keeps a zone that still holds blocks, so it must find none here if it is to make
        // a new one.
        zone_heap = nullptr;
        cmdrec_t *commands = cmd_list;
        // The command record made by Z_Init lives in the new zone. It goes into an empty list that
        // is dropped afterwards; linked into the real list it would dangle once the zone is freed.
        cmd_list = nullptr;
        T_StartCapture(T_STDOUT | T_STDERR);
        Z_Init();
        std::string out = T_StopCapture();
        cmd_list = commands;
        own_zone = true;
        return out;
    }
    void ReleaseTestZone()
    {
        // Makes the release harmless when no test zone exists, as on the first InitWith of a test.
        if (!own_zone)
            return;
        // Frees the zone in one piece along with the blocks in it, so tests need not release what
        // they allocated.
        std::free(zone_heap);
        zone_heap = process_zone;
        own_zone = false;
    }
    void TearDown() override
    {
        ReleaseTestZone();
        // The argument globals point into this fixture, which is destroyed after the test.
        arg_count = 0;
        arg_values = nullptr;
    }
};

// Number of the block in the zone's list, counting from 1 as the check does.
unsigned BlockNumber(void *data)
{
    unsigned n = 1;
    // Follows the next links and does not count the sentinel. The list is a ring, so a pointer
    // that is no block of this zone would keep the loop going forever.
    for (zblock_t *b = zone_heap->sentinel.next; b != Header(data); b = b->next)
        n++;
    return n;
}

TEST_F(Zone, MegabyteSwitchChoosesTheZoneSize)
{
    // Accepted values run from 1 to 255, and the switch is found in either letter case. Anything
    // else, "12x" included, gives the range message and the default of 48; the system memory line
    // appears just when the switch is absent.
    struct {
        std::vector<std::string> args;
        int megabytes;
        bool system_line;
        bool range_message;
    } cases[] = {
        {{}, 48, true, false},
        {{"-mb", "20"}, 20, false, false},
        {{"-MB", "1"}, 1, false, false},
        {{"-mb", "255"}, 255, false, false},
        {{"-mb", "256"}, 48, false, true},
        {{"-mb", "0"}, 48, false, true},
        {{"-mb", "300"}, 48, false, true},
        {{"-mb", "12x"}, 48, false, true},
    };
    for (const auto &c : cases) {
        std::string out = InitWith(c.args);
        std::string want = std::to_string(c.megabytes) + " megabytes requested for Z_Init.\n";
        EXPECT_NE(out.find(want), std::string::npos) << out;
        EXPECT_EQ(out.find("system memory ") != std::string::npos, c.system_line) << out;
        EXPECT_EQ(out.find("out of range") != std::string::npos, c.range_message) << out;
        EXPECT_EQ(zone_megabytes, c.megabytes);
        EXPECT_EQ(zone_heap->size, uint32_t(c.megabytes) << 20);
        Z_CheckHeap(1);
    }
}

// Start-up run a second time in one process: a block still in use keeps its
// zone, whatever "-mb" asks, while a zone with nothing in it is made anew.
TEST_F(Zone, InitKeepsAZoneThatHoldsBlocks)
{
    InitWith({"-mb", "1"});
    uint8_t *held = static_cast<uint8_t *>(Z_AllocBlock(64, ZT_STATIC, nullptr, 0));
    ASSERT_NE(held, nullptr);
    std::memset(held, 0x5A, 64);
    zheap_t *first = zone_heap;
    // Unlike InitWith this leaves zone_heap in place, so Z_Init meets the zone of the earlier run.
    // The command list is again set aside so that the process's own list is not touched.
    auto init_again = [&](std::vector<std::string> args) {
        words = {"velk"};
        words.insert(words.end(), args.begin(), args.end());
        argv.clear();
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        arg_count = int(words.size());
        arg_values = argv.data();
        cmdrec_t *commands = cmd_list;
        cmd_list = nullptr;
        T_StartCapture(T_STDOUT | T_STDERR);
        Z_Init();
        T_StopCapture();
        cmd_list = commands;
    };
    init_again({"-mb", "2"});
    EXPECT_EQ(zone_heap, first);
    EXPECT_EQ(zone_heap->size, 1u << 20);
    // The reported size has to follow the zone that was kept and not the 2 just asked for.
    EXPECT_EQ(zone_megabytes, 1);
    for (int i = 0; i < 64; i++) {
        ASSERT_EQ(held[i], 0x5A) << i;
    }
    Z_CheckHeap(1);

    // (The first Z_Init's command record is in that zone too.)
    Z_CreateHeap(1);
    // The heap has been set up afresh and holds no blocks, so this run may replace it; held and
    // first are no longer valid from here on.
    init_again({"-mb", "2"});
    EXPECT_EQ(zone_heap->size, 2u << 20);
    EXPECT_EQ(zone_megabytes, 2);
    Z_CheckHeap(1);
}

TEST_F(Zone, ZeroByteBlocksAreDistinct)
{
    InitWith({"-mb", "1"});
    void *a = Z_AllocBlock(0, ZT_STATIC, nullptr, 0);
    void *b = Z_AllocBlock(0, ZT_STATIC, nullptr, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // A request of 0 still gets a header of its own, and that alone keeps the two pointers apart,
    // by exactly one header.
    EXPECT_EQ(Header(a)->size, ZBLOCK_HEADER);
    EXPECT_EQ(static_cast<uint8_t *>(b) - static_cast<uint8_t *>(a), ptrdiff_t(ZBLOCK_HEADER));
    Z_CheckHeap(1);
}

TEST_F(Zone, FreedBlocksMergeWithFreeNeighbours)
{
    InitWith({"-mb", "1"});
    void *a = Z_AllocBlock(100, ZT_STATIC, nullptr, 0);
    void *b = Z_AllocBlock(100, ZT_STATIC, nullptr, 0);
    void *c = Z_AllocBlock(100, ZT_STATIC, nullptr, 0);
    void *d = Z_AllocBlock(100, ZT_STATIC, nullptr, 0);
    // The headers are fetched while the blocks are in use, because the header of a is the one that
    // survives as the header of the merged block. Block d stays allocated for now and keeps the
    // free rest of the zone out of the first merge.
    zblock_t *ha = Header(a);
    zblock_t *hd = Header(d);
    Z_ReleaseBlock(a);
    Z_ReleaseBlock(c);
    Z_CheckHeap(1);
    EXPECT_EQ(ha->size, Footprint(100));
    // b lies between two free blocks: all three become one.
    Z_ReleaseBlock(b);
    Z_CheckHeap(2);
    EXPECT_EQ(ha->owner, 0u);
    EXPECT_EQ(ha->size, 3 * Footprint(100));
    EXPECT_EQ(ha->next, hd);
    EXPECT_EQ(hd->prev, ha);
    // Freeing d joins the big block before it and the rest of the zone after it.
    Z_ReleaseBlock(d);
    Z_CheckHeap(3);
    // The last free block links to the sentinel, and its end is the end of the zone: no bytes are
    // lost between the two.
    EXPECT_EQ(ha->next, &zone_heap->sentinel);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(ha) + ha->size,
              reinterpret_cast<uint8_t *>(zone_heap) + zone_heap->size);
}

TEST_F(Zone, ReleasedBlockIsZeroedAndClearsItsOwner)
{
    InitWith({"-mb", "1"});
    void *owner = nullptr;
    uint8_t *p = static_cast<uint8_t *>(Z_AllocBlock(64, ZT_LEVEL, &owner, 0));
    EXPECT_EQ(owner, p);
    std::memset(p, 0xAB, 64);
    Z_ReleaseBlock(p);
    EXPECT_EQ(owner, nullptr);
    // Reading after the release works because the memory still belongs to the zone; it must have
    // been cleared of 0xAB.
    for (int i = 0; i < 64; i++) {
        ASSERT_EQ(p[i], 0);
    }
}

TEST_F(Zone, PurgedBlockLeavesItsOwnerNull)
{
    InitWith({"-mb", "1"});
    void *cached = nullptr;
    // Of 1024 KB, the 600 KB block and the 1 KB block leave less than 423 KB, so 500 KB does not
    // fit behind them. Purging the first block makes room at the front, which is why big ends up
    // below small.
    Z_AllocBlock(600 << 10, ZT_CACHE, &cached, 0);
    ASSERT_NE(cached, nullptr);
    void *small = Z_AllocBlock(1024, ZT_STATIC, nullptr, 0);
    // The rest of the zone is too small: the search wraps and purges the cache block.
    void *big = Z_AllocBlock(500 << 10, ZT_STATIC, nullptr, 0);
    EXPECT_EQ(cached, nullptr);
    EXPECT_LT(big, small);
    Z_CheckHeap(1);
}

TEST_F(Zone, LockedBlockIsNotPurged)
{
    InitWith({"-mb", "1"});
    void *cached = nullptr;
    Z_AllocBlock(600 << 10, ZT_CACHE, &cached, 0);
    Z_AllocBlock(1024, ZT_STATIC, nullptr, 0);
    // Same layout as in the purge test, but the 600 KB block now has a tag that forbids purging,
    // so no place for 500 KB can be made.
    Z_RetagBlock(cached, ZT_STATIC);
    EXPECT_DEATH(Z_AllocBlock(500 << 10, ZT_STATIC, nullptr, 0), "Failed on allocation");
    EXPECT_NE(cached, nullptr);
}

TEST_F(Zone, LargeAlignmentGapStaysAFreeBlock)
{
    InitWith({"-mb", "1"});
    void *x = Z_AllocBlock(1000, ZT_STATIC, nullptr, 0);
    // The free rest of the zone, from which the next block is cut. Its header stays where it is
    // and comes to describe the gap before the aligned block.
    zblock_t *free_before = Header(x)->next;
    uint8_t *p = static_cast<uint8_t *>(Z_AllocBlock(500, ZT_STATIC, nullptr, 16));
    // The last argument of Z_AllocBlock is a power of two: 16 bits mean a multiple of 65536. The
    // data is aligned and not the header, which lies just below that address.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 65536, 0u);
    zblock_t *h = Header(p);
    EXPECT_EQ(h->prev, free_before);
    EXPECT_EQ(free_before->owner, 0u);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(free_before) + free_before->size,
              reinterpret_cast<uint8_t *>(h));
    EXPECT_GT(free_before->size, ZBLOCK_HEADER);
    EXPECT_EQ(h->size, Footprint(500));
    Z_CheckHeap(1);
}

TEST_F(Zone, SmallAlignmentGapGoesToTheBlockBefore)
{
    InitWith({"-mb", "1"});
    void *x = Z_AllocBlock(8, ZT_STATIC, nullptr, 0);
    uintptr_t free_start = reinterpret_cast<uintptr_t>(Header(x)->next);
    // Pad so that the next free block begins 16 bytes short of an aligned header.
    uintptr_t target = (free_start + 2 * ZBLOCK_HEADER + 65536 + 65535) & ~uintptr_t(65535);
    // The new free block must start at target - ZBLOCK_HEADER - 16, and pad's own header comes off
    // as well. Rounding target up from at least 65536 bytes past two headers keeps the result
    // positive: it lies between 65520 and 131055 bytes.
    size_t pad_size = target - ZBLOCK_HEADER - 16 - free_start - ZBLOCK_HEADER;
    void *pad = Z_AllocBlock(pad_size, ZT_STATIC, nullptr, 0);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(Header(pad)->next), target - ZBLOCK_HEADER - 16);
    uint8_t *p = static_cast<uint8_t *>(Z_AllocBlock(100, ZT_STATIC, nullptr, 16));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p), target);
    // The 16 bytes are too few for a block of their own, so they are added to pad, and the blocks
    // still touch without a hole.
    EXPECT_EQ(Header(pad)->size, Footprint(pad_size) + 16);
    EXPECT_EQ(Header(pad)->next, Header(p));
    EXPECT_EQ(Header(p)->prev, Header(pad));
    Z_CheckHeap(1);
}

TEST_F(Zone, TagRangeReleaseFreesOnlyThatRange)
{
    InitWith({"-mb", "1"});
    struct {
        int tag;
        // Both ends of the range count: ZT_LEVEL and 99 are freed, while 49 and ZT_CACHE are kept.
        bool freed;
    } cases[] = {{ZT_STATIC, false}, {ZT_MUSIC, false}, {ZT_LEVEL, true}, {ZT_LEVELSPEC, true},
                 {99, true},         {ZT_CACHE, false}, {49, false},      {ZT_GLPOLY, true}};
    void *owners[std::size(cases)] = {};
    size_t before[std::size(cases)];
    // Z_Init has already put a block of its own into the zone, so the byte counts are compared
    // with what was there before.
    for (size_t i = 0; i < std::size(cases); i++)
        before[i] = Z_BytesOfTag(cases[i].tag);
    for (size_t i = 0; i < std::size(cases); i++)
        Z_AllocBlock(40 + 8 * i, cases[i].tag, &owners[i], 0);
    Z_ReleaseTagRange(ZT_LEVEL, 99);
    Z_CheckHeap(1);
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(owners[i] == nullptr, cases[i].freed) << "tag " << cases[i].tag;
        if (!cases[i].freed) {
            EXPECT_EQ(Z_BytesOfTag(cases[i].tag), before[i] + Footprint(40 + 8 * i));
        }
    }
}

TEST_F(Zone, StatisticsCountFreeCacheAndUsedBlocks)
{
    InitWith({"-mb", "1"});
    size_t free0, cache0, used0, largest0;
    // The baseline holds what Z_Init itself allocated. The free space is still in one piece, so
    // the largest block equals the free total.
    Z_GatherStats(&free0, &cache0, &used0, &largest0);
    EXPECT_EQ(cache0, 0u);
    EXPECT_EQ(largest0, free0);
    void *c1 = nullptr, *c2 = nullptr;
    Z_AllocBlock(1000, ZT_CACHE, &c1, 0);
    Z_AllocBlock(2000, ZT_STATIC, nullptr, 0);
    Z_AllocBlock(3000, ZT_CACHE, &c2, 0);
    // The largest figure counts neighbouring free and purgeable blocks as one run. The first cache
    // block is cut off from the free rest by the static block of 2000 bytes and so does not add to
    // it.
    size_t free_bytes, cache, used, largest;
    Z_GatherStats(&free_bytes, &cache, &used, &largest);
    EXPECT_EQ(cache, Footprint(1000) + Footprint(3000));
    EXPECT_EQ(used, used0 + Footprint(2000));
    EXPECT_EQ(free_bytes, free0 - Footprint(1000) - Footprint(2000) - Footprint(3000));
    // The second cache block runs on into the free rest of the zone.
    EXPECT_EQ(largest, Footprint(3000) + free_bytes);
}

TEST_F(Zone, MemfreeReportsTheStatisticsInKilobytes)
{
    InitWith({"-mb", "1"});
    size_t free0, cache0, used0, largest0;
    Z_GatherStats(&free0, &cache0, &used0, &largest0);
    void *c = nullptr;
    Z_AllocBlock(100 << 10, ZT_CACHE, &c, 0);
    Z_AllocBlock(200 << 10, ZT_STATIC, nullptr, 0);
    // A value other than 4 keeps the hardware texture lines out of the report; the setting is
    // global and is put back at the end.
    render_system = 1;
    T_StartCapture(T_STDOUT | T_STDERR);
    Z_CmdMemfree();
    std::string out = T_StopCapture();
    auto kb = [](size_t bytes) {
        char text[16];
        // The shift rounds down, so a block of 100 KB plus its header still prints as 100 KB.
        std::snprintf(text, sizeof text, "%7d KB\n", int(bytes >> 10));
        return std::string(text);
    };
    size_t used = used0 + Footprint(200 << 10);
    size_t cache = Footprint(100 << 10);
    // The static block stands between the cache block and the free rest, so here the largest free
    // block is the free rest alone.
    size_t free_bytes = free0 - used + used0 - cache;
    std::string heap = "Memory Heap Info\nTotal heap size   :    1024 KB\n"
                       "used memory       : " +
                       kb(used) + "free memory       : " + kb(free_bytes) +
                       "cache memory      : " + kb(cache) + "largest free block: " + kb(free_bytes);
    EXPECT_NE(out.find(heap), std::string::npos) << out;
    EXPECT_EQ(out.find("HW Texture cache"), std::string::npos);
    EXPECT_NE(out.find("System Memory Info\nTotal     physical memory: "), std::string::npos);
    render_system = 4;
}

TEST_F(Zone, ExhaustedZonePurgesThenFailsWithStatistics)
{
    InitWith({"-mb", "1"});
    void *c = nullptr;
    // The report is expected to show 0 KB of cache, which means that this block was purged before
    // the allocator gave up.
    Z_AllocBlock(100 << 10, ZT_CACHE, &c, 0);
    Z_AllocBlock(300 << 10, ZT_STATIC, nullptr, 0);
    // Free and cache together are far short of 900 KB.
    EXPECT_DEATH(Z_AllocBlock(900 << 10, ZT_STATIC, nullptr, 0),
                 "cache memory      :       0 KB.*Failed on allocation of [0-9]+ "
                 "bytes\nTry increasing memory size using the -mb parameter \\(currently "
                 "using 1 MB\\)");
}

TEST_F(Zone, HugeRequestFailsInsteadOfWrapping)
{
    InitWith({"-mb", "1"});
    // Rounding SIZE_MAX - 3 up to 8 wraps to 0, which would look like a block of a bare header.
    // The second request survives the rounding as 4294967288, but with the header added it no
    // longer fits 32 bits.
    EXPECT_DEATH(Z_AllocBlock(SIZE_MAX - 3, ZT_STATIC, nullptr, 0), "Failed on allocation");
    EXPECT_DEATH(Z_AllocBlock(size_t(UINT32_MAX) - 10, ZT_STATIC, nullptr, 0),
                 "Failed on allocation");
}

TEST_F(Zone, MisuseIsFatal)
{
    InitWith({"-mb", "1"});
    // Without an owner there is no pointer to set to null on a purge, so the block may not get a
    // purgeable tag. Once released, its header no longer counts as a block in use, and both a
    // second release and a retag are fatal.
    void *plain = Z_AllocBlock(16, ZT_STATIC, nullptr, 0);
    EXPECT_DEATH(Z_RetagBlock(plain, ZT_CACHE), "an owner is required for purgable blocks");
    Z_ReleaseBlock(plain);
    EXPECT_DEATH(Z_ReleaseBlock(plain), "Internal memory management error");
    EXPECT_DEATH(Z_RetagBlock(plain, ZT_STATIC),
                 "Internal memory management error found while changing tag");
}

TEST_F(Zone, DamagedLinkIsFoundByTheCheck)
{
    InitWith({"-mb", "1"});
    void *a = Z_AllocBlock(64, ZT_STATIC, nullptr, 0);
    Z_AllocBlock(64, ZT_STATIC, nullptr, 0);
    // The block now claims to end 8 bytes inside the next one. The links are still whole, so
    // BlockNumber can go on counting.
    Header(a)->size += 8;
    std::string want =
        "block " + std::to_string(BlockNumber(a)) + " size does not touch the next block 7";
    // The number handed to Z_CheckHeap comes back at the end of the message and tells which call
    // found the damage.
    EXPECT_DEATH(Z_CheckHeap(7), want);
}

TEST_F(Zone, RandomSoakKeepsTheHeapSound)
{
    InitWith({"-mb", "4"});
    // The fixed seed gives the same sequence in every run, so a failure comes back at the same
    // step.
    std::mt19937 rng(12345);
    struct live_t {
        // Owned blocks leave this null: they can be purged at any allocation, and then just the
        // owner pointer tells that they are gone.
        void *data; // for blocks without owner
        size_t size;
        uint8_t fill;
        bool owned;
    };
    constexpr int SLOTS = 256;
    void *owners[SLOTS] = {};
    live_t live[SLOTS] = {};
    for (int step = 0; step < 4000; step++) {
        int s = int(rng() % SLOTS);
        live_t &l = live[s];
        // Null means that the slot is free, whether it was never used, was released or lost its
        // block to a purge.
        void *current = l.owned ? owners[s] : l.data;
        if (current) {
            // Contents survive until freed or purged.
            const uint8_t *p = static_cast<const uint8_t *>(current);
            for (size_t i = 0; i < l.size; i++) {
                ASSERT_EQ(p[i], l.fill) << "step " << step;
            }
            if (rng() % 2) {
                Z_ReleaseBlock(current);
                if (l.owned) {
                    ASSERT_EQ(owners[s], nullptr);
                }
                l = {};
            } else if (l.owned) {
                // Changing between a purgeable tag and a held one lets later allocations purge
                // some blocks and forces them to spare others.
                Z_RetagBlock(current, rng() % 2 ? ZT_CACHE : ZT_LEVEL);
            }
        } else {
            // One request in three may reach 39999 bytes and the rest stay below 300, so that free
            // gaps of very different sizes arise. One in eight also asks for an alignment of up to
            // 12 bits, or 4096 bytes.
            size_t size = rng() % 3 == 0 ? rng() % 40000 : rng() % 300;
            int bits = rng() % 8 == 0 ? int(rng() % 13) : 0;
            int kind = int(rng() % 3);
            // Never 0, because released memory is zeroed and lost contents must not look intact.
            uint8_t fill = uint8_t(1 + rng() % 255);
            void *p;
            if (kind == 0) {
                p = Z_AllocBlock(size, ZT_STATIC, nullptr, bits);
                l = {p, size, fill, false};
            } else {
                p = Z_AllocBlock(size, kind == 1 ? ZT_CACHE : ZT_LEVEL, &owners[s], bits);
                l = {nullptr, size, fill, true};
                ASSERT_EQ(owners[s], p);
            }
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) & ((uintptr_t(1) << bits) - 1), 0u);
            std::memset(p, fill, size);
        }
        // Purges may have emptied other owners' slots.
        for (int i = 0; i < SLOTS; i++)
            if (live[i].owned && !owners[i])
                live[i] = {};
        Z_CheckHeap(step);
        // Happens eight times, at steps 499, 999 and so on. The entries of the freed blocks stay
        // marked as owned until the next step, where a null owner already makes the slot count as
        // free and the sweep then clears them.
        if (step % 500 == 499)
            Z_ReleaseTagRange(ZT_LEVEL, ZT_LEVEL);
    }
}

} // namespace
