// Stand-in until the transport is built: no driver starts.
#include "net/d_net.h"

#include "core/con_console.h"

// Of the network start only the debug log ("-debugfile") opens here.
bool D_CheckNetGame()
{
    CON_OpenDebugLog();
    return false;
}
void NET_UpdateStatistics() {}
int netstat_get_bps;
int netstat_send_bps;
float netstat_gamemiss;
float netstat_sysmiss;
