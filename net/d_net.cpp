// STAND-IN(net/d_net): no driver starts until the transport is built.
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

// STAND-IN(net/d_net)
kaulcom_t *kaulcom;
uint16_t packet_limit = MAXPACKETLENGTH;
uint16_t hardware_max_packet = MAXPACKETLENGTH;
uint32_t net_bandwidth = 3000;
int packet_overhead;
int16_t server_node;
void (*netdrv_receive)();
void (*netdrv_send)();
bool (*netdrv_can_send)();
bool (*netdrv_can_receive)();
void (*netdrv_close)();
void (*netdrv_release_node)(int);
int (*netdrv_resolve_node)(const char *);
bool (*netdrv_open)();
bool (*netdrv_ban)(int);
void (*netdrv_clear_bans)();
bool *netdrv_banned;
void D_AllocKaulcom()
{
    static kaulcom_t record;
    if (!kaulcom) {
        record = kaulcom_t{};
        record.id = 0x12345678;
        record.numnodes = 1;
        record.numslots = 1;
        kaulcom = &record;
    }
}
