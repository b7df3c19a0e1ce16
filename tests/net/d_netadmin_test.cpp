// Server administration: the administrator's login, the rights that the
// handlers check, bans through the server and clearing the scores.
#include "net/d_netadmin.h"

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "game/d_main.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "play/b_bot.h"
#include "play/p_game.h"
#include "play/p_user.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<int> banned_nodes; // the nodes the fake driver was asked to ban

// Returning true tells the caller that the driver accepted the ban.
bool FakeBan(int node)
{
    banned_nodes.push_back(node);
    return true;
}

// A dedicated server's view: player 0 is the server's, 1 and 2 are remote
// players on nodes 1 and 2.
class NetAdmin : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        T_ResetCommands();
        D_AddServerConsoleItems();
        D_InstallSessionHandlers();
        D_RegisterSessionAdminItems();
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        local_textcmd[0] = 0;
        std::memset(login_request, 0, sizeof login_request);
        std::memset(login_failures, 0, sizeof login_failures);
        is_server = true;
        netgame = true;
        serverplayer = consoleplayer = 0;
        admin_player = -1;
        for (int p = 0; p < 32; p++) {
            player_in_game[p] = p < 3;
            // The players in the game sit on the node with their own number, and 255 means no
            // node.
            player_node[p] = p < 3 ? uint8_t(p) : 255;
            // Names count from 1 and slots from 0, so a message about "Player 2" concerns slot 1.
            std::snprintf(player_names[p], sizeof player_names[p], "Player %d", p + 1);
            player_slots[p] = player_t{};
        }
        banned_nodes.clear();
        netdrv_ban = FakeBan;
    }
    void TearDown() override
    {
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        local_textcmd[0] = 0;
        netgame = false;
        is_server = true;
        admin_player = -1;
        netdrv_ban = nullptr;
        for (int p = 0; p < 32; p++) {
            player_in_game[p] = false;
            player_node[p] = 255;
        }
        // The password is global, so it is unset again here lest a later test inherit it.
        D_SetAdminPassword(nullptr);
        T_ResetCommands();
    }
    static void Put(uint32_t tic, int player, std::vector<uint8_t> bytes)
    {
        // The buffers form a ring of 32 tics, and byte 0 of each holds its length. Bytes are
        // appended after what is already there, so a test that reuses a tic must clear the buffers
        // between its cases.
        uint8_t *buffer = tic_textcmds[tic % 32][player];
        for (uint8_t b : bytes)
            buffer[1 + buffer[0]++] = b;
    }
    static std::vector<uint8_t> Queued()
    {
        // The length byte is left out, so the result compares directly with the expected command
        // bytes.
        return std::vector<uint8_t>(local_textcmd + 1, local_textcmd + 1 + local_textcmd[0]);
    }
    static std::vector<uint8_t> LoginPayload(const char *eight)
    {
        std::vector<uint8_t> p = {TC_LOGIN};
        // Exactly eight characters are copied whatever the string's length, so the caller must
        // pass at least eight.
        p.insert(p.end(), eight, eight + 8);
        p.push_back(0);
        return p;
    }
};

TEST_F(NetAdmin, ARightLoginMakesTheSenderAdministratorOnEveryMachine)
{
    D_SetAdminPassword("abc");
    struct {
        const char *sent;
        bool passes;
    } cases[] = {
        {"abcaaaaa", true}, // "abc" padded with 'a' as the login command pads it
        {"abdaaaaa", false},
        {"abcaaaab", false},
    };
    // Only two of these cases fail, which stays below the three failures that would queue a kick
    // and upset the check for an empty buffer.
    for (const auto &c : cases) {
        local_textcmd[0] = 0;
        admin_player = -1;
        std::vector<uint8_t> payload = LoginPayload(c.sent);
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        // The intake returns true for a wrong password as well: it says that the payload was a
        // login, not that it passed. The outcome shows only once the command queue has run.
        ASSERT_TRUE(D_TakeLoginAtIntake(1, payload.data(), payload.size()));
        CMD_RunQueue();
        std::string text = out.Out() + out.Log();
        // Neither the screen nor the log may show the password, whether it was right or wrong.
        EXPECT_EQ(text.find(c.sent), std::string::npos) << text;
        if (!c.passes) {
            EXPECT_NE(text.find("Password from player 1 failed"), std::string::npos) << text;
            EXPECT_EQ(local_textcmd[0], 0) << c.sent;
            continue;
        }
        EXPECT_NE(text.find("Player 2 passed authentication"), std::string::npos) << text;
        // The server's `verify 1` grants the right through text command 16.
        ASSERT_EQ(Queued(), (std::vector<uint8_t>{TC_ADMINGRANTED, 1}));
        // The grant is played back as sent by player 0, because the handler accepts it only from
        // the server's player. The right takes effect when the tic is executed, not when the login
        // passes.
        Put(3, 0, Queued());
        D_ExecuteTextCmds(3);
        EXPECT_EQ(admin_player, 1);
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
    }
}

TEST_F(NetAdmin, WithoutAPasswordNoLoginPassesAndThreeFailuresKick)
{
    D_SetAdminPassword(nullptr);
    // Whatever the unset password's bytes are, they are not accepted.
    std::vector<uint8_t> own(admin_password, admin_password + 8);
    own.insert(own.begin(), TC_LOGIN);
    own.push_back(0);
    for (int attempt = 1; attempt <= 3; attempt++) {
        D_TakeLoginAtIntake(2, own.data(), own.size());
        CMD_RunQueue();
        EXPECT_EQ(admin_player, -1);
        // The first two failures queue nothing and the third queues the kick. The buffer isn't
        // emptied between attempts, so this also shows that nothing was added earlier.
        std::vector<uint8_t> want;
        if (attempt == 3)
            want = {TC_KICK, 2, KR_KICKED};
        EXPECT_EQ(Queued(), want) << "attempt " << attempt;
    }
}

TEST_F(NetAdmin, OnlyALoginIsTakenOutAtIntake)
{
    std::vector<uint8_t> chat = {TC_AUTOAIM, 1};
    // False leaves the command for the normal path. An empty payload must give false as well,
    // without its null pointer being read.
    EXPECT_FALSE(D_TakeLoginAtIntake(1, chat.data(), chat.size()));
    EXPECT_FALSE(D_TakeLoginAtIntake(1, nullptr, 0));
}

TEST_F(NetAdmin, AClientsLoginWaitsToTravelAloneAndNeverEntersItsBuffer)
{
    is_server = false;
    CMD_RunNow("login abc");
    EXPECT_EQ(local_textcmd[0], 0);
    // The first byte is the length of the rest: one id, eight characters and a NUL make 10. "abc"
    // is filled up to eight with five 'a'.
    std::vector<uint8_t> want = {10, TC_LOGIN, 'a', 'b', 'c', 'a', 'a', 'a', 'a', 'a', 0};
    EXPECT_EQ(std::vector<uint8_t>(login_request, login_request + 11), want);
}

TEST_F(NetAdmin, HandlersCheckTheirSender)
{
    // A false grant is only reported, while an illegal score reset also gets its sender kicked. A
    // grant naming slot 40, beyond the last slot 31, is ignored even from the server.
    struct {
        std::vector<uint8_t> command;
        int sender, admin;
        const char *line;
        bool kick;
        int admin_after;
    } cases[] = {
        {{TC_ADMINGRANTED, 2},
         1,
         -1,
         "ERROR: Got invalid verification notice from player 1 (serverplayer is 0)\n",
         false,
         -1},
        {{TC_ADMINGRANTED, 40}, 0, -1, nullptr, false, -1}, // no such player
        {{TC_ADMINGRANTED, 2}, 0, -1, nullptr, false, 2},
        {{TC_CLEARSCORES},
         1,
         -1,
         "Illegal clear scores command received from Player 2\n",
         true,
         -1},
        {{TC_CLEARSCORES}, 2, 2, "Scores have been reset by the server.\n", false, 2},
        {{TC_CLEARSCORES}, 0, -1, "Scores have been reset by the server.\n", false, -1},
    };
    for (const auto &c : cases) {
        local_textcmd[0] = 0;
        admin_player = c.admin;
        for (player_t &p : player_slots)
            p.score = 500;
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        Put(6, c.sender, c.command);
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        D_ExecuteTextCmds(6);
        std::string text = out.Out() + out.Log();
        if (c.line) {
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
        }
        EXPECT_EQ(admin_player, c.admin_after) << int(c.command[0]) << " from " << c.sender;
        bool cleared = c.command[0] == TC_CLEARSCORES && !c.kick;
        // Slot 31 is not in the game, so this shows that the reset reaches empty slots too. A
        // cleared score is 23, not 0.
        EXPECT_EQ(player_slots[31].score, cleared ? 23 : 500);
        std::vector<uint8_t> kick;
        if (c.kick)
            kick = {TC_KICK, uint8_t(c.sender), KR_CONSISTENCY};
        EXPECT_EQ(Queued(), kick) << int(c.command[0]) << " from " << c.sender;
    }
}

TEST_F(NetAdmin, OnlyTheServerBansAndOnlyForTheAdministrator)
{
    struct {
        int sender, admin;
        bool banned;
    } cases[] = {
        {1, 1, true},   // the administrator's request
        {2, 1, false},  // anybody else's is not one
        {1, -1, false}, // nobody is administrator
    };
    for (const auto &c : cases) {
        banned_nodes.clear();
        admin_player = c.admin;
        // Player 2 is seated again for each case, since the kick executed in the case before may
        // have removed it.
        player_in_game[2] = true;
        player_node[2] = 2;
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        Put(8, c.sender, {TC_KICK, 2, KR_BANNED});
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        D_ExecuteTextCmds(8);
        // The driver is given the node of the kicked player, not the player's number; here both
        // are 2.
        EXPECT_EQ(banned_nodes, c.banned ? std::vector<int>{2} : std::vector<int>{})
            << "sender " << c.sender;
    }
    // On a client the administrator's `ban` only asks: nothing is banned there.
    is_server = false;
    // With the administrator's right the command gets past the rights check, so the empty ban list
    // comes from this machine not being the server. The request goes out as a kick with the reason
    // KR_BANNED.
    admin_player = consoleplayer = 1;
    banned_nodes.clear();
    local_textcmd[0] = 0;
    player_in_game[2] = true;
    CMD_RunNow("ban 2");
    EXPECT_TRUE(banned_nodes.empty());
    EXPECT_EQ(Queued(), (std::vector<uint8_t>{TC_KICK, 2, KR_BANNED}));
    consoleplayer = 0;
}

TEST_F(NetAdmin, VerifyTakesOnlyAPlayerNumber)
{
    // 32 is one past the last slot, and "1x" shows that a number followed by other characters is
    // refused rather than read as 1.
    for (const char *line : {"verify 32", "verify -1", "verify two", "verify 1x", "verify"}) {
        local_textcmd[0] = 0;
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        CMD_RunNow(line);
        EXPECT_EQ(local_textcmd[0], 0) << line;
        EXPECT_NE((out.Out() + out.Log()).find("verify <node>"), std::string::npos) << line;
    }
    // The highest slot is accepted although no player 31 is in the game: the command checks the
    // range, not the presence.
    CMD_RunNow("verify 31");
    EXPECT_EQ(Queued(), (std::vector<uint8_t>{TC_ADMINGRANTED, 31}));
}

TEST_F(NetAdmin, KickAllbotsTakesTheRacersThisMachineMayKick)
{
    // Players 3 and 4 are computer racers of player 1, player 5 one of player 2.
    const int owner_of[3] = {1, 1, 2};
    for (int i = 0; i < 3; i++) {
        player_in_game[3 + i] = true;
        // Row i + 1 belongs to bot_slots[i], so rows count from 1.
        player_slots[3 + i].botrow = i + 1;
        bot_slots[i].owner = owner_of[i];
    }
    // The word "allbots" is matched in any case and never takes the human players 0 to 2. The
    // server and the administrator reach every racer. Without either right, player 2 may kick
    // racer 5, which it owns, but neither racer 3, owned by player 1, nor player 1 itself.
    struct {
        bool server;
        int console, admin;
        const char *line;
        std::vector<uint8_t> kicks;
    } cases[] = {
        {true,
         0,
         -1,
         "kick ALLBOTS",
         {TC_KICK, 3, KR_KICKED, TC_KICK, 4, KR_KICKED, TC_KICK, 5, KR_KICKED}},
        // A client kicks only the racers of its own player.
        {false, 1, -1, "kick allbots", {TC_KICK, 3, KR_KICKED, TC_KICK, 4, KR_KICKED}},
        {false,
         2,
         2,
         "kick AllBots",
         {TC_KICK, 3, KR_KICKED, TC_KICK, 4, KR_KICKED, TC_KICK, 5, KR_KICKED}},
        {false, 2, -1, "kick 5", {TC_KICK, 5, KR_KICKED}}, // its own racer by number
        {false, 2, -1, "kick 3", {}},
        {false, 2, -1, "kick 1", {}},
    };
    for (const auto &c : cases) {
        is_server = c.server;
        consoleplayer = c.console;
        admin_player = c.admin;
        local_textcmd[0] = 0;
        std::string text;
        {
            T_Capture out(T_STDOUT | T_DEBUGLOG);
            CMD_RunNow(c.line);
            text = out.Log();
        }
        EXPECT_EQ(Queued(), c.kicks) << c.line << " on player " << c.console;
        // A refused kick must say why as well as queue nothing.
        if (c.kicks.empty()) {
            EXPECT_NE(text.find("You are not the server (or admin)\n"), std::string::npos)
                << c.line;
        }
    }
    consoleplayer = 0;
    // TearDown doesn't touch bot_slots, so the owners set above would otherwise last into later
    // tests.
    for (int i = 0; i < 3; i++) {
        player_slots[3 + i] = player_t{};
        bot_slots[i].owner = 0;
    }
}

bool FullBanList(int)
{
    // Stands for a driver that has no room for another ban.
    return false;
}

TEST_F(NetAdmin, TheServersBanKicksAsBannedOrPlainlyWhenTheListIsFull)
{
    // The server asks its driver as soon as the command runs, and the answer picks the reason in
    // the queued kick. If the driver refuses, the player still has to leave, so a plain KR_KICKED
    // goes out together with the message about too many bans.
    struct {
        bool (*ban)(int);
        uint8_t reason;
        bool full_line;
    } cases[] = {
        {FakeBan, KR_BANNED, false},
        {FullBanList, KR_KICKED, true},
    };
    for (const auto &c : cases) {
        banned_nodes.clear();
        netdrv_ban = c.ban;
        local_textcmd[0] = 0;
        std::string text;
        {
            T_Capture out(T_STDOUT | T_DEBUGLOG);
            CMD_RunNow("ban 2");
            text = out.Log();
        }
        EXPECT_EQ(Queued(), (std::vector<uint8_t>{TC_KICK, 2, c.reason}));
        EXPECT_EQ(text.find("Too many bans!") != std::string::npos, c.full_line) << text;
        // FullBanList records no nodes, so the list is compared only for the driver that does.
        if (c.ban == FakeBan) {
            EXPECT_EQ(banned_nodes, std::vector<int>{2});
        }
    }
}

} // namespace
