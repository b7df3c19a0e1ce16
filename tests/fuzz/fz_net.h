// Fuzzing support for the packet harnesses: a network driver whose received
// datagrams come from the fuzzer's input and whose sent ones are dropped,
// with a peer that acknowledges every reliable packet once the input is
// used up (so closing a connection does not wait for acknowledgements).
#pragma once

#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fznet
{

struct datagram_t {
    int node;
    std::vector<uint8_t> bytes; // header and payload, checksummed
};
inline std::vector<datagram_t> inbox;
inline size_t inbox_next;
inline uint8_t newest_ack[MAXNETNODES]; // newest reliable ack sent to each node

inline void Receive()
{
    kaulcom->remotenode = -1;
    if (inbox_next < inbox.size()) {
        const datagram_t &d = inbox[inbox_next++];
        std::memcpy(kaulcom->data, d.bytes.data(), d.bytes.size());
        kaulcom->datalength = int16_t(d.bytes.size());
        kaulcom->remotenode = int16_t(d.node);
        return;
    }
    // The peer acknowledges what it was sent, one node at a time.
    for (int node = 1; node < MAXNETNODES; node++) {
        if (!newest_ack[node] || NET_PendingAcks(node) == 0)
            continue;
        uint8_t *d = kaulcom->data;
        std::memset(d, 0, PACKETHEADERSIZE);
        d[5] = newest_ack[node];
        d[6] = PT_NOTHING;
        kaulcom->datalength = PACKETHEADERSIZE;
        WRITE_BE32(d, NET_PacketSum(PACKETHEADERSIZE));
        kaulcom->remotenode = int16_t(node);
        newest_ack[node] = 0;
        return;
    }
}

inline void Send()
{
    int node = kaulcom->remotenode;
    if (node > 0 && node < MAXNETNODES && kaulcom->data[4])
        newest_ack[node] = kaulcom->data[4];
}

inline void Release(int) {}

// Installs the driver; the game is then a net game.
inline void Install()
{
    D_AllocKaulcom();
    netdrv_receive = Receive;
    netdrv_send = Send;
    netdrv_release_node = Release;
    netdrv_can_send = nullptr;
    netdrv_can_receive = nullptr;
    netdrv_close = nullptr;
    netdrv_open = nullptr;
    netdrv_resolve_node = nullptr;
    netdrv_ban = nullptr;
    netdrv_clear_bans = nullptr;
    netdrv_banned = nullptr;
    netgame = true;
    multiplayer = true;
}

// Splits the input into datagrams from nodes 1..4: each record is a node
// byte, the ack, the ack return, the type, a little-endian 16-bit payload
// length (cut to what is left), then the payload. File requests and
// fragments are left out unless asked for: the file transfer has harnesses
// of its own.
inline void Load(const uint8_t *data, size_t size, bool file_transfer = false)
{
    inbox.clear();
    inbox_next = 0;
    std::memset(newest_ack, 0, sizeof newest_ack);
    size_t at = 0;
    while (size - at >= 6 && inbox.size() < 64) {
        int node = 1 + data[at] % 4;
        uint8_t ack = data[at + 1], ackret = data[at + 2], type = data[at + 3];
        size_t length = size_t(data[at + 4] | data[at + 5] << 8);
        at += 6;
        if (length > size - at)
            length = size - at;
        if (length > MAXPACKETLENGTH - PACKETHEADERSIZE)
            length = MAXPACKETLENGTH - PACKETHEADERSIZE;
        const uint8_t *payload = data + at;
        at += length;
        if (!file_transfer && (type == PT_FILEFRAGMENT || type == PT_REQUESTFILE))
            continue;
        datagram_t d{node, {0, 0, 0, 0, ack, ackret, type, 0}};
        d.bytes.insert(d.bytes.end(), payload, payload + length);
        std::memcpy(kaulcom->data, d.bytes.data(), d.bytes.size());
        WRITE_BE32(d.bytes.data(), NET_PacketSum(int(d.bytes.size())));
        inbox.push_back(std::move(d));
    }
}

// Every pending datagram dispatched, as the main loop's passes would take
// them; the rest are dropped once this machine leaves the net game.
inline void Deliver()
{
    while (inbox_next < inbox.size() && netgame) {
        size_t before = inbox_next;
        GetPacket();
        if (inbox_next == before)
            break;
    }
}

} // namespace fznet
