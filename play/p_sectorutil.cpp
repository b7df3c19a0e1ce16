/*
 * Finds sectors and lines by tag and answers questions about the sectors around a given one. Tags
 * are hashed into buckets whose heads sit in the firsttag fields of the same arrays, while nexttag
 * links the entries of a bucket in rising index order. P_InitTagLists has to build these chains
 * before any search, and P_RetagSector keeps their order when a tag changes. The neighbour queries
 * use no tags: they walk a sector's lines and compare the heights or light across each.
 */
#include "play/p_sectorutil.h"

#include "platform/i_system.h"
#include "play/p_setup.h"

// The tag is sign-extended and then taken as unsigned, so -1 lands in bucket
// 4294967295 mod count like any other tag.
static int32_t P_TagBucket(int16_t tag, int32_t count)
{
    // The count must not be 0, which each caller makes sure of first. With 100 entries, tag -1
    // falls in bucket 95 and tag 205 in bucket 5.
    return int32_t(uint32_t(int32_t(tag)) % uint32_t(count));
}

// Chains come from the level arrays and from restored games, so a link is
// used only when it is in range and moves forward; that also ends every walk.
static int32_t P_ChainNext(int32_t from, int32_t link, int32_t count)
{
    // Passing -1 as the origin accepts any index from 0 up, which is how a bucket head is read.
    return link > from && link < count ? link : -1;
}

void P_InitTagLists()
{
    for (int32_t i = 0; i < num_sectors; i++)
        map_sectors[i].firsttag = -1;
    // Running backwards and pushing at the front leaves each chain rising, as P_ChainNext demands:
    // if 2 and 7 share a bucket, 7 goes in first and then 2, giving 2, 7, end. The heads must all
    // be cleared before this loop.
    for (int32_t i = num_sectors - 1; i >= 0; i--) {
        sector_t *head = &map_sectors[P_TagBucket(map_sectors[i].tag, num_sectors)];
        map_sectors[i].nexttag = head->firsttag;
        head->firsttag = i;
    }
    for (int32_t i = 0; i < num_linedefs; i++)
        map_linedefs[i].firsttag = -1;
    for (int32_t i = num_linedefs - 1; i >= 0; i--) {
        linedef_t *head = &map_linedefs[P_TagBucket(map_linedefs[i].tag, num_linedefs)];
        map_linedefs[i].nexttag = head->firsttag;
        head->firsttag = i;
    }
}

// First entry of a walk: the bucket head when start is -1, else the entry
// after start; -1 for a start outside the array.
static int32_t P_SectorChainStart(int16_t tag, int32_t start)
{
    if (num_sectors <= 0 || start < -1 || start >= num_sectors)
        return -1;
    if (start == -1)
        return P_ChainNext(-1, map_sectors[P_TagBucket(tag, num_sectors)].firsttag, num_sectors);
    return P_ChainNext(start, map_sectors[start].nexttag, num_sectors);
}

// To continue a walk, start should be an earlier result for the same tag, because its nexttag
// leads on through that entry's bucket whatever tag is passed.
static int32_t P_LineChainStart(int16_t tag, int32_t start)
{
    if (num_linedefs <= 0 || start < -1 || start >= num_linedefs)
        return -1;
    if (start == -1)
        return P_ChainNext(-1, map_linedefs[P_TagBucket(tag, num_linedefs)].firsttag, num_linedefs);
    return P_ChainNext(start, map_linedefs[start].nexttag, num_linedefs);
}

int32_t P_NextSectorWithTag(int16_t tag, int32_t start)
{
    // Different tags can share a bucket (5 and 105 with 100 sectors), so each entry's tag is
    // compared as well. Callers begin with -1 and pass back the last result until -1 returns.
    for (int32_t i = P_SectorChainStart(tag, start); i != -1;
         i = P_ChainNext(i, map_sectors[i].nexttag, num_sectors))
        if (map_sectors[i].tag == tag)
            return i;
    return -1;
}

int32_t P_NextSectorByLineTag(const linedef_t *line, int32_t start)
{
    return line ? P_NextSectorWithTag(line->tag, start) : -1;
}

int32_t P_NextLineWithTagAndSpecial(int32_t special, int16_t tag, int32_t start)
{
    for (int32_t i = P_LineChainStart(tag, start); i != -1;
         i = P_ChainNext(i, map_linedefs[i].nexttag, num_linedefs))
        if (map_linedefs[i].tag == tag && map_linedefs[i].special == special)
            return i;
    return -1;
}

int32_t P_NextLineByLineTag(const linedef_t *line, int32_t start)
{
    if (!line)
        return -1;
    for (int32_t i = P_LineChainStart(line->tag, start); i != -1;
         i = P_ChainNext(i, map_linedefs[i].nexttag, num_linedefs))
        if (map_linedefs[i].tag == line->tag)
            return i;
    return -1;
}

// Moves one sector between buckets without a rebuild. Both walks hold a pointer to the link to be
// rewritten, so a bucket head and a nexttag field are treated alike.
void P_RetagSector(int32_t sectornum, int16_t tag)
{
    if (sectornum < 0 || sectornum >= num_sectors)
        return;
    sector_t *sector = &map_sectors[sectornum];
    if (sector->tag == tag)
        return;

    // Unlink from the old chain; a chain that does not hold the sector is as
    // corrupt as an empty one.
    sector_t *oldhead = &map_sectors[P_TagBucket(sector->tag, num_sectors)];
    int32_t *link = &oldhead->firsttag;
    int32_t prev = -1;
    while (*link != sectornum) {
        int32_t at = P_ChainNext(prev, *link, num_sectors);
        // Chains rise, so an index beyond sectornum proves that the sector is not in this one.
        if (at == -1 || at > sectornum)
            I_FatalError("Corrupt tag list for sector %d\n", sectornum);
        prev = at;
        link = &map_sectors[at].nexttag;
    }
    *link = P_ChainNext(sectornum, sector->nexttag, num_sectors);

    // Changed only after the unlinking, since the old bucket is worked out from the old tag.
    sector->tag = tag;
    sector_t *newhead = &map_sectors[P_TagBucket(tag, num_sectors)];
    link = &newhead->firsttag;
    prev = -1;
    // Stops at the link where the sector belongs. Putting 7 into 2, 9 stops at the nexttag of 2;
    // then 7 points to 9 and 2 to 7.
    for (;;) {
        int32_t at = P_ChainNext(prev, *link, num_sectors);
        if (at == -1 || at > sectornum)
            break;
        prev = at;
        link = &map_sectors[at].nexttag;
    }
    // Reads the old link, so it must come before the link is overwritten.
    sector->nexttag = P_ChainNext(prev, *link, num_sectors);
    *link = sectornum;
}

static const linedef_t *P_SectorLine(const sector_t *sector, int32_t n)
{
    if (!sector || n < 0 || n >= sector->linecount || !sector->lines)
        return nullptr;
    return sector->lines[n];
}

// Null covers a bad sector or line index, a side other than 0 or 1, and a side number outside the
// sidedef array.
sidedef_t *P_LineSideOfSector(const sector_t *sector, int32_t n, int32_t side)
{
    const linedef_t *line = P_SectorLine(sector, n);
    if (!line || side < 0 || side > 1)
        return nullptr;
    int32_t s = line->sidenum[side];
    return s >= 0 && s < num_sidedefs ? &map_sidedefs[s] : nullptr;
}

sector_t *P_LineSideSector(const sector_t *sector, int32_t n, int32_t side)
{
    sidedef_t *sd = P_LineSideOfSector(sector, n, side);
    return sd ? sd->sector : nullptr;
}

// Decided by the second side number alone; the line's flags are not asked.
bool P_LineIsTwoSided(const sector_t *sector, int32_t n)
{
    const linedef_t *line = P_SectorLine(sector, n);
    return line && line->sidenum[1] != -1;
}

// A line with the same sector on both sides has no other sector and gives null. A sector that is
// on neither side gets the front sector.
sector_t *P_OtherSectorOfLine(const linedef_t *line, const sector_t *sector)
{
    if (!line)
        return nullptr;
    if (line->frontsector != sector)
        return line->frontsector;
    if (!line->backsector || line->backsector == line->frontsector)
        return nullptr;
    return line->backsector;
}

// The neighbour across the sector's n-th line, null when there is none.
static const sector_t *P_Neighbour(const sector_t *sector, int32_t n)
{
    const linedef_t *line = P_SectorLine(sector, n);
    return line ? P_OtherSectorOfLine(line, sector) : nullptr;
}

// Gives 0 for a null sector, so the loops below do not run and the functions return their starting
// value.
static int32_t P_LineCount(const sector_t *sector)
{
    return sector && sector->lines ? sector->linecount : 0;
}

fixed_t P_LowestNeighbourFloor(const sector_t *sector)
{
    if (!sector)
        return 0;
    // Starts from the sector's own floor, so the result is never above it.
    fixed_t low = sector->floorheight;
    for (int32_t n = 0; n < P_LineCount(sector); n++)
        if (const sector_t *o = P_Neighbour(sector, n); o && o->floorheight < low)
            low = o->floorheight;
    return low;
}

fixed_t P_HighestNeighbourFloor(const sector_t *sector)
{
    // This is the result without neighbours, and also when all their floors are at or below -500
    // units. The sector's own floor plays no part.
    fixed_t high = -500 * FRACUNIT;
    for (int32_t n = 0; n < P_LineCount(sector); n++)
        if (const sector_t *o = P_Neighbour(sector, n); o && o->floorheight > high)
            high = o->floorheight;
    return high;
}

// Finds the nearest floor strictly below the height: neighbours at 0, 32 and 96 with height 64
// give 32. With none below, the height itself comes back, which a caller can read as no movement.
fixed_t P_NeighbourFloorBelow(const sector_t *sector, fixed_t height)
{
    bool found = false;
    fixed_t best = height;
    for (int32_t n = 0; n < P_LineCount(sector); n++) {
        const sector_t *o = P_Neighbour(sector, n);
        if (!o || o->floorheight >= height)
            continue;
        if (!found || o->floorheight > best)
            best = o->floorheight;
        found = true;
    }
    return best;
}

fixed_t P_NeighbourFloorAbove(const sector_t *sector, fixed_t height)
{
    bool found = false;
    fixed_t best = height;
    for (int32_t n = 0; n < P_LineCount(sector); n++) {
        const sector_t *o = P_Neighbour(sector, n);
        if (!o || o->floorheight <= height)
            continue;
        // The found flag is needed because best starts at the height, which is lower than every
        // candidate; without it no floor would ever replace it.
        if (!found || o->floorheight < best)
            best = o->floorheight;
        found = true;
    }
    return best;
}

fixed_t P_LowestNeighbourCeiling(const sector_t *sector)
{
    // The ceiling reported when there is no neighbour, and an upper limit on the result otherwise.
    fixed_t low = 32000 * FRACUNIT;
    for (int32_t n = 0; n < P_LineCount(sector); n++)
        if (const sector_t *o = P_Neighbour(sector, n); o && o->ceilingheight < low)
            low = o->ceilingheight;
    return low;
}

fixed_t P_HighestNeighbourCeiling(const sector_t *sector)
{
    // Starting at 0 means that neighbours with ceilings below 0 still give 0.
    fixed_t high = 0;
    for (int32_t n = 0; n < P_LineCount(sector); n++)
        if (const sector_t *o = P_Neighbour(sector, n); o && o->ceilingheight > high)
            high = o->ceilingheight;
    return high;
}

int16_t P_LowestNeighbourLight(const sector_t *sector, int16_t level)
{
    // The caller's level is the upper limit: the result is that level unless some neighbour is
    // darker.
    int16_t low = level;
    for (int32_t n = 0; n < P_LineCount(sector); n++)
        if (const sector_t *o = P_Neighbour(sector, n); o && o->lightlevel < low)
            low = o->lightlevel;
    return low;
}
