// The BSD-sockets datagram driver on the loop-back interface.
#include "net/i_udp.h"

#include "core/cmd_buffer.h"
#include "core/m_argv.h"
#include "net/d_net.h"
#include "tests/support/fresh_state.h"
#include "tests/support/poll.h"

#include <arpa/inet.h>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

// A plain socket standing for another machine.
struct Peer {
    int fd = -1;
    // In host byte order, as SendTo and the address texts expect it.
    uint16_t port = 0;
};

// The address keeps port 0, so the system picks a free port at bind and getsockname reads it back.
// The caller owns the socket; the fixture closes it in TearDown.
Peer OpenPeer()
{
    Peer p;
    p.fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(p.fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    // With two seconds as the limit, a reply that never comes fails the test at recv instead of
    // blocking it for good.
    timeval tv{2, 0};
    setsockopt(p.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    socklen_t len = sizeof a;
    getsockname(p.fd, reinterpret_cast<sockaddr *>(&a), &len);
    p.port = ntohs(a.sin_port);
    return p;
}

// Sends to the driver's port on the loop-back address. A failed ASSERT leaves just this helper,
// not the test that called it.
void SendTo(const Peer &p, uint16_t port, const std::vector<uint8_t> &bytes)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ASSERT_EQ(
        sendto(p.fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a),
        static_cast<ssize_t>(bytes.size()));
}

// Polls the driver until a datagram is there (loop-back delivery is
// immediate, but the poll keeps the test independent of scheduling).
void Receive()
{
    // Each call leaves its outcome in the shared kaulcom: a node number, or -1 when nothing was
    // handed out. Refused datagrams also give -1, so polling on carries the test past them to the
    // next good one.
    T_PollUntil([] {
        netdrv_receive();
        return kaulcom->remotenode != -1;
    });
}

// One datagram driver behind the routine table, opened on an ephemeral port
// for each test, and the peers that talk to it.
struct datagramdriver_t {
    bool (*open)();           // makes the driver's socket; false when it fails
    uint16_t (*bound_port)(); // the port it took
    void (*shut)();           // closes it and frees what it holds
};

bool OpenUdp()
{
    // This comes first because it prepares the routines behind the netdrv_ calls, which both
    // drivers share.
    SOCK_InitNetwork();
    return netdrv_open();
}

bool OpenSdlNet()
{
    // No "-server": a client.
    return !I_SdlNetInit() && netdrv_open();
}

// The lambda looks up netdrv_close when it is called, at the end of a test, and so reaches the
// routine in place by then rather than one read at program start.
const datagramdriver_t udp_driver = {OpenUdp, SOCK_BoundPort, [] { netdrv_close(); }};
const datagramdriver_t sdlnet_driver = {OpenSdlNet, I_SdlNetBoundPort, I_SdlNetShutdown};

class DatagramDriver : public ::testing::Test
{
  protected:
    explicit DatagramDriver(const datagramdriver_t &d) : driver(d) {}
    void SetUp() override
    {
        // Static, because arg_values keeps pointing at the array after SetUp returns. With the
        // program name alone there is no switch, and the driver opens as a client.
        static char prog[] = "velk";
        static char *argv[] = {prog, nullptr};
        arg_count = 1;
        arg_values = argv;
        sock_server_port = 0; // an ephemeral port
        // Limits that the switch tests change.
        hardware_max_packet = MAXPACKETLENGTH;
        net_bandwidth = 3000;
        // The ban test fills the list to its limit, and the list is not tied to one socket, so
        // each test starts by emptying it.
        SOCK_EmptyBanList();
        // If this fails, the test body is skipped but TearDown still runs, so closing has to cope
        // with a driver that never opened.
        ASSERT_TRUE(driver.open());
        port = driver.bound_port();
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        driver.shut();
        for (Peer &p : peers)
            close(p.fd);
        arg_count = 0;
        arg_values = nullptr;
    }
    // Opens a peer whose socket lives until TearDown. Tests hold several of these references at
    // once while adding more.
    Peer &NewPeer()
    {
        peers.push_back(OpenPeer());
        return peers.back();
    }
    // Refers to one of the two constant tables above, which outlive every fixture.
    const datagramdriver_t &driver;
    // Kept from the opening, so it still names the old port after a test has closed the driver.
    uint16_t port = 0;
    std::deque<Peer> peers; // references stay valid as peers are added
};

// The BSD-sockets driver.
class UdpDriver : public DatagramDriver
{
  protected:
    UdpDriver() : DatagramDriver(udp_driver) {}
};

// The first-choice driver over SDL_net, through the same routine table.
class SdlNetDriver : public DatagramDriver
{
  protected:
    SdlNetDriver() : DatagramDriver(sdlnet_driver) {}
};

std::string AddressOf(int node)
{
    char text[64];
    SOCK_NodeAddressText(node, text, sizeof text);
    return text;
}

TEST_F(UdpDriver, DatagramArrivesWithItsSenderAsANodeAndAReplyGoesBack)
{
    Peer &a = NewPeer();
    SendTo(a, port, {1, 2, 3, 4, 5});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    EXPECT_EQ(kaulcom->datalength, 5);
    EXPECT_EQ(memcmp(kaulcom->data, "\1\2\3\4\5", 5), 0);
    EXPECT_EQ(AddressOf(1), "127.0.0.1:" + std::to_string(a.port));
    EXPECT_FALSE(netdrv_banned[1]);

    // The same sender again keeps its node.
    SendTo(a, port, {9});
    Receive();
    EXPECT_EQ(kaulcom->remotenode, 1);

    // The same buffer serves both directions, so the reply may be written only after the received
    // bytes have been checked.
    memcpy(kaulcom->data, "reply", 5);
    kaulcom->datalength = 5;
    kaulcom->remotenode = 1;
    SOCK_Send();
    // Zeroed so that the five bytes received end in a terminator for the string comparison.
    char got[16] = {};
    EXPECT_EQ(recv(a.fd, got, sizeof got, 0), 5);
    EXPECT_STREQ(got, "reply");
}

TEST_F(UdpDriver, NothingPendingGivesNoNode)
{
    // A single direct call, since Receive would wait for a datagram that nobody sends.
    SOCK_Get();
    EXPECT_EQ(kaulcom->remotenode, -1);
}

// The limit itself is allowed: MAXPACKETLENGTH bytes pass and one more is refused. The two fill
// bytes differ, so the last byte proves that it was the second datagram that arrived and not the
// first one cut to size.
TEST_F(UdpDriver, OversizedDatagramIsRefusedAndTheNextOneStillArrives)
{
    Peer &a = NewPeer();
    SendTo(a, port, std::vector<uint8_t>(MAXPACKETLENGTH + 1, 0xAB));
    SendTo(a, port, std::vector<uint8_t>(MAXPACKETLENGTH, 0x11));
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    EXPECT_EQ(kaulcom->datalength, MAXPACKETLENGTH);
    EXPECT_EQ(kaulcom->data[MAXPACKETLENGTH - 1], 0x11);
}

TEST_F(UdpDriver, AnotherPortOnTheSameHostIsAnotherNode)
{
    Peer &a = NewPeer();
    Peer &b = NewPeer();
    SendTo(a, port, {1});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    SendTo(b, port, {2});
    Receive();
    EXPECT_EQ(kaulcom->remotenode, 2);
    EXPECT_EQ(kaulcom->data[0], 2);
}

TEST_F(UdpDriver, AResolvedNodeTakesOnlyDatagramsFromItsOwnAddress)
{
    Peer &a = NewPeer();
    Peer &stranger = NewPeer();
    // Resolving takes node 1 before anything has arrived. The stranger sends first and still gets
    // node 2, and the resolved peer then lands on the node that was waiting for it.
    int node = netdrv_resolve_node(("127.0.0.1:" + std::to_string(a.port)).c_str());
    ASSERT_EQ(node, 1);
    SendTo(stranger, port, {7});
    Receive();
    EXPECT_EQ(kaulcom->remotenode, 2);
    SendTo(a, port, {8});
    Receive();
    EXPECT_EQ(kaulcom->remotenode, 1);
}

TEST_F(UdpDriver, ResolveUsesTheGivenPortOrTheServerPort)
{
    // Set after the socket has opened, so it changes nothing about the driver's own port and
    // serves only as the default for addresses given without one.
    sock_server_port = 5029;
    EXPECT_EQ(netdrv_resolve_node("10.0.0.5:6000"), 1);
    EXPECT_EQ(AddressOf(1), "10.0.0.5:6000");
    EXPECT_EQ(netdrv_resolve_node("10.0.0.5"), 2);
    EXPECT_EQ(AddressOf(2), "10.0.0.5:5029");
    EXPECT_EQ(AddressOf(32), "255.255.255.255:0"); // stored when the socket opened
}

TEST_F(UdpDriver, BannedSenderIsANodeFlaggedBannedAndTheTwentyFirstBanIsRefused)
{
    Peer &a = NewPeer();
    SendTo(a, port, {1});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    // Banning the same node again takes a new entry each time, so twenty calls fill the list and
    // the next returns false.
    for (int i = 0; i < 20; i++) {
        EXPECT_TRUE(netdrv_ban(1));
    }
    EXPECT_FALSE(netdrv_ban(1));
    // The banned flag is looked for on a fresh node: the release makes the next datagram go
    // through the sender lookup, where its address meets the list. The same release is needed
    // further down, after the list is cleared, to see the flag gone.
    netdrv_release_node(1);
    SendTo(a, port, {2});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    EXPECT_TRUE(netdrv_banned[1]);

    netdrv_clear_bans();
    netdrv_release_node(1);
    SendTo(a, port, {3});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    EXPECT_FALSE(netdrv_banned[1]);
}

// Remote senders get nodes 1 to 31 in the order they first appear. A sender that finds no free
// node leaves no trace, and it can come in later under whichever number is released, here 5.
TEST_F(UdpDriver, WithThirtyOnePeersAThirtySecondIsDropped)
{
    for (int i = 1; i <= 31; i++) {
        Peer &p = NewPeer();
        SendTo(p, port, {static_cast<uint8_t>(i)});
        Receive();
        ASSERT_EQ(kaulcom->remotenode, i);
    }
    Peer &last = NewPeer();
    SendTo(last, port, {99});
    // Gives the datagram time to reach the socket. Without the wait, -1 could mean that it had not
    // arrived yet instead of that it was dropped.
    usleep(20000);
    SOCK_Get();
    EXPECT_EQ(kaulcom->remotenode, -1);
    // Releasing one makes room.
    netdrv_release_node(5);
    SendTo(last, port, {100});
    Receive();
    EXPECT_EQ(kaulcom->remotenode, 5);
}

TEST_F(UdpDriver, ClosingFreesThePort)
{
    // TearDown closes the driver once more after this, so a second close must do no harm.
    netdrv_close();
    EXPECT_EQ(SOCK_BoundPort(), 0);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // Binding the same address and port succeeds only if the driver has really let go of its
    // socket.
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    close(fd);
    // Nothing is sent or received without a socket.
    SOCK_Get();
    EXPECT_EQ(kaulcom->remotenode, -1);
}

TEST_F(UdpDriver, ASendToANodeNotInUseSendsNothing)
{
    Peer &a = NewPeer();
    // Node 3 has no sender behind it, and 40 lies beyond the highest node number. Both have to be
    // passed over without touching an address.
    kaulcom->remotenode = 3;
    kaulcom->datalength = 4;
    SOCK_Send(); // no address: nothing to do, no fault
    kaulcom->remotenode = 40;
    SOCK_Send();
    // Silence is the expected result here, so the peer's two-second limit is cut to 50 ms to keep
    // the test short.
    timeval tv{0, 50000};
    setsockopt(a.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char got[8];
    EXPECT_LT(recv(a.fd, got, sizeof got, 0), 0);
}

TEST_F(SdlNetDriver, SendersGetTheirOwnNodesAndRepliesReachThem)
{
    Peer &a = NewPeer();
    Peer &b = NewPeer();
    SendTo(a, port, {1, 2, 3});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    EXPECT_EQ(kaulcom->datalength, 3);
    SendTo(b, port, {4});
    Receive();
    EXPECT_EQ(kaulcom->remotenode, 2);
    SendTo(a, port, {5});
    Receive();
    EXPECT_EQ(kaulcom->remotenode, 1);
    EXPECT_EQ(kaulcom->data[0], 5);

    memcpy(kaulcom->data, "hi", 2);
    kaulcom->datalength = 2;
    // The last datagram came from node 1, so a reply that reaches the second peer proves that the
    // node number decides, not the latest sender.
    kaulcom->remotenode = 2;
    netdrv_send();
    char got[8] = {};
    EXPECT_EQ(recv(b.fd, got, sizeof got, 0), 2);
    EXPECT_STREQ(got, "hi");
}

// The first datagram is 200 bytes over the limit and the second exactly at it. The length alone
// could also fit a truncated first one, so the fill byte tells them apart.
TEST_F(SdlNetDriver, OversizedDatagramIsRefusedAndTheNextOneStillArrives)
{
    Peer &a = NewPeer();
    SendTo(a, port, std::vector<uint8_t>(MAXPACKETLENGTH + 200, 0x5A));
    SendTo(a, port, std::vector<uint8_t>(MAXPACKETLENGTH, 0x11));
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    EXPECT_EQ(kaulcom->datalength, MAXPACKETLENGTH);
    EXPECT_EQ(kaulcom->data[MAXPACKETLENGTH - 1], 0x11);
}

// Three peers each send 30 datagrams, more than one drain of the socket
// holds, with one too long for the buffer among them: the others are handed
// out one a call, in the order sent, each with its sender's node.
void ManyWaitingDatagramsArriveInOrder(std::deque<Peer> &peers, uint16_t port)
{
    for (int round = 0; round < 30; round++)
        for (size_t i = 0; i < 3; i++) {
            // One datagram, from the second peer in round 7, is a byte too long. That leaves 3 *
            // 30 - 1 = 89 to be delivered.
            size_t length = round == 7 && i == 1 ? MAXPACKETLENGTH + 1 : 2;
            std::vector<uint8_t> d(length, uint8_t(round));
            // Byte 0 carries the round and byte 1 the peer's index, enough to identify each
            // datagram on arrival. The vector is at least two bytes long for this.
            d[1] = uint8_t(i);
            SendTo(peers[i], port, d);
        }
    std::vector<std::pair<int, int>> got; // node, round
    T_PollUntil([&] {
        netdrv_receive();
        if (kaulcom->remotenode != -1) {
            EXPECT_EQ(kaulcom->datalength, 2);
            // The peers first send in index order, so peer i becomes node i + 1.
            EXPECT_EQ(kaulcom->data[1] + 1, kaulcom->remotenode);
            got.emplace_back(kaulcom->remotenode, kaulcom->data[0]);
        }
        return got.size() >= 89;
    });
    // Asserted before the loop below indexes the list.
    ASSERT_EQ(got.size(), 89u);
    size_t at = 0;
    for (int round = 0; round < 30; round++)
        for (int node = 1; node <= 3; node++) {
            // The gap closes up: entry 21 is node 1 of round 7, entry 22 is node 3 of the same
            // round, and entry 23 starts round 8.
            if (round == 7 && node == 2)
                continue;
            EXPECT_EQ(got[at], std::make_pair(node, round)) << at;
            at++;
        }
    // One more call must find nothing, which rules out duplicates and a late delivery of the
    // overlong datagram.
    netdrv_receive();
    EXPECT_EQ(kaulcom->remotenode, -1);
}

TEST_F(UdpDriver, ManyWaitingDatagramsArriveInOrder)
{
    // The shared routine indexes three peers, so they have to exist before it is called.
    for (int i = 0; i < 3; i++)
        NewPeer();
    ManyWaitingDatagramsArriveInOrder(peers, port);
}

TEST_F(SdlNetDriver, ManyWaitingDatagramsArriveInOrder)
{
    for (int i = 0; i < 3; i++)
        NewPeer();
    ManyWaitingDatagramsArriveInOrder(peers, port);
}

TEST_F(SdlNetDriver, ResolvedNodeIsItsChannelPlusOne)
{
    EXPECT_EQ(netdrv_resolve_node("10.0.0.5:6000"), 1);
    EXPECT_EQ(AddressOf(1), "10.0.0.5:6000");
    // Released before the second address is resolved, so number 1 is given out again. Without this
    // step the second address would need a node of its own.
    netdrv_release_node(1);
    EXPECT_EQ(netdrv_resolve_node("10.0.0.5"), 1);
    EXPECT_EQ(AddressOf(1), "10.0.0.5:0"); // the server port, 0 in this test
}

TEST_F(SdlNetDriver, ClosingFreesThePort)
{
    netdrv_close();
    EXPECT_EQ(I_SdlNetBoundPort(), 0);
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    // The address stays zero, which means all interfaces, so the bind would clash with a socket
    // left on this port under any local address.
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    close(fd);
}

TEST_F(SdlNetDriver, ABannedAddressBecomesANodeFlaggedBanned)
{
    Peer &a = NewPeer();
    SendTo(a, port, {1});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    ASSERT_TRUE(netdrv_ban(1));
    netdrv_release_node(1);
    SendTo(a, port, {2});
    Receive();
    ASSERT_EQ(kaulcom->remotenode, 1);
    EXPECT_TRUE(netdrv_banned[1]);
}

void SetUpCommandsOnce()
{
    static int mark;
    // Guarded by the mark, so the reset doesn't repeat within one test and wipe out commands
    // registered since.
    if (T_OncePerTest(mark))
        T_ResetCommands();
}

struct SwitchCase {
    // The switches without the program name, which the loop puts in front.
    std::vector<const char *> args;
    // The expected return value: true when the switches ask for a server.
    bool server;
    int largest_packet;
    uint32_t bandwidth;
    int port;
};

// Each case starts from 1450, 3000 and 5029, so a limit that a switch leaves alone shows up
// unchanged. A lone "-udpport" sets the port to 0. "-connect" with an address lowers the packet
// size and keeps the bandwidth, while without one it keeps the size and raises the bandwidth.
TEST(NetSwitches, ServerAndConnectSetTheLimits)
{
    SetUpCommandsOnce();
    const SwitchCase cases[] = {
        {{"-server"}, true, 512, 16000, 5029},
        {{"-server", "-udpport", "6000"}, true, 512, 16000, 6000},
        {{"-udpport"}, false, 1450, 3000, 0},
        {{"-connect", "10.0.0.5"}, false, 512, 3000, 5029},
        {{"-connect"}, false, 1450, 800000, 5029},
    };
    for (const SwitchCase &c : cases) {
        std::vector<char *> argv = {const_cast<char *>("velk")};
        for (const char *a : c.args)
            argv.push_back(const_cast<char *>(a));
        // The closing null is not counted: "-server" gives three entries and an arg_count of 2.
        argv.push_back(nullptr);
        arg_count = static_cast<int>(argv.size()) - 1;
        arg_values = argv.data();
        sock_server_port = 5029;
        hardware_max_packet = 1450;
        net_bandwidth = 3000;
        EXPECT_EQ(SOCK_CommonSwitches(), c.server) << c.args[0];
        EXPECT_EQ(hardware_max_packet, c.largest_packet) << c.args[0];
        EXPECT_EQ(net_bandwidth, c.bandwidth) << c.args[0];
        EXPECT_EQ(sock_server_port, c.port) << c.args[0];
    }
    arg_count = 0;
    // arg_values pointed into a vector that ended with its loop pass, so it must not be left
    // behind for other tests.
    arg_values = nullptr;
    hardware_max_packet = MAXPACKETLENGTH;
    net_bandwidth = 3000;
    sock_server_port = 0;
}

// One entry for each run of the recording command, so its size tells how often "connect" was
// executed.
std::vector<std::string> connect_lines;
void RecordConnect()
{
    std::string words;
    // Word 0 is the command itself. The others are joined with a bar, so an address that was split
    // into words "a" and "b" would show as "a|b".
    for (int i = 1; i < CMD_ArgCount(); i++)
        words += std::string(i > 1 ? "|" : "") + CMD_Arg(i);
    connect_lines.push_back(words);
}

TEST(NetSwitches, ConnectQueuesOneConnectCommandWithTheAddressAsOneWord)
{
    SetUpCommandsOnce();
    // Registered once; the recorder is a plain function and hands its findings over through
    // connect_lines.
    if (!CMD_IsCommand("connect"))
        CMD_Register("connect", RecordConnect);
    struct {
        const char *address; // null: "-connect" alone
        const char *words;
    } cases[] = {
        {"10.0.0.5:6000", "10.0.0.5:6000"},
        {nullptr, "any"},
        {"a\";quit;\"b", "a;quit;b"}, // the quotes are dropped: still one word
    };
    for (const auto &c : cases) {
        std::vector<char *> argv = {const_cast<char *>("velk"), const_cast<char *>("-connect")};
        if (c.address)
            argv.push_back(const_cast<char *>(c.address));
        argv.push_back(nullptr);
        arg_count = static_cast<int>(argv.size()) - 1;
        arg_values = argv.data();
        // The "-connect" cases of the test above leave such lines behind. The queue is run before
        // the list is cleared, so whatever they record is thrown away.
        CMD_RunQueue(); // lines other tests left queued
        connect_lines.clear();
        EXPECT_FALSE(SOCK_CommonSwitches());
        // The switches only put the line in the queue, and it is executed here. If the semicolons
        // in the third address ended the command, the words recorded would stop short of
        // "a;quit;b".
        CMD_RunQueue();
        ASSERT_EQ(connect_lines.size(), 1u) << c.words;
        EXPECT_EQ(connect_lines[0], c.words);
    }
    arg_count = 0;
    arg_values = nullptr;
}

} // namespace

namespace
{

// A datagram outside the transport (the master's keep-alive): its bytes
// arrive as they are, and the packet buffer, which may hold a packet being
// built or read, is left as it was.
void CheckBareDatagram(Peer &to)
{
    int node = netdrv_resolve_node(("127.0.0.1:" + std::to_string(to.port)).c_str());
    ASSERT_GT(node, 0);
    // A pattern that varies from byte to byte, wrapping at 256 (index 37 gives 259, stored as 3),
    // so an overwrite anywhere in the buffer is very likely to be seen.
    for (int i = 0; i < MAXPACKETLENGTH; i++)
        kaulcom->data[i] = uint8_t(i * 7);
    // Neither value fits the datagram sent below, which has four bytes and goes to another node.
    // Borrowing the shared fields without restoring them would be noticed.
    kaulcom->remotenode = 3;
    kaulcom->datalength = 77;
    const kaulcom_t before = *kaulcom;

    const uint8_t tic[4] = {0, 0, 0x12, 0x34};
    EXPECT_TRUE(I_SendBareDatagram(node, tic, 4));
    // Larger than the four bytes sent, so a header put in front or bytes added behind would raise
    // the count from recv.
    uint8_t got[16];
    ASSERT_EQ(recv(to.fd, got, sizeof got, 0), 4);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 4), std::vector<uint8_t>(tic, tic + 4));
    EXPECT_EQ(std::memcmp(kaulcom->data, before.data, sizeof before.data), 0);
    EXPECT_EQ(kaulcom->remotenode, 3);
    EXPECT_EQ(kaulcom->datalength, 77);

    // Refused are negative numbers, node 0, a node nobody uses, the broadcast node and anything
    // just past it. A bare datagram goes to one known remote peer or not at all.
    for (int bad : {-1, 0, node + 1, int(BROADCASTADDR), int(BROADCASTADDR) + 1}) {
        EXPECT_FALSE(I_SendBareDatagram(bad, tic, 4)) << bad;
    }
}

} // namespace

TEST_F(UdpDriver, BareDatagramGoesAsItIsAndLeavesThePacketBufferAlone)
{
    CheckBareDatagram(NewPeer());
}

TEST_F(SdlNetDriver, BareDatagramGoesAsItIsAndLeavesThePacketBufferAlone)
{
    CheckBareDatagram(NewPeer());
}
