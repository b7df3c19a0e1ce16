// Net games of real processes on the loop-back interface: a server and a
// client in step, the server's answers to a scripted peer that speaks the
// packet format, hostile datagrams, and the silent-node time-out. Every
// process gets its own home and data folder (its debug log lands there) and
// free ports of its own, so these tests run in parallel with any others.
#include "tests/support/net_peer.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace tnet;

TEST(NetGame, ServerAndClientRunTheSameTicsAndCatchUpAfterAStall)
{
    uint16_t port = T_FreeUdpPort(), client_port = T_FreeUdpPort();
    // The server polls for a script that the test writes once the client is in.
    Velk server = StartVelk("server",
                            {"-server", "-udpport", std::to_string(port), "-warp", "1",
                             "-debugfile", "+disallowjoin", "On"},
                            "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n");
    Velk client =
        StartVelk("client", {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                             std::to_string(client_port), "-nofiles", "-debugfile"});
    ASSERT_TRUE(WaitUntil([&] { return Has(server.ErrText(), "Server added player 1 node 1"); }))
        << server.ErrText() << client.ErrText();
    EXPECT_TRUE(WaitUntil(
        [&] { return Has(client.ErrText(), "Join accepted, wait next map change...\n"); }));
    std::ofstream(server.data + "/go.cfg") << "map map01\nalias poll \"\"\n";

    // Both play the level for 20 seconds (past the 256-tic wrap).
    auto level_tics = [](const Velk &v) { return TicLines(v.Log(), "p[1]"); };
    ASSERT_TRUE(WaitUntil([&] { return level_tics(client).size() >= 700; }, 120))
        << client.ErrText();

    // A stalled client is covered by repeats and catches up.
    kill(client.pid, SIGSTOP);
    auto stopped = Clock::now();
    EXPECT_TRUE(WaitUntil([&] { return Has(server.Log(), "MISS tic"); }));
    WaitUntil([&] { return Clock::now() - stopped >= std::chrono::seconds(1); });
    size_t before = level_tics(client).size();
    kill(client.pid, SIGCONT);
    ASSERT_TRUE(WaitUntil([&] { return level_tics(client).size() >= before + 140; }, 60));
    EXPECT_TRUE(Alive(client));
    Stop(client);
    Stop(server);

    std::map<int, std::string> s = level_tics(server), c = level_tics(client);
    int compared = 0;
    for (const auto &[tic, line] : c) {
        auto it = s.find(tic);
        if (it == s.end())
            continue;
        EXPECT_EQ(it->second, line) << "tic " << tic;
        compared++;
    }
    EXPECT_GE(compared, 800);
    EXPECT_GT(c.rbegin()->first, 256);
    EXPECT_FALSE(Has(server.ErrText() + client.ErrText(), "consistency failure"));
    EXPECT_FALSE(Has(server.ErrText() + client.ErrText(), "Consistency failure"));
}

// A relay between clients and the server that loses a fifth of the
// datagrams each way and swaps some neighbours, from a fixed seed.
struct Relay {
    struct Leg {
        int front = -1, back = -1; // the client's side, the server's side
        sockaddr_in client{};
        bool known = false;
        uint16_t port = 0;
    };
    std::vector<Leg> legs;
    uint16_t server_port;
    std::atomic<bool> running{true};
    std::thread worker;
    uint32_t seed = 12345;
    std::atomic<int> dropped{0}, swapped{0};

    static int OpenSocket(uint16_t *port)
    {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        if (port)
            *port = ntohs(a.sin_port);
        return fd;
    }
    Relay(int count, uint16_t server) : legs(size_t(count)), server_port(server)
    {
        for (Leg &l : legs) {
            l.front = OpenSocket(&l.port);
            l.back = OpenSocket(nullptr);
        }
        worker = std::thread([this] { Run(); });
    }
    ~Relay()
    {
        running = false;
        worker.join();
        for (Leg &l : legs) {
            close(l.front);
            close(l.back);
        }
    }
    uint32_t Next()
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    }
    void Run()
    {
        // One held datagram per direction and leg, sent after the next one.
        struct Held {
            std::vector<uint8_t> bytes;
            bool to_server;
        };
        std::vector<std::vector<Held>> held(legs.size());
        while (running) {
            std::vector<pollfd> fds;
            for (Leg &l : legs) {
                fds.push_back({l.front, POLLIN, 0});
                fds.push_back({l.back, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            for (size_t i = 0; i < legs.size(); i++) {
                Leg &l = legs[i];
                for (int side = 0; side < 2; side++) {
                    if (!(fds[i * 2 + size_t(side)].revents & POLLIN))
                        continue;
                    uint8_t buf[2048];
                    sockaddr_in from{};
                    socklen_t len = sizeof from;
                    ssize_t n = recvfrom(side ? l.back : l.front, buf, sizeof buf, 0,
                                         reinterpret_cast<sockaddr *>(&from), &len);
                    if (n <= 0)
                        continue;
                    if (!side) {
                        l.client = from;
                        l.known = true;
                    }
                    if (Next() % 5 == 0) {
                        dropped++;
                        continue;
                    }
                    Held h{std::vector<uint8_t>(buf, buf + n), !side};
                    if (Next() % 10 == 0 && held[i].empty()) {
                        held[i].push_back(h);
                        swapped++;
                        continue;
                    }
                    held[i].insert(held[i].begin(), h);
                    for (const Held &out : held[i])
                        Forward(l, out.bytes, out.to_server);
                    held[i].clear();
                }
            }
        }
    }
    void Forward(Leg &l, const std::vector<uint8_t> &bytes, bool to_server)
    {
        if (to_server) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(server_port);
            sendto(l.back, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a),
                   sizeof a);
        } else if (l.known) {
            sendto(l.front, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&l.client),
                   sizeof l.client);
        }
    }
};

// Level tics that the four machines of a net game play in these tests: as
// many as the real-time tic clock runs in about a minute.
// A minute of play per run; VELK_NET_TICS asks for a longer run by hand
// (10000 tics take close to five minutes of real time).
const int FOURMACHINETICS = [] {
    const char *v = std::getenv("VELK_NET_TICS");
    int n = v ? std::atoi(v) : 0;
    return n > 2100 ? n : 2100;
}();

// A dedicated server and three clients play map01 for FOURMACHINETICS
// level tics, the clients each behind a relay leg (lossy or not). Every
// machine runs the same tics, so their consistency lines (the players'
// positions and the random index) agree tic by tic, and so do the digests
// of the whole state that each writes every 35th tic.
void PlayFourMachines(const std::string &name, Relay *relay, uint16_t port)
{
    Velk server =
        StartVelk(name + "_server",
                  {"-dedicated", "-udpport", std::to_string(port), "-warp", "1", "-debugfile",
                   "+disallowjoin", "On"},
                  "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n", "adedserv.cfg");
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    std::vector<Velk> clients;
    for (int i = 0; i < 3; i++) {
        uint16_t to = relay ? relay->legs[size_t(i)].port : port;
        clients.push_back(StartVelk(name + "_client" + std::to_string(i),
                                    {"-connect", "127.0.0.1:" + std::to_string(to), "-clientport",
                                     std::to_string(T_FreeUdpPort()), "-nofiles", "-debugfile"}));
    }
    ASSERT_TRUE(WaitUntil([&] { return Count(server.ErrText(), "Server added player") >= 3; }, 90))
        << server.ErrText();
    std::ofstream(server.data + "/go.cfg") << "map map01\nalias poll \"\"\n";
    auto level_tics = [](const Velk &v) { return TicLines(v.Log(), "p[3]"); };
    for (Velk &c : clients)
        ASSERT_TRUE(WaitUntil([&] { return level_tics(c).size() >= size_t(FOURMACHINETICS); },
                              FOURMACHINETICS / 35 * 3))
            << c.ErrText();
    for (Velk &c : clients)
        Stop(c);
    Stop(server);

    std::map<int, std::string> s = level_tics(server), sd = DigestLines(server.Log());
    EXPECT_GE(sd.size(), size_t(FOURMACHINETICS / 35));
    for (Velk &c : clients) {
        int compared = 0;
        for (const auto &[tic, line] : level_tics(c)) {
            auto it = s.find(tic);
            if (it == s.end())
                continue;
            EXPECT_EQ(it->second, line) << "tic " << tic;
            compared++;
        }
        EXPECT_GE(compared, FOURMACHINETICS - 50);
        int digests = 0;
        for (const auto &[tic, line] : DigestLines(c.Log())) {
            auto it = sd.find(tic);
            if (it == sd.end())
                continue;
            EXPECT_EQ(it->second, line) << "tic " << tic;
            digests++;
        }
        EXPECT_GE(digests, FOURMACHINETICS / 35 - 2);
        EXPECT_FALSE(Has(c.ErrText(), "kicked")) << c.ErrText();
    }
}

TEST(NetGame, FourMachinesAgreeTicByTic)
{
    PlayFourMachines("four", nullptr, T_FreeUdpPort());
}

TEST(NetGame, FourMachinesAgreeThroughALossyRelay)
{
    uint16_t port = T_FreeUdpPort();
    Relay relay(3, port);
    PlayFourMachines("lossy", &relay, port);
    EXPECT_GT(relay.dropped.load(), 100);
    EXPECT_GT(relay.swapped.load(), 10);
}

// A client that joins a dedicated server's running MAP05 receives the level
// as the server's snapshot and plays on in step with it.
TEST(NetGame, AClientJoiningDuringALevelPlaysOnFromTheServersSnapshot)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartVelk("snap_server", {"-dedicated", "-udpport", std::to_string(port), "-warp",
                                            "5", "-debugfile"});
    ASSERT_TRUE(WaitUntil([&] { return Has(server.Log(), "TIC 200 "); })) << server.ErrText();
    Velk client =
        StartVelk("snap_client", {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                                  std::to_string(T_FreeUdpPort()), "-nofiles", "-debugfile"});
    ASSERT_TRUE(WaitUntil([&] { return Has(client.ErrText(), "Downloading the level...(done)"); }))
        << client.ErrText() << server.ErrText();
    // 700 tics of play after the join: 20 digests, one every 35th tic.
    auto compared = [&] {
        std::map<int, std::string> s = DigestLines(server.Log()), c = DigestLines(client.Log());
        int n = 0;
        for (const auto &[tic, line] : c)
            n += s.count(tic) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(WaitUntil([&] { return compared() >= 20; }, 90)) << client.ErrText();
    EXPECT_TRUE(Alive(client));
    Stop(client);
    Stop(server);
    std::map<int, std::string> s = DigestLines(server.Log());
    for (const auto &[tic, line] : DigestLines(client.Log()))
        if (s.count(tic)) {
            EXPECT_EQ(s[tic], line) << "tic " << tic;
        }
    EXPECT_FALSE(Has(client.ErrText(), "Can't load the level!")) << client.ErrText();
    EXPECT_FALSE(Has(client.ErrText(), "not found on")) << client.ErrText();
    // The snapshot's net variables are the server's: none is refused on the client.
    EXPECT_FALSE(Has(client.ErrText(), "Only the server can change")) << client.ErrText();
    EXPECT_FALSE(Has(client.ErrText(), "kicked")) << client.ErrText();
    EXPECT_FALSE(Has(server.ErrText(), "kicked")) << server.ErrText();
}

// A server and a client play MAP05 for two minutes of real time (4200 tics)
// while the crawla penned behind the start room's fence chases their
// players: every chase step and turn draws from the game's random index, so
// a machine that let anything else steer an enemy would fall out of step.
TEST(NetGame, ServerAndClientStayInStepWithChasingEnemies)
{
    const int TICS = 4200;
    uint16_t port = T_FreeUdpPort();
    Velk server = StartVelk("chase_server",
                            {"-server", "-udpport", std::to_string(port), "-warp", "5",
                             "-debugfile", "+disallowjoin", "On"},
                            "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n");
    Velk client =
        StartVelk("chase_client", {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                                   std::to_string(T_FreeUdpPort()), "-debugfile"});
    ASSERT_TRUE(WaitUntil([&] { return Has(server.ErrText(), "Server added player 1 node 1"); }))
        << server.ErrText() << client.ErrText();
    EXPECT_TRUE(WaitUntil(
        [&] { return Has(client.ErrText(), "Join accepted, wait next map change...\n"); }));
    std::ofstream(server.data + "/go.cfg") << "map map05\nalias poll \"\"\n";
    auto level_tics = [](const Velk &v) { return TicLines(v.Log(), "p[1]"); };
    ASSERT_TRUE(WaitUntil([&] { return level_tics(client).size() >= size_t(TICS); }, TICS / 35 * 3))
        << client.ErrText();
    EXPECT_TRUE(Alive(server));
    EXPECT_TRUE(Alive(client));
    Stop(client);
    Stop(server);

    std::map<int, std::string> s = level_tics(server), sd = DigestLines(server.Log());
    int compared = 0;
    for (const auto &[tic, line] : level_tics(client)) {
        auto it = s.find(tic);
        if (it == s.end())
            continue;
        EXPECT_EQ(it->second, line) << "tic " << tic;
        compared++;
    }
    EXPECT_GE(compared, TICS - 50);
    int digests = 0;
    for (const auto &[tic, line] : DigestLines(client.Log())) {
        auto it = sd.find(tic);
        if (it == sd.end())
            continue;
        EXPECT_EQ(it->second, line) << "tic " << tic;
        digests++;
    }
    EXPECT_GE(digests, TICS / 35 - 2);
    for (const Velk *v : {&server, &client}) {
        EXPECT_FALSE(Has(v->ErrText(), "has been kicked (Consistency failure)")) << v->ErrText();
        EXPECT_FALSE(Has(v->ErrText(), "kicked")) << v->ErrText();
    }
}

TEST(NetGame, ServerAnswersAskInfoAndRefusesAnotherVersion)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("info", port);
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    Peer old(port);
    old.SendReliable(CLIENTJOIN, {145, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0});
    EXPECT_TRUE(old.PumpUntil([&] { return old.Got(SERVERREFUSE); }));
    EXPECT_TRUE(WaitUntil([&] {
        return Has(server.ErrText(), "Refusing node 1: Different VELK versions cannot play a "
                                     "netgame! (server version 1.46.4)");
    })) << server.ErrText();
    Peer peer(port);
    // ASKINFO: version, pad, the asker's time little-endian.
    peer.Send(ASKINFO, {146, 0, 0, 0, 0x78, 0x56, 0x34, 0x12});
    ASSERT_TRUE(peer.PumpUntil([&] { return peer.Got(SERVERINFO); }));
    std::vector<uint8_t> info;
    for (const auto &d : peer.received)
        if (d[6] == SERVERINFO)
            info.assign(d.begin() + 8, d.end());
    ASSERT_GE(info.size(), 66u);
    EXPECT_EQ(info[0], 146);
    EXPECT_EQ(info[7], 4) << "subversion, big-endian";
    EXPECT_EQ(std::vector<uint8_t>(info.begin() + 16, info.begin() + 20),
              (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12}))
        << "the time comes back unchanged";
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&info[32])), "VELK server");
    EXPECT_GE(info[64], 1);
    // The first file: important, status, size, then its name.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&info[65 + 6])), "velk.wad");

    EXPECT_TRUE(Alive(server));
    Stop(server);
}

TEST(NetGame, HostileDatagramsLeaveTheServerRunning)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("hostile", port);
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();

    // Junk joins from two ports: short, wrong version, wrong player counts.
    {
        Peer a(port), b(port);
        for (int i = 0; i < 50; i++) {
            a.SendRaw(Packet(uint8_t(1 + i), 0, CLIENTJOIN, {uint8_t(i * 7), 9, 9}));
            b.SendRaw(Packet(uint8_t(1 + i), 0, CLIENTJOIN,
                             {146, 0, 0, 0, 0, 0, 0, 4, uint8_t(3 + i), 0, 0, 0}));
        }
        a.SendRaw(std::vector<uint8_t>(7, 1));
        std::vector<uint8_t> bad = Packet(0, 0, ASKINFO, {146, 0, 0, 0, 1, 2, 3, 4});
        bad[10] ^= 0xff;
        a.SendRaw(bad);
        a.SendRaw(Packet(1, 0, SERVERCFG, std::vector<uint8_t>(40, 0)));
        a.SendRaw(Packet(0, 0, SERVERTICS, {0, 1, 40, 0}));
    }
    EXPECT_TRUE(WaitUntil([&] { return Has(server.Log(), "Bad packet checksum"); }));

    // A joined peer: a duplicated reliable text command runs once.
    Peer p(port);
    p.Join();
    ASSERT_TRUE(p.PumpUntil([&] { return p.configured; })) << server.ErrText();
    ASSERT_TRUE(p.PumpUntil([&] { return Has(server.Log(), "Player 2 is in the game"); }));
    std::vector<uint8_t> autoaim = Packet(p.next_ack, p.server_ack, TEXTCMD, {2, 2, 1});
    p.next_ack++;
    p.SendRaw(autoaim);
    p.SendRaw(autoaim);
    EXPECT_TRUE(p.PumpUntil([&] { return Has(server.Log(), "executing x_cmd 2 ply 1"); }));
    EXPECT_TRUE(Has(server.Log(), "(duplicated)"));
    // Tics of 40 slots from the peer are not for the server to take.
    p.Send(SERVERTICS, {0, 1, 40, 0});
    // An unknown text command kicks its sender on every machine.
    p.SendReliable(TEXTCMD, {1, 99});
    EXPECT_TRUE(p.PumpUntil([&] {
        return Has(server.ErrText(), "Got unknown net command [0]=99 (max 1)");
    })) << server.ErrText();
    EXPECT_TRUE(p.PumpUntil([&] {
        return Has(server.ErrText(), "Player 2 has been kicked (Consistency failure)");
    })) << server.ErrText();

    // An illegal kick of the server's player turns into a kick of its sender.
    Peer q(port);
    q.Join();
    ASSERT_TRUE(q.PumpUntil([&] { return q.configured; }));
    ASSERT_TRUE(q.PumpUntil([&] { return Count(server.ErrText(), "is in the game") >= 2; }));
    q.SendReliable(TEXTCMD, {3, 3, 0, 1});
    EXPECT_TRUE(q.PumpUntil([&] {
        return Has(server.ErrText(), "Illegal kick command received from");
    })) << server.ErrText();

    // The server goes on making tics.
    size_t tics = TicLines(server.Log(), "").size();
    EXPECT_TRUE(WaitUntil([&] { return TicLines(server.Log(), "").size() > tics + 35; }));
    EXPECT_TRUE(Alive(server));
    Stop(server);
    std::string err = server.ErrText();
    EXPECT_FALSE(Has(err, "runtime error")) << err;
    EXPECT_FALSE(Has(err, "AddressSanitizer")) << err;
}

// A scripted server that a real client joins, then feeds hostile tics: the
// client checks every count and player number against its tables and the
// received length, and runs what is well formed.
TEST(NetGame, ClientSurvivesAHostileServer)
{
    Peer server(0); // listens on its own port; `server_port` is set from the client
    sockaddr_in me{};
    socklen_t len = sizeof me;
    getsockname(server.fd, reinterpret_cast<sockaddr *>(&me), &len);
    uint16_t port = ntohs(me.sin_port);
    Velk client =
        StartVelk("victim", {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                             std::to_string(T_FreeUdpPort()), "-nofiles", "-debugfile"});
    uint8_t buf[2048];
    sockaddr_in from{};
    bool joined = false;
    uint8_t client_ack = 0;
    // Answers the information query with fields that fill their whole room
    // (no NUL in the map or server name), then the join with a configuration.
    ASSERT_TRUE(WaitUntil([&] {
        socklen_t flen = sizeof from;
        ssize_t n =
            recvfrom(server.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &flen);
        if (n < 8)
            return false;
        server.server_port = ntohs(from.sin_port);
        if (buf[6] == ASKINFO && n >= 16) {
            std::vector<uint8_t> info = {146, 0, 0, 0, 0, 0, 0, 4, 1, 8, 2, 0, 255, 0, 0, 0};
            info.insert(info.end(), buf + 12, buf + 16);
            info.insert(info.end(), {0, 0, 0, 0});
            for (int i = 0; i < 8 + 32; i++)
                info.push_back('A');
            info.push_back(0);
            server.SendRaw(Packet(0, 0, SERVERINFO, info));
        }
        if (buf[6] == CLIENTJOIN && buf[4]) {
            client_ack = buf[4];
            std::vector<uint8_t> cfg = {146, 0,   0, 0,  0, 0, 0, 4, 0, 2, 0, 0, 0,  0,
                                        0,   100, 1, 16, 0, 0, 0, 0, 0, 3, 2, 0, 255};
            server.SendRaw(Packet(1, client_ack, SERVERCFG, cfg));
            joined = true;
        }
        return joined;
    })) << client.ErrText();
    ASSERT_TRUE(WaitUntil([&] { return Has(client.ErrText(), "Join accepted"); }))
        << client.ErrText();

    auto tics = [&](std::vector<uint8_t> payload) {
        server.SendRaw(Packet(0, client_ack, SERVERTICS, payload));
    };
    std::vector<uint8_t> two_commands(2 * 8, 0);
    // 40 slots, and counts that run past the datagram.
    tics({100, 1, 40, 0});
    tics({100, 200, 2, 0});
    // A text entry for player 40, and one longer than what arrived.
    std::vector<uint8_t> bad_player = {100, 1, 2, 0};
    bad_player.insert(bad_player.end(), two_commands.begin(), two_commands.end());
    bad_player.insert(bad_player.end(), {1, 40, 1, 7});
    tics(bad_player);
    std::vector<uint8_t> cut = {100, 1, 2, 0};
    cut.insert(cut.end(), two_commands.begin(), two_commands.end());
    cut.insert(cut.end(), {1, 0, 50, 12});
    tics(cut);
    // Well formed: the server player's add-player cut short, then an
    // unknown command, then a whole add-player for this client.
    uint8_t first = 100;
    for (std::vector<uint8_t> text :
         {std::vector<uint8_t>{12, 1}, std::vector<uint8_t>{99}, std::vector<uint8_t>{12, 1, 1}}) {
        std::vector<uint8_t> tic = {first++, 1, 2, 0};
        tic.insert(tic.end(), two_commands.begin(), two_commands.end());
        tic.insert(tic.end(), {1, 0, uint8_t(text.size())});
        tic.insert(tic.end(), text.begin(), text.end());
        tics(tic);
    }
    EXPECT_TRUE(WaitUntil([&] {
        return Has(client.ErrText(), "Player 2 is in the game (node 1)");
    })) << client.ErrText();
    EXPECT_TRUE(Has(client.ErrText(), "Net command cut short"));
    EXPECT_TRUE(Has(client.ErrText(), "Got unknown net command [0]=99 (max 1)"));
    EXPECT_TRUE(Alive(client));
    Stop(client);
    std::string err = client.ErrText();
    EXPECT_FALSE(Has(err, "runtime error")) << err;
    EXPECT_FALSE(Has(err, "AddressSanitizer")) << err;
}

TEST(NetGame, SilentPeerLeavesAfterTheTimeOut)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("timeout", port, {"+nettimeout", "70"});
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    Peer p(port);
    p.Join();
    ASSERT_TRUE(
        p.PumpUntil([&] { return p.configured && Has(server.ErrText(), "is in the game"); }));
    auto silent = Clock::now();
    EXPECT_TRUE(WaitUntil([&] {
        return Has(server.ErrText(), "Player 2 left the game (Connection timeout)");
    })) << server.ErrText();
    double seconds = std::chrono::duration<double>(Clock::now() - silent).count();
    EXPECT_LT(seconds, 10.0) << "70 tics are 2 seconds";
    EXPECT_TRUE(Alive(server));
    Stop(server);
}

TEST(NetGame, DedicatedServerKnowsAndSavesItsNetVariables)
{
    uint16_t port = T_FreeUdpPort();
    programrun_t run =
        T_RunVelk({"-dedicated", "-udpport", std::to_string(port), "+help", "maxplayers", "+quit"});
    EXPECT_TRUE(Has(run.err, "Variable maxplayers:\n")) << run.err;
    EXPECT_TRUE(Has(run.err, "  range from 1 to 32\n")) << run.err;
    std::string config = T_ReadFile(T_ScratchFolder() + "/velk/dplorns.cfg");
    for (const char *name : {"maxplayers \"8\"", "maxsend \"200\"", "nettimeout \"525\""}) {
        EXPECT_TRUE(Has(config, name)) << name << " in\n" << config;
    }
}

// A client that names its server receives into a buffer of 512 bytes (the
// largest packet of a named connection), so the configuration with every
// network variable must fit in one.
TEST(NetGame, ServerConfigFitsTheReceiveBufferOfANamedConnection)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("cfgsize", port);
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    Peer p(port);
    p.Join();
    ASSERT_TRUE(p.PumpUntil([&] { return p.configured; })) << server.ErrText();
    for (const auto &d : p.received) {
        if (d.size() >= 8 && d[6] == SERVERCFG) {
            EXPECT_LE(d.size(), 512u);
        }
    }
    Stop(server);
}

// Each case: a server item, the line typing its name prints, and what its help shows.
TEST(NetGame, ServerItemsHaveTheirDefaultsFlagsAndValues)
{
    struct {
        const char *name, *shown, *help;
    } cases[] = {
        {"numlaps", "\"numlaps\" is \"3\" default is \"3\"\n",
         "Variable numlaps:\n  flags :NETVAR ACTION \n  range from 3 to 99\n"},
        {"teamplay", "\"teamplay\" is \"Off\" default is \"Off\"\n",
         "Variable teamplay:\n  flags :NETVAR ACTION \n  possible value :\n    0  : Off\n"
         "    1  : Color\n    2  : Skin\n"},
        {"startlives", "\"startlives\" is \"0\" default is \"0\"\n",
         "Variable startlives:\n  flags :NETVAR ACTION \n  range from 0 to 0\n"},
        {"matchboxes", "\"matchboxes\" is \"Normal\" default is \"Normal\"\n",
         "Variable matchboxes:\n  flags :NETVAR \n  possible value :\n    0  : Normal\n"
         "    1  : Random\n    2  : Non-Random\n    3  : None\n"},
        {"1up", "\"1up\" is \"Medium\" default is \"Medium\"\n",
         "Variable 1up:\n  flags :NETVAR \n  possible value :\n    0  : Off\n    1  : Low\n"
         "    2  : Medium\n    3  : High\n"},
        {"inttime", "\"inttime\" is \"15\" default is \"15\"\n",
         "Variable inttime:\n  flags :NETVAR \n  range from 0 to 999999999\n"},
        {"skipmapcheck", "\"skipmapcheck\" is \"Off\" default is \"Off\"\n",
         "Variable skipmapcheck:\n  flags :AUTOSAVE \n  possible value :\n    0  : Off\n"
         "    1  : On\n"},
        {"grid", "\"grid\" is \"0\" default is \"0\"\n", "Variable grid:\n  flags :\n"},
    };
    uint16_t port = T_FreeUdpPort();
    std::vector<std::string> args = {"-dedicated", "-udpport", std::to_string(port)};
    for (const auto &c : cases) {
        args.push_back(std::string("+") + c.name);
        args.push_back("+help");
        args.push_back(c.name);
    }
    args.push_back("+help");
    args.push_back("name");
    args.push_back("+quit");
    programrun_t run = T_RunVelk(args);
    for (const auto &c : cases) {
        std::string both = std::string(c.shown) + c.help;
        EXPECT_TRUE(Has(run.err, both)) << c.name << " in\n" << run.err;
    }
    // The player's own settings are no server item.
    EXPECT_TRUE(Has(run.err, "No Help for this command/variable\n")) << run.err;
    std::string config = T_ReadFile(T_ScratchFolder() + "/velk/dplorns.cfg");
    EXPECT_TRUE(Has(config, "skipmapcheck \"Off\"\n")) << config;
    // Network variables belong to the server of each game and are not saved.
    EXPECT_FALSE(Has(config, "numlaps")) << config;
}

// The help lists variables newest first, so the item frequencies come out in
// the reverse of the order they were registered in.
TEST(NetGame, ItemFrequenciesKeepTheirOrderOfRegistration)
{
    const char *order[] = {"teleporters",   "superring",  "silverring",  "supersneakers",
                           "airtank",       "star",       "mushroom",    "shell",
                           "redshell",      "banana",     "fakeitem",    "bomb",
                           "invincibility", "jumpshield", "watershield", "ringshield",
                           "fireshield",    "bombshield", "1up",         "drovaktv"};
    uint16_t port = T_FreeUdpPort();
    programrun_t run =
        T_RunVelk({"-dedicated", "-udpport", std::to_string(port), "+help", "+quit"});
    size_t variables = run.err.find("\nVariables\n");
    ASSERT_NE(variables, std::string::npos) << run.err;
    std::string list = " " + run.err.substr(variables + 11);
    size_t later = std::string::npos;
    for (const char *name : order) {
        size_t at = list.find(std::string(" ") + name + " ");
        ASSERT_NE(at, std::string::npos) << name << " in\n" << list;
        if (later != std::string::npos) {
            EXPECT_LT(at, later) << name;
        }
        later = at;
    }
}

TEST(NetGame, ClientItemsHaveTheirDefaultsAndTheSavedOnesAreWritten)
{
    struct {
        const char *name, *shown;
    } cases[] = {
        {"name2", "\"name2\" is \"Fenko\" default is \"Fenko\"\n"},
        {"color", "\"color\" is \"Blue\" default is \"Blue\"\n"},
        {"color2", "\"color2\" is \"Orange\" default is \"Orange\"\n"},
        {"skin", "\"skin\" is \"zyrel\" default is \"zyrel\"\n"},
        {"autoaim", "\"autoaim\" is \"On\" default is \"On\"\n"},
        {"crosshair2", "\"crosshair2\" is \"Cross\" default is \"Cross\"\n"},
        {"mouse2port", "\"mouse2port\" is \"COM2\" default is \"COM2\"\n"},
    };
    std::vector<std::string> args = {"+name"};
    for (const auto &c : cases)
        args.push_back(std::string("+") + c.name);
    args.push_back("+help");
    args.push_back("color");
    args.push_back("+quit");
    programopts_t opts;
    opts.args = args;
    opts.env = {"USER=tester"};
    programrun_t run = T_RunProgram(opts);
    EXPECT_TRUE(Has(run.err, "\"name\" is \"tester\" default is \"tester\"\n")) << run.err;
    for (const auto &c : cases) {
        EXPECT_TRUE(Has(run.err, c.shown)) << c.name << " in\n" << run.err;
    }
    EXPECT_TRUE(Has(run.err, "    7  : Blue\n    8  : Dark_Blue\n")) << run.err;
    std::string config = T_ReadFile(T_ScratchFolder() + "/velk/plorns.cfg");
    for (const char *line :
         {"crosshair \"Cross\"\n", "crosshair2 \"Cross\"\n", "resetmusic \"No\"\n",
          "showmessages \"On\"\n", "mouse2port \"COM2\"\n"})
        EXPECT_TRUE(Has(config, line)) << line << " in\n" << config;
    for (const char *unsaved : {"color ", "skin ", "autoaim ", "realnames "}) {
        EXPECT_FALSE(Has(config, std::string("\n") + unsaved)) << unsaved << " in\n" << config;
    }
}

} // namespace
