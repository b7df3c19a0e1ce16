// Seeds of fuzz_pcx: an 8-bit picture of 16 x 8 with run-length rows and a
// grey palette, and one whose runs stop short of the picture.
#include "tests/fuzz/fz_seeds.h"

#include <vector>

namespace
{

std::vector<uint8_t> Pcx(int width, int height, int rows_written)
{
    std::vector<uint8_t> d(128, 0);
    d[0] = 10;
    d[1] = 5;
    d[2] = 1;
    d[3] = 8;
    d[8] = uint8_t(width - 1);
    d[10] = uint8_t(height - 1);
    d[65] = 1;
    d[66] = uint8_t(width);
    for (int y = 0; y < rows_written; y++) {
        d.insert(d.end(), {uint8_t(0xC0 + width / 2), uint8_t(y * 16)});
        for (int x = width / 2; x < width; x++)
            d.push_back(uint8_t(x < 0xC0 ? x : 0));
    }
    d.push_back(12);
    for (int i = 0; i < 256; i++)
        d.insert(d.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    return d;
}

} // namespace

void FZ_Seeds_pcx()
{
    FZS_Add("picture", Pcx(16, 8, 8));
    FZS_Add("short_runs", Pcx(16, 8, 3));
}
