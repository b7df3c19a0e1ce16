// The pattern-driven scalers hq2x and lq2x, for RGB565 and for 0x00RRGGBB
// pixels. Each classifies a pixel's 3 x 3 neighbourhood by which neighbours
// differ from it and turns that pattern into four blends through one rule
// grid; hq2x judges difference by a luma/chroma distance, lq2x by inequality
// of the words. They read only the picture: the edge rows and columns stand
// in for the neighbours outside it.
#pragma once

#include <cstdint>

void FLT_Hq2x16(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height);
void FLT_Hq2x32(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height);
void FLT_Lq2x16(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height);
void FLT_Lq2x32(uint8_t *source, uint32_t sourcepitch, uint8_t *destination, uint32_t destpitch,
                int width, int height);

// The two destination rows of one source row, from the rows above and below
// it (the row itself at the picture's top and bottom).
void FLT_Hq2xRows16(uint16_t *top, uint16_t *bottom, const uint16_t *above, const uint16_t *row,
                    const uint16_t *below, int width);
void FLT_Hq2xRows32(uint32_t *top, uint32_t *bottom, const uint32_t *above, const uint32_t *row,
                    const uint32_t *below, int width);
void FLT_Lq2xRows16(uint16_t *top, uint16_t *bottom, const uint16_t *above, const uint16_t *row,
                    const uint16_t *below, int width);
void FLT_Lq2xRows32(uint32_t *top, uint32_t *bottom, const uint32_t *above, const uint32_t *row,
                    const uint32_t *below, int width);

// 1 when two pixels differ by more than the hq2x thresholds on luma and the
// two chroma values (0xC0, 0x1C, 0x30 on channels scaled to 8 bits), else 0.
int FLT_Differ16(uint32_t p, uint32_t q);
int FLT_Differ32(uint32_t p, uint32_t q);
