// The master-server client. Every socket is non-blocking: the registration
// advances a step at each poll, and what waits for the master (withdrawal,
// the lists) waits at most MSRV_WAIT_MS for each dial, read or write, so a
// dead or silent host never holds the game or its quit for long.

#include "net/d_master.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/i_udp.h"
#include "platform/i_system.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

cvar_t cv_internetserver = {"internetserver", "No",    0, cv_yesno, nullptr, 0,
                            nullptr,          nullptr, 0, 0,        nullptr};
cvar_t cv_masterserver = {"masterserver", "master.example.org:28900", CVF_AUTOSAVE};
cvar_t cv_servername = {"servername", "VELK server", CVF_AUTOSAVE};

msrvstate_t msrv_state;

namespace
{

// Listing addresses no longer served; a setting naming one goes back to the default.
constexpr const char *retired_masters[] = {"oldmaster.example.org:28910",
                                           "master.example.net:28910"};

// The one socket that dialling, sending and receiving share, so a new dial ends whatever exchange
// was open on the old one. It is -1 when closed, which the message reader and writer check first.
int master_fd = -1;
// Filled by each dial; MSRV_Announce reads it back to build the keep-alive node from the address
// that was really dialled.
sockaddr_in master_addr;
uint32_t next_poll_tic;
int poll_count;
// Kept at registration for the withdrawal.
char kept_host[64];
char kept_port[8];
char kept_name[32];
int master_node = -1; // the master's UDP node for the keep-alives, -1 none
// The registration was started in this server run: it is not tried again
// until the server leaves.
bool announced;

// Never negative, because poll takes a negative timeout as "wait forever". Fractions are dropped:
// 0.9 ms left counts as 0.
int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for the socket to become readable or writable until the deadline.
bool WaitFor(short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        pollfd p{master_fd, events, 0};
        // The wait is worked out again on each pass, so a signal that interrupts poll can't
        // stretch the deadline.
        int n = poll(&p, 1, RemainingMs(deadline));
        if (n > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        // Zero means the time ran out; only an interrupted poll goes round again.
        if (n == 0 || errno != EINTR)
            return false;
    }
}

std::chrono::steady_clock::time_point Deadline()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(MSRV_WAIT_MS);
}

// Sends every byte or fails. One deadline covers the whole buffer, so a peer that drains it slowly
// gets no fresh wait for each piece.
bool SendAll(const uint8_t *bytes, size_t length)
{
    auto deadline = Deadline();
    size_t done = 0;
    while (done < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error result; without it
        // SIGPIPE could end the game.
        ssize_t n = send(master_fd, bytes + done, length - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// The caller passes the deadline in, so that a header and its body share one wait instead of
// having one each.
bool ReceiveAll(uint8_t *bytes, size_t length, std::chrono::steady_clock::time_point deadline)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = recv(master_fd, bytes + done, length - done, 0);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLIN, deadline))
            continue;
        return false; // closed by the master, an error, or out of time
    }
    return true;
}

// A lookup the resolver would not give up stays here, reachable, since the
// resolver still writes into it.
void *abandoned_lookup;

// A name lookup that waits for the resolver at most MSRV_WAIT_MS.
bool LookUpHost(const char *host, in_addr *ip)
{
    struct lookup_t {
        gaicb request;
        addrinfo hints;
        char name[64];
    };
    // On the heap because the resolver works on it in the background and may outlive this call.
    auto *l = new lookup_t{};
    std::snprintf(l->name, sizeof l->name, "%s", host);
    // IPv4 only, which is what makes the cast to sockaddr_in further down valid.
    l->hints.ai_family = AF_INET;
    l->hints.ai_socktype = SOCK_STREAM;
    l->request.ar_name = l->name;
    l->request.ar_request = &l->hints;
    gaicb *list[1] = {&l->request};
    if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
        delete l;
        return false;
    }
    auto deadline = Deadline();
    while (gai_error(&l->request) == EAI_INPROGRESS && RemainingMs(deadline) > 0) {
        int ms = RemainingMs(deadline);
        // Splits milliseconds into seconds and nanoseconds: 2500 ms gives 2 s and 500000000 ns.
        timespec wait{ms / 1000, long(ms % 1000) * 1000000};
        // May return early, for example on a signal, so its result is ignored and the loop tests
        // the request itself.
        gai_suspend(list, 1, &wait);
    }
    int result = gai_error(&l->request);
    if (result == EAI_INPROGRESS) {
        int cancel = gai_cancel(&l->request);
        // The resolver is still using the block, so neither the block nor its result may be freed
        // here.
        if (cancel == EAI_NOTCANCELED) {
            abandoned_lookup = l;
            return false;
        }
        // All done means the lookup finished between the last check and the cancel, so its real
        // result is read again and can still count as found.
        result = cancel == EAI_ALLDONE ? gai_error(&l->request) : EAI_CANCELED;
    }
    bool found = result == 0 && l->request.ar_result;
    if (found)
        *ip = reinterpret_cast<sockaddr_in *>(l->request.ar_result->ai_addr)->sin_addr;
    if (l->request.ar_result)
        freeaddrinfo(l->request.ar_result);
    delete l;
    return found;
}

void CopyText(char *out, size_t size, const char *text)
{
    std::snprintf(out, size, "%s", text ? text : "");
}

// The record this server registers and withdraws under.
msserver_t OwnRecord(const char *name)
{
    msserver_t r{};
    // The number's text lives in a shared static buffer, so it is copied into the record at once.
    CopyText(r.port, sizeof r.port, MSRV_NumberText(sock_server_port));
    CopyText(r.name, sizeof r.name, name);
    std::snprintf(r.version, sizeof r.version, "%d.%.2d.%d", 1, 46, 4);
    return r;
}

// The body length is always the full 80 bytes, with unused field bytes zero.
int SendRecord(int type, const msserver_t &record)
{
    msmessage_t m{};
    m.type = type;
    m.length = MSRV_RECORDSIZE;
    MSRV_PackRecord(record, reinterpret_cast<uint8_t *>(m.body));
    return MSRV_WriteMessage(&m);
}

int SendEmpty(int type)
{
    msmessage_t m{};
    m.type = type;
    // Must be exactly 0: a negative length would make MSRV_WriteMessage measure the body as text.
    m.length = 0;
    return MSRV_WriteMessage(&m);
}

void ReleaseMasterNode()
{
    // Node 0 is this machine, so only numbers above 0 are handed back to the driver.
    if (master_node > 0 && netdrv_release_node)
        netdrv_release_node(master_node);
    master_node = -1;
}

// Leaves the state at failed and `announced` set, so later polls neither advance nor restart the
// registration until MSRV_Withdraw clears both.
void FailRegistration()
{
    CON_Output("Connection to master server failed\n");
    msrv_state = MSRV_FAILED;
    MSRV_Hangup();
}

// One poll of the registration under way: true when it went through.
bool AdvanceRegistration()
{
    pollfd p{master_fd, POLLOUT, 0};
    // A timeout of 0 only looks, so the game loop is not held while the connection is being made.
    int n = poll(&p, 1, 0);
    if (n < 0) {
        CON_Output("Mastserver error on select #%d: %s\n", errno, std::strerror(errno));
        FailRegistration();
        return false;
    }
    if (n == 0) {
        // The count is compared before it is raised: values 0 to 30 let the wait go on, and the
        // 32nd unanswered poll gives up.
        if (poll_count++ > MSRV_MAXPOLLS) {
            CON_Output("Timeout on masterserver\n");
            FailRegistration();
        }
        return false;
    }
    int error = 0;
    socklen_t len = sizeof error;
    // A socket turns writable when its connection attempt ends, whether it succeeded or not;
    // SO_ERROR tells which.
    if (getsockopt(master_fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0)
        error = errno;
    if (error) {
        CON_Output("Masterserver getsockopt error #%d: %s\n", error, std::strerror(error));
        FailRegistration();
        return false;
    }
    // Copied before sending so that the withdrawal names the same server even if `servername` is
    // changed in the meantime.
    CopyText(kept_name, sizeof kept_name, cv_servername.text);
    if (SendRecord(MSRV_REGISTER, OwnRecord(kept_name)) < 0) {
        FailRegistration();
        return false;
    }
    CON_Output("The server has been registered on the master server...\n");
    msrv_state = MSRV_REGISTERED;
    // TCP is needed only for the record itself. The registered state goes on with no connection
    // open, kept alive over UDP.
    MSRV_Hangup();
    return true;
}

void SendKeepAlive()
{
    if (master_node < 0)
        return;
    uint8_t tic[4];
    WRITE_BE32(tic, I_TicCount());
    I_SendBareDatagram(master_node, tic, sizeof tic);
}

void Command_ListServ()
{
    // Dialling here would close the socket of the registration still under way, so the command is
    // refused until that ends.
    if (msrv_state == MSRV_CONNECTING) {
        CON_Output("Not yet registered to the master server.\n");
        return;
    }
    CON_Output("Retrieving server list...\n");
    char host[64], port[8];
    MSRV_HostOfAddress(host, sizeof host);
    MSRV_PortOfAddress(port, sizeof port);
    if (MSRV_Dial(host, port, false) < 0) {
        CON_Output("cannot connect to the master server\n");
        return;
    }
    if (SendEmpty(MSRV_FULLLIST) < 0) {
        CON_Output("cannot get server list\n");
        MSRV_Hangup();
        return;
    }
    // A master that never ends its list stops being read after this many lines.
    constexpr int max_lines = 256;
    msmessage_t m;
    for (int i = 0; i < max_lines; i++) {
        if (MSRV_ReadMessage(&m) < 0) {
            CON_Output("cannot get server list\n");
            break;
        }
        // An empty message ends the list; if it is the first one, there were no servers at all.
        if (m.length == 0) {
            if (i == 0)
                CON_Output("No server currently running.\n");
            break;
        }
        // Printed through "%s" so that a percent sign in the master's text is not taken as a
        // format.
        CON_Output("%s", m.body);
    }
    MSRV_Hangup();
}

} // namespace

void MSRV_RegisterCommands()
{
    CVAR_Register(&cv_internetserver);
    CVAR_Register(&cv_masterserver);
    CVAR_Register(&cv_servername);
    CMD_Register("listserv", Command_ListServ);
}

// Both address readers call this before reading the setting, so host and port come from the same,
// already replaced text.
static void RetireOldAddress()
{
    const char *text = cv_masterserver.text;
    if (!text)
        return;
    for (const char *old : retired_masters)
        if (!std::strcmp(text, old)) {
            CVAR_Set(&cv_masterserver, cv_masterserver.defaultvalue);
            return;
        }
}

void MSRV_HostOfAddress(char *out, size_t size)
{
    if (!size)
        return;
    RetireOldAddress();
    const char *text = cv_masterserver.text ? cv_masterserver.text : "";
    // Without a colon this is the whole length, so a bare host name works too: "host:28900" and
    // "host" both give 4.
    size_t n = std::strcspn(text, ":");
    if (n >= size)
        n = size - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void MSRV_PortOfAddress(char *out, size_t size)
{
    if (!size)
        return;
    RetireOldAddress();
    const char *text = cv_masterserver.text ? cv_masterserver.text : "";
    const char *colon = std::strchr(text, ':');
    // Only a missing colon brings in the default port. "host:" yields an empty text, which
    // MSRV_Dial then refuses.
    CopyText(out, size, colon ? colon + 1 : MSRV_NumberText(MSRV_DEFAULTPORT));
}

const char *MSRV_NumberText(int n)
{
    static char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

// Can be called with nothing open. It leaves `msrv_state` alone, so a caller that ends a
// registration sets the state itself.
void MSRV_Hangup()
{
    if (master_fd >= 0)
        close(master_fd);
    master_fd = -1;
}

int MSRV_Dial(const char *host, const char *port, bool without_blocking)
{
    MSRV_Hangup();
    master_fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (master_fd < 0)
        return MSRV_ENOSOCKET;
    int flags = fcntl(master_fd, F_GETFL, 0);
    if (flags < 0 || fcntl(master_fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        MSRV_Hangup();
        return MSRV_ENOSOCKET;
    }
    in_addr ip{};
    // A dotted address needs no lookup. A name may wait up to MSRV_WAIT_MS here, even when the
    // caller asked for a dial without blocking.
    if (!inet_aton(host, &ip) && !LookUpHost(host, &ip)) {
        MSRV_Hangup();
        return MSRV_ENOHOST;
    }
    char *end = nullptr;
    long number = std::strtol(port, &end, 10);
    master_addr = sockaddr_in{};
    master_addr.sin_family = AF_INET;
    master_addr.sin_addr = ip;
    master_addr.sin_port = htons(uint16_t(number));
    bool connected = false;
    // Refuses a port with no leading digits, such as "abc", and numbers outside 1 to 65535;
    // `connected` then stays false and both modes report the failure.
    if (end != port && number > 0 && number <= 65535) {
        int n = connect(master_fd, reinterpret_cast<const sockaddr *>(&master_addr),
                        sizeof master_addr);
        // On a non-blocking socket EINPROGRESS is the normal answer: the attempt has started and
        // its outcome comes later.
        connected = n == 0 || errno == EINPROGRESS;
    }
    if (without_blocking) {
        if (!connected) {
            msrv_state = MSRV_FAILED;
            MSRV_Hangup();
            return MSRV_ENOCONNECT;
        }
        // From here MSRV_Poll finishes the work. Blocking dials skip this, so fetching a list
        // leaves the registration state as it was.
        msrv_state = MSRV_CONNECTING;
        poll_count = 0;
        return 0;
    }
    int error = 0;
    socklen_t len = sizeof error;
    // The same test as AdvanceRegistration makes, but waited for: writable first, then SO_ERROR
    // must be 0.
    if (!connected || !WaitFor(POLLOUT, Deadline()) ||
        getsockopt(master_fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0 || error) {
        MSRV_Hangup();
        return MSRV_ENOCONNECT;
    }
    return 0;
}

// Fixed offsets and byte order keep the header independent of the machine's own integer layout.
void MSRV_PackHeader(const msmessage_t &message, uint8_t out[MSRV_HEADERSIZE])
{
    WRITE_BE32(out, uint32_t(message.id));
    WRITE_BE32(out + 4, uint32_t(message.type));
    WRITE_BE32(out + 8, uint32_t(message.length));
}

// The fields lie end to end: 16 + 16 + 8 + 32 + 8 = 80 bytes.
void MSRV_PackRecord(const msserver_t &record, uint8_t out[MSRV_RECORDSIZE])
{
    std::memcpy(out + 0, record.header, 16);
    std::memcpy(out + 16, record.ip, 16);
    std::memcpy(out + 32, record.port, 8);
    std::memcpy(out + 40, record.name, 32);
    std::memcpy(out + 72, record.version, 8);
}

void MSRV_UnpackRecord(const uint8_t *bytes, size_t length, msserver_t *record)
{
    // A short body is padded with zeros before it is split: with 50 bytes the name gets its first
    // 10 and the version is empty.
    uint8_t full[MSRV_RECORDSIZE] = {};
    std::memcpy(full, bytes, length < sizeof full ? length : sizeof full);
    std::memcpy(record->header, full + 0, 16);
    std::memcpy(record->ip, full + 16, 16);
    std::memcpy(record->port, full + 32, 8);
    std::memcpy(record->name, full + 40, 32);
    std::memcpy(record->version, full + 72, 8);
    // The sender may have filled a field to its last byte, so each text loses that byte to the
    // terminator.
    record->ip[sizeof record->ip - 1] = '\0';
    record->port[sizeof record->port - 1] = '\0';
    record->name[sizeof record->name - 1] = '\0';
    record->version[sizeof record->version - 1] = '\0';
}

int MSRV_WriteMessage(msmessage_t *message)
{
    // Writes the measured length back into the caller's message, so sending it again uses that
    // length.
    if (message->length < 0)
        message->length = int32_t(strnlen(message->body, MSRV_MAXBODY));
    if (message->length > MSRV_MAXBODY || master_fd < 0)
        return MSRV_EWRITE;
    uint8_t bytes[MSRV_HEADERSIZE + MSRV_MAXBODY];
    MSRV_PackHeader(*message, bytes);
    std::memcpy(bytes + MSRV_HEADERSIZE, message->body, size_t(message->length));
    return SendAll(bytes, MSRV_HEADERSIZE + size_t(message->length)) ? 0 : MSRV_EWRITE;
}

// On failure the length stays 0, but the body may hold part of what arrived, so callers must check
// the result first.
int MSRV_ReadMessage(msmessage_t *message)
{
    message->length = 0;
    message->body[0] = '\0';
    if (master_fd < 0)
        return MSRV_EREAD;
    auto deadline = Deadline();
    uint8_t header[MSRV_HEADERSIZE];
    if (!ReceiveAll(header, sizeof header, deadline))
        return MSRV_EREAD;
    message->id = int32_t(READ_BE32(header));
    message->type = int32_t(READ_BE32(header + 4));
    int32_t length = int32_t(READ_BE32(header + 8));
    // Checked before any body byte is read, since the length comes from the other end. The
    // largest, 1024, puts the NUL in the last byte of `body`.
    if (length < 0 || length > MSRV_MAXBODY)
        return MSRV_EREAD;
    if (length && !ReceiveAll(reinterpret_cast<uint8_t *>(message->body), size_t(length), deadline))
        return MSRV_EREAD;
    message->length = length;
    message->body[length] = '\0';
    return 0;
}

void MSRV_Announce()
{
    // Set before the dial, so a failed attempt is not repeated at every update.
    announced = true;
    CON_Output("Registering this server to the master server...\n");
    // Host and port are kept because `masterserver` may change before the withdrawal, which has to
    // reach the master that holds the entry.
    MSRV_HostOfAddress(kept_host, sizeof kept_host);
    MSRV_PortOfAddress(kept_port, sizeof kept_port);
    next_poll_tic = 0;
    ReleaseMasterNode();
    if (MSRV_Dial(kept_host, kept_port, true) < 0) {
        CON_Output("cannot connect to the master server\n");
        return;
    }
    if (netdrv_resolve_node) {
        char text[64];
        // Built from the numeric address of the dial, so the keep-alives go to the same host
        // without a second name lookup.
        std::snprintf(text, sizeof text, "%s:%d", inet_ntoa(master_addr.sin_addr),
                      int(ntohs(master_addr.sin_port)));
        master_node = netdrv_resolve_node(text);
    }
}

void MSRV_Poll()
{
    if (!netgame) {
        MSRV_Withdraw();
        return;
    }
    // A server that was started before the setting was turned on registers
    // at its first update with it on.
    if (!announced && server_running)
        MSRV_Announce();
    uint32_t now = I_TicCount();
    // The signed difference survives the counter wrapping: with now = 5 and next = 0xFFFFFFF0 it
    // is 21, so the poll is due.
    if (int32_t(now - next_poll_tic) < 0)
        return;
    next_poll_tic = now + MSRV_POLLTICS;
    // When the registration goes through, control falls on to the first keep-alive in the same
    // poll.
    if (msrv_state == MSRV_CONNECTING && !AdvanceRegistration())
        return;
    if (msrv_state == MSRV_REGISTERED)
        SendKeepAlive();
}

void MSRV_Withdraw()
{
    announced = false;
    // Nothing is listed yet, so a connection still being made is simply dropped and no message is
    // sent. MSRV_Poll comes this way at each update outside a net game.
    if (msrv_state != MSRV_REGISTERED) {
        msrv_state = MSRV_IDLE;
        MSRV_Hangup();
        return;
    }
    msrv_state = MSRV_IDLE;
    CON_Output("Unregistering this server to the master server...\n");
    // Dials with waiting, since no later poll will finish the job; the state is already idle, so a
    // failure here is not retried.
    if (MSRV_Dial(kept_host, kept_port, false) < 0) {
        CON_Output("cannot connect to the master server\n");
    } else {
        if (SendRecord(MSRV_UNREGISTER, OwnRecord(kept_name)) < 0)
            CON_Output("cannot remove this server from the master server\n");
        MSRV_Hangup();
    }
    ReleaseMasterNode();
}

const msserver_t *MSRV_FetchServerSummary()
{
    // One entry more than the short list holds, so the end record fits even after 10 servers.
    static msserver_t list[MSRV_SHORTLIST + 1];
    char host[64], port[8];
    MSRV_HostOfAddress(host, sizeof host);
    MSRV_PortOfAddress(port, sizeof port);
    if (MSRV_Dial(host, port, false) < 0) {
        CON_Output("cannot connect to the master server\n");
        return nullptr;
    }
    if (SendEmpty(MSRV_SUMMARY) < 0) {
        MSRV_Hangup();
        return nullptr;
    }
    std::memset(list, 0, sizeof list);
    msmessage_t m;
    int count = 0;
    while (count < MSRV_SHORTLIST) {
        if (MSRV_ReadMessage(&m) < 0) {
            MSRV_Hangup();
            // A list that breaks off is dropped whole; records already read are not returned.
            return nullptr;
        }
        if (m.length == 0)
            break;
        MSRV_UnpackRecord(reinterpret_cast<const uint8_t *>(m.body), size_t(m.length),
                          &list[count]);
        // Marks the entry as used whatever the master sent in that byte, so only the record after
        // the last one reads as the end.
        list[count].header[0] = 1;
        count++;
    }
    list[count].header[0] = 0;
    MSRV_Hangup();
    return list;
}

void MSRV_AskListedServers()
{
    const msserver_t *list = MSRV_FetchServerSummary();
    if (!list || !netdrv_resolve_node)
        return;
    for (int i = 0; i < MSRV_SHORTLIST && list[i].header[0]; i++) {
        char text[32];
        // Always fits: at most 15 characters of address, a colon, 7 of port and the NUL make 24.
        std::snprintf(text, sizeof text, "%s:%s", list[i].ip, list[i].port);
        int node = netdrv_resolve_node(text);
        // The first address that yields no node ends the round; the servers after it are not
        // asked.
        if (node < 0)
            break;
        D_QueryNode(node);
    }
}
