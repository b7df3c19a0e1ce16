// Stand-in until the module is built.
#include "game/d_event.h"

event_t event_ring[EVENT_RING_SIZE];
int event_write_index;
int event_read_index;

void D_QueueEvent(const event_t *event)
{
    event_ring[event_write_index] = *event;
    event_write_index = (event_write_index + 1) % EVENT_RING_SIZE;
}
