// 2D drawing and the software screens.
#pragma once

#include <cstddef>
#include <cstdint>

// Stand-in until the module is built.
constexpr int NUMSCREENS = 4;
extern uint8_t *screen_buffers[NUMSCREENS];
void V_CopyRows(const uint8_t *source, uint8_t *destination, size_t rowbytes, int rows,
                size_t sourcepitch, size_t destpitch);
