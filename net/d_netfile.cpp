// File transfer and needed files.
#include "net/d_netfile.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "core/m_findfile.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "net/d_net.h"
#include "platform/i_system.h"
#include "play/p_snapshot.h"

#include <cstring>
#include <deque>
#include <utility>

// STAND-IN(net/d_netfile): no needed file is ever found.
int D_FindNeededFile(char *, const uint8_t *, bool)
{
    return 0;
}

int D_FileMd5(const char *path, const uint8_t *digest)
{
    return M_FileDigestCheck(path, digest);
}

const char *D_StripFilePath(const char *path)
{
    return M_PathFileName(path);
}

void D_WriteFileList(bytewriter_t *w)
{
    size_t count_at = w->pos;
    BW_U8(*w, 0);
    int count = 0;
    for (int i = 0; i < wad_file_count && count < 255; i++) {
        const archive_t *a = wad_files[i];
        if (!a || !a->file_name)
            continue;
        const char *name = D_StripFilePath(a->file_name);
        size_t need = 2 + 4 + std::strlen(name) + 1 + 16;
        if (w->failed || need > w->size - w->pos)
            break;
        BW_U8(*w, 1);
        BW_U8(*w, 0);
        BW_LE32(*w, uint32_t(a->file_size));
        BW_Bytes(*w, name, std::strlen(name) + 1);
        BW_Bytes(*w, a->digest, 16);
        count++;
    }
    if (!w->failed)
        w->data[count_at] = uint8_t(count);
}

namespace
{

// One queued transfer of a memory block to a node.
struct filetx_t {
    std::vector<uint8_t> data;
    int id;
    size_t sent; // bytes already handed to the transport
};

// Per node the transfers waiting, oldest first; emptied when the node closes.
std::deque<filetx_t> send_queues[MAXNETNODES];
int next_node; // the node served first at the next fragment

// FILEFRAGMENT: id, three pad bytes, position (bit 31 on the last), size, data.
constexpr int FRAGMENT_HEADER = 10;
constexpr uint32_t LAST_FRAGMENT = 0x80000000u;
// The largest snapshot a client takes; a position or size beyond it is refused.
constexpr size_t MAX_RECEIVED = size_t(64) << 20;

// The client's receipt of file 0.
struct receipt_t {
    bool expected;
    bool complete;
    std::vector<uint8_t> data;
    size_t received;
    size_t total; // 0 until the last fragment fixes it
    uint32_t fragments;
};
receipt_t receipt;

bool AnyQueued()
{
    for (const auto &q : send_queues)
        if (!q.empty())
            return true;
    return false;
}

} // namespace

void D_SendSnapshot(int node)
{
    // The server's own node plays the level already.
    if (node <= 0)
        return;
    std::vector<uint8_t> snapshot;
    P_WriteNetSnapshot(snapshot);
    D_SendRam(node, std::move(snapshot), 0);
}

void D_SendRam(int node, std::vector<uint8_t> data, int id)
{
    if (node < 0 || node >= MAXNETNODES)
        return;
    NET_DebugLine("Sending ram (size:%d) to %d (id=%d)\n", int(data.size()), node, id);
    send_queues[node].push_back(filetx_t{std::move(data), id, 0});
}

void D_ServeFileRequest(int, bytereader_t) {}

void D_RunFileTransmitter()
{
    if (!AnyQueued())
        return;
    int per_tic = packet_limit ? int(net_bandwidth / (uint32_t(packet_limit) * 35)) : 1;
    if (per_tic < 1)
        per_tic = 1;
    for (int f = 0; f < per_tic; f++) {
        int node = -1;
        for (int tries = 0; tries < MAXNETNODES; tries++) {
            int n = (next_node + tries) % MAXNETNODES;
            if (!send_queues[n].empty()) {
                node = n;
                break;
            }
        }
        if (node < 0)
            return;
        next_node = (node + 1) % MAXNETNODES;
        filetx_t &tx = send_queues[node].front();
        size_t room = packet_limit > FRAGMENT_HEADER + 18 ? size_t(packet_limit) - 18
                                                          : size_t(FRAGMENT_HEADER);
        size_t left = tx.data.size() - tx.sent;
        size_t size = left < room ? left : room;
        uint32_t position = uint32_t(tx.sent);
        if (tx.sent + size == tx.data.size())
            position |= LAST_FRAGMENT;
        uint8_t *p = NET_Payload();
        p[0] = uint8_t(tx.id);
        p[1] = p[2] = p[3] = 0;
        WRITE_BE32(p + 4, position);
        WRITE_BE16(p + 8, uint16_t(size));
        if (size)
            std::memcpy(p + FRAGMENT_HEADER, tx.data.data() + tx.sent, size);
        NET_SetPacketType(PT_FILEFRAGMENT);
        // A refused fragment of memory is simply sent again at the next tic.
        if (!HSendPacket(node, true, 0, int(FRAGMENT_HEADER + size)))
            return;
        tx.sent += size;
        if (tx.sent >= tx.data.size())
            send_queues[node].pop_front();
        if (!AnyQueued())
            return;
    }
}

void D_AbortFileTransfers(int node)
{
    if (node >= 0 && node < MAXNETNODES) {
        send_queues[node].clear();
        return;
    }
    for (auto &q : send_queues)
        q.clear();
    receipt = receipt_t{};
}

void D_ExpectSnapshot()
{
    receipt = receipt_t{};
    receipt.expected = true;
}

void D_TakeFileFragment(bytereader_t r)
{
    int id = BR_U8(r);
    BR_Skip(r, 3);
    uint32_t position = BR_BE32(r);
    size_t size = BR_BE16(r);
    if (r.failed || BR_Left(r) < size)
        return;
    if (id != 0 || !receipt.expected || receipt.complete) {
        NET_DebugLine("fileframent not needed %d>%d\n", id, 0);
        return;
    }
    bool last = (position & LAST_FRAGMENT) != 0;
    size_t at = position & ~LAST_FRAGMENT;
    if (at > MAX_RECEIVED || size > MAX_RECEIVED - at ||
        (receipt.total && at + size > receipt.total))
        return;
    if (last)
        receipt.total = at + size;
    if (receipt.data.size() < at + size)
        receipt.data.resize(at + size);
    if (size)
        std::memcpy(receipt.data.data() + at, r.data + r.pos, size);
    receipt.received += size;
    if (receipt.fragments++ % 4 == 0)
        CON_Output("\rDownloading the level %dK/%dK\n", int(receipt.received >> 10),
                   int(receipt.total >> 10));
    if (receipt.total && receipt.received >= receipt.total) {
        receipt.data.resize(receipt.total);
        receipt.complete = true;
        CON_Output("\rDownloading the level...(done)\n");
    }
}

bool D_SnapshotReceived()
{
    return receipt.expected && receipt.complete;
}

std::vector<uint8_t> D_TakeSnapshot()
{
    std::vector<uint8_t> data = std::move(receipt.data);
    receipt = receipt_t{};
    return data;
}
