// The filter table, the value list of `filter`, the shared masks and the
// edge margins laid around a picture before it is filtered.
#include "filters/flt_filter.h"

#include <cstddef>
#include <cstring>

#include "filters/flt_hq2x.h"
#include "filters/flt_sai.h"
#include "filters/flt_simple.h"

// Pairs each filter number with its function and menu name, and pads a picture's edges for filters
// that read past them. The two tables share one numbering, so their entries must stay in step.
// Margins are copies, so they must be refilled whenever the picture changes.
filterentry_t filter_table[NUM_FILTERS] = {
    {nullptr, 0},         {FLT_Normal2x, 16},  {FLT_AdvMame2x, 16}, {FLT_Tv2x, 16},
    {FLT_Bilinear, 16},   {FLT_DotMatrix, 16}, {FLT_Lq2x16, 16},    {FLT_Hq2x16, 16},
    {FLT_Lq2x32, 32},     {FLT_Hq2x32, 32},    {FLT_Sai2x, 16},     {FLT_SuperSai2x, 16},
    {FLT_SuperEagle, 16},
};

const cvchoice_t filter_choices[NUM_FILTERS + 1] = {
    {0, "None"},      {1, "2xNormal"},    {2, "AdvMAME2x"},   {3, "TV2x"},   {4, "Bilinear"},
    {5, "DotMatrix"}, {6, "16LQ2x"},      {7, "16HQ2x"},      {8, "32LQ2x"}, {9, "32HQ2x"},
    {10, "2xSAI"},    {11, "Super2xSAI"}, {12, "SuperEagle"}, {0, nullptr},
};

filtermasks_t filter_masks = {0xF7DEF7DE, 0x08210821, 0xE79CE79C, 0x18631863, 0xF81F, 0x07E0};

template <typename pixel>
static void FillMarginsOf(uint8_t *picture, uint32_t pitch, int width, int height)
{
    // The signed casts let row -1 step backwards; an unsigned product would wrap.
    auto row = [&](int y) { return (pixel *)(picture + ptrdiff_t(y) * ptrdiff_t(pitch)); };
    size_t bytes = size_t(width) * sizeof(pixel);
    std::memcpy(row(-1), row(0), bytes);
    std::memcpy(row(height), row(height - 1), bytes);
    std::memcpy(row(height + 1), row(height - 1), bytes);
    // Runs after the row copies so that the corners get filled too. With 320 16-bit pixels,
    // columns 320, 321 and the next row's -1 need a pitch of at least 646 bytes.
    for (int y = -1; y <= height + 1; y++) {
        pixel *p = row(y);
        p[width] = p[width + 1] = p[width - 1];
        p[-1] = p[0];
    }
}

void FLT_FillMargins(uint8_t *picture, uint32_t pitch, int width, int height, int bits)
{
    // An empty picture has no edge pixel to copy.
    if (width < 1 || height < 1)
        return;
    if (bits == 16)
        FillMarginsOf<uint16_t>(picture, pitch, width, height);
    else if (bits == 32)
        FillMarginsOf<uint32_t>(picture, pitch, width, height);
}
