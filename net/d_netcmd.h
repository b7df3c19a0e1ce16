// Net text commands: queueing and the handler table.
#pragma once

#include <cstdint>

// A handler reads its parameters at *cursor (never at or past end), advances
// the cursor past them, and gets the number of the player that sent them.
typedef void (*textcmdhandler_t)(const uint8_t **cursor, const uint8_t *end, int player);

// Queues a net text command of the first local player.
void D_QueueTextCmd(int id, const uint8_t *parameters, int count);
void D_SetTextCmdHandler(int id, textcmdhandler_t handler);
