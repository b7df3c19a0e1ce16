// The edge-directed 2xSaI family on RGB565 pixels: each decides its four
// destination pixels from a 4 x 4 source window by exact colour equalities.
// They read one row above, two below, one pixel before and two after every
// row of the picture.
#pragma once

#include <cstdint>

void FLT_Sai2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
               int width, int height);
void FLT_SuperSai2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                    int width, int height);
void FLT_SuperEagle(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                    int width, int height);

// The tie-break vote of two pixels p and q over two others: +1 when both
// others equal q, -1 when both equal p, 0 otherwise (where p and q differ).
int FLT_SaiVote(uint32_t p, uint32_t q, uint32_t r1, uint32_t r2);
