// Player settings over the net: unique names, CTF team changes and the
// commands that ask for them.
#include "net/d_netplayer.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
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

// A server with three players in a net game, their text buffers empty.
class NetPlayer : public ::testing::Test
{
  protected:
    // The team tests overwrite current_gametype, a global, so the value found at the start is kept
    // here for TearDown to put back.
    int was_gametype = 0;
    void SetUp() override
    {
        T_ResetCommands();
        D_AddServerConsoleItems();
        D_InstallSessionHandlers();
        D_RegisterPlayerClientItems();
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        // Byte 0 of a text buffer holds the number of bytes used, so a zero there empties it
        // whatever lies behind.
        local_textcmd[0] = local_textcmd2[0] = 0;
        is_server = true;
        netgame = true;
        // Player 0 is both the server's player and the local one. The tests send server commands
        // from slot 0 and read the console commands' effect there.
        serverplayer = consoleplayer = 0;
        admin_player = -1;
        added_to_game = false;
        was_gametype = current_gametype;
        for (int p = 0; p < 32; p++) {
            player_in_game[p] = p < 3;
            // Names count from one and indexes from zero, so the messages call the player in slot
            // 1 "Player 2".
            std::snprintf(player_names[p], sizeof player_names[p], "Player %d", p + 1);
            player_slots[p] = player_t{};
        }
    }
    void TearDown() override
    {
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        local_textcmd[0] = local_textcmd2[0] = 0;
        netgame = false;
        current_gametype = was_gametype;
        for (int p = 0; p < 32; p++)
            player_in_game[p] = false;
        T_ResetCommands();
    }
    // Puts one text command into the tic's buffer of the player.
    static void Put(uint32_t tic, int player, std::initializer_list<uint8_t> bytes)
    {
        // The tic buffers form a ring of 32, so tics 4 and 36 share a slot. Bytes are appended
        // behind those already counted: with a count of 0 the first goes to index 1 and the count
        // becomes 1. A second call for the same tic and player therefore adds another command
        // instead of replacing the first.
        uint8_t *buffer = tic_textcmds[tic % 32][player];
        for (uint8_t b : bytes)
            buffer[1 + buffer[0]++] = b;
    }
    // The kick {target, reason} the server queued, or {-1, -1}.
    static std::pair<int, int> QueuedKick()
    {
        // The bound keeps the target and the reason inside the used part of the buffer: with a
        // count of 3, a kick can start at index 1 and no later. The first match is returned, so a
        // test that runs several cases has to empty the buffer between them.
        for (int i = 1; i + 2 <= local_textcmd[0]; i++)
            if (local_textcmd[i] == TC_KICK)
                return {local_textcmd[i + 1], local_textcmd[i + 2]};
        return {-1, -1};
    }
};

// Names are compared without regard to case, and a taken one loses its last character until it is
// free. With "Bob" and "bo" in the game, "BOB" becomes "BO", which is taken too, and then "B". A
// name is refused outright only for its form, such as 22 characters or a semicolon.
TEST_F(NetPlayer, ATakenNameGivesWayUntilUniqueWithTheDigitOfThePlayersNumber)
{
    struct {
        const char *in_game[2]; // the names of players 0 and 2
        int player;
        const char *asked;
        const char *want; // null: refused
    } cases[] = {
        {{"Bob", "x"}, 1, "bob", "bo"},
        {{"Bob", "bo"}, 1, "BOB", "B"},
        // One character left and taken: the digit of the player's number
        // (player 1 gives '1'), then the next digit while that is taken too.
        {{"A", "x"}, 1, "a", "1"},
        {{"A", "1"}, 1, "a", "2"},
        {{"A", "x"}, 2, "a", "2"},
        {{"Zyrel", "x"}, 1, "Fenko", "Fenko"},
        {{"A", "x"}, 1, "abcdefghijklmnopqrstuv", nullptr}, // 22 characters
        {{"A", "x"}, 1, "bob;quit", nullptr},
    };
    for (const auto &c : cases) {
        std::snprintf(player_names[0], sizeof player_names[0], "%s", c.in_game[0]);
        std::snprintf(player_names[2], sizeof player_names[2], "%s", c.in_game[1]);
        // When player 2 is the one asking, slot 2 holds the asker's own name, so the second name
        // is also given to player 1 to have it held by somebody else.
        if (c.player == 2)
            std::snprintf(player_names[1], sizeof player_names[1], "%s", c.in_game[1]);
        // The name is shortened in place, so it needs a writable copy. The array has to be longer
        // than the limit of 21, or the 22-character case would be cut here and pass.
        char name[40];
        std::snprintf(name, sizeof name, "%s", c.asked);
        bool valid = D_ValidatePlayerName(name, c.player);
        EXPECT_EQ(valid, c.want != nullptr) << c.asked;
        if (valid && c.want) {
            EXPECT_STREQ(name, c.want) << c.asked;
        }
    }
}

// The command is a colour byte followed by the name and the skin, each ended by a zero. Player 1's
// clash is settled by shortening and costs nothing, while player 2's overlong name leaves the old
// name in place and earns a kick.
TEST_F(NetPlayer, TheInfoHandlerRenamesLikeEveryMachineAndKicksABadName)
{
    std::snprintf(player_names[0], sizeof player_names[0], "Bob");
    Put(4, 1, {TC_PLAYERINFO, 7, 'b', 'o', 'b', 0, 'z', 'y', 'r', 'e', 'l', 0});
    // A 22-character name from player 2 (number 3).
    Put(4, 2, {TC_PLAYERINFO, 7,   'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l',
               'm',           'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 0,   'z', 0});
    // The capture has to start before the commands run. The output and the log are joined
    // afterwards, so the test doesn't depend on which of them receives a line.
    T_Capture out(T_STDOUT | T_DEBUGLOG);
    D_ExecuteTextCmds(4);
    std::string text = out.Out() + out.Log();
    EXPECT_STREQ(player_names[1], "bo");
    EXPECT_NE(text.find("Player 2 renamed to bo\n"), std::string::npos) << text;
    EXPECT_STREQ(player_names[2], "Player 3");
    EXPECT_NE(text.find("Player 3 sent a bad name change\n"), std::string::npos) << text;
    EXPECT_EQ(QueuedKick(), std::make_pair(2, int(KR_CONSISTENCY)));
}

// Bits 0 and 1 of the byte are the team, 1 for red and 2 for blue. With bit 2 clear the sender
// moves itself; with it set, the upper five bits name the target. For example 2 * 8 + (1 | 4) is
// 21: player 2 to the red team. That form is accepted from player 0, the server, and from player 2
// while it is the admin, but not from player 1.
TEST_F(NetPlayer, TeamChangesFollowTheirRules)
{
    struct {
        int gametype;
        int sender;
        // The player who holds admin rights for this case, or -1 for nobody.
        int admin;
        uint8_t byte;
        int target, team_before, team_after;
        // Text that must appear, or null when no switch may be reported.
        const char *line;
        bool kick;
    } cases[] = {
        {GT_RACE, 1, -1, 2, 1, 0, 0, "Illegal team change received from player Player 2\n", true},
        {GT_CTF, 1, -1, 2, 1, 0, 2, "Player 2 switched to the blue team\n", false},
        {GT_CTF, 1, -1, 1, 1, 2, 1, "Player 2 switched to the red team\n", false},
        {GT_CTF, 1, -1, 2, 1, 2, 2, nullptr, false}, // the same team: nothing
        // Bit 2: the server's command, target in bits 3-7.
        {GT_CTF, 0, -1, 2 * 8 + (1 | 4), 2, 0, 1, "Player 3 switched to the red team\n", false},
        {GT_CTF, 2, 2, 1 * 8 + (2 | 4), 1, 0, 2, "Player 2 switched to the blue team\n", false},
        {GT_CTF, 1, -1, 2 * 8 + (1 | 4), 2, 0, 0,
         "Illegal team change received from player Player 2\n", true},
        {GT_CTF, 1, -1, 3, 1, 0, 0, "Player Player 2 sent illegal team change to team 3\n", true},
    };
    for (const auto &c : cases) {
        current_gametype = c.gametype;
        admin_player = c.admin;
        // A kick queued by the case before would otherwise be found again by QueuedKick.
        local_textcmd[0] = 0;
        // Put appends, so the buffer is emptied to have exactly one command in it for this case.
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        player_slots[c.target].ctfteam = c.team_before;
        Put(9, c.sender, {TC_TEAMCHANGE, c.byte});
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        D_ExecuteTextCmds(9);
        std::string text = out.Out() + out.Log();
        EXPECT_EQ(player_slots[c.target].ctfteam, c.team_after) << int(c.byte);
        if (c.line) {
            EXPECT_NE(text.find(c.line), std::string::npos) << int(c.byte) << text;
        } else {
            EXPECT_EQ(text.find("switched"), std::string::npos) << text;
        }
        // The kick falls on the sender, not on the player named in the byte: when player 1 tries
        // to move player 2, it is player 1 who goes.
        EXPECT_EQ(QueuedKick().first, c.kick ? c.sender : -1) << int(c.byte);
        player_slots[c.target].ctfteam = 0;
    }
}

// The console command changes no team itself. It either prints a reason and queues nothing, or
// queues a two-byte request that takes effect when the text commands are run.
TEST_F(NetPlayer, ChangeTeamAsksOnlyInCtfAndWhereTheServerAllowsIt)
{
    struct {
        int gametype;
        const char *line;
        // 0 means no team yet, which is why that case gets through even with the server variable
        // at "No".
        int team_now;
        const char *allow;
        const char *said; // null: the request is queued
    } cases[] = {
        {GT_RACE, "changeteam blue", 0, "Yes",
         "This command is only for capture the flag games.\n"},
        {GT_CTF, "changeteam green", 0, "Yes",
         "changeteam <color>: switch to a new team (red or blue)\n"},
        {GT_CTF, "changeteam BLUE", 2, "Yes", "You're already on that team!\n"},
        {GT_CTF, "changeteam red", 2, "No", "Server does not allow team change.\n"},
        {GT_CTF, "changeteam red", 0, "No", nullptr}, // a first pick is always allowed
        {GT_CTF, "changeteam blue", 1, "Yes", nullptr},
    };
    for (const auto &c : cases) {
        current_gametype = c.gametype;
        player_slots[0].ctfteam = c.team_now;
        CVAR_ApplyValue(CVAR_Lookup("allowteamchange"), c.allow);
        local_textcmd[0] = 0;
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        CMD_RunNow(c.line);
        std::string text = out.Out() + out.Log();
        if (c.said) {
            EXPECT_NE(text.find(c.said), std::string::npos) << c.line << text;
            EXPECT_EQ(local_textcmd[0], 0) << c.line;
            continue;
        }
        // The count covers the command and its one argument byte. It is asserted first because the
        // two bytes read next mean nothing in an empty buffer.
        ASSERT_EQ(local_textcmd[0], 2) << c.line;
        EXPECT_EQ(local_textcmd[1], TC_TEAMCHANGE);
        // The argument is the bare team number with bit 2 clear, so the request concerns the
        // sender. The colour words that reach this point are lower case, which strstr needs.
        EXPECT_EQ(local_textcmd[2], std::strstr(c.line, "red") ? 1 : 2) << c.line;
    }
    player_slots[0].ctfteam = 0;
}

// Local names are treated differently from names off the net: 26 letters are cut to 21 instead of
// refused, and a taken name falls back to the current one instead of being shortened. The fallback
// is player_names[0], which stays "Zyrel" through the loop, so "Tails" from the first case doesn't
// come back in the third.
TEST_F(NetPlayer, ALocalNameIsTrimmedCutOrKeptWhenItCannotBeUsed)
{
    std::snprintf(player_names[0], sizeof player_names[0], "Zyrel");
    std::snprintf(player_names[1], sizeof player_names[1], "Fenko");
    struct {
        const char *text;
        const char *want;
    } cases[] = {
        {"  Tails  ", "Tails"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstu"}, // cut to 21
        {"", "Zyrel"},                                           // kept
        {"9lives", "Zyrel"},                                     // a digit first
        {"FENKO", "Zyrel"},                                      // taken by player 1
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(D_CleanLocalName(0, c.text), c.want) << '"' << c.text << '"';
        // The console variable has to end up with the same text as the return value, also when the
        // typed name was rejected.
        EXPECT_STREQ(cv_playername.text, c.want);
    }
}

TEST_F(NetPlayer, APlayerInfoCutShortChangesNothing)
{
    const std::vector<std::vector<uint8_t>> cut = {
        {TC_PLAYERINFO},
        {TC_PLAYERINFO, 7},
        {TC_PLAYERINFO, 7, 'b', 'o', 'b'},         // the name without its end
        {TC_PLAYERINFO, 7, 'b', 'o', 'b', 0, 'z'}, // the skin without its end
    };
    for (const auto &bytes : cut) {
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        // The buffer is filled by hand because Put can't place bytes beyond the count. Those extra
        // bytes would complete the command if the count were ignored: the third case would read as
        // the name "bobzed" with the skin "zyrel".
        uint8_t *buffer = tic_textcmds[5 % 32][1];
        buffer[0] = uint8_t(bytes.size());
        std::memcpy(buffer + 1, bytes.data(), bytes.size());
        // What lies behind the command must not be read as its name.
        std::memcpy(buffer + 1 + bytes.size(), "zed\0zyrel\0", 10);
        // This differs from the 7 in the cut commands, so a colour applied before the name was
        // checked would show.
        player_slots[1].skincolor = 3;
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        D_ExecuteTextCmds(5);
        EXPECT_STREQ(player_names[1], "Player 2") << bytes.size();
        EXPECT_EQ(player_slots[1].skincolor, 3) << bytes.size();
    }
}

TEST_F(NetPlayer, AColourOtherThanTheOneAskedForIsALineNotAStop)
{
    // The local setting says 7 while the command carries 3 for the same player. The name sent is
    // the one player 0 already has, which leaves the colour as the difference under test.
    CVAR_SetIntSilently(&cv_playercolor, 7);
    pending_player_info[0] = 0;
    Put(5, 0,
        {TC_PLAYERINFO, 3, 'P', 'l', 'a', 'y', 'e', 'r', ' ', '1', 0, 'z', 'y', 'r', 'e', 'l', 0});
    T_Capture out(T_STDOUT | T_DEBUGLOG);
    D_ExecuteTextCmds(5);
    std::string text = out.Out() + out.Log();
    EXPECT_NE(text.find("consoleplayer color received as 3, cv_playercolor.value is 7"),
              std::string::npos)
        << text;
    // The game goes on with the colour every machine applied.
    EXPECT_EQ(player_slots[0].skincolor, 3);
}

} // namespace
