// The acknowledged datagram transport and the network start: numbered nodes,
// a checksum on every packet, reliable delivery with acknowledgements, the
// loop-back queue of node 0, statistics and the debug dump.
#pragma once

#include <cstdint>

struct cvar_t;

enum {
    MAXPACKETLENGTH = 1450, // a whole datagram, header included
    PACKETHEADERSIZE = 8,   // checksum, ack, ack return, type, reserved
    MAXNETNODES = 32,
    BROADCASTADDR = 32, // the driver's broadcast pseudo-node
    MAXACKPACKETS = 64,
    ACKTOSENDSIZE = 64, // the out-of-order ring of a node
    MAXNODEPENDING = 8, // reliable packets one node may have outstanding
    LOOPBACKSLOTS = 8,
    FORCECLOSE = 0x8000, // NET_CloseNode: free the node's slots at once
};

// The packet types; their numbers travel in the header.
enum packettype_t : uint8_t {
    PT_NOTHING,
    PT_SERVERCFG,
    PT_CLIENTCMD,
    PT_CLIENTMIS,
    PT_CLIENT2CMD,
    PT_CLIENT2MIS,
    PT_NODEKEEPALIVE,
    PT_NODEKEEPALIVEMIS,
    PT_SERVERTICS,
    PT_SERVERREFUSE,
    PT_SERVERSHUTDOWN,
    PT_CLIENTQUIT,
    PT_ASKINFO,
    PT_SERVERINFO,
    PT_REQUESTFILE,
    PT_FILEFRAGMENT,
    PT_TEXTCMD,
    PT_TEXTCMD2,
    PT_CLIENTJOIN,
    PT_NODETIMEOUT,
    NUMPACKETTYPES
};

// The net communication record: allocated once, kept for the whole run.
// `data` is the shared packet buffer (header and payload).
struct kaulcom_t {
    int32_t id;         // 0x12345678
    int16_t remotenode; // node of the packet just received or to send; -1 none
    int16_t datalength; // bytes in the buffer, header included
    int16_t numnodes;   // nodes the server's connect loop waits for
    int16_t unused;
    int16_t extratics; // "-extratic"
    int16_t consoleplayer;
    int16_t numslots; // one more than the highest player slot in use
    uint8_t data[MAXPACKETLENGTH];
};
extern kaulcom_t *kaulcom; // the packet being sent or received; allocated once at start-up

// One peer of the transport; reset when the node is closed.
struct netnode_t {
    uint8_t firstacktosend; // newest ack received in order, 0 none
    uint8_t acktosend_head; // write index of the out-of-order ring
    uint8_t acktosend_tail; // read index
    uint8_t acktosend[ACKTOSENDSIZE];
    uint32_t lasttimeacktosend_sent;
    uint32_t lasttimepacketreceived;
    uint8_t remotefirstack; // newest ack return received from the node
    uint8_t nextacknum;     // 1..255
    uint8_t flags;          // bit 0 closing
    int32_t ping, varping;  // 16.16 tics
    int32_t timeout;        // tics
};
// The transport's record of each node; reset as nodes connect and close.
extern netnode_t net_nodes[MAXNETNODES];

// The payload of the packet buffer and its header fields.
inline uint8_t *NET_Payload()
{
    return kaulcom->data + PACKETHEADERSIZE;
}
inline int NET_PacketType()
{
    return kaulcom->data[6];
}
inline void NET_SetPacketType(int type)
{
    kaulcom->data[6] = uint8_t(type);
}
// Bytes of payload in the packet just received.
inline int NET_PayloadLength()
{
    return kaulcom->datalength - PACKETHEADERSIZE;
}

// The largest packet the game builds and the driver allows, the bandwidth in
// bytes per second: set when the net game starts (and by the driver).
extern uint16_t packet_limit;
extern uint16_t hardware_max_packet;
extern uint32_t net_bandwidth;
extern int
    packet_overhead; // per-datagram bytes counted in the statistics; set when the socket opens
extern int16_t server_node; // the server's node as seen from here, -1 none; set by each join
// The packet NET_GetPacket delivered came through the loop-back queue; set by each get.
extern bool packet_from_loopback;
// Driver routines; the stand-by ones stand in while no driver is open. Set by each
// driver open and close.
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

// Silence after which a node is reported gone, in tics (`nettimeout`); set by the console.
extern cvar_t cv_nettimeout;
// The traffic figures: bytes per second received and sent, and the
// percentages of game and system packets missed; refreshed by each update, the
// byte counts kept for the whole run.
extern int netstat_get_bps;
extern int netstat_send_bps;
extern float netstat_gamemiss;
extern float netstat_sysmiss;
extern uint64_t net_bytes_sent; // since the start, overhead included
extern uint64_t net_bytes_received;

// Allocates and clears the net communication record once.
void D_AllocKaulcom();

// Starts the network drivers and the client/server layer; true when a driver started.
bool D_CheckNetGame();
// Sends the packet buffer's `length` payload bytes to a node; true when sent or queued.
bool HSendPacket(int node, bool reliable, uint8_t ack, int length);
// Fetches the next packet for the game into the buffer; false when none.
bool NET_GetPacket();
// Resends what was not acknowledged in time, sends ack lists, notices silent nodes.
// Writes a line to the debug log, in a net game only (flushed at once).
void NET_DebugLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void NET_ResendTicker();
// Closes a node; FORCECLOSE in the argument drops its outstanding packets.
void NET_CloseNode(int node);
// Sends the node the list of acknowledgements owed to it now.
void NET_SendAckList(int node);
// Forgets that the packet just received from the node arrived, so it comes again.
void NET_TakeAckBack(int node);
// Receives and resends until nothing is outstanding, at most `seconds`.
void NET_DrainAcks(int seconds);
void NET_ShutConnection();
void NET_ResetNode(int node);
void NET_ResetAllAcks();
// Forgets queued reliable packets of a type (255: every type).
void NET_DropPacketsOfType(int type);
bool NET_NoAckPending();
// a - b across the 1..255 wrap: negative when a is older than b.
int NET_AckDiff(uint8_t a, uint8_t b);
// The checksum of the packet buffer's first `length` bytes.
uint32_t NET_PacketSum(int length);
// Outstanding reliable packets to a node.
int NET_PendingAcks(int node);
// The name of a packet type for the dump, "???" out of range.
const char *NET_PacketTypeName(int type);
// Writes a byte run as the dump does: printable bytes as text, others in
// brackets; a login command's password is masked.
void NET_DumpBytes(const uint8_t *bytes, int length);

// The `ping` command.
void NET_PingCommand();

// Refreshes the traffic figures shown by `netstat`.
void NET_UpdateStatistics();