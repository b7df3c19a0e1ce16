// The datagram transport and the network start.
#pragma once

// Starts the network drivers and the client/server layer; true when a driver started.
bool D_CheckNetGame();
// Refreshes the traffic figures shown by `netstat`.
void NET_UpdateStatistics();
// The traffic figures: bytes per second received and sent, and the
// percentages of game and system packets missed.
extern int netstat_get_bps;
extern int netstat_send_bps;
extern float netstat_gamemiss;
extern float netstat_sysmiss;
