// Stand-in until the net text commands are built.
#include "net/d_netcmd.h"

void D_QueueTextCmd(int, const uint8_t *, int) {}
void D_SetTextCmdHandler(int, textcmdhandler_t) {}
