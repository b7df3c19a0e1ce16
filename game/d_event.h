// Input events and the event ring between the platform's pump and the responders.
#pragma once

#include <cstdint>

// A 16-byte input event: kind 0 key down, 1 key up, 2 text character,
// 3 mouse motion, 4 first joystick axes, 5 second mouse, 6 second joystick.
struct event_t {
    int32_t kind;
    int32_t data1;
    int32_t data2;
    int32_t data3;
};

// stand-in until the module is built.
constexpr int EVENT_RING_SIZE = 128;
extern event_t event_ring[EVENT_RING_SIZE];
extern int event_read_index;   // next slot to hand out
extern int event_write_index;  // next slot to fill

bool D_QueueEvent(const event_t *event);
