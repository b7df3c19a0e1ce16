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
extern event_t event_ring[128];
extern int event_write;  // next slot to fill, modulo 128
extern int event_read;   // next slot to hand out, modulo 128

void D_QueueEvent(const event_t *event);
