// The heads-up display: chat input, overlay and centred messages.
#pragma once

#include "core/con_console.h" // hu_chat_open, hu_overlay_bottom, hu_border_repaint

struct event_t;

// The scores screen is held open; cleared on each return to the title screens,
// nothing sets it yet.
extern int rankings_forced;

void HU_Init();
// Repaints the view border under shrinking message lines.
void HU_RestoreBorder();
void HU_PaintOverlay();
// STAND-IN(frontend/hu_stuff)
void HU_TickMessages();
bool HU_HandleChatEvent(const event_t *event);

// STAND-IN(frontend/hu_stuff)
// Empties the chat queue and closes the chat input.
void HU_FlushChat();
