// The net text commands that carry a player's info: the name rule, and the
// handler every machine runs when the tic's commands are executed.
#include "net/d_netcmd.h"
#include "net/d_netplayer.h"

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"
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

TEST(PlayerName, TakesLettersDigitsMarksAndInnerBlanksUpTo21)
{
    struct {
        const char *name;
        bool valid;
    } cases[] = {
        {"Zyrel", true},
        {"a b", true},                     // an inner blank
        {"Fenko!", true},                  // punctuation
        {"x1", true},                      // a digit after the first character
        {"abcdefghijklmnopqrstu", true},   // 21 characters
        {"abcdefghijklmnopqrstuv", false}, // 22
        {"", false},
        {" lead", false},
        {"trail ", false},
        {"1st", false},
        {"semi;colon", false},
        {"tab\there", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(D_ValidPlayerName(c.name), c.valid) << '"' << c.name << '"';
    }
}

// Puts one player-info command {colour, name, skin} in a tic's buffer of a player.
void QueueInfoOfTic(uint32_t tic, int player, uint8_t colour, const std::string &name,
                    const std::string &skin, bool ended = true)
{
    std::vector<uint8_t> b = {TC_PLAYERINFO, colour};
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    b.insert(b.end(), skin.begin(), skin.end());
    if (ended)
        b.push_back(0);
    uint8_t *buffer = tic_textcmds[tic % 32][player];
    std::memcpy(buffer + 1, b.data(), b.size());
    buffer[0] = uint8_t(b.size());
}

class PlayerInfo : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        static bool registered;
        if (!registered) {
            D_AddServerConsoleItems();
            D_InstallSessionHandlers();
            registered = true;
        }
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        local_textcmd[0] = 0;
        is_server = true;
        netgame = true;
        serverplayer = 0;
        for (int p = 0; p < 3; p++) {
            player_in_game[p] = true;
            std::snprintf(player_names[p], sizeof player_names[p], "Player %d", p + 1);
            player_slots[p] = player_t{};
        }
    }
    void TearDown() override
    {
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        local_textcmd[0] = 0;
        netgame = false;
        for (int p = 0; p < 3; p++)
            player_in_game[p] = false;
    }
};

TEST_F(PlayerInfo, RenamesAndColoursTheSender)
{
    QueueInfoOfTic(5, 1, 0x17, "Zyrel", "zyrel");
    T_Capture out(T_STDOUT | T_DEBUGLOG);
    D_ExecuteTextCmds(5);
    EXPECT_STREQ(player_names[1], "Zyrel");
    EXPECT_EQ(player_slots[1].skincolor, 7); // the low four bits
    EXPECT_NE((out.Out() + out.Log()).find("Player 2 renamed to Zyrel\n"), std::string::npos);
    EXPECT_EQ(local_textcmd[0], 0); // nobody kicked
}

TEST_F(PlayerInfo, ASecondEqualNameGivesWayOneCharacterAtATime)
{
    std::snprintf(player_names[0], sizeof player_names[0], "Fenko");
    std::snprintf(player_names[2], sizeof player_names[2], "Fenk");
    // "fenko" is taken (any case), so is "Fenk"; "Fen" is free.
    QueueInfoOfTic(7, 1, 5, "fenko", "zyrel");
    D_ExecuteTextCmds(7);
    EXPECT_STREQ(player_names[1], "fen");
}

TEST_F(PlayerInfo, BadOrCutShortInfoKicksTheSenderAndChangesNothing)
{
    struct {
        const char *name;
        bool ended;
    } cases[] = {
        {"abcdefghijklmnopqrstuv", true}, // 22 characters
        {"1up", true},                    // a digit first
        {"Zyrel", false},                 // the skin runs past the buffer
    };
    for (const auto &c : cases) {
        local_textcmd[0] = 0;
        QueueInfoOfTic(9, 2, 3, c.name, "zyrel", c.ended);
        D_ExecuteTextCmds(9);
        EXPECT_STREQ(player_names[2], "Player 3") << c.name;
        // The server queues the kick {player 2, reason 2}.
        ASSERT_EQ(local_textcmd[0], 3) << c.name;
        EXPECT_EQ(local_textcmd[1], TC_KICK);
        EXPECT_EQ(local_textcmd[2], 2);
        EXPECT_EQ(local_textcmd[3], KR_CONSISTENCY);
    }
}

TEST_F(PlayerInfo, ExitLevelEndsTheLevelOnlyFromTheServerOrItsAdministrator)
{
    gamestate_t was_state = gamestate;
    gamestate = GS_LEVEL;
    // The player code's request queues the command, without data.
    ASSERT_NE(player_exit_request, nullptr);
    player_exit_request();
    ASSERT_EQ(local_textcmd[0], 1);
    EXPECT_EQ(local_textcmd[1], TC_EXITLEVEL);
    struct {
        int sender;
        int admin;
        bool ends;
    } cases[] = {
        {0, -1, true}, // the server's player
        {2, 2, true},  // the administrator
        {1, 2, false}, // anybody else is kicked
    };
    for (const auto &c : cases) {
        gameaction = GA_NOTHING;
        local_textcmd[0] = 0;
        admin_player = c.admin;
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        uint8_t *buffer = tic_textcmds[13][c.sender];
        buffer[0] = 1;
        buffer[1] = TC_EXITLEVEL;
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        D_ExecuteTextCmds(13);
        EXPECT_EQ(gameaction == GA_COMPLETED, c.ends) << c.sender;
        if (c.ends) {
            EXPECT_EQ(local_textcmd[0], 0) << c.sender;
            continue;
        }
        EXPECT_NE(
            (out.Out() + out.Log()).find("Illegal exitlevel command received from Player 2\n"),
            std::string::npos);
        ASSERT_EQ(local_textcmd[0], 3);
        EXPECT_EQ(local_textcmd[1], TC_KICK);
        EXPECT_EQ(local_textcmd[2], 1);
    }
    admin_player = -1;
    gameaction = GA_NOTHING;
    gamestate = was_state;
}

std::vector<std::string> said; // the player and the text of each "sayto"

TEST_F(PlayerInfo, AnAddedPlayerIsSentTheMessageOfTheDayAsOneLine)
{
    static int mark;
    if (T_OncePerTest(mark))
        T_ResetCommands();
    said.clear();
    CMD_Register("sayto", [] {
        said.push_back(CMD_Arg(1));
        said.push_back(CMD_ArgsAfterFirst());
    });
    std::snprintf(motd_text, sizeof motd_text, "Welcome;quit\nall");
    // The server's player seats player 3 on node 5 (not this machine's).
    uint8_t *buffer = tic_textcmds[11 % 32][0];
    buffer[0] = 3;
    buffer[1] = TC_ADDPLAYER;
    buffer[2] = 5;
    buffer[3] = 3;
    D_ExecuteTextCmds(11);
    CMD_RunQueue();
    motd_text[0] = '\0';
    player_in_game[3] = false;
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "3");
    // The separator and the line end become blanks: nothing else runs.
    EXPECT_NE(said[1].find("Welcome quit all"), std::string::npos) << said[1];
}

// Whether a game is multiplayer must agree on every machine: a client set it
// when it connected, so a player seated from another machine sets it too.
TEST_F(PlayerInfo, SeatingAPlayerFromAnotherMachineMakesTheGameMultiplayer)
{
    struct {
        int node;      // the seated player's machine; 0 is the server's own
        bool other_in; // another player (slot 1) is in the game already
        bool want;
    } cases[] = {
        {1, false, true},  // the first player of a dedicated server
        {0, false, false}, // a lone server seats its own player: still single play
        {0, true, true},   // the server's second player
        {4, true, true},
    };
    my_node = 0;
    for (const auto &c : cases) {
        for (int p = 0; p < 3; p++)
            player_in_game[p] = p == 1 && c.other_in;
        multiplayer = false;
        uint8_t *buffer = tic_textcmds[7 % 32][0];
        buffer[0] = 3;
        buffer[1] = TC_ADDPLAYER;
        buffer[2] = uint8_t(c.node);
        buffer[3] = 2;
        D_ExecuteTextCmds(7);
        EXPECT_TRUE(player_in_game[2]) << "node " << c.node;
        EXPECT_EQ(multiplayer, c.want) << "node " << c.node << " other " << c.other_in;
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        local_textcmd[0] = 0;
    }
    multiplayer = false;
    consoleplayer = 0;
}

} // namespace
