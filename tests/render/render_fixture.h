// A small archive for the rendering tests, opened once per test process:
// PLAYPAL with two palettes (palette 0 a grey ramp, palette 1 its inverse),
// flats of 4096, 5000, 4000 and 1024 bytes, and the fallback BRDR_MM.
#pragma once

#include "core/w_wad.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Texel (row, column) of the test flats of side s.
inline uint8_t T_FlatTexel(int row, int col, int side)
{
    return uint8_t((row * side + col) * 7 + 1);
}

inline void T_LoadRenderArchive()
{
    // Opened again when a test closed the archives.
    if (W_FindLumpByName("FLAT64") >= 0)
        return;
    wadwriter_t wad = WW_Begin("PWAD");
    std::vector<uint8_t> pal;
    for (int p = 0; p < 2; p++)
        for (int i = 0; i < 256; i++)
            for (int c = 0; c < 3; c++)
                pal.push_back(uint8_t(p == 0 ? i : 255 - i));
    WW_AddLump(wad, "PLAYPAL", pal);
    struct {
        const char *name;
        size_t size;
        int side;
    } flats[] = {
        {"FLAT64", 4096, 64}, {"FLAT5000", 5000, 64}, {"FLAT4000", 4000, 64}, {"FLAT32", 1024, 32}};
    for (auto &f : flats) {
        std::vector<uint8_t> data(f.size, 0);
        for (size_t i = 0; i < f.size && i < size_t(f.side * f.side); i++)
            data[i] = T_FlatTexel(int(i) / f.side, int(i) % f.side, f.side);
        WW_AddLump(wad, f.name, data);
    }
    // BRDR_MM: one column, one pixel of 5.
    const uint8_t mm[] = {1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 1, 0, 5, 0, 255};
    WW_AddLump(wad, "BRDR_MM", mm);
    std::string path = T_ScratchFolder() + "/render.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
}
