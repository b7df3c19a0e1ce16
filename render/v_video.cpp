// Stand-in until the module is built.
#include "render/v_video.h"

#include <cstring>

uint8_t *screen_buffers[NUMSCREENS];

void V_CopyRows(const uint8_t *source, uint8_t *destination, size_t rowbytes, int rows,
                size_t sourcepitch, size_t destpitch)
{
    for (int y = 0; y < rows; y++)
        std::memcpy(destination + y * destpitch, source + y * sourcepitch, rowbytes);
}
