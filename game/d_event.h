// The event ring: every input event waits here until the responders see it.
#pragma once

#include <cstdint>

#include "core/m_keys.h" // event_t

constexpr int EVENT_RING_SIZE = 128;

// A responder returns true when it used the event.
typedef bool (*responder_t)(const event_t *event);
constexpr int NUM_RESPONDERS = 3;

// Read and write indices run modulo the ring size; equal indices mean empty.
// The platform's last-key query drains the ring directly through these. Each
// queued event advances the write index, each dispatched one the read index;
// kept for the whole run.
extern event_t event_ring[EVENT_RING_SIZE];
extern int event_read_index;
extern int event_write_index;
// The responders in the order they are offered each event: menu, console,
// game; fixed.
extern responder_t event_responders[NUM_RESPONDERS];

// Copies the event into the ring. A full ring (127 pending) keeps what it
// holds and refuses the new event; the result says whether it was queued.
bool D_QueueEvent(const event_t *event);

// Hands every queued event, oldest first, to the responders in order until
// one uses it.
void D_DispatchEvents();
