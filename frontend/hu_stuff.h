// The heads-up display: chat input, overlay and centred messages.
#pragma once

// True while the chat input line is open.
extern bool hu_chat_open;
