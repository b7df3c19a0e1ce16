// Level commands of the net game between real processes on the loop-back
// interface: the server's map change reaches every machine with its game
// type, a client may not change the map, a forged change kicks its sender,
// and `exitlevel` wants a level.
#include "tests/support/net_peer.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace tnet;

// The start-up script of a machine that runs its data folder's go.cfg once
// the test writes it; each go.cfg ends the polling.
const char *const POLL_SCRIPT = "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n";

TEST(NetLevel, ServerMapWithARaceTypeReachesBothMachinesAndAClientMayNotChangeIt)
{
    uint16_t port = T_FreeUdpPort(), client_port = T_FreeUdpPort();
    Velk server = StartVelk("server",
                            {"-server", "-udpport", std::to_string(port), "-warp", "1",
                             "-debugfile", "+disallowjoin", "On"},
                            POLL_SCRIPT);
    Velk client = StartVelk("client",
                            {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                             std::to_string(client_port), "-nofiles", "-debugfile"},
                            POLL_SCRIPT);
    ASSERT_TRUE(WaitUntil([&] { return Has(server.ErrText(), "Server added player 1 node 1"); }))
        << server.ErrText() << client.ErrText();
    ASSERT_TRUE(WaitUntil(
        [&] { return Has(client.ErrText(), "Join accepted, wait next map change...\n"); }));
    // The server then polls for a second script.
    std::ofstream(server.data + "/go.cfg")
        << "map map01 -gametype Race\nalias poll \"wait 10; exec go2.cfg -noerror; poll\"\n";

    // Both machines run the change at the same tic as Race (type 2).
    for (const Velk *v : {&server, &client}) {
        EXPECT_TRUE(WaitUntil([&] { return Has(v->ErrText(), "Speeding off to level...\n"); }))
            << v->ErrText();
        EXPECT_TRUE(WaitUntil([&] { return Has(v->Log(), ", game type 2\n"); })) << v->ErrText();
    }
    EXPECT_TRUE(WaitUntil([&] { return TicLines(client.Log(), "p[1]").size() >= 35; }))
        << client.ErrText();

    // The client asks for a map itself: refused where it is typed, nothing sent.
    std::ofstream(client.data + "/go.cfg") << "map map01\nalias poll \"\"\n";
    EXPECT_TRUE(WaitUntil([&] {
        return Has(client.ErrText(), "Only the server can change the map\n");
    })) << client.ErrText();
    // The server's own later change is the next one every machine runs.
    std::ofstream(server.data + "/go2.cfg") << "map map01 -gametype Race\nalias poll \"\"\n";
    for (const Velk *v : {&server, &client})
        EXPECT_TRUE(WaitUntil([&] {
            return Count(v->ErrText(), "Speeding off to level...\n") == 2;
        })) << v->ErrText();
    EXPECT_TRUE(Alive(server));
    EXPECT_TRUE(Alive(client));
    Stop(client);
    Stop(server);
    EXPECT_FALSE(Has(server.ErrText(), "Illegal map change"));
    EXPECT_FALSE(Has(server.ErrText() + client.ErrText(), "onsistency failure"));
    EXPECT_FALSE(Has(server.ErrText() + client.ErrText(), "runtime error"));
}

TEST(NetLevel, AForgedMapChangeFromAClientKicksIt)
{
    uint16_t port = T_FreeUdpPort();
    Velk server = StartServer("server", port);
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    Peer peer(port);
    peer.Join();
    ASSERT_TRUE(peer.PumpUntil([&] { return peer.configured; })) << server.ErrText();
    ASSERT_TRUE(peer.PumpUntil([&] { return Has(server.Log(), "Player 2 is in the game"); }));
    // {count, id 6, skill 2, keep nothing, type 0, no skip, no value, "MAP01"}.
    peer.SendReliable(TEXTCMD, {12, 6, 2, 0, 0, 0, 0, 'M', 'A', 'P', '0', '1', 0});
    EXPECT_TRUE(peer.PumpUntil([&] {
        return Has(server.ErrText(), "Illegal map change received from Player 2\n");
    })) << server.ErrText();
    EXPECT_TRUE(peer.PumpUntil([&] { return Has(server.ErrText(), "Player 2 has been kicked"); }))
        << server.ErrText();
    EXPECT_FALSE(Has(server.ErrText(), "Speeding off"));
    EXPECT_TRUE(Alive(server));
    Stop(server);
}

TEST(NetLevel, ExitLevelOnTheTitleScreenSendsNothing)
{
    struct {
        std::vector<std::string> args;
        const char *line;
    } cases[] = {
        // Developer mode lets a lone player use it, but only in a level.
        {{"+devmode", "+exitlevel"}, "You should be in a level to exit it!\n"},
        {{"+exitlevel"}, "You can't use this in single player!\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"+wait", "5", "+quit"});
        programrun_t run = T_RunVelk(args);
        std::string all = run.out + run.err;
        EXPECT_EQ(run.exit_code, 0) << all;
        EXPECT_TRUE(Has(all, c.line)) << all;
        EXPECT_FALSE(Has(all, "Level loaded")) << all;
    }
}

} // namespace
