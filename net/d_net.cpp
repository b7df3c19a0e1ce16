// The acknowledged datagram transport. Every datagram that arrives is
// untrusted: the length is checked before any header or payload byte is
// read, and nothing a peer sends stops the program.
#include "net/d_net.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "net/d_netfile.h"
#include "net/i_udp.h"
#include "platform/i_system.h"
#include "play/p_user.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Moves datagrams between numbered nodes and adds checksums, acknowledgements, resends and silence
// detection on top of whichever driver has filled the netdrv_ pointers. HSendPacket and
// NET_GetPacket work on one shared buffer, kaulcom->data, so a packet must be used up before the
// next send or receive. A reliable send leaves a copy in ack_slots until the peer's ack return or
// ack list releases it, and NET_ResendTicker sends overdue copies again. Node 0 bypasses the
// driver through a small loop-back ring. D_CheckNetGame must run first, since it allocates the
// buffer, resets the nodes and installs the stand-by routines.
kaulcom_t *kaulcom;
netnode_t net_nodes[MAXNETNODES];
uint16_t packet_limit = MAXPACKETLENGTH;
uint16_t hardware_max_packet = MAXPACKETLENGTH;
uint32_t net_bandwidth = 3000;
int packet_overhead;
int16_t server_node;
bool packet_from_loopback;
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

int netstat_get_bps;
int netstat_send_bps;
float netstat_gamemiss;
float netstat_sysmiss;
uint64_t net_bytes_sent;
uint64_t net_bytes_received;

namespace
{

// One reliable packet awaiting acknowledgement. A senttime of 0 marks a packet that has not gone
// out yet and is due at once. length counts the header, and nextacknum records how far numbering
// had got at the last send, which TakeAckList uses to spot a likely loss.
struct ackslot_t {
    uint8_t acknum; // 0 free
    uint8_t nextacknum;
    uint8_t destination;
    uint32_t senttime;
    uint16_t length;
    uint16_t resentnum;
    uint8_t data[MAXPACKETLENGTH];
};
ackslot_t ack_slots[MAXACKPACKETS];

// Ring of whole packets for node 0. Equal indices mean empty, so one slot stays unused and seven
// packets fit in the eight slots.
struct {
    uint8_t data[LOOPBACKSLOTS][MAXPACKETLENGTH];
    uint16_t length[LOOPBACKSLOTS];
    int write, read;
} loopback;

uint32_t stat_start_tic;
// Byte totals at the start of the current measuring window; the four counters below run on without
// a reset, so the miss percentages cover the whole run.
uint64_t stat_sent_at_start, stat_received_at_start;
uint32_t stat_reliable_sent, stat_resent, stat_reliable_received, stat_duplicates;

// Indexed by the packettype_t number, so the order must match that enum. A new type without a name
// here would leave a null pointer for the dump to print.
const char *const packet_type_names[NUMPACKETTYPES] = {
    "NOTHING",        "SERVERCFG",     "CLIENTCMD",        "CLIENTMIS",  "CLIENT2CMD",
    "CLIENT2MIS",     "NODEKEEPALIVE", "NODEKEEPALIVEMIS", "SERVERTICS", "SERVERREFUSE",
    "SERVERSHUTDOWN", "CLIENTQUIT",    "ASKINFO",          "SERVERINFO", "REQUESTFILE",
    "FILEFRAGMENT",   "TEXTCMD",       "TEXTCMD2",         "CLIENTJOIN", "NODETIMEOUT",
};

// Reporting -1 ends the receive loop in NET_GetPacket, so polling in a net game with no driver
// open finds nothing.
void StandbyReceive()
{
    kaulcom->remotenode = -1;
}
void StandbySend()
{
    I_FatalError("Send without netgame\n");
}
void StandbyRelease(int) {}

// Receive and send are called without a null test, so they need real functions at all times.
// netdrv_can_send and netdrv_close are tested before use, and null there means no sending limit
// and nothing to close.
void InstallStandby()
{
    netdrv_receive = StandbyReceive;
    netdrv_send = StandbySend;
    netdrv_release_node = StandbyRelease;
    netdrv_close = nullptr;
    netdrv_can_send = nullptr;
    netdrv_can_receive = nullptr;
}

// Ack numbers run 1 to 255 and skip 0, which means "no ack" in a header and "free" in a slot. So
// 255 is followed by 1, and a fresh node's 0 is also followed by 1.
uint8_t NextAck(uint8_t a)
{
    return a == 255 ? 1 : uint8_t(a + 1);
}

// Converts to 16.16, so 3 tics become 196608. The shift is done unsigned to keep it defined;
// results turn negative from 32768 tics on.
int32_t TicsToFixed(uint32_t tics)
{
    return int32_t(tics << 16);
}

// A reliable packet's payload in the dump: text commands may carry a login,
// whose eight password bytes never reach the log.
void DumpPacket(const char *direction, const uint8_t *data, int length, int node)
{
    // The log also stays silent for loop-back packets while no net game is running.
    if (!debug_log || !netgame)
        return;
    // The type and ack bytes below sit at offsets 4 to 6, so a packet shorter than the header must
    // leave here.
    if (length < PACKETHEADERSIZE) {
        NET_DebugLine("%-12s (node %d, size %d) short packet\n", direction, node, length);
        return;
    }
    int type = data[6];
    NET_DebugLine("%-12s (node %d,ack %d,ackret %d,size %d) type(%d) : %s\n", direction, node,
                  data[4], data[5], length, type, NET_PacketTypeName(type));
    bytereader_t r = BR_Begin({data + PACKETHEADERSIZE, size_t(length - PACKETHEADERSIZE)});
    switch (type) {
    case PT_SERVERCFG: {
        serverconfig_t c;
        D_ReadServerConfig(r, &c);
        NET_DebugLine("    playermask %x playerslots %d clientnode %d serverplayer %d gametic %ld "
                      "gamestate %d gametype %d modifiedgame %d\n",
                      c.mask, c.slots, c.client_node, c.server_player, long(c.tic), c.state,
                      c.gametype, c.modified);
        break;
    }
    case PT_CLIENTCMD:
    case PT_CLIENTMIS:
    case PT_CLIENT2CMD:
    case PT_CLIENT2MIS:
    case PT_NODEKEEPALIVE:
    case PT_NODEKEEPALIVEMIS: {
        unsigned tic = BR_U8(r);
        unsigned from = BR_U8(r);
        NET_DebugLine("    tic %4u resendfrom %u\n", tic, from);
        break;
    }
    case PT_SERVERTICS: {
        unsigned first = BR_U8(r);
        int tics = BR_U8(r);
        int slots = BR_U8(r);
        BR_Skip(r, 1);
        // Steps over eight bytes per slot per tic, so that only the text commands remain: 2 tics
        // with 4 slots skip 64 bytes.
        BR_Skip(r, size_t(tics) * size_t(slots) * 8);
        NET_DebugLine("    firsttic %u ply %d tics %d ntxtcmd %d\n    ", first, slots, tics,
                      int(BR_Left(r)));
        NET_DumpBytes(r.data + r.pos, int(BR_Left(r)));
        NET_DebugLine("\n");
        break;
    }
    case PT_SERVERREFUSE: {
        char reason[256];
        // Limits the copy to 255 bytes so that the terminator fits; the reason may fill the whole
        // payload.
        size_t n = BR_Left(r) < sizeof reason - 1 ? BR_Left(r) : sizeof reason - 1;
        BR_Bytes(r, reason, n);
        reason[n] = '\0';
        NET_DebugLine("    reason %s\n", reason);
        break;
    }
    case PT_ASKINFO: {
        BR_Skip(r, 4);
        NET_DebugLine("    time %u\n", BR_LE32(r));
        break;
    }
    case PT_SERVERINFO: {
        // Zero-filled, so a packet that stops early shows zeros and empty strings for the fields
        // it lacks.
        uint8_t info[65] = {};
        size_t n = BR_Left(r) < 64 ? BR_Left(r) : 64;
        BR_Bytes(r, info, n);
        // Each buffer is one byte longer than its field, because a name of 32 bytes or a map of 8
        // may arrive without a terminator.
        char name[33], map[9];
        std::memcpy(name, info + 32, 32);
        name[32] = '\0';
        std::memcpy(map, info + 24, 8);
        map[8] = '\0';
        NET_DebugLine("    '%s' player %d/%d, map %s, filenum %d, time %u \n", name, info[8],
                      info[9], map, BR_Left(r) ? r.data[r.pos] : 0, READ_LE32(info + 16));
        NET_DumpBytes(r.data + r.pos, int(BR_Left(r)));
        NET_DebugLine("\n");
        break;
    }
    case PT_FILEFRAGMENT: {
        int id = BR_U8(r);
        BR_Skip(r, 3);
        uint32_t position = BR_BE32(r);
        int size = BR_BE16(r);
        NET_DebugLine("    fileid %d datasize %d position %ld\n", id, size, long(position));
        break;
    }
    case PT_TEXTCMD:
    case PT_TEXTCMD2: {
        int n = BR_U8(r);
        NET_DebugLine("    length %d\n    ", n);
        NET_DumpBytes(r.data + r.pos, int(BR_Left(r)));
        NET_DebugLine("\n");
        break;
    }
    case PT_CLIENTJOIN: {
        int version = BR_U8(r);
        BR_Skip(r, 7);
        NET_DebugLine("    number %d mode %d\n", BR_U8(r), version);
        break;
    }
    default:
        NET_DebugLine("    ");
        NET_DumpBytes(r.data, int(r.size));
        NET_DebugLine("\n");
        break;
    }
}

// Claims a slot for a reliable packet to the node; the packet's ack byte is set.
bool ClaimAckSlot(int node, int length, bool deferred)
{
    netnode_t *n = &net_nodes[node];
    // Keeps the numbers in flight within 64 of the newest one the peer has confirmed, so that the
    // sign test of NET_AckDiff stays meaningful. With remotefirstack 10, number 74 may still go
    // out and 75 is refused.
    if (NET_AckDiff(uint8_t((n->remotefirstack + 64) % 256), n->nextacknum) < 0) {
        NET_DebugLine("too fast %d %d\n", n->remotefirstack, n->nextacknum);
        return false;
    }
    // A peer that acknowledges nothing cannot fill the table for everybody.
    if (NET_PendingAcks(node) >= MAXNODEPENDING) {
        NET_DebugLine("too many pending acks for node %d\n", node);
        return false;
    }
    int type = kaulcom->data[6];
    int free_seen = 0;
    int slot = -1;
    for (int i = 0; i < MAXACKPACKETS; i++) {
        if (ack_slots[i].acknum)
            continue;
        free_seen++;
        // Bulk traffic keeps five slots free for the game's own packets.
        if (type < PT_FILEFRAGMENT || free_seen > 5) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        NET_DebugLine("no free ack slot for node %d\n", node);
        return false;
    }
    ackslot_t *s = &ack_slots[slot];
    s->acknum = n->nextacknum;
    s->nextacknum = n->nextacknum;
    n->nextacknum = NextAck(n->nextacknum);
    s->destination = uint8_t(node);
    s->length = uint16_t(length);
    // A deferred packet gets send time 0, which makes NET_ResendTicker send it on its next pass
    // without waiting for the time-out.
    s->senttime = deferred ? 0 : I_TicCount();
    s->resentnum = deferred ? 1 : 0;
    // The number goes into the shared buffer before the copy, so the slot's data carries it too.
    // The checksum is not known yet; HSendPacket patches it in afterwards.
    kaulcom->data[4] = s->acknum;
    std::memcpy(s->data, kaulcom->data, size_t(length));
    stat_reliable_sent++;
    return true;
}

// Frees a slot whose packet was acknowledged, and finishes a pending close once the node's last
// slot is gone.
void ReleaseSlot(ackslot_t *s)
{
    int node = s->destination;
    netnode_t *n = &net_nodes[node];
    if (s->resentnum) {
        uint32_t now = I_TicCount();
        int32_t sample = TicsToFixed(now - s->senttime);
        // Both averages keep 7/8 of the old value. From the starting ping 7 and varping 1.75, a
        // 3-tic sample gives ping 6.5, a difference of 3.5 and varping about 1.97. The timeout is
        // ping plus four times varping, rounded: 14.875 with the half added, cut to 14. The 64-bit
        // products keep the multiplication by 7 from overflowing.
        n->ping = int32_t((7 * int64_t(n->ping) + sample) / 8);
        int32_t diff = n->ping - sample;
        if (diff < 0)
            diff = -diff;
        n->varping = int32_t((7 * int64_t(n->varping) + diff) / 8);
        n->timeout = (n->ping + 4 * n->varping + 0x8000) >> 16;
        NET_DebugLine("Remove ack %d trueping %d ping %f var %f timeout %d\n", s->acknum,
                      int(now - s->senttime), n->ping / 65536.0, n->varping / 65536.0, n->timeout);
    }
    // The slot must be free before NET_CloseNode runs, because that function scans the table and
    // gives up if it still finds one for this node.
    s->acknum = 0;
    if (n->flags & 1)
        NET_CloseNode(node);
}

// Every slot to the node whose ack is `ack` or older is released.
void ReleaseUpTo(int node, uint8_t ack)
{
    for (ackslot_t &s : ack_slots)
        if (s.acknum && s.destination == node && NET_AckDiff(s.acknum, ack) <= 0)
            ReleaseSlot(&s);
}

// Sends the whole ring, unused zero entries included, since TakeAckList skips zeros and ignores
// order. It overwrites the shared buffer, so callers lose any packet held there. The list itself
// goes unreliably; a lost one is made good by a later one.
void SendAckList(int node)
{
    netnode_t *n = &net_nodes[node];
    std::memcpy(NET_Payload(), n->acktosend, ACKTOSENDSIZE);
    NET_SetPacketType(PT_NOTHING);
    HSendPacket(node, false, 0, ACKTOSENDSIZE);
}

bool RingHolds(const netnode_t *n, uint8_t a)
{
    for (int i = n->acktosend_tail; i != n->acktosend_head; i = (i + 1) % ACKTOSENDSIZE)
        if (n->acktosend[i] == a)
            return true;
    return false;
}

// Moves the first ack to send over every ring entry that now follows it.
void AdvanceFirstAck(netnode_t *n)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = n->acktosend_tail; i != n->acktosend_head; i = (i + 1) % ACKTOSENDSIZE) {
            if (n->acktosend[i] == NextAck(n->firstacktosend)) {
                n->firstacktosend = n->acktosend[i];
                changed = true;
            }
        }
    }
    // Only the tail can be popped, so an entry already covered may linger behind a newer one until
    // that one is covered as well.
    while (n->acktosend_tail != n->acktosend_head &&
           NET_AckDiff(n->acktosend[n->acktosend_tail], n->firstacktosend) <= 0) {
        n->acktosend[n->acktosend_tail] = 0;
        n->acktosend_tail = uint8_t((n->acktosend_tail + 1) % ACKTOSENDSIZE);
    }
}

// The reliable part of a received packet; false when it must be dropped.
bool TakeAck(int node, uint8_t a)
{
    netnode_t *n = &net_nodes[node];
    stat_reliable_received++;
    // Covers everything up to the newest in-order number, which the peer learns from the ack
    // return of any packet sent to it.
    if (NET_AckDiff(a, n->firstacktosend) <= 0) {
        NET_DebugLine("Discard(1) ack %d (duplicated)\n", a);
        stat_duplicates++;
        return false;
    }
    if (RingHolds(n, a)) {
        NET_DebugLine("Discard(2) ack %d (duplicated)\n", a);
        stat_duplicates++;
        return false;
    }
    if (a == NextAck(n->firstacktosend)) {
        n->firstacktosend = a;
        AdvanceFirstAck(n);
        return true;
    }
    // An early packet is still handed to the game at once; nothing is held back until the gap
    // closes. The ring just remembers the number, to reject a repeat and to report it in ack
    // lists.
    NET_DebugLine("out of order packet (%d expected)\n", NextAck(n->firstacktosend));
    int next = (n->acktosend_head + 1) % ACKTOSENDSIZE;
    // With the ring full at 63 entries the packet is dropped unrecorded, so it stays
    // unacknowledged and the peer has to send it again.
    if (next == n->acktosend_tail) {
        NET_DebugLine("no more freeackret\n");
        return false;
    }
    n->acktosend[n->acktosend_head] = a;
    n->acktosend_head = uint8_t(next);
    return true;
}

// An acknowledgement list, read only as far as it arrived.
void TakeAckList(int node, const uint8_t *list, int length)
{
    if (length > ACKTOSENDSIZE)
        length = ACKTOSENDSIZE;
    for (int i = 0; i < length; i++) {
        uint8_t a = list[i];
        if (!a)
            continue;
        for (ackslot_t &s : ack_slots) {
            if (!s.acknum || s.destination != node)
                continue;
            // The peer holds a packet sent after this slot's last send but not this one, so it was
            // probably lost. Moving senttime back a tic brings the resend forward. Zero is left
            // alone: it already means due, and decrementing it would wrap.
            if (s.acknum == a)
                ReleaseSlot(&s);
            else if (NET_AckDiff(s.nextacknum, a) <= 0 && s.senttime)
                s.senttime--;
        }
    }
}

void QueueLoopback(const uint8_t *data, int length)
{
    // A full ring drops the packet without a word, so HSendPacket and NET_ResendTicker test for
    // room before they call.
    int next = (loopback.write + 1) % LOOPBACKSLOTS;
    if (next == loopback.read)
        return;
    std::memcpy(loopback.data[loopback.write], data, size_t(length));
    loopback.length[loopback.write] = uint16_t(length);
    loopback.write = next;
}

} // namespace

void NET_DebugLine(const char *format, ...)
{
    if (!debug_log || !netgame)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(debug_log, format, args);
    va_end(args);
    std::fflush(debug_log);
}

static const cvchoice_t nettimeout_range[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
// A time-out of 2 tics or less would drop every node at once.
static void NettimeoutChanged()
{
    // The replacement 525 is itself above 2, so this test fails if setting it triggers the check
    // again.
    if (cv_nettimeout.value <= 2)
        CVAR_Set(&cv_nettimeout, "525");
}
cvar_t cv_nettimeout = {"nettimeout",
                        "525",
                        CVF_AUTOSAVE | CVF_ACTION,
                        nettimeout_range,
                        NettimeoutChanged,
                        0,
                        nullptr,
                        nullptr,
                        0,
                        0,
                        nullptr};

void D_AllocKaulcom()
{
    // Static storage, so the record is never freed and the pointer stays valid; repeated calls
    // leave its contents untouched.
    static kaulcom_t record;
    if (!kaulcom) {
        record = kaulcom_t{};
        record.id = 0x12345678;
        record.numnodes = 1;
        record.numslots = 1;
        kaulcom = &record;
    }
}

// Only the sign is meaningful once the numbers wrap. For 2 against 250 the plain difference is
// -248, outside the window, so the reverse, 248, is returned and 2 counts as newer.
int NET_AckDiff(uint8_t a, uint8_t b)
{
    int d = int(a) - int(b);
    if (d >= -127 && d <= 127)
        return d;
    return int(b) - int(a);
}

// Starts at byte 4, because the first four bytes hold the sum itself. Weighting by position
// catches swapped bytes: 1, 2 at the start adds 5, while 2, 1 adds 4. The ack bytes are covered,
// so they must be final before this is called.
uint32_t NET_PacketSum(int length)
{
    uint32_t sum = 0x1234567;
    for (int i = 4; i < length; i++)
        sum += uint32_t(kaulcom->data[i]) * uint32_t(i - 3);
    return sum;
}

const char *NET_PacketTypeName(int type)
{
    return type >= 0 && type < NUMPACKETTYPES ? packet_type_names[type] : "???";
}

void NET_DumpBytes(const uint8_t *bytes, int length)
{
    if (!debug_log || length <= 0)
        return;
    bool in_run = false;
    for (int i = 0; i < length; i++) {
        uint8_t b = bytes[i];
        // A login command: id 15, eight password bytes and a NUL.
        if (b == TC_LOGIN && i + 9 < length && bytes[i + 9] == 0) {
            std::fprintf(debug_log, in_run ? ",%d]" : "[%d]", b);
            std::fprintf(debug_log, "********");
            in_run = false;
            // Skips the eight password bytes; the loop's own increment then lands on the
            // terminator, which prints as an ordinary value.
            i += 8;
            continue;
        }
        // Neighbouring unprintable bytes share one pair of brackets, so 1, 2, 'A' prints as
        // [1,2]A.
        if (b >= 32 && b < 127) {
            if (in_run)
                std::fputc(']', debug_log);
            in_run = false;
            std::fputc(b, debug_log);
        } else {
            std::fprintf(debug_log, in_run ? ",%d" : "[%d", b);
            in_run = true;
        }
    }
    if (in_run)
        std::fputc(']', debug_log);
    std::fflush(debug_log);
}

int NET_PendingAcks(int node)
{
    int count = 0;
    for (const ackslot_t &s : ack_slots)
        if (s.acknum && s.destination == node)
            count++;
    return count;
}

// Leaves ack_slots alone, so callers clear the node's slots themselves. Numbering restarts at 1,
// the first number a fresh peer expects, and the timeout of 14 matches ping 7 plus four times
// 1.75. Stamping the receive time starts the silence count from now.
void NET_ResetNode(int node)
{
    netnode_t *n = &net_nodes[node];
    *n = netnode_t{};
    n->nextacknum = 1;
    n->ping = 7 << 16;
    n->varping = 0x1c000; // 1.75
    n->timeout = 14;
    n->lasttimepacketreceived = I_TicCount();
}

void NET_ResetAllAcks()
{
    for (ackslot_t &s : ack_slots)
        s.acknum = 0;
    for (int i = 0; i < MAXNETNODES; i++)
        NET_ResetNode(i);
}

bool NET_NoAckPending()
{
    for (const ackslot_t &s : ack_slots)
        if (s.acknum)
            return false;
    return true;
}

// Frees the slots directly, without the ping sample that a real acknowledgement may give.
void NET_DropPacketsOfType(int type)
{
    for (ackslot_t &s : ack_slots)
        if (s.acknum && (type == 255 || s.data[6] == type))
            s.acknum = 0;
}

// The caller fills in type and payload first; this adds the acks and checksum. A resend comes
// through here with reliable false and its old number in ack, so it claims no second slot.
bool HSendPacket(int node, bool reliable, uint8_t ack, int length)
{
    if (node < 0 || node > BROADCASTADDR || length < 0 ||
        length > MAXPACKETLENGTH - PACKETHEADERSIZE)
        return false;
    kaulcom->datalength = int16_t(length + PACKETHEADERSIZE);
    if (node == 0) {
        // Loop-back packets get neither ack numbers nor a checksum, because NET_GetPacket checks
        // neither on that path.
        if ((loopback.write + 1) % LOOPBACKSLOTS == loopback.read)
            return false;
        kaulcom->data[4] = 0;
        kaulcom->data[5] = 0;
        QueueLoopback(kaulcom->data, kaulcom->datalength);
        DumpPacket("SENDLOCAL", kaulcom->data, kaulcom->datalength, node);
        return true;
    }
    if (!netgame)
        I_FatalError("Tried to transmit to another node");
    if (node == BROADCASTADDR) {
        kaulcom->data[5] = 0;
    } else {
        // Any packet to a node also confirms what arrived in order from it, so the separate ack
        // list can wait.
        kaulcom->data[5] = net_nodes[node].firstacktosend;
        net_nodes[node].lasttimeacktosend_sent = I_TicCount();
    }
    if (reliable) {
        if (node == BROADCASTADDR)
            return false;
        // With the driver out of bandwidth, types below PT_FILEFRAGMENT are stored for
        // NET_ResendTicker to send, yet the call still returns false. Later types are not stored
        // at all.
        if (netdrv_can_send && !netdrv_can_send()) {
            if (kaulcom->data[6] < PT_FILEFRAGMENT)
                ClaimAckSlot(node, kaulcom->datalength, true);
            NET_DebugLine("HSendPacket: Out of bandwidth\n");
            return false;
        }
        if (!ClaimAckSlot(node, kaulcom->datalength, false))
            return false;
        // The slot holds the checksummed copy that resends go out from.
    } else {
        kaulcom->data[4] = ack;
    }
    // Must follow the writes to bytes 4 and 5, since the sum includes them.
    WRITE_BE32(kaulcom->data, NET_PacketSum(kaulcom->datalength));
    if (reliable)
        for (ackslot_t &s : ack_slots)
            if (s.acknum == kaulcom->data[4] && s.destination == node)
                std::memcpy(s.data, kaulcom->data, 4);
    net_bytes_sent += uint64_t(kaulcom->datalength + packet_overhead);
    DumpPacket("SEND", kaulcom->data, kaulcom->datalength, node);
    kaulcom->remotenode = int16_t(node);
    netdrv_send();
    return true;
}

// Loop-back packets come first. After that, driver packets are read until one is meant for the
// game or the driver reports none; bad, duplicate and pure ack packets are used up inside the
// loop.
bool NET_GetPacket()
{
    packet_from_loopback = false;
    if (loopback.read != loopback.write) {
        int length = loopback.length[loopback.read];
        std::memcpy(kaulcom->data, loopback.data[loopback.read], size_t(length));
        loopback.read = (loopback.read + 1) % LOOPBACKSLOTS;
        kaulcom->datalength = int16_t(length);
        kaulcom->remotenode = 0;
        // A time-out notice carries the silent node's number as its payload, so the game sees the
        // notice as coming from that node.
        if (kaulcom->data[6] == PT_NODETIMEOUT && length > PACKETHEADERSIZE &&
            kaulcom->data[PACKETHEADERSIZE] < MAXNETNODES)
            kaulcom->remotenode = kaulcom->data[PACKETHEADERSIZE];
        packet_from_loopback = true;
        DumpPacket("GETLOCAL", kaulcom->data, length, kaulcom->remotenode);
        return true;
    }
    if (!netgame)
        return false;
    for (;;) {
        netdrv_receive();
        int node = kaulcom->remotenode;
        if (node == -1)
            return false;
        int length = kaulcom->datalength;
        net_bytes_received += uint64_t(length + packet_overhead);
        if (node < 1 || node >= MAXNETNODES) {
            NET_DebugLine("receive packet from node %d !\n", node);
            continue;
        }
        if (length < PACKETHEADERSIZE || length > MAXPACKETLENGTH) {
            NET_DebugLine("Short packet (%d bytes) from node %d\n", length, node);
            continue;
        }
        netnode_t *n = &net_nodes[node];
        n->lasttimepacketreceived = I_TicCount();
        if (READ_BE32(kaulcom->data) != NET_PacketSum(length)) {
            NET_DebugLine("Bad packet checksum\n");
            continue;
        }
        DumpPacket("GET", kaulcom->data, length, node);
        uint8_t ackreturn = kaulcom->data[5];
        // Handled before the duplicate test, so even a repeated packet can release slots. An older
        // ack return, from a packet that was overtaken, is ignored.
        if (ackreturn && NET_AckDiff(ackreturn, n->remotefirstack) > 0) {
            n->remotefirstack = ackreturn;
            ReleaseUpTo(node, ackreturn);
        }
        uint8_t ack = kaulcom->data[4];
        if (ack && !TakeAck(node, ack))
            continue;
        if (kaulcom->data[6] == PT_NOTHING) {
            TakeAckList(node, NET_Payload(), length - PACKETHEADERSIZE);
            continue;
        }
        return true;
    }
}

// Call it regularly, once per tic as NET_DrainAcks does. It builds packets in the shared buffer,
// so a received packet must be finished with first.
void NET_ResendTicker()
{
    uint32_t now = I_TicCount();
    for (ackslot_t &s : ack_slots) {
        if (!s.acknum)
            continue;
        int node = s.destination;
        netnode_t *n = &net_nodes[node];
        // A slot sent at tic 100 with timeout 14 is first due at tic 115.
        if (s.senttime + uint32_t(n->timeout) >= now && s.senttime != 0)
            continue;
        // Only a closing node is given up on here. For others the resends go on, and prolonged
        // silence is reported through the time-out notice below.
        if (s.resentnum > 10 && (n->flags & 1)) {
            NET_DebugLine("ack %d sent 10 times so connection is supposed lost: node %d\n",
                          s.acknum, node);
            s.acknum = 0;
            NET_CloseNode(node | FORCECLOSE);
            continue;
        }
        NET_DebugLine("Resend ack %d, %d<%d\n", s.acknum, int(s.senttime), int(now - n->timeout));
        std::memcpy(kaulcom->data, s.data, s.length);
        s.senttime = now;
        s.resentnum++;
        // Moves the loss mark up to the present, so only numbers issued after this resend can hint
        // that it was lost as well.
        s.nextacknum = n->nextacknum;
        stat_resent++;
        HSendPacket(node, false, s.acknum, s.length - PACKETHEADERSIZE);
    }
    for (int node = 1; node < MAXNETNODES; node++) {
        netnode_t *n = &net_nodes[node];
        // Zero means no reliable packet has arrived in order yet; such a node gets neither ack
        // lists nor a silence check.
        if (!n->firstacktosend)
            continue;
        if (now - n->lasttimeacktosend_sent > 2)
            SendAckList(node);
        if (!(n->flags & 1) && cv_nettimeout.value > 0 &&
            now - n->lasttimepacketreceived > uint32_t(cv_nettimeout.value)) {
            // The notice comes through the loop-back queue as if the node
            // had sent it; a full queue keeps it for the next tic.
            if ((loopback.write + 1) % LOOPBACKSLOTS == loopback.read)
                continue;
            uint8_t notice[PACKETHEADERSIZE + 1] = {
                0, 0, 0, 0, 0, 0, PT_NODETIMEOUT, 0, uint8_t(node)};
            QueueLoopback(notice, sizeof notice);
            // Restarting the count posts one notice per nettimeout period instead of one every
            // tic.
            n->lasttimepacketreceived = now;
        }
    }
}

void NET_SendAckList(int node)
{
    if (node > 0 && node < MAXNETNODES && netgame && net_nodes[node].firstacktosend)
        SendAckList(node);
}

// Without FORCECLOSE this only marks the node as closing while packets are outstanding;
// ReleaseSlot calls back as each one is confirmed, and the last call does the rest.
void NET_CloseNode(int node)
{
    bool forced = (node & FORCECLOSE) != 0;
    node &= ~FORCECLOSE;
    if (node <= 0 || node >= MAXNETNODES)
        return;
    netnode_t *n = &net_nodes[node];
    n->flags |= 1;
    if (n->firstacktosend && netgame) {
        // Sent twice, since ack lists are not resent on loss and the node's ack state is about to
        // be wiped.
        SendAckList(node);
        SendAckList(node);
    }
    for (ackslot_t &s : ack_slots) {
        if (!s.acknum || s.destination != node)
            continue;
        if (!forced)
            return;
        s.acknum = 0;
    }
    NET_ResetNode(node);
    D_AbortFileTransfers(node);
    if (netdrv_release_node)
        netdrv_release_node(node);
}

// Reads the number from the shared buffer, so it must run before anything else is sent or
// received.
void NET_TakeAckBack(int node)
{
    if (node <= 0 || node >= MAXNETNODES)
        return;
    netnode_t *n = &net_nodes[node];
    uint8_t a = kaulcom->data[4];
    if (!a)
        return;
    NET_DebugLine("UnAcknowledge node %d\n", node);
    int newest = (n->acktosend_head + ACKTOSENDSIZE - 1) % ACKTOSENDSIZE;
    // The packet came early and was the last one noted, so taking its entry off the head is
    // enough.
    if (n->acktosend_head != n->acktosend_tail && n->acktosend[newest] == a) {
        n->acktosend[newest] = 0;
        n->acktosend_head = uint8_t(newest);
        return;
    }
    if (a == n->firstacktosend) {
        // Steps back from 1 to 255, not 0, so that the next number expected is 1 again.
        n->firstacktosend = n->firstacktosend == 1 ? 255 : uint8_t(n->firstacktosend - 1);
        return;
    }
    if (NET_AckDiff(a, n->firstacktosend) > 0)
        return;
    // Move the first ack back below a; what lies between stays received
    // through the ring, so only a counts as missing. The ring bounds how far.
    uint8_t old_first = n->firstacktosend;
    // If 6 filled the gap before 7 and 8, the first ack had moved to 8. Taking 6 back sets it to 5
    // and puts 7 and 8 in the ring, so just 6 is asked for again.
    n->firstacktosend = a == 1 ? 255 : uint8_t(a - 1);
    for (uint8_t b = NextAck(a); NET_AckDiff(b, old_first) <= 0; b = NextAck(b)) {
        int next = (n->acktosend_head + 1) % ACKTOSENDSIZE;
        if (next == n->acktosend_tail)
            break;
        n->acktosend[n->acktosend_head] = b;
        n->acktosend_head = uint8_t(next);
    }
}

void NET_DrainAcks(int seconds)
{
    uint32_t start = I_TicCount();
    uint32_t last = start;
    while (!NET_NoAckPending() && I_TicCount() - start < uint32_t(seconds) * 35) {
        // Packets meant for the game are fetched and discarded here; the fetching is what
        // processes the acknowledgements.
        while (NET_GetPacket())
            ;
        uint32_t now = I_TicCount();
        if (now != last) {
            NET_ResendTicker();
            last = now;
        } else {
            // Resends run once per tic, so the rest of the tic is slept away instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

void NET_ShutConnection()
{
    if (!netgame)
        return;
    // Draining and closing still send through the driver, so both come before netdrv_close.
    // netgame is cleared last, because HSendPacket treats sending to another node without it as
    // fatal.
    NET_DrainAcks(5);
    for (int i = 1; i < MAXNETNODES; i++)
        NET_CloseNode(i | FORCECLOSE);
    NET_ResetAllAcks();
    if (netdrv_close)
        netdrv_close();
    InstallStandby();
    added_to_game = false;
    netgame = false;
}

void NET_UpdateStatistics()
{
    uint32_t now = I_TicCount();
    // Waits for 70 tics, two seconds at 35 per second, which also keeps the divisor above zero.
    // For example, 8750 bytes in 70 tics give 4375 bytes per second.
    if (now - stat_start_tic < 70)
        return;
    uint32_t elapsed = now - stat_start_tic;
    netstat_get_bps = int((net_bytes_received - stat_received_at_start) * 35 / elapsed);
    netstat_send_bps = int((net_bytes_sent - stat_sent_at_start) * 35 / elapsed);
    netstat_gamemiss =
        stat_reliable_sent ? 100.0f * float(stat_resent) / float(stat_reliable_sent) : 0;
    netstat_sysmiss = stat_reliable_received
                          ? 100.0f * float(stat_duplicates) / float(stat_reliable_received)
                          : 0;
    stat_start_tic = now;
    stat_received_at_start = net_bytes_received;
    stat_sent_at_start = net_bytes_sent;
}

void NET_PingCommand()
{
    for (int i = 0; i < MAXNETNODES; i++) {
        if (!player_in_game[i])
            continue;
        int node = player_node[i];
        // A player whose node number lies outside the table has no entry to read, so it is passed
        // over.
        if (node >= MAXNETNODES)
            continue;
        const netnode_t *n = &net_nodes[node];
        CON_Output("%d : %s\n ping %f var %f timeout %d\n", i, player_names[i], n->ping / 65536.0,
                   n->varping / 65536.0, n->timeout);
    }
}

bool D_CheckNetGame()
{
    D_AllocKaulcom();
    NET_ResetAllAcks();
    loopback.read = loopback.write = 0;
    stat_start_tic = I_TicCount();

    // Stand-by routines and default limits go in before the drivers start, so that whatever a
    // driver sets is not overwritten.
    InstallStandby();
    hardware_max_packet = MAXPACKETLENGTH;
    net_bandwidth = 3000;
    multiplayer = false;
    netdrv_resolve_node = nullptr;
    netdrv_open = nullptr;
    netdrv_ban = nullptr;
    netdrv_clear_bans = nullptr;

    bool started = I_SdlNetInit();
    // The second driver is tried only if the first neither started nor left an open routine
    // behind.
    if (!started && !netdrv_open)
        started = SOCK_InitNetwork();
    // The socket opens when the server is launched or `connect` runs.
    netgame = started;
    kaulcom->unused = 1;
    is_server = true;

    if (M_FindArgument("-extratic")) {
        int n = M_HasNextArgument() ? std::atoi(M_TakeNextArgument()) : 1;
        kaulcom->extratics = int16_t(n);
        CON_Output("Set extratics to %d\n", n);
    }
    if (M_FindArgument("-bandwidth")) {
        if (!M_HasNextArgument())
            I_FatalError("usage: -bandwidth <byte_per_sec>");
        long n = std::atol(M_TakeNextArgument());
        // Values below 1000 are raised to 1000, which also catches negative numbers and text that
        // atol reads as 0.
        net_bandwidth = uint32_t(n < 1000 ? 1000 : n);
        if (net_bandwidth > 100000)
            hardware_max_packet = MAXPACKETLENGTH;
        CON_Output("Network bandwidth set to %d\n", int(net_bandwidth));
    }
    // Follows -bandwidth, which can raise hardware_max_packet, and precedes -packetsize, which can
    // only choose from 75 up to that limit.
    packet_limit = hardware_max_packet;
    if (M_FindArgument("-packetsize")) {
        if (!M_HasNextArgument())
            I_FatalError("usage: -packetsize <bytes_per_packet>");
        int n = std::atoi(M_TakeNextArgument());
        if (n < 75)
            n = 75;
        packet_limit = uint16_t(n < hardware_max_packet ? n : hardware_max_packet);
    }
    // A lone server plays as single play until a second player is seated.
    if (kaulcom->id != 0x12345678)
        I_FatalError("Kaulcom buffer invalid!");
    if (kaulcom->numnodes > MAXNETNODES)
        I_FatalError("Too many nodes (%d), max:%d", kaulcom->numnodes, MAXNETNODES);
    CON_OpenDebugLog();
    D_InitSession();
    return netgame;
}
