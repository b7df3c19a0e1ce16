// The display. Stand-in until the module is built.
#pragma once

#include <cstdint>

struct vidstate_t {
    uint8_t *buffer;   // software frame memory
    int32_t rowbytes;  // bytes per row of one screen
    int32_t width;
    int32_t height;
};
extern vidstate_t vidstate;
extern int32_t render_system;  // 1 software, 4 OpenGL, 5 none

// Copies the software screen (width x height palette indices) into destination.
void I_ReadScreen(uint8_t *destination);
