// The event ring: every input event waits here until the responders see it.
#pragma once

#include <cstdint>

// Event kinds.
enum {
    EV_KEYDOWN = 0,
    EV_KEYUP = 1,
    EV_TEXT = 2,      // a typed character; read by the platform's last-key query
    EV_MOUSE = 3,     // first mouse motion
    EV_JOYSTICK = 4,  // first joystick, one axis pair
    EV_MOUSE2 = 5,    // second mouse motion
    EV_JOYSTICK2 = 6, // second joystick, one axis pair
};

// A joystick coordinate that did not change since the last event.
constexpr int32_t EV_AXIS_UNCHANGED = 0x7FFFFFFF;

struct event_t {
    int32_t kind;
    int32_t data1; // key code (keys, text); axis-pair index 0..3 (joysticks)
    int32_t data2; // horizontal motion (mice); x value (joysticks)
    int32_t data3; // vertical motion (mice); y value (joysticks)
};

constexpr int EVENT_RING_SIZE = 128;

// Read and write indices run modulo the ring size; equal indices mean empty.
// The platform's last-key query drains the ring directly through these.
extern event_t event_ring[EVENT_RING_SIZE];
extern int event_read_index;
extern int event_write_index;

// Copies the event into the ring. A full ring (127 pending) keeps what it
// holds and refuses the new event; the result says whether it was queued.
bool D_QueueEvent(const event_t *event);

// Hands every queued event, oldest first, to the responders in order until
// one uses it.
void D_DispatchEvents();

// A responder returns true when it used the event.
typedef bool (*responder_t)(const event_t *event);

// The responders in the order they are offered each event: menu, console, game.
constexpr int NUM_RESPONDERS = 3;
extern responder_t event_responders[NUM_RESPONDERS];
