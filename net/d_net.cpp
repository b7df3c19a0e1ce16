// Stand-in until the transport is built: no driver starts.
#include "net/d_net.h"

bool D_CheckNetGame() { return false; }
void NET_UpdateStatistics() {}
int netstat_get_bps;
int netstat_send_bps;
float netstat_gamemiss;
float netstat_sysmiss;
