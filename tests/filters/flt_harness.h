// Runs a filter the way the platform layer does, on buffers padded with
// sentinels: the picture sits in a source surface with three rows above and
// below and six spare pixels a row, the output in a larger destination. The
// run fails the test when anything outside the output, or anything of the
// source, is written.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filters/flt_filter.h"

template <typename pixel> struct picture_t {
    int width, height;
    std::vector<pixel> pixels; // rows top to bottom
    pixel At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

template <typename pixel> picture_t<pixel> T_Picture(int width, int height, pixel fill)
{
    return {width, height, std::vector<pixel>(size_t(width) * height, fill)};
}

constexpr uint32_t SOURCE_SENTINEL = 0x5AA5C33C;
constexpr uint32_t DEST_SENTINEL = 0xC0FFEE11;

// margins: true lays the replicated edges as the platform layer does; false
// leaves the sentinels around the picture.
template <typename pixel>
picture_t<pixel> T_Filter(filterfunc_t filter, const picture_t<pixel> &in, bool margins = true)
{
    const int w = in.width, h = in.height;
    const int spitch = w + 6, srows = h + 6;
    std::vector<pixel> source(size_t(spitch) * srows, pixel(SOURCE_SENTINEL));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            source[size_t(y + 3) * spitch + x] = in.At(x, y);
    uint8_t *picture = (uint8_t *)&source[size_t(3) * spitch];
    if (margins)
        FLT_FillMargins(picture, spitch * sizeof(pixel), w, h, int(sizeof(pixel) * 8));
    const std::vector<pixel> before = source;

    // Two guard pixels left and right of the output, a guard row above and below.
    const int dpitch = 2 * w + 4, drows = 2 * h + 2;
    std::vector<pixel> dest(size_t(dpitch) * drows, pixel(DEST_SENTINEL));
    pixel *out = &dest[size_t(dpitch) + 2];
    filter(picture, spitch * sizeof(pixel), (uint8_t *)out, dpitch * sizeof(pixel), w, h);

    EXPECT_TRUE(source == before) << "the filter wrote into its source";
    picture_t<pixel> result = T_Picture<pixel>(2 * w, 2 * h, 0);
    int outside = 0;
    for (int y = 0; y < drows; y++)
        for (int x = 0; x < dpitch; x++) {
            pixel p = dest[size_t(y) * dpitch + x];
            if (y >= 1 && y <= 2 * h && x >= 2 && x < 2 * w + 2)
                result.pixels[size_t(y - 1) * (2 * w) + (x - 2)] = p;
            else
                outside += p != pixel(DEST_SENTINEL);
        }
    EXPECT_EQ(outside, 0) << "pixels written outside the output";
    return result;
}
