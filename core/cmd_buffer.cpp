// Stand-in until the command buffer is built.
#include "core/cmd_buffer.h"

void CMD_Setup() {}
void CMD_Register(const char *, cmdhandler_t) {}
void CMD_QueueText(const char *) {}
void CMD_RunQueue() {}
void CMD_RunNow(const char *) {}
int CMD_ArgCount() { return 0; }
const char *CMD_Arg(int) { return ""; }
