// The transport over a scripted driver: datagrams a test puts in arrive as
// from node 1, and what the transport sends is kept for the test to read.
#include "net/d_net.h"

#include "core/con_console.h"
#include "core/m_bytes.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{

// FakeReceive takes datagrams from the front, so they arrive in the order a test lists them.
std::deque<std::vector<uint8_t>> inbox;
std::vector<std::vector<uint8_t>> sent;

void FakeReceive()
{
    // The node is set to -1 before the inbox is looked at, so an empty inbox reads as "nothing
    // arrived". Loops that call NET_GetPacket until it fails depend on this to end.
    kaulcom->remotenode = -1;
    if (inbox.empty())
        return;
    std::vector<uint8_t> d = inbox.front();
    inbox.pop_front();
    std::memcpy(kaulcom->data, d.data(), d.size());
    kaulcom->datalength = int16_t(d.size());
    kaulcom->remotenode = 1;
}

void FakeSend()
{
    sent.emplace_back(kaulcom->data, kaulcom->data + kaulcom->datalength);
}

// A whole datagram with a correct checksum.
std::vector<uint8_t> Datagram(uint8_t ack, uint8_t ackreturn, uint8_t type,
                              std::vector<uint8_t> payload)
{
    // The header is eight bytes: four for the checksum, then ack, ackreturn, type and a zero. The
    // payload therefore starts at index 8.
    std::vector<uint8_t> d = {0, 0, 0, 0, ack, ackreturn, type, 0};
    d.insert(d.end(), payload.begin(), payload.end());
    // NET_PacketSum reads the shared kaulcom buffer, not a pointer it is given, so the datagram is
    // copied there first. Building a datagram thus overwrites whatever packet the buffer held.
    std::memcpy(kaulcom->data, d.data(), d.size());
    WRITE_BE32(d.data(), NET_PacketSum(int(d.size())));
    return d;
}

// Every packet the transport hands to the game, by its first payload byte.
std::vector<int> Delivered()
{
    std::vector<int> got;
    // A packet without payload is recorded as -1, which no payload byte can equal.
    while (NET_GetPacket())
        got.push_back(NET_PayloadLength() > 0 ? NET_Payload()[0] : -1);
    return got;
}

class Transport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        D_AllocKaulcom();
        NET_ResetAllAcks();
        // Packets left by an earlier test are read away first. The two lists are cleared only
        // afterwards, so anything the drain itself sends is dropped too.
        while (NET_GetPacket())
            ;
        inbox.clear();
        sent.clear();
        netdrv_receive = FakeReceive;
        netdrv_send = FakeSend;
        netdrv_can_send = nullptr;
        netdrv_release_node = nullptr;
        netgame = true;
    }
    void TearDown() override
    {
        NET_ResetAllAcks();
        netgame = false;
    }
};

TEST(NetAckDiff, NewerAcrossTheWrapIsPositive)
{
    // Only the sign is compared here. For 129 and 1 the plain difference is 128, outside
    // -127..127, so the result is 1 - 129 = -128 and 129 counts as the older one.
    struct {
        int a, b, want_sign;
    } cases[] = {
        {1, 255, 1},  {255, 1, -1}, {5, 3, 1},
        {3, 5, -1},   {128, 1, 1}, // 127 apart: still a plain difference
        {129, 1, -1},              // 128 apart: read across the wrap
        {7, 7, 0},
    };
    for (const auto &c : cases) {
        int d = NET_AckDiff(uint8_t(c.a), uint8_t(c.b));
        EXPECT_EQ((d > 0) - (d < 0), c.want_sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(NET_AckDiff(1, 255), 254) << "outside -127..127 the difference is b - a";
}

TEST(TicWidening, LowByteIsTakenNearestToTheMadeTic)
{
    // The low byte of the made tic is compared with the received one. For 3 at 250, d = 3 - 250 =
    // -247, below -64, so the tic lies in the next 256-block: 256 + 3 = 259.
    struct {
        int low;
        uint32_t against, want;
    } cases[] = {
        {3, 250, 259},   {250, 260, 250},
        {100, 356, 356}, {164, 356, 420}, // d = 64: same 256-block
        {165, 356, 165},                  // d = 65: the block before
        {36, 356, 292},                   // d = -64: same block
        {35, 356, 547},                   // d = -65: the block after
    };
    for (const auto &c : cases)
        EXPECT_EQ(D_WidenTicNumber(uint8_t(c.low), c.against), c.want)
            << c.low << " at " << c.against;
}

TEST(TextCommandBuffer, HoldsAtMost255BytesAfterItsLength)
{
    // Byte 0 of the buffer holds the used length, and a command costs one id byte plus its data.
    // 253 + 1 + 1 = 255 fits, while 253 + 1 + 2 = 256 does not.
    struct {
        int used, count;
        bool fits;
    } cases[] = {
        {254, 0, true},  // a bare id fills it
        {255, 0, false}, // then nothing more
        {253, 1, true},  // 1 + count exactly reaches 255
        {253, 2, false}, {0, 254, true},
    };
    uint8_t params[255] = {};
    for (const auto &c : cases) {
        local_textcmd[0] = uint8_t(c.used);
        D_QueueTextCmd(TC_AUTOAIM, params, c.count);
        // A refused command must leave the length as it was, so no half-written command is ever
        // counted.
        int want = c.fits ? c.used + 1 + c.count : c.used;
        EXPECT_EQ(local_textcmd[0], want) << c.used << " + " << c.count;
    }
    local_textcmd[0] = 0;
}

TEST(PacketSum, WeighsEachByteFromTheAckByItsPosition)
{
    D_AllocKaulcom();
    // Positions count from 1 at index 4, the ack. The type at index 6 weighs 3 and the payload at
    // index 8 starts at weight 5, which adds 6 + 5 + 12 = 23 to the base.
    std::vector<uint8_t> d = {0, 0, 0, 0, 0, 0, 2, 0, 1, 2};
    std::memcpy(kaulcom->data, d.data(), d.size());
    // type 2 at position 3, payload 1 at 5 and 2 at 6.
    EXPECT_EQ(NET_PacketSum(int(d.size())), 0x1234567u + 2 * 3 + 1 * 5 + 2 * 6);
}

TEST_F(Transport, LoopbackQueueHoldsSevenPackets)
{
    int accepted = 0;
    // Node 0 is this machine. Nothing is read between the sends, so the queue fills, and the last
    // three packets are refused instead of overwriting the oldest.
    for (int i = 0; i < 10; i++) {
        NET_Payload()[0] = uint8_t(i);
        NET_SetPacketType(PT_TEXTCMD);
        accepted += HSendPacket(0, true, 0, 1);
    }
    EXPECT_EQ(accepted, 7);
    std::vector<int> got = Delivered();
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(Transport, ShortWrongAndDuplicatedDatagramsAreDropped)
{
    std::vector<uint8_t> one = Datagram(1, 0, PT_TEXTCMD, {11});
    std::vector<uint8_t> bad = Datagram(2, 0, PT_TEXTCMD, {12});
    bad[8] ^= 1; // the payload changed after the sum was made
    // In order: seven bytes, one short of a header; a good packet; its duplicate; and one with a
    // wrong sum. Since ack 2 came with the wrong sum, firstacktosend stays at 1.
    inbox = {std::vector<uint8_t>(7, 0), one, one, bad};
    EXPECT_EQ(Delivered(), (std::vector<int>{11}));
    EXPECT_EQ(net_nodes[1].firstacktosend, 1);
}

TEST_F(Transport, OutOfOrderReliablePacketIsDeliveredAndHeldUntilTheGapCloses)
{
    inbox = {Datagram(1, 0, PT_TEXTCMD, {1}), Datagram(3, 0, PT_TEXTCMD, {3})};
    EXPECT_EQ(Delivered(), (std::vector<int>{1, 3}));
    EXPECT_EQ(net_nodes[1].firstacktosend, 1) << "3 waits in the ring";
    // Ack 2 closes the gap, so firstacktosend jumps over the waiting 3. The second copy of 3 is
    // then recognised as a duplicate and not delivered again.
    inbox = {Datagram(2, 0, PT_TEXTCMD, {2}), Datagram(3, 0, PT_TEXTCMD, {3})};
    EXPECT_EQ(Delivered(), (std::vector<int>{2}));
    EXPECT_EQ(net_nodes[1].firstacktosend, 3);
}

TEST_F(Transport, AckListReleasesExactlyTheNamedSlots)
{
    for (int i = 0; i < 3; i++) {
        NET_SetPacketType(PT_TEXTCMD);
        NET_Payload()[0] = uint8_t(i);
        ASSERT_TRUE(HSendPacket(1, true, 0, 1));
    }
    EXPECT_EQ(NET_PendingAcks(1), 3);
    std::vector<uint8_t> list(ACKTOSENDSIZE, 0);
    // The list names ack 2 alone. Its zero entries release nothing, so 1 and 3 stay pending.
    list[0] = 2;
    inbox = {Datagram(0, 0, PT_NOTHING, list)};
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(NET_PendingAcks(1), 2);
    // An ack return releases everything up to it.
    inbox = {Datagram(0, 3, PT_NODEKEEPALIVE, {0, 0})};
    Delivered();
    EXPECT_EQ(NET_PendingAcks(1), 0);
}

TEST_F(Transport, ShortAckListIsReadOnlyAsFarAsItArrived)
{
    NET_SetPacketType(PT_TEXTCMD);
    ASSERT_TRUE(HSendPacket(1, true, 0, 1));
    // The list is a single byte instead of ACKTOSENDSIZE, yet the ack it does carry still counts.
    inbox = {Datagram(0, 0, PT_NOTHING, {1})};
    Delivered();
    EXPECT_EQ(NET_PendingAcks(1), 0);
}

TEST_F(Transport, ANodeThatAcknowledgesNothingCannotTakeEverySlot)
{
    int accepted = 0;
    // The inbox stays empty, so no ack ever frees a slot and the limit per node is what stops the
    // sends.
    for (int i = 0; i < 100; i++) {
        NET_SetPacketType(PT_SERVERCFG);
        accepted += HSendPacket(1, true, 0, 4);
    }
    EXPECT_EQ(accepted, MAXNODEPENDING);
    NET_SetPacketType(PT_SERVERCFG);
    EXPECT_TRUE(HSendPacket(2, true, 0, 4)) << "another node still gets a slot";
}

TEST_F(Transport, TakingAnAckBackMakesThePacketWelcomeAgain)
{
    std::vector<uint8_t> one = Datagram(1, 0, PT_TEXTCMD, {5});
    inbox = {one};
    ASSERT_TRUE(NET_GetPacket());
    NET_TakeAckBack(1);
    // Ack numbers step from 255 to 1 without using 0, so the one before 1 is 255.
    EXPECT_EQ(net_nodes[1].firstacktosend, 255);
    inbox = {one};
    EXPECT_EQ(Delivered(), (std::vector<int>{5}));
}

} // namespace

namespace
{

// What the dump writes for a byte run, through a scratch log.
std::string Dumped(const std::vector<uint8_t> &bytes)
{
    FILE *kept = debug_log;
    debug_log = std::tmpfile();
    NET_DumpBytes(bytes.data(), int(bytes.size()));
    // The stream was just written, so it has to be repositioned before it can be read.
    std::rewind(debug_log);
    char text[512] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, debug_log);
    std::fclose(debug_log);
    debug_log = kept;
    return std::string(text, n);
}

TEST(NetDump, PrintableBytesAsTextOthersInBracketsAndLoginsMasked)
{
    // Neighbouring unprintable bytes share one pair of brackets, separated by commas.
    EXPECT_EQ(Dumped({'a', 'b', 1, 2, 'c'}), "ab[1,2]c");
    // A login: id 15, eight password characters and a NUL.
    std::vector<uint8_t> login = {15, 's', 'e', 'c', 'r', 'e', 't', '!', '!', 0};
    std::string shown = Dumped(login);
    EXPECT_EQ(shown.find("secret"), std::string::npos) << shown;
    EXPECT_NE(shown.find("********"), std::string::npos) << shown;
    EXPECT_STREQ(NET_PacketTypeName(19), "NODETIMEOUT");
    EXPECT_STREQ(NET_PacketTypeName(200), "???");
}

} // namespace
