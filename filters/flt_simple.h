// The simple 2x filters on RGB565 pixels, each looking at no more than a
// pixel's direct neighbours.
#pragma once

#include <cstdint>

// Pixel doubling.
void FLT_Normal2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                  int width, int height);
// The Scale2x rule; reads one row and one pixel around the picture.
void FLT_AdvMame2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                   int width, int height);
// A scanline look: the second row of each pair at 7/8 of the colour.
void FLT_Tv2x(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
              int width, int height);
// 2x bilinear interpolation; reads the row below and the pixel after the picture.
void FLT_Bilinear(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                  int width, int height);
// A dot-matrix screen pattern fixed to the destination's first row and column.
void FLT_DotMatrix(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                   int width, int height);

// Darkening masks of the dot matrix by destination row and column modulo 4,
// applied as p - ((p >> 2) & mask).
extern const uint16_t dotmatrix_mask[4][4];
