// A dedicated server and a master server scripted by the test on the
// loop-back interface: the registration record, the keep-alive datagrams,
// the withdrawal on quit, and masters that answer badly or not at all while
// the server goes on with its tics.
#include "tests/support/net_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <poll.h>

namespace
{

using namespace tnet;

// The test process plays the master itself while a real dedicated server runs beside it, and
// checks what the two exchange and what the server prints. Master takes in traffic only while Pump
// runs, so any wait that depends on a request or a datagram goes through PumpUntil. The running
// server is steered by files: its start script keeps polling for go.cfg in the data folder, and a
// test writes that file when it wants the next step.
struct mastermsg_t {
    uint32_t type = 0;
    std::string body;
};

// The master: a TCP listener and a UDP socket on the same port number. Each
// connection's first message is read and answered by `answer`; the
// connection is then kept open without another word.
struct Master {
    int listener = -1, udp = -1;
    uint16_t port = 0;
    std::vector<mastermsg_t> got;
    std::vector<int> connections;
    std::vector<std::vector<uint8_t>> datagrams;
    std::function<std::vector<uint8_t>(const mastermsg_t &)> answer;

    Master()
    {
        // The kernel picks a free TCP port, but the same number may be taken for UDP, so a failed
        // pair is dropped and tried afresh. After 20 failures udp is still -1, which the tests
        // check first.
        for (int attempt = 0; attempt < 20 && udp < 0; attempt++) {
            listener = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a);
            socklen_t len = sizeof a;
            // Writes the chosen port back into the address, which the UDP bind below then reuses.
            getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
            listen(listener, 8);
            // Without this the accept loop in Pump would block once no connection is waiting.
            fcntl(listener, F_SETFL, O_NONBLOCK);
            udp = socket(AF_INET, SOCK_DGRAM, 0);
            if (bind(udp, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                close(udp);
                close(listener);
                udp = -1;
                continue;
            }
            fcntl(udp, F_SETFL, O_NONBLOCK);
            port = ntohs(a.sin_port);
        }
    }
    ~Master()
    {
        for (int fd : connections)
            close(fd);
        close(listener);
        close(udp);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

    // A stream may hand over a message in pieces, so this loops until n bytes are in. The ten
    // seconds apply to each wait, not to the whole read; a timeout, an error or a closed
    // connection gives false.
    static bool ReadAll(int fd, uint8_t *p, size_t n)
    {
        while (n) {
            pollfd w{fd, POLLIN, 0};
            if (poll(&w, 1, 10000) <= 0)
                return false;
            ssize_t got = recv(fd, p, n, 0);
            if (got <= 0)
                return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    }
    void Pump()
    {
        for (int fd; (fd = accept(listener, nullptr, nullptr)) >= 0;) {
            // Stored before the read, so that a connection whose message fails is still closed by
            // the destructor.
            connections.push_back(fd);
            uint8_t h[12];
            if (!ReadAll(fd, h, sizeof h))
                continue;
            // Big-endian: the bytes 0, 0, 0, 101 give 101. The type is taken from offset 4 and the
            // body length from offset 8.
            auto word = [&](int at) {
                return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 |
                       uint32_t(h[at + 2]) << 8 | h[at + 3];
            };
            mastermsg_t m;
            m.type = word(4);
            // The cap keeps a wrong length from forcing a huge allocation; anything past 4096
            // bytes stays unread.
            std::vector<uint8_t> body(std::min<uint32_t>(word(8), 4096));
            if (!body.empty() && !ReadAll(fd, body.data(), body.size()))
                continue;
            m.body.assign(body.begin(), body.end());
            got.push_back(m);
            if (answer) {
                std::vector<uint8_t> a = answer(m);
                send(fd, a.data(), a.size(), MSG_NOSIGNAL);
            }
        }
        uint8_t buf[2048];
        // An empty datagram returns 0 and is kept too, so the size check in the test can catch it.
        for (ssize_t n; (n = recv(udp, buf, sizeof buf, 0)) >= 0;)
            datagrams.emplace_back(buf, buf + n);
    }
    template <typename F> bool PumpUntil(F test, int seconds = 60)
    {
        return WaitUntil(
            [&] {
                Pump();
                return test();
            },
            seconds);
    }
};

// The text at a record field, up to its first NUL.
std::string Field(const std::string &record, size_t at, size_t size)
{
    std::string f = record.substr(at, size);
    // With no NUL, find gives npos and the field is returned at its full width.
    return f.substr(0, f.find('\0'));
}

// Needs at least four bytes; the caller asserts the size first.
uint32_t Word(const std::vector<uint8_t> &d)
{
    return uint32_t(d[0]) << 24 | uint32_t(d[1]) << 16 | uint32_t(d[2]) << 8 | d[3];
}

// The server runs go.cfg from its data folder once the test writes it.
const char *poll_script = "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n";

Velk StartListedServer(const std::string &name, uint16_t port, const Master &master)
{
    return StartVelk(name,
                     {"-dedicated", "-udpport", std::to_string(port), "-warp", "1", "-debugfile",
                      "+internetserver", "Yes", "+masterserver", master.Address()},
                     poll_script, "adedserv.cfg");
}

TEST(NetMaster, ServerRegistersKeepsAliveAndWithdrawsOnQuit)
{
    Master master;
    ASSERT_GE(master.udp, 0);
    uint16_t port = T_FreeUdpPort();
    Velk server = StartListedServer("master_register", port, master);
    ASSERT_TRUE(master.PumpUntil([&] { return !master.got.empty(); })) << server.ErrText();
    // A copy, because later pumping appends to got and may move its elements.
    const mastermsg_t reg = master.got[0];
    EXPECT_EQ(reg.type, 101u);
    ASSERT_EQ(reg.body.size(), 80u);
    EXPECT_EQ(Field(reg.body, 0, 16), "");
    EXPECT_EQ(Field(reg.body, 16, 16), "");
    EXPECT_EQ(Field(reg.body, 32, 8), std::to_string(port));
    EXPECT_EQ(Field(reg.body, 40, 32), "VELK server");
    EXPECT_EQ(Field(reg.body, 72, 8), "1.46.4");
    EXPECT_TRUE(WaitUntil([&] {
        return Has(server.ErrText(), "The server has been registered on the master server...\n");
    })) << server.ErrText();

    // Keep-alives: bare 4-byte tic counts, one a poll of 70 tics.
    ASSERT_TRUE(master.PumpUntil([&] { return master.datagrams.size() >= 3; }, 60))
        << server.ErrText();
    for (size_t i = 0; i < master.datagrams.size(); i++) {
        ASSERT_EQ(master.datagrams[i].size(), 4u) << i;
        if (i) {
            // Unsigned subtraction stays right across a wrap: 10 minus 4294967236 gives 70.
            uint32_t step = Word(master.datagrams[i]) - Word(master.datagrams[i - 1]);
            EXPECT_GE(step, 70u) << i;
            EXPECT_LE(step, 700u) << i;
        }
    }

    // The temporary stream closes at the end of the statement, so the text is written out before
    // the wait begins.
    std::ofstream(server.data + "/go.cfg") << "quit\n";
    ASSERT_TRUE(master.PumpUntil([&] { return master.got.size() >= 2 && !Alive(server); }, 60))
        << server.ErrText();
    EXPECT_EQ(master.got[1].type, 103u);
    EXPECT_EQ(master.got[1].body, reg.body);
    EXPECT_TRUE(Has(server.ErrText(), "Unregistering this server to the master server...\n"));
    Stop(server);
}

TEST(NetMaster, MasterThatAnswersBadlyOrNotAtAllLeavesTheServerRunning)
{
    struct {
        const char *name;
        bool silent;
    } cases[] = {
        {"master_huge", false}, // announces a body of 2 GB
        {"master_silent", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Master master;
        ASSERT_GE(master.udp, 0);
        // In the silent case answer stays empty: the request is read, but the server gets neither
        // data nor a close.
        if (!c.silent)
            master.answer = [](const mastermsg_t &) {
                // Only a header: the last four bytes give a length of 2147483647, and no body
                // follows.
                return std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 200, 0x7f, 0xff, 0xff, 0xff};
            };
        Velk server = StartListedServer(c.name, T_FreeUdpPort(), master);
        ASSERT_TRUE(master.PumpUntil([&] { return !master.got.empty(); })) << server.ErrText();
        ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();

        // Redefining poll makes the loop look for go2.cfg from then on; otherwise listserv would
        // run again at every poll.
        std::ofstream(server.data + "/go.cfg")
            << "listserv\nalias poll \"wait 10; exec go2.cfg -noerror; poll\"\n";
        ASSERT_TRUE(
            master.PumpUntil([&] { return Has(server.ErrText(), "cannot get server list\n"); }, 60))
            << server.ErrText();
        // Counted after the failed listing, so the 70 further tics prove that the server outlived
        // it. This wait does not pump the master.
        size_t tics = TicLines(server.Log(), "").size();
        EXPECT_TRUE(WaitUntil([&] { return TicLines(server.Log(), "").size() >= tics + 70; }))
            << server.ErrText();

        std::ofstream(server.data + "/go2.cfg") << "quit\n";
        EXPECT_TRUE(master.PumpUntil([&] { return !Alive(server); }, 60)) << server.ErrText();
        Stop(server);
    }
}

} // namespace
