// The information commands in a net game of real processes on the loop-back
// interface: a pizza order of a client is printed by every machine, and a
// burst of them is cut short alike everywhere.
#include "tests/support/net_peer.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace tnet;

// The lines of the text that contain the part.
std::string LinesWith(const std::string &text, const std::string &part)
{
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line))
        if (Has(line, part))
            found += line + "\n";
    return found;
}

TEST(NetInfo, APizzaOrderIsPrintedOnEveryMachineAtMostThreeTimesAWindow)
{
    uint16_t port = T_FreeUdpPort(), client_port = T_FreeUdpPort();
    Velk server = StartServer("pizza_server", port);
    ASSERT_TRUE(WaitUntil([&] { return ServerUp(server); })) << server.ErrText();
    // The client polls for a script that the test writes once it is in the game.
    Velk client = StartVelk("pizza_client",
                            {"-connect", "127.0.0.1:" + std::to_string(port), "-clientport",
                             std::to_string(client_port), "-nofiles", "-debugfile"},
                            "alias poll \"wait 10; exec go.cfg -noerror; poll\"\npoll\n");
    ASSERT_TRUE(WaitUntil([&] { return Has(client.ErrText(), "is in the game"); }))
        << server.ErrText() << client.ErrText();
    std::string order = "orderpizza -size 1 -address 2 -toppings 3\n";
    std::ofstream(client.data + "/go.cfg") << "alias poll \"\"\nversion\ntunes 1055\n"
                                           << order << order << order << order << order;

    const std::string pizza = " has ordered a pizza.\n";
    ASSERT_TRUE(WaitUntil([&] {
        return Count(server.ErrText(), pizza) >= 3 && Count(client.ErrText(), pizza) >= 3;
    })) << server.ErrText()
        << client.ErrText();
    // Two seconds of tics later the last two orders of the burst are still dropped.
    size_t tics = TicLines(server.Log(), "").size();
    EXPECT_TRUE(WaitUntil([&] { return TicLines(server.Log(), "").size() >= tics + 70; }));
    std::string on_server = server.ErrText(), on_client = client.ErrText();
    EXPECT_TRUE(Alive(server));
    EXPECT_TRUE(Alive(client));
    Stop(client);
    Stop(server);

    EXPECT_EQ(Count(on_server, pizza), 3u) << on_server;
    EXPECT_EQ(Count(on_client, pizza), 3u) << on_client;
    // The same sender's name on both machines.
    EXPECT_EQ(LinesWith(on_server, pizza), LinesWith(on_client, pizza));
    EXPECT_TRUE(Has(on_client, "VELK Plorns v1.46.4 OS4 (")) << on_client;
    EXPECT_TRUE(Has(on_client, "valid slots are 1 to 1054, or 0 to stop music\n")) << on_client;
    for (const std::string &err : {on_server, on_client}) {
        EXPECT_FALSE(Has(err, "runtime error")) << err;
        EXPECT_FALSE(Has(err, "AddressSanitizer")) << err;
    }
}

} // namespace
