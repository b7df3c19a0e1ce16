// The event ring: every input event passes through it to the responders.
#pragma once

#include <cstdint>

// Stand-in until the module is built.
struct event_t {
    int32_t kind;   // 0 key down, 1 key up, 2 text, 3 mouse, 4 joystick 1 axes, 5 mouse 2, 6 joystick 2 axes
    int32_t data1;  // key code, or axis-pair index
    int32_t data2;
    int32_t data3;
};
constexpr int EVENT_RING_SIZE = 128;
extern event_t event_ring[EVENT_RING_SIZE];
extern int event_write_index;
extern int event_read_index;
void D_QueueEvent(const event_t *event);
