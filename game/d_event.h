// The event queue: input events and the responder order.
#pragma once

#include <cstdint>

// One input event; kinds 0 key down, 1 key up, 2 text character, 3 mouse
// motion, 4 first joystick axes, 5 second mouse motion, 6 second joystick axes.
struct event_t {
    int32_t kind;
    int32_t data1;  // key code (kinds 0-2)
    int32_t data2;
    int32_t data3;
};
