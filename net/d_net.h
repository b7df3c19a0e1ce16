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

// STAND-IN(net/d_net): the least of the transport the
// datagram drivers fill and read.
#include <cstdint>
enum { MAXPACKETLENGTH = 1450, MAXNETNODES = 32, BROADCASTADDR = 32 };
struct kaulcom_t {
    int32_t id;
    int16_t remotenode; // -1 when the driver has no packet
    int16_t datalength;
    int16_t numnodes;
    int16_t unused;
    int16_t extratics;
    int16_t consoleplayer;
    int16_t numslots;
    uint8_t data[MAXPACKETLENGTH];
};
extern kaulcom_t *kaulcom;
extern uint16_t packet_limit;  // largest packet the game builds
extern uint16_t hardware_max_packet; // largest packet the driver allows
extern uint32_t net_bandwidth;
extern int packet_overhead;    // per-datagram bytes counted in the statistics
extern int16_t server_node;
extern void (*netdrv_receive)();
extern void (*netdrv_send)();
extern bool (*netdrv_can_send)();
extern bool (*netdrv_can_receive)();
extern void (*netdrv_close)();
extern void (*netdrv_release_node)(int node);
extern int (*netdrv_resolve_node)(const char *host);
extern bool (*netdrv_open)();
extern bool (*netdrv_ban)(int node);
extern void (*netdrv_clear_bans)();
extern bool *netdrv_banned;
// Allocates and clears the net communication record once.
void D_AllocKaulcom();
