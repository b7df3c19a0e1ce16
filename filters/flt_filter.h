// The screen scaling filters: the table that the console variable `filter`
// indexes, the calling contract every filter keeps, the colour masks several
// filters share, and the edge margins the caller lays around the picture.
#pragma once

#include <cstdint>

#include "core/cvar_vars.h"

// A filter doubles a picture: source (row 0, column 0 of the picture) and its
// pitch, destination and its pitch, pitches in bytes, width and height of the
// source in pixels. It writes exactly 2*width x 2*height destination pixels,
// never the source, keeps no state and allocates nothing. Filters that look
// around the picture read at most one row above, two rows below, one pixel
// before and two after each row; FLT_FillMargins lays those out.
typedef void (*filterfunc_t)(uint8_t *source, uint32_t sourcepitch, uint8_t *destination,
                             uint32_t destpitch, int width, int height);

struct filterentry_t {
    filterfunc_t func; // null in entry 0
    int depth;         // bits per pixel of source and destination, 16 or 32; 0 in entry 0
};
constexpr int NUM_FILTERS = 13;
// Indexed by the value of `filter`; the platform layer guards the index.
extern filterentry_t filter_table[NUM_FILTERS];
// The value list of `filter`: the entries' names, numbers 0 to 12.
extern const cvchoice_t filter_choices[NUM_FILTERS + 1];

// Lane masks for blending whole pixels. The first four hold their 16-bit
// value in both halves of the word; a 16-bit filter uses the low half.
struct filtermasks_t {
    uint32_t half_mask;    // each channel without its lowest bit
    uint32_t half_low;     // the lowest bit of each channel
    uint32_t quarter_mask; // each channel without its two lowest bits
    uint32_t quarter_low;  // the two lowest bits of each channel
    uint32_t redblue_mask; // the red and blue lanes
    uint32_t green_mask;   // the green lane
};
// The RGB565 set; filters copy it once per call.
extern filtermasks_t filter_masks;

// The mean of two pixels, each channel rounded down.
inline uint32_t FLT_Average(uint32_t a, uint32_t b, const filtermasks_t &m)
{
    if (a == b)
        return a;
    // The last term restores the unit both halvings lose when both lowest bits are set.
    return ((a & m.half_mask) >> 1) + ((b & m.half_mask) >> 1) + (a & b & m.half_low);
}

// The mean of four pixels, each channel rounded down; the two low bits of
// each channel are summed apart so that they are not lost.
inline uint32_t FLT_Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const filtermasks_t &m)
{
    uint32_t high = ((a & m.quarter_mask) >> 2) + ((b & m.quarter_mask) >> 2) +
                    ((c & m.quarter_mask) >> 2) + ((d & m.quarter_mask) >> 2);
    uint32_t low =
        (a & m.quarter_low) + (b & m.quarter_low) + (c & m.quarter_low) + (d & m.quarter_low);
    return high + ((low >> 2) & m.quarter_low);
}

// Replicates the picture's edges into the memory around it, so that a filter
// reading outside the picture sees the nearest edge pixel: row -1 copies row
// 0, rows height and height+1 copy the last row, and on every row from -1 to
// height+1 the two pixels after it copy its last pixel and the one before it
// (the end of the row above in memory) copies its first. The memory must
// hold two rows above the picture, two below and three spare pixels at the
// end of each row. bits is 16 or 32.
void FLT_FillMargins(uint8_t *picture, uint32_t pitch, int width, int height, int bits);
