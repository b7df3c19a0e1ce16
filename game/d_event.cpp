// Stand-in until the event queue is built.
#include "game/d_event.h"

event_t event_ring[128];
int event_write;
int event_read;

void D_QueueEvent(const event_t *event)
{
    event_ring[event_write] = *event;
    event_write = (event_write + 1) % 128;
}
