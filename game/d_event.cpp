#include "game/d_event.h"

#include "core/con_console.h"
#include "frontend/menu/m_menu.h"
#include "game/g_game.h"

event_t event_ring[EVENT_RING_SIZE];
int event_read_index;
int event_write_index;

responder_t event_responders[NUM_RESPONDERS] = {
    M_HandleMenuEvent,
    CON_HandleEvent,
    G_HandleGameEvent,
};

bool D_QueueEvent(const event_t *event)
{
    int next = (event_write_index + 1) % EVENT_RING_SIZE;
    // Advancing onto the read index would make the ring look empty and lose
    // every pending event, key releases among them; drop the newest instead.
    if (next == event_read_index)
        return false;
    event_ring[event_write_index] = *event;
    event_write_index = next;
    return true;
}

void D_DispatchEvents()
{
    while (event_read_index != event_write_index) {
        // Taken off the ring before the responders see it: one of them may
        // block in a loop that polls and drains the ring itself.
        event_t event = event_ring[event_read_index];
        event_read_index = (event_read_index + 1) % EVENT_RING_SIZE;
        for (responder_t responder : event_responders) {
            if (responder(&event))
                break;
        }
    }
}
