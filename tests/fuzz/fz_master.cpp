// The master server's replies as the client reads them: the short list
// (records of type 205 ended by an empty message) that the server browser
// fetches, or the full list of text lines that `listserv` prints. The
// master is a loopback listener of this process that answers the request
// with the input's bytes and then closes its side; no other host is dialled.
//
// Input: a mode byte (bit 0: the full list, else the short list), then the
// byte stream of the master's reply: messages of a 12-byte header
// (identifier, type, body length; big-endian words) and a body.
#include "tests/fuzz/fz_game.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "net/d_master.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

int listener = -1;

// Waits for the client's connection, answers with the reply bytes, closes
// its sending side and reads until the client hangs up.
void Answer(const uint8_t *reply, size_t size)
{
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0)
        return;
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < size) {
        ssize_t n = send(fd, reply + done, size - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    shutdown(fd, SHUT_WR);
    uint8_t sink[256];
    for (;;) {
        pollfd q{fd, POLLIN, 0};
        if (poll(&q, 1, 5000) <= 0 || recv(fd, sink, sizeof sink, 0) <= 0)
            break;
    }
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fzgame::Start();
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        std::fprintf(stderr, "no loopback listener\n");
        std::abort();
    }
    char address[32];
    std::snprintf(address, sizeof address, "127.0.0.1:%d", int(ntohs(a.sin_port)));
    CVAR_Set(&cv_masterserver, address);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::thread master(Answer, data + 1, size - 1);
    fzgame::Guarded([&] {
        if (data[0] & 1) {
            CMD_RunNow("listserv");
            return;
        }
        const msserver_t *list = MSRV_FetchServerSummary();
        if (!list)
            return;
        // At most the short list before its end record; every text ends
        // within its field.
        int count = 0;
        while (count <= MSRV_SHORTLIST && list[count].header[0])
            count++;
        if (count > MSRV_SHORTLIST)
            __builtin_trap();
        for (int i = 0; i < count; i++) {
            const msserver_t &r = list[i];
            if (!std::memchr(r.ip, 0, sizeof r.ip) || !std::memchr(r.port, 0, sizeof r.port) ||
                !std::memchr(r.name, 0, sizeof r.name) ||
                !std::memchr(r.version, 0, sizeof r.version))
                __builtin_trap();
        }
    });
    master.join();
    return 0;
}
