// The heads-up display: chat input, overlay and centred messages.
#pragma once

// True while the chat input line is open.
extern bool hu_chat_open;
// Bottom of the console's overlay lines, in pixels from the top.
extern int hu_overlay_bottom;
// Set by each new console line: the view border under the overlay needs repainting.
extern bool hu_border_repaint;
// Heads-up display, chat and messages.

void HU_Init();
// Repaints the view border under shrinking message lines.
void HU_RestoreBorder();
void HU_PaintOverlay();
// The scores screen is held open.
extern int rankings_forced;
// STAND-IN(frontend/hu_stuff)
struct event_t;
void HU_TickMessages();
bool HU_HandleChatEvent(const event_t *event);

// STAND-IN(frontend/hu_stuff)
// Empties the chat queue and closes the chat input.
void HU_FlushChat();
