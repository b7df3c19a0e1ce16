// The server search through the real start-up: a scripted server's answer on
// loopback fills the connect menu's rows, and clearing the list empties them.
#include "tests/support/net_peer.h"
#include "tests/support/tic_harness.h"

#include "core/m_flags.h"
#include "frontend/menu/m_menu.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "platform/i_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{

// A SERVERINFO payload: version 146, sub-version 4, the counts and game type,
// the echoed time, map and server names, and an empty file list.
std::vector<uint8_t> ServerInfo(uint8_t players, uint8_t max_players, uint8_t gametype,
                                uint32_t echoed, const char *name)
{
    std::vector<uint8_t> info = {146,     0,           0,        0, 0,   0, 0, 4,
                                 players, max_players, gametype, 0, 255, 0, 0, 0};
    for (int i = 0; i < 4; i++)
        info.push_back(uint8_t(echoed >> (8 * i)));
    info.insert(info.end(), {0, 0, 0, 0});
    const char map[8] = "MAP01";
    info.insert(info.end(), map, map + 8);
    char server[32] = {};
    std::strncpy(server, name, sizeof server - 1);
    info.insert(info.end(), server, server + 32);
    info.push_back(0); // no files
    return info;
}

TEST(ServerList, AnAnswerFillsTheConnectMenuRowsAndAClearEmptiesThem)
{
    uint16_t port = T_FreeUdpPort();
    ASSERT_TRUE(T_StartGame({"-udpport", std::to_string(port)}));
    menu_server_count = 0;
    D_RefreshServerList(0);
    ASSERT_TRUE(netgame);
    EXPECT_EQ(menu_server_count, 0);

    tnet::Peer server(port);
    // Its answer echoes a time one second old: the reply time is about 1000 ms.
    uint32_t echoed = uint32_t(I_TicCount() - 35);
    server.Send(tnet::SERVERINFO, ServerInfo(3, 8, 2, echoed, "Loop Track"));
    for (int tries = 0; tries < 2000 && menu_server_count == 0; tries++) {
        GetPacket();
        if (menu_server_count == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(menu_server_count, 1);
    const menuserver_t &row = menu_servers[0];
    EXPECT_STREQ(row.name, "Loop Track");
    EXPECT_EQ(row.players, 3);
    EXPECT_EQ(row.max_players, 8);
    EXPECT_EQ(row.gametype, 2);
    EXPECT_GE(row.ping, 1000);
    EXPECT_LT(row.ping, 5000);
    EXPECT_GT(row.node, 0);
    EXPECT_FALSE(row.reported);

    D_ClearServerList(-1);
    EXPECT_EQ(menu_server_count, 0);
}

} // namespace
