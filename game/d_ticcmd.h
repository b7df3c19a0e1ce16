// One player's input for one tic (8 bytes on the wire).
#pragma once

#include <cstdint>

// stand-in until the module is built.
struct ticcmd_t {
    int8_t forwardmove;  // -50..50
    int8_t sidemove;     // -50..50
    int16_t angle;       // high half of the facing angle
    int16_t aiming;      // aiming pitch
    uint8_t buttons;
    uint8_t pad;
};
