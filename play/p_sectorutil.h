// Lookups the map specials share: sectors and lines by tag through the tag
// hash chains, a sector's lines and sides, and the heights and light levels
// of a sector's neighbours.
#pragma once

#include "core/m_fixed.h"
#include "play/p_level.h"

#include <cstdint>

// Builds the sector and line tag hash chains of the loaded level: each
// bucket's chain visits its entries in rising index order.
void P_InitTagLists();

// Tag lookups: the next index after start (-1 begins), or -1 when no more.
int32_t P_NextSectorByLineTag(const linedef_t *line, int32_t start);
int32_t P_NextSectorWithTag(int16_t tag, int32_t start);
int32_t P_NextLineByLineTag(const linedef_t *line, int32_t start); // the line itself included
int32_t P_NextLineWithTagAndSpecial(int32_t special, int16_t tag, int32_t start);

// Gives a sector a new tag and moves it to the new tag's chain.
void P_RetagSector(int32_t sectornum, int16_t tag);

// The sidedef on side 0 or 1 of the sector's n-th line, null when absent.
sidedef_t *P_LineSideOfSector(const sector_t *sector, int32_t n, int32_t side);
// That sidedef's sector, null when absent.
sector_t *P_LineSideSector(const sector_t *sector, int32_t n, int32_t side);
bool P_LineIsTwoSided(const sector_t *sector, int32_t n);
// The sector across the line from the given one, null when there is none.
sector_t *P_OtherSectorOfLine(const linedef_t *line, const sector_t *sector);

fixed_t P_LowestNeighbourFloor(const sector_t *sector);                // never above its own floor
fixed_t P_HighestNeighbourFloor(const sector_t *sector);               // -500 units when none
fixed_t P_NeighbourFloorBelow(const sector_t *sector, fixed_t height); // height when none
fixed_t P_NeighbourFloorAbove(const sector_t *sector, fixed_t height); // height when none
fixed_t P_LowestNeighbourCeiling(const sector_t *sector);              // 32000 units when none
fixed_t P_HighestNeighbourCeiling(const sector_t *sector);             // 0 when none
int16_t P_LowestNeighbourLight(const sector_t *sector, int16_t level); // never above level
