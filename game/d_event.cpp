#include "game/d_event.h"

#include "core/con_console.h"
#include "frontend/menu/m_menu.h"
#include "game/g_game.h"

event_t event_ring[EVENT_RING_SIZE];
int event_ring_read;
int event_ring_write;

responder_t event_responders[NUM_RESPONDERS] = {
    M_HandleMenuEvent,
    CON_HandleEvent,
    G_HandleGameEvent,
};

bool D_QueueEvent(const event_t *event)
{
    int next = (event_ring_write + 1) % EVENT_RING_SIZE;
    // Advancing onto the read index would make the ring look empty and lose
    // every pending event, key releases among them; drop the newest instead.
    if (next == event_ring_read)
        return false;
    event_ring[event_ring_write] = *event;
    event_ring_write = next;
    return true;
}

void D_DispatchEvents()
{
    while (event_ring_read != event_ring_write) {
        event_t event = event_ring[event_ring_read];
        for (responder_t responder : event_responders) {
            if (responder(&event))
                break;
        }
        event_ring_read = (event_ring_read + 1) % EVENT_RING_SIZE;
    }
}
