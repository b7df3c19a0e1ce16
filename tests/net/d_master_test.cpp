// The master-server client against a scripted master on the loop-back
// interface: the message and record bytes, the address setting, the lists,
// the registration and its withdrawal, and the limits that keep a broken or
// silent master from holding the game.
#include "net/d_master.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/i_udp.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Wire layout: four bytes of id, left 0, then type and length with the high byte first, so type
// 205 becomes 0, 0, 0, 205. Built by hand, so the client's packing and reading are checked against
// something other than themselves.
std::vector<uint8_t> Header(uint32_t type, uint32_t length)
{
    std::vector<uint8_t> h(12, 0);
    for (int i = 0; i < 4; i++) {
        h[4 + i] = uint8_t(type >> (24 - 8 * i));
        h[8 + i] = uint8_t(length >> (24 - 8 * i));
    }
    return h;
}

std::vector<uint8_t> Message(uint32_t type, const std::string &body)
{
    std::vector<uint8_t> m = Header(type, uint32_t(body.size()));
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

std::string RecordBytes(const std::string &ip, const std::string &port, const std::string &name)
{
    // The ip sits at 16, the port at 32 and the name at 40, with the rest zero. The replaced and
    // inserted lengths are equal, so the record keeps its 80 bytes. A text that fills its field
    // has no NUL in it: a name of 40 letters leaves 32.
    std::string r(80, '\0');
    r.replace(16, std::min<size_t>(ip.size(), 16), ip.substr(0, 16));
    r.replace(32, std::min<size_t>(port.size(), 8), port.substr(0, 8));
    r.replace(40, std::min<size_t>(name.size(), 32), name.substr(0, 32));
    return r;
}

// One received message of the master.
struct got_t {
    uint32_t id = 0, type = 0;
    std::string body;
};

// A master on a loop-back TCP port: for each connection it takes, it reads
// one message, then runs the connection's script (which may answer, or hold
// the connection silent until the test ends).
struct ScriptedMaster {
    int listener = -1;
    uint16_t port = 0;
    // Filled by the thread without a lock, so tests read it only after Finish has joined that
    // thread.
    std::vector<got_t> got;
    std::thread thread;
    int wake[2] = {-1, -1}; // written by the destructor: silent scripts stop waiting

    using script_t = std::function<void(int fd, ScriptedMaster &)>;

    explicit ScriptedMaster(std::vector<script_t> scripts)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free one, which getsockname then reads back. Listening
        // starts before the thread does, so a client may connect as soon as the constructor
        // returns.
        bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        listen(listener, 4);
        if (pipe(wake) != 0)
            wake[0] = wake[1] = -1;
        // The scripts are copied because the parameter is gone when the constructor returns. One
        // script serves one connection, in order; after the last the thread ends and later
        // connections get no answer. A client that hangs up without a full message still uses up a
        // script but leaves nothing in got.
        thread = std::thread([this, scripts] {
            for (const script_t &script : scripts) {
                int fd = accept(listener, nullptr, nullptr);
                if (fd < 0)
                    return;
                got_t m;
                if (ReadMessage(fd, &m))
                    got.push_back(m);
                script(fd, *this);
                close(fd);
            }
        });
    }
    // Ends the silent scripts and waits for the thread: `got` is then complete.
    void Finish()
    {
        // A second call returns here: tests call Finish to read got, and the destructor calls it
        // again.
        if (!thread.joinable())
            return;
        // The byte is never read, so the pipe stays readable and also releases scripts that go
        // silent later. The shutdown then ends an accept that is still waiting, without which the
        // join could hang.
        if (write(wake[1], "x", 1) < 0)
            ADD_FAILURE() << "cannot wake the master";
        shutdown(listener, SHUT_RDWR);
        thread.join();
    }
    ~ScriptedMaster()
    {
        Finish();
        close(listener);
        close(wake[0]);
        close(wake[1]);
    }
    static bool ReadAll(int fd, uint8_t *p, size_t n)
    {
        // TCP may hand over a message in pieces, so reading goes on until n bytes are in; 0 from
        // recv means the client closed early and counts as failure.
        while (n) {
            ssize_t got = recv(fd, p, n, 0);
            if (got <= 0)
                return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    }
    static bool ReadMessage(int fd, got_t *m)
    {
        uint8_t h[12];
        if (!ReadAll(fd, h, 12))
            return false;
        auto word = [&](int at) {
            return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 |
                   h[at + 3];
        };
        m->id = word(0);
        m->type = word(4);
        std::vector<uint8_t> body(word(8));
        if (!body.empty() && !ReadAll(fd, body.data(), body.size()))
            return false;
        m->body.assign(body.begin(), body.end());
        return true;
    }
    // Holds the connection open without a word until the master is torn down.
    void Silent() const
    {
        pollfd p{wake[0], POLLIN, 0};
        poll(&p, 1, 20000);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
};

void Send(int fd, const std::vector<uint8_t> &bytes)
{
    // The client may have hung up already, as with a list of which it reads only ten records; the
    // flag turns that into an error return instead of a SIGPIPE that would end the test program.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Gives each test freshly reset commands and no resolve or release hook, and puts the hooks and
// the two server flags back. TearDown withdraws first, while the test's own hooks and flags still
// hold, so that a registration left open does not reach the next test.
class Master : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        T_ResetCommands();
        MSRV_RegisterCommands();
        saved_netgame = netgame;
        saved_running = server_running;
        saved_resolve = netdrv_resolve_node;
        saved_release = netdrv_release_node;
        netdrv_resolve_node = nullptr;
        netdrv_release_node = nullptr;
    }
    void TearDown() override
    {
        MSRV_Withdraw();
        netgame = saved_netgame;
        server_running = saved_running;
        netdrv_resolve_node = saved_resolve;
        netdrv_release_node = saved_release;
        T_ResetCommands();
    }
    std::string Run(const std::string &line)
    {
        T_Capture capture(T_STDERR);
        CMD_RunNow(line.c_str());
        return capture.Err();
    }
    bool saved_netgame = false, saved_running = false;
    int (*saved_resolve)(const char *) = nullptr;
    void (*saved_release)(int) = nullptr;
};

TEST_F(Master, AddressSplitsAtTheColonWithinBoundedTexts)
{
    const std::string long_host(100, 'h');
    // The buffers below hold 64 and 8 bytes with the NUL, hence the cuts at 63 and 7. A colon with
    // nothing behind it gives an empty port, while no colon at all gives the default.
    struct {
        std::string setting;
        std::string host, port;
    } cases[] = {
        {"127.0.0.1:28901", "127.0.0.1", "28901"},
        {"list.example.org", "list.example.org", "28900"}, // no colon: the default port
        {"a.example.org:", "a.example.org", ""},
        {long_host + ":1", long_host.substr(0, 63), "1"},               // the host keeps 63 bytes
        {"h:123456789", "h", "1234567"},                                // the port text keeps 7
        {"oldmaster.example.org:28910", "master.example.org", "28900"}, // retired: default
    };
    for (const auto &c : cases) {
        CVAR_Set(&cv_masterserver, c.setting.c_str());
        char host[64], port[8];
        MSRV_HostOfAddress(host, sizeof host);
        MSRV_PortOfAddress(port, sizeof port);
        EXPECT_EQ(std::string(host), c.host) << c.setting;
        EXPECT_EQ(std::string(port), c.port) << c.setting;
    }
}

TEST_F(Master, HeaderIsThreeBigEndianWordsAndRecordFieldsSitAtTheirOffsets)
{
    msmessage_t m{};
    m.id = 0;
    m.type = MSRV_SUMMARY;
    m.length = 0x01020304;
    uint8_t h[MSRV_HEADERSIZE];
    MSRV_PackHeader(m, h);
    const uint8_t want[] = {0, 0, 0, 0, 0, 0, 0, 205, 1, 2, 3, 4};
    EXPECT_EQ(std::vector<uint8_t>(h, h + 12), std::vector<uint8_t>(want, want + 12));

    // 40 bytes where 32 fit: the name is cut and NUL-terminated in its field.
    std::string bytes = RecordBytes("10.0.0.2", "5030", std::string(40, 'n'));
    msserver_t r;
    MSRV_UnpackRecord(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &r);
    EXPECT_STREQ(r.ip, "10.0.0.2");
    EXPECT_STREQ(r.port, "5030");
    EXPECT_EQ(std::string(r.name), std::string(31, 'n'));
    uint8_t back[MSRV_RECORDSIZE];
    MSRV_PackRecord(r, back);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(back) + 16, 8), bytes.substr(16, 8));
    EXPECT_EQ(back[40 + 31], 0);

    // A short record: the missing fields read as empty texts.
    MSRV_UnpackRecord(reinterpret_cast<const uint8_t *>(bytes.data()), 20, &r);
    EXPECT_STREQ(r.ip, "10.0");
    EXPECT_STREQ(r.port, "");
}

TEST_F(Master, ListServPrintsEachTextUntilTheEmptyMessage)
{
    // An empty body ends the list. With no text before it the client says that no server runs; a
    // connection closed before it keeps the lines already printed and adds the error.
    struct {
        std::vector<std::string> answers;
        std::vector<std::string> want_lines;
    } cases[] = {
        {{"alpha 1.2.3.4\n", "beta 5.6.7.8\n", ""}, {"alpha 1.2.3.4\n", "beta 5.6.7.8\n"}},
        {{""}, {"No server currently running.\n"}},
        {{"only\n"}, {"only\n", "cannot get server list\n"}}, // the master hangs up early
    };
    for (const auto &c : cases) {
        ScriptedMaster master({[&](int fd, ScriptedMaster &) {
            for (const std::string &a : c.answers)
                Send(fd, Message(200, a));
        }});
        CVAR_Set(&cv_masterserver, master.Address().c_str());
        std::string out = Run("listserv");
        EXPECT_EQ(T_CountLines(out, "Retrieving server list...\n"), 1);
        for (const std::string &line : c.want_lines) {
            EXPECT_EQ(T_CountLines(out, line), 1) << line << out;
        }
        master.Finish();
        ASSERT_EQ(master.got.size(), 1u);
        EXPECT_EQ(master.got[0].type, 200u);
        EXPECT_EQ(master.got[0].body, "");
    }
}

TEST_F(Master, AnnouncedBodyAboveTheCapFailsTheRead)
{
    for (uint32_t length : {uint32_t(MSRV_MAXBODY + 1), 0x7fffffffu, 0xffffffffu}) {
        ScriptedMaster master({[&](int fd, ScriptedMaster &m) {
            // Announces a body over the cap, sends 64 bytes and keeps the line open, so the error
            // has to come from the length itself and not from a closed connection. The lengths are
            // one byte over the cap, the largest signed value and one that reads as -1 when
            // signed.
            Send(fd, Header(200, length));
            Send(fd, std::vector<uint8_t>(64, 'x'));
            m.Silent();
        }});
        CVAR_Set(&cv_masterserver, master.Address().c_str());
        ASSERT_EQ(MSRV_Dial("127.0.0.1", std::to_string(master.port).c_str(), false), 0);
        msmessage_t out{};
        out.type = MSRV_FULLLIST;
        // The master runs its script only after trying to read a whole message, so the request has
        // to go out before the read.
        ASSERT_EQ(MSRV_WriteMessage(&out), 0);
        msmessage_t in;
        EXPECT_EQ(MSRV_ReadMessage(&in), MSRV_EREAD) << length;
        MSRV_Hangup();
    }
}

TEST_F(Master, ShortListKeepsTenRecordsAndEndsWithAClearedRecord)
{
    // Ten records end the list by themselves, so ten without an end message still succeed, while
    // three without one fail.
    struct {
        int records;
        bool end_message;
        int want; // records listed, -1 for a failed list
    } cases[] = {
        {12, true, 10}, // only ten are read
        {10, true, 10},  {3, true, 3},
        {0, true, 0},    {3, false, -1}, // the master hangs up before the end
        {10, false, 10},
    };
    for (const auto &c : cases) {
        ScriptedMaster master({[&](int fd, ScriptedMaster &) {
            for (int i = 0; i < c.records; i++)
                Send(fd, Message(205, RecordBytes("127.0.0." + std::to_string(i + 1), "5029",
                                                  "server " + std::to_string(i))));
            if (c.end_message)
                Send(fd, Message(205, ""));
        }});
        CVAR_Set(&cv_masterserver, master.Address().c_str());
        const msserver_t *list = MSRV_FetchServerSummary();
        master.Finish();
        ASSERT_EQ(master.got.size(), 1u);
        EXPECT_EQ(master.got[0].type, 205u);
        EXPECT_EQ(master.got[0].body, "");
        if (c.want < 0) {
            EXPECT_EQ(list, nullptr) << c.records;
            continue;
        }
        ASSERT_NE(list, nullptr) << c.records;
        for (int i = 0; i < c.want; i++) {
            EXPECT_EQ(list[i].header[0], 1);
            EXPECT_EQ(std::string(list[i].ip), "127.0.0." + std::to_string(i + 1));
            EXPECT_EQ(std::string(list[i].name), "server " + std::to_string(i));
        }
        // A first header byte of 0 marks the end. With ten servers this reads list[10], so the
        // array needs room for eleven records.
        EXPECT_EQ(list[c.want].header[0], 0) << c.records;
    }
}

TEST_F(Master, SilentOrAbsentMasterFailsTheListsInsteadOfWaiting)
{
    {
        // One script for each request. If the client gives up on the first before its script is
        // over, the second connection waits unaccepted in the queue and looks just as silent.
        ScriptedMaster master({[](int, ScriptedMaster &m) { m.Silent(); },
                               [](int, ScriptedMaster &m) { m.Silent(); }});
        CVAR_Set(&cv_masterserver, master.Address().c_str());
        EXPECT_EQ(MSRV_FetchServerSummary(), nullptr);
        std::string out = Run("listserv");
        EXPECT_EQ(T_CountLines(out, "cannot get server list\n"), 1) << out;
    }
    // Nothing listens on the port any more.
    uint16_t port;
    {
        // Without scripts the thread ends at once, and leaving the block closes the listener; what
        // remains is a port number that was in use only a moment ago.
        ScriptedMaster closed({});
        port = closed.port;
    }
    CVAR_Set(&cv_masterserver, ("127.0.0.1:" + std::to_string(port)).c_str());
    T_Capture capture(T_STDERR);
    EXPECT_EQ(MSRV_FetchServerSummary(), nullptr);
    EXPECT_EQ(T_CountLines(capture.Err(), "cannot connect to the master server\n"), 1);
    // Names under .invalid are reserved and do not resolve; 99999 is above the largest port,
    // 65535.
    EXPECT_EQ(MSRV_Dial("no-such-host.invalid", "28900", false), MSRV_ENOHOST);
    EXPECT_EQ(MSRV_Dial("127.0.0.1", "99999", false), MSRV_ENOCONNECT);
}

TEST_F(Master, DialLooksUpNamesAndGivesUpOnAConnectionThatNeverCompletes)
{
    ScriptedMaster named({[](int, ScriptedMaster &) {}});
    EXPECT_EQ(MSRV_Dial("localhost", std::to_string(named.port).c_str(), false), 0);
    MSRV_Hangup();

    // A listener whose queue of one is taken: the kernel drops further
    // connection requests, as a host that has gone away would.
    int full = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(full, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(full, reinterpret_cast<sockaddr *>(&a), &len);
    listen(full, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; i++) {
        int f = socket(AF_INET, SOCK_STREAM, 0);
        // Non-blocking, because the second connect may find the queue full and would hold up the
        // test.
        fcntl(f, F_SETFL, O_NONBLOCK);
        connect(f, reinterpret_cast<sockaddr *>(&a), sizeof a);
        fillers.push_back(f);
    }
    // Waits for the first filler to be connected, and so for the queue to be taken, before the
    // dial is tried.
    pollfd p{fillers[0], POLLOUT, 0};
    poll(&p, 1, 2000);
    EXPECT_EQ(MSRV_Dial("127.0.0.1", std::to_string(ntohs(a.sin_port)).c_str(), false),
              MSRV_ENOCONNECT);
    for (int f : fillers)
        close(f);
    close(full);
}

// Names the keep-alive node as a driver would, without opening one.
std::string resolved_text;
// Keeps the text for the test and returns -1, meaning no node, so registration has to go on
// without one.
int ResolveForTest(const char *text)
{
    resolved_text = text;
    return -1;
}

TEST_F(Master, RegistersOnAPollAndWithdrawsWithTheSameRecord)
{
    // Registering and withdrawing each use a connection of their own, so two scripts are needed
    // and two messages arrive.
    ScriptedMaster master({[](int, ScriptedMaster &) {}, [](int, ScriptedMaster &) {}});
    CVAR_Set(&cv_masterserver, master.Address().c_str());
    CVAR_Set(&cv_servername, "Test Hill");
    netgame = true;
    server_running = true;
    netdrv_resolve_node = ResolveForTest;
    resolved_text.clear();

    std::string out;
    {
        T_Capture capture(T_STDERR);
        MSRV_Announce();
        out = capture.Err();
    }
    EXPECT_EQ(T_CountLines(out, "Registering this server to the master server...\n"), 1);
    EXPECT_EQ(resolved_text, master.Address());
    ASSERT_EQ(msrv_state, MSRV_CONNECTING);
    // While connecting the list is not asked for.
    out = Run("listserv");
    EXPECT_EQ(out, "Not yet registered to the master server.\n");

    {
        T_Capture capture(T_STDERR);
        // The connection is completed by polling; 600 rounds of 10 ms bound the sleeping to about
        // six seconds.
        for (int i = 0; i < 600 && msrv_state == MSRV_CONNECTING; i++) {
            MSRV_Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        out = capture.Err();
    }
    ASSERT_EQ(msrv_state, MSRV_REGISTERED) << out;
    EXPECT_EQ(T_CountLines(out, "The server has been registered on the master server...\n"), 1);

    {
        T_Capture capture(T_STDERR);
        MSRV_Withdraw();
        out = capture.Err();
    }
    EXPECT_EQ(T_CountLines(out, "Unregistering this server to the master server...\n"), 1);
    EXPECT_EQ(msrv_state, MSRV_IDLE);
    master.Finish();
    ASSERT_EQ(master.got.size(), 2u);
    const std::string record = RecordBytes("", std::to_string(sock_server_port), "Test Hill");
    std::string want = record;
    // The version goes at offset 72, behind the 32 bytes of name. Six characters and the NUL make
    // 7, and the explicit length keeps that NUL.
    want.replace(72, 7, std::string("1.46.4\0", 7));
    EXPECT_EQ(master.got[0].type, 101u);
    EXPECT_EQ(master.got[0].id, 0u);
    EXPECT_EQ(master.got[0].body, want);
    EXPECT_EQ(master.got[1].type, 103u);
    EXPECT_EQ(master.got[1].body, want);
}

TEST_F(Master, FailedConnectionIsReportedOnceAndNotRetried)
{
    uint16_t port;
    {
        ScriptedMaster closed({});
        port = closed.port;
    }
    CVAR_Set(&cv_masterserver, ("127.0.0.1:" + std::to_string(port)).c_str());
    netgame = true;
    server_running = true;
    T_Capture capture(T_STDERR);
    MSRV_Announce();
    for (int i = 0; i < 600 && msrv_state == MSRV_CONNECTING; i++) {
        MSRV_Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(msrv_state, MSRV_FAILED);
    // Five more polls in the failed state must neither register again nor repeat the error.
    for (int i = 0; i < 5; i++)
        MSRV_Poll();
    std::string out = capture.Err();
    EXPECT_EQ(T_CountLines(out, "Registering this server to the master server...\n"), 1) << out;
    // Either text will do, but the sum allows only one report in all.
    EXPECT_EQ(T_CountLines(out, "Connection to master server failed\n") +
                  T_CountLines(out, "cannot connect to the master server\n"),
              1)
        << out;
}

} // namespace

namespace
{

std::vector<std::string> resolved_texts;
std::vector<int> asked_nodes;
void RecordAsk()
{
    // Takes the place of the driver's send and notes only the nodes of info requests, leaving
    // other packets unrecorded.
    if (kaulcom->data[6] == PT_ASKINFO)
        asked_nodes.push_back(kaulcom->remotenode);
}
int ResolveTwoThenFail(const char *text)
{
    resolved_texts.push_back(text);
    // The first two calls give nodes 5 and 6, the third -1. Nodes that differ from the list
    // positions show that the resolver's answer is the one used.
    return resolved_texts.size() <= 2 ? int(resolved_texts.size()) + 4 : -1;
}

TEST_F(Master, ListedServersAreAskedUntilOneDoesNotResolve)
{
    // Four servers are listed; the third fails to resolve, which ends the asking, so the fourth
    // address is not even looked up and only nodes 5 and 6 get a request.
    ScriptedMaster master({[](int fd, ScriptedMaster &) {
        for (int i = 0; i < 4; i++)
            Send(fd, Message(205, RecordBytes("127.0.0." + std::to_string(i + 1),
                                              std::to_string(5029 + i), "s")));
        Send(fd, Message(205, ""));
    }});
    CVAR_Set(&cv_masterserver, master.Address().c_str());
    D_AllocKaulcom();
    netgame = true;
    netdrv_resolve_node = ResolveTwoThenFail;
    // The fixture does not save this hook, so it is put back here, right after the call.
    void (*saved_send)() = netdrv_send;
    netdrv_send = RecordAsk;
    resolved_texts.clear();
    asked_nodes.clear();
    MSRV_AskListedServers();
    netdrv_send = saved_send;
    master.Finish();
    const std::vector<std::string> want = {"127.0.0.1:5029", "127.0.0.2:5030", "127.0.0.3:5031"};
    EXPECT_EQ(resolved_texts, want);
    EXPECT_EQ(asked_nodes, (std::vector<int>{5, 6}));
}

} // namespace
