// The datagram driver over BSD sockets. Node 0 is this machine (never sent
// to: the transport loops it back), nodes 1..31 are peers in the order
// their first datagram or a resolve brought them, node 32 is broadcast.

#include "net/i_udp.h"
#include "core/m_flags.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_argv.h"
#include "game/d_main.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "platform/i_system.h"
#include "play/p_user.h"

#include <SDL/SDL_net.h>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

// Host byte order. It is the default local port, the port of a resolved host given without one,
// and the port broadcasts go to. `-udpport` replaces it in SOCK_CommonSwitches, so that must run
// before a socket is opened.
uint16_t sock_server_port = 5029;

namespace
{

enum { MAXBANS = 20 };

// -1 while this driver has no open socket; the send, receive and poll functions test that first
// and then do nothing.
int sock_fd = -1;
// The node tables are shared by both drivers. They are one entry longer than the number of nodes
// because the broadcast node is an index too.
sockaddr_in node_addr[MAXNETNODES + 1];
bool node_used[MAXNETNODES + 1];

// A computer racer sits on the node numbered like its slot: that node is
// never handed to a newcomer.
static bool NodeHeldByRacer(int node)
{
    return node >= 0 && node < MAXPLAYERS && player_in_game[node] && player_slots[node].botrow;
}
// Handed out through netdrv_banned, so the transport reads this very array: change the flags in
// place. It has no entry for the broadcast node.
bool node_banned[MAXNETNODES];
// Holds copies of addresses, so a ban outlasts the release of its node and the reopening of the
// socket.
sockaddr_in ban_list[MAXBANS];
int ban_count;
// Keeps a second SOCK_InitNetwork from registering the exit handler twice.
bool shutdown_registered;

void DebugLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void DebugLine(const char *format, ...)
{
    if (!debug_log)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(debug_log, format, args);
    va_end(args);
    // Flushed line by line, so the log is complete up to the last event even if the program ends
    // abruptly.
    fflush(debug_log);
}

// A node's address matches only when address and port both do: another
// program on the same host is another peer.
bool SameAddress(const sockaddr_in &a, const sockaddr_in &b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

bool IsBanned(const sockaddr_in &a)
{
    // ban_count alone bounds the list; entries beyond it are stale and are not looked at.
    for (int i = 0; i < ban_count; i++)
        if (SameAddress(ban_list[i], a))
            return true;
    return false;
}

void AddressText(const sockaddr_in &a, char *out, size_t size)
{
    // A zeroed entry has family 0, so a node that was released or not yet given out prints as this
    // text.
    if (a.sin_family != AF_INET) {
        snprintf(out, size, "Unknown type");
        return;
    }
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&a.sin_addr.s_addr);
    snprintf(out, size, "%d.%d.%d.%d:%d", b[0], b[1], b[2], b[3], ntohs(a.sin_port));
}

sockaddr_in MakeAddress(uint32_t host_order_ip, uint16_t port)
{
    // Takes host order and stores network order. Callers that hold a network-order address pass it
    // through ntohl first, and the two swaps cancel out.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host_order_ip);
    a.sin_port = htons(port);
    return a;
}

// The port after a switch, fatal with the usage text when none follows.
uint16_t PortAfter(const char *name, const char *usage, uint16_t fallback)
{
    if (!M_FindArgument(name))
        return fallback;
    const char *value = M_HasNextArgument() ? M_TakeNextArgument() : nullptr;
    if (!value)
        I_FatalError("%s", usage);
    return static_cast<uint16_t>(atoi(value));
}

bool ZeroTimeSelect(bool write)
{
    if (sock_fd < 0)
        return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(sock_fd, &set);
    timeval tv{0, 0};
    // A zero timeout makes select a poll: 0 means not ready and -1 an error, and both count as not
    // ready here.
    int n = write ? select(sock_fd + 1, nullptr, &set, nullptr, &tv)
                  : select(sock_fd + 1, &set, nullptr, nullptr, &tv);
    return n > 0;
}

// Datagrams taken from the socket by one call and handed to the transport
// one at a time: a tic's worth of them costs a system call or two, not one
// (or, through SDL_net, two) each. Fixed buffers; nothing is allocated.
enum { DRAINBATCH = 32 };
struct drained_t {
    uint8_t data[MAXPACKETLENGTH];
    sockaddr_in from;
    int length; // -1: longer than the buffer, or not from an IPv4 address
};
// One queue serves both drivers, which is why each close function calls ForgetDrained: a datagram
// left over from the old socket would otherwise be handed out as coming from the new one.
drained_t drained[DRAINBATCH];
int drained_count, drained_next;

// Forgets the datagrams taken and not yet handed out (the socket they came
// from is closed or replaced).
void ForgetDrained()
{
    drained_count = drained_next = 0;
}

// Receive errors that only mean no datagram.
bool NothingWaiting(int error)
{
    // ECONNREFUSED can report an earlier send that a peer's host turned away. SOCK_Get makes other
    // errors fatal, so without this entry one departed peer could end the game.
    return error == EAGAIN || error == EWOULDBLOCK || error == EMSGSIZE || error == ECONNREFUSED;
}

// The next waiting datagram of fd of at most `limit` bytes, never waiting;
// longer ones are dropped. Null when none waits; *error holds the errno of
// a receive that failed for another reason than that, else 0.
const drained_t *NextDrained(int fd, int limit, int *error)
{
    *error = 0;
    for (;;) {
        // The socket is read again only when the batch is used up. With lengths 40, -1 and 60
        // taken, the first call returns the 40, the second skips the -1 and returns the 60, and
        // the third finds 3 >= 3 and refills.
        if (drained_next >= drained_count) {
            ForgetDrained();
            mmsghdr msgs[DRAINBATCH];
            iovec iov[DRAINBATCH];
            // The kernel writes the name length and flags back into these headers, so they are
            // built afresh for each batch.
            memset(msgs, 0, sizeof msgs);
            for (int i = 0; i < DRAINBATCH; i++) {
                iov[i] = {drained[i].data, sizeof drained[i].data};
                msgs[i].msg_hdr.msg_name = &drained[i].from;
                msgs[i].msg_hdr.msg_namelen = sizeof drained[i].from;
                msgs[i].msg_hdr.msg_iov = &iov[i];
                msgs[i].msg_hdr.msg_iovlen = 1;
            }
            // MSG_DONTWAIT keeps this from blocking whatever mode the descriptor is in, which
            // matters because SDL_net's socket is read here as well.
            int n = recvmmsg(fd, msgs, DRAINBATCH, MSG_DONTWAIT, nullptr);
            if (n <= 0) {
                if (n < 0 && !NothingWaiting(errno))
                    *error = errno;
                return nullptr;
            }
            for (int i = 0; i < n; i++) {
                const msghdr &h = msgs[i].msg_hdr;
                // MSG_TRUNC means the datagram was longer than the buffer and its tail is lost.
                // Such an entry keeps its place in the batch with length -1 and is skipped when
                // its turn comes.
                bool whole = !(h.msg_flags & MSG_TRUNC) && h.msg_namelen >= sizeof(sockaddr_in) &&
                             drained[i].from.sin_family == AF_INET;
                drained[i].length = whole ? int(msgs[i].msg_len) : -1;
            }
            drained_count = n;
        }
        // The result points into the batch and holds until the next refill, so callers copy the
        // bytes out before they ask again.
        const drained_t *d = &drained[drained_next++];
        if (d->length >= 0 && d->length <= limit)
            return d;
    }
}

void ClearNodes()
{
    memset(node_addr, 0, sizeof node_addr);
    memset(node_used, 0, sizeof node_used);
    memset(node_banned, 0, sizeof node_banned);
    // The two fixed nodes count as used from the start. For broadcast this is what lets SOCK_Send
    // accept it; node 0 is turned away there by its number. The ban list is not cleared here.
    node_used[0] = true;
    node_used[BROADCASTADDR] = true;
}

} // namespace

bool SOCK_CommonSwitches()
{
    if (M_FindArgument("-udpport"))
        sock_server_port =
            M_HasNextArgument() ? static_cast<uint16_t>(atoi(M_TakeNextArgument())) : 0;

    // A server returns before `-connect` is looked at, so that switch has no effect together with
    // `-server` or on a dedicated server.
    if (M_FindArgument("-server") || dedicated) {
        is_server = true;
        // kaulcom has to exist before numnodes is written.
        D_AllocKaulcom();
        kaulcom->numnodes = dedicated ? 0 : 1;
        server_node = 0;
        net_bandwidth = 16000;
        hardware_max_packet = 512;
        return true;
    }
    if (M_FindArgument("-connect")) {
        if (M_HasNextArgument()) {
            // Quoted as one word, so a quote in the text cannot end it and
            // start another command.
            char word[260], line[300];
            CMD_QuoteWord(M_TakeNextArgument(), word, sizeof word);
            snprintf(line, sizeof line, "connect %s\n", word);
            // Queued as text and not carried out here, because the socket is opened later, through
            // netdrv_open.
            CMD_QueueText(line);
            hardware_max_packet = 512;
        } else {
            CMD_QueueText("connect any\n");
            net_bandwidth = 800000;
            hardware_max_packet = MAXPACKETLENGTH;
        }
    }
    return false;
}

bool SOCK_InitNetwork()
{
    if (!shutdown_registered) {
        I_RegisterAtExit(I_ShutdownTcpDriver);
        shutdown_registered = true;
    }
    D_AllocKaulcom();
    bool server = SOCK_CommonSwitches();
    // Only the opener and the ban hooks are installed now; UDP_Socket sets the send, receive and
    // node hooks when it runs.
    netdrv_open = UDP_Socket;
    netdrv_ban = SOCK_AddBan;
    netdrv_clear_bans = SOCK_EmptyBanList;
    netdrv_banned = node_banned;
    return server;
}

void SOCK_Get()
{
    // -1 tells the transport that nothing arrived. It is replaced only once the datagram has a
    // node, so each earlier return reads as an empty socket.
    kaulcom->remotenode = -1;
    if (sock_fd < 0)
        return;
    int error;
    const drained_t *d = NextDrained(sock_fd, int(sizeof kaulcom->data), &error);
    if (error)
        I_FatalError("SOCK_Get error #%d: %s\n", error, strerror(error));
    if (!d)
        return;
    const sockaddr_in &from = d->from;
    int n = d->length;
    memcpy(kaulcom->data, d->data, size_t(n));

    // The known peers are searched completely before a free node is taken; otherwise a peer behind
    // a gap in the table would be given a second node.
    for (int i = 1; i < BROADCASTADDR; i++) {
        if (node_used[i] && SameAddress(node_addr[i], from)) {
            kaulcom->remotenode = static_cast<int16_t>(i);
            kaulcom->datalength = static_cast<int16_t>(n);
            return;
        }
    }
    for (int i = 1; i < BROADCASTADDR; i++) {
        if (node_used[i] || NodeHeldByRacer(i))
            continue;
        node_used[i] = true;
        node_addr[i] = from;
        char text[64];
        AddressText(from, text, sizeof text);
        DebugLine("New node detected: node:%d address:%s\n", i, text);
        // The banned sender still gets a node and its datagram is still delivered; the flag is
        // what tells the transport.
        node_banned[i] = IsBanned(from);
        if (node_banned[i])
            DebugLine("This dude has been banned\n");
        kaulcom->remotenode = static_cast<int16_t>(i);
        kaulcom->datalength = static_cast<int16_t>(n);
        return;
    }
    // With the table full, the bytes are already in kaulcom->data but remotenode is still -1, so
    // the datagram is dropped.
    DebugLine("New node detected: No more free slots\n");
}

void SOCK_Send()
{
    int node = kaulcom->remotenode;
    // Node 0 is refused, while BROADCASTADDR passes because ClearNodes marked it used.
    if (sock_fd < 0 || node < 1 || node > BROADCASTADDR || !node_used[node])
        return;
    int length = kaulcom->datalength;
    if (length < 0 || length > MAXPACKETLENGTH)
        return;
    ssize_t n =
        sendto(sock_fd, kaulcom->data, static_cast<size_t>(length), 0,
               reinterpret_cast<const sockaddr *>(&node_addr[node]), sizeof node_addr[node]);
    // A full send buffer or a refusal by the peer counts as a lost datagram, which UDP allows
    // anyway. Other errors are fatal.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNREFUSED) {
        char text[64];
        AddressText(node_addr[node], text, sizeof text);
        I_FatalError("SOCK_Send, error sending to node %d (%s) #%d: %s", node, text, errno,
                     strerror(errno));
    }
}

void SOCK_FreeNodenum(int node)
{
    if (node < 1 || node >= BROADCASTADDR)
        return;
    char text[64];
    // The text is made before the entry is zeroed below; afterwards it would read "Unknown type".
    AddressText(node_addr[node], text, sizeof text);
    DebugLine("Free node %d (%s)\n", node, text);
    node_used[node] = false;
    node_banned[node] = false;
    memset(&node_addr[node], 0, sizeof node_addr[node]);
}

int SOCK_NetMakeNode(const char *host)
{
    char name[256];
    snprintf(name, sizeof name, "%s", host);
    uint16_t port = sock_server_port;
    if (char *colon = strchr(name, ':')) {
        *colon = '\0';
        port = static_cast<uint16_t>(atoi(colon + 1));
    }
    in_addr ip{};
    if (!inet_aton(name, &ip)) {
        CON_Output("Resolving %s\n", name);
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) {
            CON_Output("%s unknown\n", name);
            return -1;
        }
        // The hints ask for AF_INET only, which makes this cast valid. The address is copied out
        // before the list is freed.
        ip = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
        CON_Output("Resolved %s\n", inet_ntoa(ip));
    }
    for (int i = 1; i < BROADCASTADDR; i++) {
        if (node_used[i] || NodeHeldByRacer(i))
            continue;
        node_used[i] = true;
        node_banned[i] = false;
        node_addr[i] = MakeAddress(ntohl(ip.s_addr), port);
        return i;
    }
    return -1;
}

bool SOCK_CanSend()
{
    return ZeroTimeSelect(true);
}
bool SOCK_CanGet()
{
    return ZeroTimeSelect(false);
}

bool SOCK_AddBan(int node)
{
    if (ban_count >= MAXBANS || node < 1 || node >= BROADCASTADDR || !node_used[node])
        return false;
    // Copies the node's address, so the ban has to be made before the node is released. It takes
    // effect when that address is next given a node as a newcomer. The SDL_net driver uses this
    // function too, and keeps node_used and node_addr filled for it.
    ban_list[ban_count++] = node_addr[node];
    return true;
}

void SOCK_EmptyBanList()
{
    ban_count = 0;
}

void SOCK_ShutSocket()
{
    ForgetDrained();
    // A repeated call finds -1 and closes nothing, so both UDP_Socket and the exit handler may
    // call this with no socket open.
    if (sock_fd >= 0)
        close(sock_fd);
    sock_fd = -1;
}

void I_ShutdownTcpDriver()
{
    CON_Output("I_ShutdownTcpDriver: ");
    SOCK_ShutSocket();
    CON_Output("shut down\n");
}

bool UDP_Socket()
{
    ClearNodes();
    netdrv_send = SOCK_Send;
    netdrv_receive = SOCK_Get;
    netdrv_close = SOCK_ShutSocket;
    netdrv_release_node = SOCK_FreeNodenum;
    netdrv_resolve_node = SOCK_NetMakeNode;
    netdrv_can_send = SOCK_CanSend;
    netdrv_can_receive = SOCK_CanGet;
    // Closes a socket left from an earlier opening, whose port could otherwise still be taken when
    // bind runs.
    SOCK_ShutSocket();

    sock_fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (sock_fd < 0)
        I_FatalError("UDP_Socket error #%d: Can't create socket: %s", errno, strerror(errno));

    sockaddr_in bind_to = MakeAddress(INADDR_ANY, 0);
    if (M_FindArgument("-bindaddr")) {
        const char *value = M_HasNextArgument() ? M_TakeNextArgument() : nullptr;
        // inet_aton fills in just the address; the family set by MakeAddress stays, and the port
        // follows below.
        if (!value || !inet_aton(value, &bind_to.sin_addr))
            I_FatalError("syntax: -bindaddr <ip-address>");
    } else {
        int yes = 1;
        // Has to come before bind, where the option takes effect.
        setsockopt(sock_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    }
    bind_to.sin_port =
        htons(PortAfter("-clientport", "syntax: -clientport <portnum>", sock_server_port));
    if (bind(sock_fd, reinterpret_cast<sockaddr *>(&bind_to), sizeof bind_to) < 0)
        I_FatalError("UDP_Socket error #%d: %s", errno, strerror(errno));

    int flags = fcntl(sock_fd, F_GETFL, 0);
    // The flag is added to the ones already set. A full send buffer then gives EAGAIN, which
    // SOCK_Send ignores, and does not stall the game.
    if (flags < 0 || fcntl(sock_fd, F_SETFL, flags | O_NONBLOCK) < 0)
        I_FatalError("UDP_Socket error. Could not set socket to non blocking mode");
    int yes = 1;
    // Without this option a send to the broadcast address fails with EACCES, which SOCK_Send would
    // treat as fatal.
    if (setsockopt(sock_fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes) < 0)
        I_FatalError("UDP_Socket error. Could not set socket to allow broadcast ");

    int buffer = 0;
    socklen_t len = sizeof buffer;
    getsockopt(sock_fd, SOL_SOCKET, SO_RCVBUF, &buffer, &len);
    // The shift turns bytes into kilobytes: 212992 prints as 208.
    CON_Output("Network system buffer: %dKb\n", buffer >> 10);
    if (buffer < 64 * 1024) {
        int want = 65536;
        len = sizeof buffer;
        if (setsockopt(sock_fd, SOL_SOCKET, SO_RCVBUF, &want, sizeof want) == 0 &&
            getsockopt(sock_fd, SOL_SOCKET, SO_RCVBUF, &buffer, &len) == 0)
            CON_Output("Network system buffer set to: %dKb\n", buffer >> 10);
        else
            CON_Output("Can't set buffer length to 64k, file transfer will be bad\n");
    }

    // Serves for display alone, as SOCK_Send refuses node 0.
    node_addr[0] = MakeAddress(INADDR_LOOPBACK, sock_server_port);
    node_addr[BROADCASTADDR] = MakeAddress(INADDR_BROADCAST, sock_server_port);
    D_AllocKaulcom();
    kaulcom->extratics = 1;
    packet_overhead = 28;
    return true;
}

void SOCK_NodeAddressText(int node, char *out, size_t size)
{
    if (node < 0 || node > BROADCASTADDR) {
        // A size of 0 leaves no room even for the terminator, so nothing is written.
        if (size)
            out[0] = '\0';
        return;
    }
    AddressText(node_addr[node], out, size);
}

uint16_t SOCK_BoundPort()
{
    if (sock_fd < 0)
        return 0;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // Asks the system for the port, which also gives the real number when the socket was bound to
    // port 0 and the system chose one.
    if (getsockname(sock_fd, reinterpret_cast<sockaddr *>(&a), &len) < 0)
        return 0;
    return ntohs(a.sin_port);
}

// The first-choice driver over SDL_net

namespace
{

// Set after SDLNet_Init succeeds, so that I_SdlNetShutdown calls SDLNet_Quit only when there is
// something to end.
bool sdl_started;
UDPsocket sdl_sock;
SDLNet_SocketSet sdl_set;
UDPpacket sdl_packet;
// Channel ch belongs to node ch + 1, because node 0 has no channel. The last one, BROADCASTADDR -
// 1, is the broadcast channel.
bool sdl_channel_bound[MAXNETNODES];
// The descriptor under SDL_net's socket, drained directly; -1 when it was
// not found, and SDL_net receives one datagram a call.
int sdl_fd = -1;

// SDL_net does not tell its socket's descriptor: it is the UDP socket bound
// to the port SDL_net reports. -1 when none is.
int FindSdlDescriptor(uint16_t port)
{
    // An unbound socket reports port 0, so a search for 0 could pick an unrelated one.
    if (port == 0)
        return -1;
    for (int fd = 0; fd < FD_SETSIZE; fd++) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int type = 0;
        socklen_t type_len = sizeof type;
        // getsockname fails for numbers that are closed or are not sockets, which passes over
        // them. The type test is needed because a TCP socket may hold the same port number.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0 && len >= sizeof a &&
            a.sin_family == AF_INET && ntohs(a.sin_port) == port &&
            getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &type_len) == 0 && type == SOCK_DGRAM)
            return fd;
    }
    return -1;
}

// Frees channel ch and its node.
void SdlUnbind(int ch)
{
    if (sdl_sock)
        SDLNet_UDP_Unbind(sdl_sock, ch);
    sdl_channel_bound[ch] = false;
    // For the last channel ch + 1 equals MAXNETNODES, one past the end of node_banned. node_used
    // and node_addr are left to the caller.
    if (ch + 1 < MAXNETNODES)
        node_banned[ch + 1] = false;
}

bool SdlIsBanned(IPaddress a)
{
    // IPaddress holds both fields in network order. They are brought to host order for
    // MakeAddress, so the result compares equal to the entries SOCK_AddBan stored.
    sockaddr_in s = MakeAddress(ntohl(a.host), SDLNet_Read16(&a.port));
    return IsBanned(s);
}

// The node of a datagram's address: a bound channel's, or a free channel
// bound to it now; -1 when every channel is taken.
int SdlNodeOf(IPaddress address)
{
    sockaddr_in from = MakeAddress(ntohl(address.host), SDLNet_Read16(&address.port));
    // Stops one short of the broadcast channel: channels 0 to 30 stand for nodes 1 to 31.
    for (int ch = 0; ch < BROADCASTADDR - 1; ch++)
        if (sdl_channel_bound[ch] && SameAddress(node_addr[ch + 1], from))
            return ch + 1;
    for (int ch = 0; ch < BROADCASTADDR - 1; ch++) {
        if (sdl_channel_bound[ch] || NodeHeldByRacer(ch + 1))
            continue;
        // SDLNet_UDP_Bind takes a pointer to non-const, so it gets a copy.
        IPaddress a = address;
        if (SDLNet_UDP_Bind(sdl_sock, ch, &a) == -1)
            break;
        sdl_channel_bound[ch] = true;
        int node = ch + 1;
        // The shared tables are filled in as well, since SOCK_AddBan and SOCK_NodeAddressText read
        // them and not the channels.
        node_used[node] = true;
        node_addr[node] = from;
        char text[64];
        AddressText(node_addr[node], text, sizeof text);
        DebugLine("New node detected: node:%d address:%s\n", node, text);
        node_banned[node] = SdlIsBanned(address);
        if (node_banned[node])
            DebugLine("This dude has been banned\n");
        return node;
    }
    DebugLine("New node detected: No more free slots\n");
    return -1;
}

} // namespace

bool I_SdlNetInit()
{
    // On failure no hook has been touched yet, so another driver can still be installed.
    if (SDLNet_Init() < 0) {
        CON_Output("SDL_Net: %s\n", SDLNet_GetError());
        return false;
    }
    sdl_started = true;
    D_AllocKaulcom();
    sdl_packet.data = kaulcom->data;
    static bool registered;
    if (!registered) {
        I_RegisterAtExit(I_SdlNetShutdown);
        registered = true;
    }
    bool server = SOCK_CommonSwitches();
    netdrv_open = I_SdlNetOpenSocket;
    netdrv_ban = SOCK_AddBan;
    netdrv_clear_bans = SOCK_EmptyBanList;
    netdrv_banned = node_banned;
    // The whole packet buffer: a server's information with its file list
    // may be longer than the largest packet this machine sends.
    sdl_packet.maxlen = MAXPACKETLENGTH;
    return server;
}

bool I_SdlNetOpenSocket()
{
    ClearNodes();
    memset(sdl_channel_bound, 0, sizeof sdl_channel_bound);
    netdrv_send = I_SdlNetSend;
    netdrv_receive = I_SdlNetGet;
    netdrv_close = I_SdlNetCloseSocket;
    netdrv_release_node = I_SdlNetFreeNodenum;
    netdrv_resolve_node = I_SdlNetMakeNode;
    // This driver offers no readiness test, and the null pointers replace those UDP_Socket may
    // have installed.
    netdrv_can_send = nullptr;
    netdrv_can_receive = nullptr;
    I_SdlNetCloseSocket();

    uint16_t port = PortAfter("-clientport", "syntax: -clientport <portnum>", sock_server_port);
    sdl_sock = SDLNet_UDP_Open(port);
    if (!sdl_sock) {
        CON_Output("SDL_Net: %s\n", SDLNet_GetError());
        return false;
    }
    IPaddress broadcast;
    // The broadcast address is all ones and so the same in either byte order; the port does need
    // the swap that SDLNet_Write16 makes.
    broadcast.host = INADDR_BROADCAST;
    SDLNet_Write16(sock_server_port, &broadcast.port);
    // Binding the channel is what makes node BROADCASTADDR sendable in I_SdlNetSend. If it fails,
    // the open socket is closed again before returning false.
    if (SDLNet_UDP_Bind(sdl_sock, BROADCASTADDR - 1, &broadcast) == -1) {
        CON_Output("SDL_Net: %s\n", SDLNet_GetError());
        I_SdlNetCloseSocket();
        return false;
    }
    sdl_channel_bound[BROADCASTADDR - 1] = true;
    kaulcom->extratics = 1;
    sdl_set = SDLNet_AllocSocketSet(1);
    if (sdl_set)
        SDLNet_UDP_AddSocket(sdl_set, sdl_sock);
    // Must follow the open, since the descriptor is found by the port the socket holds. When the
    // search fails, I_SdlNetGet goes through SDL_net.
    sdl_fd = FindSdlDescriptor(I_SdlNetBoundPort());
    return true;
}

void I_SdlNetGet()
{
    kaulcom->remotenode = -1;
    if (!sdl_sock)
        return;
    if (sdl_packet.maxlen <= 0 || sdl_packet.maxlen > MAXPACKETLENGTH)
        sdl_packet.maxlen = MAXPACKETLENGTH;
    IPaddress from;
    int length;
    if (sdl_fd >= 0) {
        int error;
        const drained_t *d = NextDrained(sdl_fd, sdl_packet.maxlen, &error);
        if (!d)
            return;
        // Both structures keep network order, so host and port are copied unswapped.
        from.host = d->from.sin_addr.s_addr;
        from.port = d->from.sin_port;
        length = d->length;
        memcpy(kaulcom->data, d->data, size_t(length));
    } else {
        sdl_packet.data = kaulcom->data;
        int got = SDLNet_UDP_Recv(sdl_sock, &sdl_packet);
        // 0 means nothing was waiting and -1 an error; both leave remotenode at -1.
        if (got <= 0 || sdl_packet.len < 0 || sdl_packet.len > sdl_packet.maxlen)
            return;
        from = sdl_packet.address;
        length = sdl_packet.len;
    }
    int node = SdlNodeOf(from);
    if (node < 0)
        return;
    kaulcom->remotenode = static_cast<int16_t>(node);
    kaulcom->datalength = static_cast<int16_t>(length);
}

void I_SdlNetSend()
{
    int node = kaulcom->remotenode;
    int length = kaulcom->datalength;
    // The node range is tested before the channel, as node 0 would index channel -1.
    if (!sdl_sock || node < 1 || node > BROADCASTADDR || !sdl_channel_bound[node - 1] ||
        length < 0 || length > MAXPACKETLENGTH)
        return;
    UDPpacket out{};
    out.channel = node - 1;
    out.data = kaulcom->data;
    out.len = length;
    out.maxlen = MAXPACKETLENGTH;
    // The result is the number of destinations reached, so 0 is a failure. It is only printed,
    // where SOCK_Send would stop the program.
    if (SDLNet_UDP_Send(sdl_sock, out.channel, &out) == 0)
        CON_Output("SDL_Net: %s\n", SDLNet_GetError());
}

void I_SdlNetFreeNodenum(int node)
{
    if (node < 1 || node >= BROADCASTADDR)
        return;
    char text[64];
    AddressText(node_addr[node], text, sizeof text);
    DebugLine("Free node %d (%s)\n", node, text);
    // Unbinding lets the channel be bound to another peer; it also clears the ban flag, so the
    // newcomer does not inherit it.
    SdlUnbind(node - 1);
    node_used[node] = false;
    memset(&node_addr[node], 0, sizeof node_addr[node]);
}

int I_SdlNetMakeNode(const char *host)
{
    if (!sdl_sock)
        return -1;
    char name[256];
    snprintf(name, sizeof name, "%s", host);
    uint16_t port = sock_server_port;
    if (char *colon = strchr(name, ':')) {
        *colon = '\0';
        port = static_cast<uint16_t>(atoi(colon + 1));
    }
    IPaddress a;
    // Takes dotted addresses as well as names, and gives the address in network order.
    if (SDLNet_ResolveHost(&a, name, port) == -1) {
        CON_Output("SDL_Net: %s\n", SDLNet_GetError());
        return -1;
    }
    for (int ch = 0; ch < BROADCASTADDR - 1; ch++) {
        if (sdl_channel_bound[ch] || NodeHeldByRacer(ch + 1))
            continue;
        int bound = SDLNet_UDP_Bind(sdl_sock, ch, &a);
        if (bound == -1) {
            CON_Output("SDL_Net: %s\n", SDLNet_GetError());
            return -1;
        }
        sdl_channel_bound[ch] = true;
        node_used[ch + 1] = true;
        node_banned[ch + 1] = false;
        node_addr[ch + 1] = MakeAddress(ntohl(a.host), port);
        // The bind returns the channel it used, here ch, and the node is one more.
        return bound + 1;
    }
    return -1;
}

void I_SdlNetCloseSocket()
{
    ForgetDrained();
    // Forgotten along with the socket, because the system may give the same number to another file
    // once it is closed.
    sdl_fd = -1;
    if (sdl_set) {
        // The set goes before the socket it refers to.
        SDLNet_FreeSocketSet(sdl_set);
        sdl_set = nullptr;
    }
    if (sdl_sock)
        SDLNet_UDP_Close(sdl_sock);
    sdl_sock = nullptr;
}

void I_SdlNetShutdown()
{
    // The socket has to be closed while SDL_net is still running, so this precedes SDLNet_Quit.
    I_SdlNetCloseSocket();
    if (sdl_started)
        SDLNet_Quit();
    sdl_started = false;
}

// Outside the transport: the bytes go as they are through whichever driver
// holds the open socket, and the shared packet buffer is left alone.
bool I_SendBareDatagram(int node, const void *bytes, int length)
{
    // Stricter than the ordinary send: the broadcast node is refused too.
    if (node < 1 || node >= BROADCASTADDR || length < 0 || length > MAXPACKETLENGTH)
        return false;
    if (sdl_sock) {
        if (!sdl_channel_bound[node - 1])
            return false;
        uint8_t copy[MAXPACKETLENGTH];
        // UDPpacket wants a writable buffer, and `bytes` is const. The copy also leaves
        // kaulcom->data as it was, where a received packet may still be in use.
        memcpy(copy, bytes, size_t(length));
        UDPpacket out{};
        out.channel = node - 1;
        out.data = copy;
        out.len = length;
        out.maxlen = length;
        return SDLNet_UDP_Send(sdl_sock, out.channel, &out) != 0;
    }
    if (sock_fd < 0 || !node_used[node])
        return false;
    ssize_t n =
        sendto(sock_fd, bytes, size_t(length), 0,
               reinterpret_cast<const sockaddr *>(&node_addr[node]), sizeof node_addr[node]);
    // A failed send gives -1, which cannot equal a length of 0 or more; an empty datagram gives 0
    // and counts as sent.
    return n == length;
}

uint16_t I_SdlNetBoundPort()
{
    if (!sdl_sock)
        return 0;
    // Channel -1 asks for the socket's own address, not a peer's. The 0 returned without a socket
    // is the value FindSdlDescriptor answers with -1.
    IPaddress *a = SDLNet_UDP_GetPeerAddress(sdl_sock, -1);
    return a ? SDLNet_Read16(&a->port) : 0;
}
