// Chat in-process: the commands, their text command carried through the tic's
// text commands, the received formats and their guards, the typed-character
// queue and the input line; and the scores screen's rows and race times.
#include "frontend/hu_stuff.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_keys.h"
#include "game/g_game.h"
#include "game/g_save.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "tests/support/capture.h"
#include "tests/support/tic_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Sets a variable for the scope without the network rules, then puts it back.
struct ScopedVar {
    // Null when no variable has the given name. The constructor and destructor then do nothing, so
    // a test can assert on this member before it relies on the setting.
    cvar_t *var;
    std::string old;
    ScopedVar(const char *name, const char *value) : var(CVAR_Lookup(name))
    {
        if (var) {
            // A null text is kept as an empty string, because a std::string cannot be assigned
            // from a null pointer.
            old = var->text ? var->text : "";
            CVAR_ApplyValue(var, value);
        }
    }
    // This also runs when a failed ASSERT returns early from the test body, so the old value comes
    // back on that path too.
    ~ScopedVar()
    {
        if (var)
            CVAR_ApplyValue(var, old.c_str());
    }
};

// Three players in a match, seen from slot 0, which is both the console player and the server's
// slot. The tests write to globals that outlive them, so SetUp keeps the old values and TearDown
// puts them back. A global that is not kept here must be reset by the test that changes it, as the
// skin colours are.
struct Chat : ::testing::Test {
    bool saved_server, saved_netgame, saved_in_game[3];
    int saved_dedicated, saved_serverplayer, saved_admin, saved_gametype;
    char saved_names[3][22];

    void SetUp() override
    {
        ASSERT_TRUE(T_StartGame({"-nosound"}));
        ASSERT_EQ(consoleplayer, 0);
        // SetUp keeps this but does not set it, so the start-up's value stays in force. The mute
        // tests, whose result depends on it, set it themselves.
        saved_server = is_server;
        saved_netgame = netgame;
        saved_dedicated = dedicated;
        saved_serverplayer = serverplayer;
        saved_admin = admin_player;
        saved_gametype = current_gametype;
        for (int p = 0; p < 3; p++) {
            saved_in_game[p] = player_in_game[p];
            // Copies the whole fixed-size name, not just the text up to its end byte, so TearDown
            // restores every byte of it.
            std::memcpy(saved_names[p], player_names[p], sizeof saved_names[p]);
        }
        std::strcpy(player_names[0], "Host");
        std::strcpy(player_names[1], "Client");
        std::strcpy(player_names[2], "Third");
        player_in_game[0] = player_in_game[1] = player_in_game[2] = true;
        serverplayer = 0;
        // No slot has this number, so a test starts without an administrator.
        admin_player = -1;
        current_gametype = GT_MATCH;
        // Byte 0 of the buffer is the number of bytes that follow it. Setting it to 0 empties the
        // buffer, and the tests read it to see whether a command was queued.
        local_textcmd[0] = 0;
        HU_BeginLevel();
    }
    void TearDown() override
    {
        is_server = saved_server;
        netgame = saved_netgame;
        dedicated = saved_dedicated;
        serverplayer = saved_serverplayer;
        admin_player = saved_admin;
        current_gametype = saved_gametype;
        for (int p = 0; p < 3; p++) {
            player_in_game[p] = saved_in_game[p];
            std::memcpy(player_names[p], saved_names[p], sizeof saved_names[p]);
        }
        local_textcmd[0] = 0;
        // Clears the current tic's rows for all players. The rows form a ring of 32 tics, so the
        // tic number is taken modulo 32 here as in Deliver.
        std::memset(tic_textcmds[gametic % 32], 0, sizeof tic_textcmds[0]);
        HU_FlushChat();
        // A message left waiting would be printed by a later HU_TickMessages, inside another
        // test's captured output.
        hud_messages[0] = nullptr;
    }

    // Carries the local text commands out as the tic exchange would: into
    // the console player's row of this tic, then run; returns what it printed.
    std::string Deliver()
    {
        T_Capture capture(T_DEBUGLOG);
        uint8_t *row = tic_textcmds[gametic % 32][consoleplayer];
        // The count byte does not count itself, hence the extra 1: for "HI" the count is 6 and 7
        // bytes are copied.
        std::memcpy(row, local_textcmd, size_t(local_textcmd[0]) + 1);
        // Emptied by hand because no real tic exchange runs here; otherwise the next command would
        // be added behind the one already delivered.
        local_textcmd[0] = 0;
        D_ExecuteTextCmds(gametic);
        // gametic does not advance in these tests, so a row left filled would still belong to the
        // current tic and could be run a second time.
        row[0] = 0;
        return capture.Log();
    }

    // A chat payload {target, flags, text...} from `sender` run as received;
    // returns what it printed and the bytes the handler consumed.
    std::string Receive(int sender, const std::vector<uint8_t> &payload, long *consumed = nullptr)
    {
        // The handler gets the cursor by address and moves it past what it read. The distance
        // moved is what the tests check, since in a real buffer the next command starts where the
        // cursor stops.
        T_Capture capture(T_DEBUGLOG);
        const uint8_t *cursor = payload.data();
        HU_ReceiveSay(&cursor, payload.data() + payload.size(), sender);
        if (consumed)
            *consumed = cursor - payload.data();
        return capture.Log();
    }
};

// Builds the bytes that follow the command id. Target 0 addresses everyone, n + 1 addresses slot
// n, and ~n, a negative number, addresses the team of slot n: 3 means slot 2, and ~1 = -2 travels
// as byte 254. With ended = false the closing zero is left out, to test a text that runs to the
// end of the data.
std::vector<uint8_t> Payload(int target, int flags, const std::string &text, bool ended = true)
{
    std::vector<uint8_t> b = {uint8_t(int8_t(target)), uint8_t(flags)};
    b.insert(b.end(), text.begin(), text.end());
    if (ended)
        b.push_back(0);
    return b;
}

TEST_F(Chat, CommandsArriveThroughTheTicsTextCommandsInTheirForms)
{
    // Each row goes the full way: the command queues bytes locally, Deliver runs them as a
    // received tic, and the printed line is compared. The console player is the sender, so "sayto"
    // shows the outgoing form with the arrow and the reader's name, even when Host writes to slot
    // 0, itself.
    struct {
        const char *command;
        const char *shown;
    } cases[] = {
        {"say hello", "\x03<Host> hello\n"},
        {"say two  words", "\x03<Host> two words\n"}, // words joined by one blank
        {"sayto 0 hi", "\x03->*Host* hi\n"},
        {"sayto Client hi there", "\x03->*Client* hi there\n"},
        {"say /me waves", "\x04* Host \x82waves\n"},
        {"say /me", "\x03<Host> /me\n"}, // four characters: an ordinary message
        {"sayteam go", "\x03>>Host<< (team) go\n"},
    };
    for (const auto &c : cases) {
        CMD_RunNow(c.command);
        ASSERT_GT(local_textcmd[0], 0) << c.command;
        // Byte 1, right after the count, is the command's id.
        EXPECT_EQ(local_textcmd[1], TC_CHAT) << c.command;
        EXPECT_EQ(Deliver(), c.shown) << c.command;
    }
}

TEST_F(Chat, CommandsWithoutWordsOrPlayerSendNothing)
{
    struct {
        const char *command;
        const char *printed;
    } cases[] = {
        {"say", "say <message>: send a message\n"},
        {"sayto 1", "sayto <playername|playernum> <message>: send a message to a player\n"},
        {"sayteam", "sayteam <message>: send a message to your team\n"},
        {"sayto Nobody hi", "there is no player named \"Nobody\"\n"},
    };
    for (const auto &c : cases) {
        // Made anew for each row, so a row is compared with its own output only.
        T_Capture capture(T_DEBUGLOG);
        CMD_RunNow(c.command);
        EXPECT_EQ(capture.Log(), c.printed) << c.command;
        // The printed text alone would not prove the refusal; the empty buffer shows that nothing
        // would go out on the network.
        EXPECT_EQ(local_textcmd[0], 0) << c.command;
    }
}

TEST_F(Chat, MutedChatIsRefusedToAClientButNotToTheServer)
{
    ScopedVar mute("mute", "On");
    ASSERT_NE(mute.var, nullptr);
    // The mute exempts the server and the administrator, so both have to be off before the refusal
    // can be seen.
    is_server = false;
    {
        T_Capture capture(T_DEBUGLOG);
        CMD_RunNow("say hello");
        EXPECT_EQ(capture.Log(), "The chat is muted. You can't say anything at the moment.\n");
    }
    EXPECT_EQ(local_textcmd[0], 0);
    admin_player = 0; // the administrator may talk
    CMD_RunNow("say hello");
    EXPECT_GT(local_textcmd[0], 0);
    // This command was only queued, not delivered. It is dropped so that the Deliver below prints
    // a single line.
    local_textcmd[0] = 0;
    // Without the administrator's right, the last "say" can pass only because this side is the
    // server.
    admin_player = -1;
    is_server = true;
    CMD_RunNow("say hello");
    EXPECT_EQ(Deliver(), "\x03<Host> hello\n");
}

// The sending side's refusal is not enough, since a client may put the bytes on the wire anyway.
// This test hands them straight to the receiving handler, which must drop the text and queue a
// kick.
TEST_F(Chat, ServerKicksAClientThatTalksWhileMuted)
{
    ScopedVar mute("mute", "On");
    is_server = true;
    std::vector<uint8_t> payload = Payload(0, 0, "hello");
    payload.push_back(TC_CHAT); // the next command's id must stay unread
    long consumed = 0;
    EXPECT_EQ(Receive(1, payload, &consumed),
              "Illegal say command received from Client while muted\n");
    // Target, flags, five letters and the end byte make 8 of the 9 bytes. A refused message must
    // still be consumed in full, or its remains would be read as the next command.
    EXPECT_EQ(consumed, long(payload.size()) - 1);
    // Three bytes follow the count: the id, the slot to kick and the reason.
    ASSERT_EQ(local_textcmd[0], 3);
    EXPECT_EQ(local_textcmd[1], TC_KICK);
    EXPECT_EQ(local_textcmd[2], 1);
    EXPECT_EQ(local_textcmd[3], KR_CONSISTENCY);
}

TEST_F(Chat, DedicatedServerCannotSendTeamMessages)
{
    dedicated = 1;
    T_Capture capture(T_DEBUGLOG);
    CMD_RunNow("sayteam x");
    dedicated = 0;
    EXPECT_EQ(capture.Log(), "Dedicated servers can't send team messages. Use \"say\".\n");
    EXPECT_EQ(local_textcmd[0], 0);
}

// The server's name is shown only when three things hold together: the flag is set, the sender is
// the server's slot, and no player is in that slot. Each of the other rows breaks at least one of
// them and gets the slot's own player name.
TEST_F(Chat, ServerNameOnlyFromADedicatedServersOwnSlot)
{
    struct {
        int sender;
        bool sender_plays;
        int flags;
        const char *shown;
    } cases[] = {
        {1, true, 1, "\x03<Client> hi\n"},  // a client forging the flag
        {0, true, 1, "\x03<Host> hi\n"},    // a server with a player of its own
        {0, false, 1, "\x03<SERVER> hi\n"}, // a dedicated server
        {0, false, 0, "\x03<Host> hi\n"},   // no flag, no server name
        {2, false, 1, "\x03<Third> hi\n"},  // not the server's slot
    };
    for (const auto &c : cases) {
        player_in_game[c.sender] = c.sender_plays;
        EXPECT_EQ(Receive(c.sender, Payload(0, c.flags, "hi")), c.shown) << c.sender;
        // All three players are back in the game before the next row, which may use another
        // sender.
        player_in_game[c.sender] = true;
    }
}

// Covers what the handler does with bytes it did not write. Control characters are removed,
// percent signs are printed as they are, and a target without a slot prints nothing.
TEST_F(Chat, ReceivedTextIsBoundedCleanedAndNeverAFormat)
{
    struct {
        std::vector<uint8_t> payload;
        const char *shown;
        // Two header bytes, the text and its end byte, if there is one: the first row has 2 + 8 +
        // 1 = 11, although only five of its eight characters are shown. A message for an unknown
        // slot is consumed like any other.
        long consumed;
    } cases[] = {
        {Payload(0, 0, "a\x01\x1b[2Jb\n"), "\x03<Client> a[2Jb\n", 11},
        {Payload(0, 0, "%s%n%d"), "\x03<Client> %s%n%d\n", 9},
        {Payload(0, 0, "cut", false), "\x03<Client> cut\n", 5}, // no end byte: stops at the end
        {Payload(40, 0, "x"), "", 4},                           // no slot 39
        {Payload(-40, 0, "x"), "", 4},                          // no team of slot 39
        {{0}, "", 1},                                           // too short for the flags
        {{}, "", 0},
    };
    for (const auto &c : cases) {
        long consumed = -1;
        EXPECT_EQ(Receive(1, c.payload, &consumed), c.shown);
        EXPECT_EQ(consumed, c.consumed);
    }
    // A text longer than the limit is cut to its 251 characters.
    std::string longtext(300, 'w');
    long consumed = 0;
    std::string shown = Receive(1, Payload(0, 0, longtext), &consumed);
    EXPECT_EQ(shown, "\x03<Client> " + std::string(251, 'w') + "\n");
    // 2 + 300 + 1: the 49 characters that are not shown are consumed as well, so the cut does not
    // shift the commands behind it.
    EXPECT_EQ(consumed, 303);
}

TEST_F(Chat, PrivateAndTeamMessagesReachOnlyTheirReaders)
{
    ScopedVar teamplay("teamplay", "1");
    ASSERT_EQ(teamplay.var ? teamplay.var->value : 0, 1);
    // With this teamplay value the skin colour makes the team: slots 0 and 1 are allies, and slot
    // 2 is an opponent. Everything is read as slot 0 sees it.
    player_slots[0].skincolor = 7;
    player_slots[1].skincolor = 7;
    player_slots[2].skincolor = 6;
    EXPECT_EQ(Receive(1, Payload(1, 0, "psst")), "\x03*Client* psst\n"); // to this player
    EXPECT_EQ(Receive(1, Payload(3, 0, "psst")), "");                    // to slot 2
    EXPECT_EQ(Receive(1, Payload(~1, 0, "ally")), "\x03>>Client<< (team) ally\n");
    EXPECT_EQ(Receive(2, Payload(~2, 0, "foe")), "");
    // The fixture does not keep the skin colours, so they are cleared here for the tests that
    // follow.
    player_slots[0].skincolor = player_slots[1].skincolor = player_slots[2].skincolor = 0;
}

TEST_F(Chat, QueueSendsItsLineOnEnter)
{
    // The backspace takes the X away, so the line sent is "HI". Enter both sends the line and ends
    // it.
    for (char c : std::string("HX\bI\r"))
        HU_PushChatChar(c);
    ASSERT_EQ(local_textcmd[0], 1 + 2 + 3); // id, target, flags, "HI" and its end
    // The text starts at index 4, behind the count, the id, the target and the flags.
    EXPECT_STREQ(reinterpret_cast<const char *>(local_textcmd + 4), "HI");
    local_textcmd[0] = 0;
    HU_PushChatChar('\r'); // Enter alone
    EXPECT_EQ(local_textcmd[0], 0);
    EXPECT_EQ(HU_PopChatChar(), 0);
}

TEST_F(Chat, FullQueueDropsTheCharacterAndSaysSo)
{
    // The queue holds one character less than its size. These fill it exactly, and no message may
    // appear yet.
    for (int i = 0; i < HU_CHATQUEUESIZE - 1; i++)
        HU_PushChatChar('A');
    EXPECT_EQ(hud_messages[0], nullptr);
    HU_PushChatChar('B');
    ASSERT_NE(hud_messages[0], nullptr);
    EXPECT_STREQ(hud_messages[0], "[Message unsent]");
    int count = 0;
    // The pop returns 0 for an empty queue, which ends the loop. A queued 'B' would fail the check
    // inside it.
    while (char c = HU_PopChatChar()) {
        EXPECT_EQ(c, 'A');
        count++;
    }
    EXPECT_EQ(count, HU_CHATQUEUESIZE - 1);
    // The ticker prints the shown player's message once.
    ASSERT_EQ(shown_player, 0);
    T_Capture capture(T_DEBUGLOG);
    HU_TickMessages();
    HU_TickMessages();
    EXPECT_EQ(capture.Log(), "[Message unsent]\n");
    EXPECT_EQ(hud_messages[0], nullptr);
}

TEST_F(Chat, InputLineTakesCapitalsTurnsQuotesAndStopsAt79)
{
    // Two key codes can be bound to the action; 0 leaves the second one unbound.
    static const int talk[2] = {'t', 0};
    const int *saved_keys = hu_talk_keys;
    hu_talk_keys = talk;
    // Returns whether the chat took the key. While the line is open it also takes keys that add
    // nothing to the text, as '{' shows below, so they do not reach the game.
    auto press = [](int key) {
        event_t ev{EV_KEYDOWN, key, 0, 0};
        return HU_HandleChatEvent(&ev);
    };
    netgame = false;
    EXPECT_FALSE(press('t')); // no chat outside a net game
    netgame = true;
    EXPECT_TRUE(press('t'));
    EXPECT_TRUE(hu_chat_open);
    for (int key : {'a', '"', 'b', '{'}) // '{' is outside the heads-up font
        EXPECT_TRUE(press(key));
    // The opening 't' is not part of the text, the letters became capitals, the double quote
    // became a single one, and '{' was left out.
    EXPECT_STREQ(chat_input, "A'B");
    for (int i = 0; i < 100; i++)
        press('z');
    EXPECT_EQ(std::strlen(chat_input), 79u);
    EXPECT_TRUE(press(KEY_ESCAPE));
    EXPECT_FALSE(hu_chat_open);
    hu_talk_keys = saved_keys;
}

// Starts with nobody in the game and all scores at 0, so each test ranks only the slots it fills.
// Whole player records are kept, which lets a test change times and colours without restoring
// them. SetUp does not clear those two, so a test that depends on them must set them.
struct Scores : ::testing::Test {
    bool saved_in_game[MAXPLAYERS];
    player_t saved_players[MAXPLAYERS];
    int saved_gametype;

    void SetUp() override
    {
        ASSERT_TRUE(T_StartGame({"-nosound"}));
        std::memcpy(saved_in_game, player_in_game, sizeof saved_in_game);
        for (int i = 0; i < MAXPLAYERS; i++) {
            saved_players[i] = player_slots[i];
            player_in_game[i] = false;
            player_slots[i].score = 0;
        }
        saved_gametype = current_gametype;
        current_gametype = GT_MATCH;
    }
    void TearDown() override
    {
        std::memcpy(player_in_game, saved_in_game, sizeof saved_in_game);
        for (int i = 0; i < MAXPLAYERS; i++)
            player_slots[i] = saved_players[i];
        current_gametype = saved_gametype;
    }
};

TEST_F(Scores, ElevenPlayersShowTenRows)
{
    for (int i = 0; i < 11; i++) {
        player_in_game[i] = true;
        player_slots[i].score = 100 * i;
    }
    rankrow_t rows[HU_MAXROWS];
    // The ranking counts all eleven players; the limit of ten applies only to the rows
    // HU_ScoreRows returns.
    EXPECT_EQ(HU_RankPlayers(rows), 11);
    ASSERT_EQ(HU_ScoreRows(rows), 10);
    // Best first: slot 10 leads, slot 0 (the lowest score) is the one left out.
    for (int r = 0; r < 10; r++) {
        EXPECT_EQ(rows[r].key, 10 - r);
    }
}

TEST_F(Scores, EqualScoresRankTheLaterSlotFirst)
{
    const int32_t scores[4] = {50, 70, 20, 70};
    for (int i = 0; i < 4; i++) {
        player_in_game[i] = true;
        player_slots[i].score = scores[i];
    }
    rankrow_t rows[HU_MAXROWS];
    ASSERT_EQ(HU_RankPlayers(rows), 4);
    // Slots 1 and 3 tie at 70 and the later one, 3, leads; then come slot 0 with 50 and slot 2
    // with 20.
    const int order[4] = {3, 1, 0, 2};
    for (int r = 0; r < 4; r++) {
        EXPECT_EQ(rows[r].key, order[r]) << r;
        EXPECT_EQ(rows[r].score, scores[order[r]]) << r;
    }
}

TEST_F(Scores, PlainRaceRanksTheLowestTimeFirst)
{
    current_gametype = GT_RACE;
    // A level without a lap sector: one that an earlier test loaded loses its
    // lap sectors for this test.
    std::vector<int32_t> lap_sectors;
    for (int32_t i = 0; i < num_sectors; i++)
        if (map_sectors[i].special == 994) {
            lap_sectors.push_back(i);
            map_sectors[i].special = 0;
        }
    const int32_t times[3] = {300, 200, 200};
    for (int i = 0; i < 3; i++) {
        player_in_game[i] = true;
        player_slots[i].realtime = times[i];
        // The scores 3000, 2000 and 1000 would give exactly the opposite order, so ranking by
        // score by mistake cannot pass.
        player_slots[i].score = 1000 * (3 - i); // score does not count in a race
    }
    rankrow_t rows[HU_MAXROWS];
    ASSERT_EQ(HU_ScoreRows(rows), 3);
    // Slots 1 and 2 tie at 200 tics, and here too the later slot comes first. The row's score
    // field carries the time in a race.
    const int order[3] = {2, 1, 0};
    for (int r = 0; r < 3; r++) {
        EXPECT_EQ(rows[r].key, order[r]) << r;
        EXPECT_EQ(rows[r].score, times[order[r]]) << r;
    }
    for (int32_t i : lap_sectors)
        map_sectors[i].special = 994;
}

TEST_F(Scores, ScoresShowWhileTheirKeyIsHeldAndTheChatIsClosed)
{
    // Only the second binding is set, which shows that either place can open the scores and that a
    // 0 in the first does not end the search.
    static const int scores_keys[2] = {0, 'q'};
    const int *saved_keys = hu_scores_keys;
    hu_scores_keys = scores_keys;
    current_gametype = GT_COOP;
    struct {
        bool held, chat_open, shown;
    } cases[] = {
        {true, false, true},
        {true, true, false},
        {false, false, false},
    };
    for (const auto &c : cases) {
        key_down['q'] = c.held;
        hu_chat_open = c.chat_open;
        // Each call works out afresh whether the scores show, so the rows need no reset between
        // them.
        HU_TickMessages();
        EXPECT_EQ(scores_shown, c.shown) << c.held << c.chat_open;
    }
    key_down['q'] = 0;
    hu_chat_open = false;
    hu_scores_keys = saved_keys;
    // One more tic with the key up closes the screen before the next test looks at it.
    HU_TickMessages();
    EXPECT_FALSE(scores_shown);
}

TEST_F(Scores, ARoundReachingItsPointLimitOpensTheScoresByItself)
{
    // The heads-up code reads the round's end through this pointer, so setting or clearing
    // round_over has no effect on the screen unless the two are joined.
    ASSERT_NE(hu_round_over, nullptr) << "the game points the screen at its flag";
    const int saved_state = gamestate, saved_action = gameaction;
    const int32_t saved_red = red_score, saved_blue = blue_score;
    ScopedVar limit("pointlimit", "100");
    // Match, tag and capture rounds open the scores; the level of the other
    // game types completes all the same, with the scores left closed.
    struct {
        int gametype;
        bool opens;
    } cases[] = {
        {GT_MATCH, true}, {GT_TAG, true}, {GT_CTF, true}, {GT_COOP, false}, {GT_RACE, false}};
    player_in_game[0] = true;
    for (const auto &c : cases) {
        current_gametype = c.gametype;
        gamestate = GS_LEVEL;
        gameaction = GA_NOTHING;
        // Cleared for each row, or the flag raised by the previous game type would open the scores
        // before the limit is reached.
        round_over = false;
        red_score = blue_score = 0;
        player_slots[0].score = 0;
        P_AddPlayerScore(&player_slots[0], 60);
        HU_TickMessages();
        EXPECT_FALSE(scores_shown) << c.gametype << ": below the limit";
        EXPECT_EQ(gameaction, GA_NOTHING) << c.gametype;
        // Set before the points are added, so that the team's total is already at the limit of 100
        // when the score call runs. For the player the sum is 60 + 40 = 100.
        red_score = 100; // a capture round counts the better team's score
        P_AddPlayerScore(&player_slots[0], 40);
        HU_TickMessages();
        EXPECT_EQ(scores_shown, c.opens) << c.gametype;
        EXPECT_EQ(gameaction, GA_COMPLETED) << c.gametype;
    }
    gamestate = gamestate_t(saved_state);
    gameaction = gameaction_t(saved_action);
    red_score = saved_red;
    blue_score = saved_blue;
    // The flag has to fall before the last tic, which then closes the scores for the tests that
    // follow.
    round_over = false;
    HU_TickMessages();
    EXPECT_FALSE(scores_shown);
}

TEST_F(Scores, TeamsSumTheirPlayersByColour)
{
    ScopedVar teamplay("teamplay", "1");
    // The points are powers of two, so a sum tells which players went into it: 5 = 1 + 4 is slots
    // 0 and 2, and 10 = 2 + 8 is slots 1 and 3.
    const int32_t colours[4] = {7, 6, 7, 6}, points[4] = {1, 2, 4, 8};
    for (int i = 0; i < 4; i++) {
        player_in_game[i] = true;
        player_slots[i].skincolor = colours[i];
        player_slots[i].score = points[i];
    }
    rankrow_t rows[HU_MAXROWS];
    int32_t totals[33] = {};
    ASSERT_EQ(HU_SumTeamScores(rows, totals), 2);
    // The team with the lower sum is in the first row, so these rows are not in order of score.
    EXPECT_EQ(rows[0].key, 7);
    EXPECT_EQ(rows[0].score, 5);
    EXPECT_STREQ(rows[0].name, "Blue team");
    EXPECT_EQ(rows[1].key, 6);
    EXPECT_EQ(rows[1].score, 10);
    EXPECT_STREQ(rows[1].name, "Red team");
    // The totals are indexed by colour, the same number the rows carry as their key.
    EXPECT_EQ(totals[7], 5);
    EXPECT_EQ(totals[6], 10);
}

// The last two digits are tics from 00 to 34, not hundredths: 35 * 61 + 3 tics are 61 seconds and
// 3 tics, "1:01.03". A negative time reads as zero.
TEST(RaceTime, ReadsMinutesSecondsAndTics)
{
    struct {
        int32_t tics;
        const char *text;
    } cases[] = {
        {2100, "1:00.00"}, // 60 seconds of 35 tics
        {34, "0:00.34"},   // the last tic of the first second
        {35 * 61 + 3, "1:01.03"}, {2100 * 12 + 35 * 5, "12:05.00"}, {-5, "0:00.00"},
    };
    for (const auto &c : cases) {
        char text[32];
        HU_FormatRaceTime(text, sizeof text, c.tics);
        EXPECT_STREQ(text, c.text) << c.tics;
    }
}

TEST(MessageLine, GoodSaveBecomesThePlayersMessageShownAtTheNextTic)
{
    ASSERT_TRUE(T_StartGame({"-nosound"}));
    ASSERT_FALSE(dedicated);
    cvar_t *show = CVAR_Lookup("showmessages");
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->value, 0) << "messages are shown by default";
    const int saved_shown = shown_player;
    // The ticker prints only the shown player's message, so the view must be on the player who
    // saves.
    shown_player = consoleplayer;
    hud_messages[consoleplayer] = nullptr;
    {
        T_Capture capture(T_DEBUGLOG);
        G_WriteSaveGame(0, "t");
        // Searches for the text instead of expecting an empty log, since saving may print other
        // lines.
        EXPECT_EQ(capture.Log().find("Game Saved."), std::string::npos)
            << "the message waits for the heads-up display";
    }
    ASSERT_NE(hud_messages[consoleplayer], nullptr);
    EXPECT_STREQ(hud_messages[consoleplayer], "Game Saved.");
    {
        T_Capture capture(T_DEBUGLOG);
        HU_TickMessages();
        HU_TickMessages();
        EXPECT_EQ(capture.Log(), "Game Saved.\n") << "once";
    }
    EXPECT_EQ(hud_messages[consoleplayer], nullptr);
    shown_player = saved_shown;
    // The menus look for saved games: leave none behind.
    char path[512];
    G_SaveGamePath(0, path, sizeof path);
    // A successful removal also proves that the save was really written under this path.
    EXPECT_EQ(std::remove(path), 0) << path;
}

// The border under the message lines is repainted when their height changed
// (the rows the old lines covered), while chat is open (at least 8 rows) or
// when asked; never while the automap is up, which keeps the request.
TEST(HudBorder, RepaintsTheRowsTheOldLinesCovered)
{
    // Static because the hook below is a lambda without captures, which can use a static local but
    // not an ordinary one.
    static std::vector<int> asked;
    auto kept_hook = hu_repaint_top_border;
    const int *kept_map = hu_automap_shown;
    hu_repaint_top_border = [](int rows) { asked.push_back(rows); };
    int map_up = 0;
    hu_automap_shown = &map_up;
    hu_chat_open = false;
    hu_border_repaint = false;
    hu_overlay_bottom = 0;
    // The function remembers the height of its last repaint, and an earlier test may have left
    // another one. What this call asks for is thrown away.
    HU_RestoreBorder(); // settle on height 0
    asked.clear();
    // The order matters: the remembered height carries over from one step to the next, so the step
    // that shrinks to 8 asks for the 24 rows set before it. The other inputs are set anew in every
    // step.
    struct {
        int bottom;
        bool chat, repaint, map;
        std::vector<int> want;
        bool repaint_after;
    } steps[] = {
        {0, false, false, false, {}, false},   // nothing changed
        {24, false, false, false, {0}, false}, // grew: the old 0 rows
        {24, false, false, false, {}, false},
        {8, false, false, false, {24}, false}, // shrank: the 24 rows it left
        {8, true, false, false, {8}, false},   // chat: at least 8
        {0, true, false, false, {8}, false},
        {0, true, false, false, {8}, false},
        {0, false, true, false, {0}, false}, // asked
        {0, false, true, true, {}, true},    // the automap holds it back
        {0, false, true, false, {0}, false},
    };
    for (size_t i = 0; i < std::size(steps); i++) {
        const auto &s = steps[i];
        asked.clear();
        hu_overlay_bottom = s.bottom;
        hu_chat_open = s.chat;
        hu_border_repaint = s.repaint;
        map_up = s.map;
        HU_RestoreBorder();
        EXPECT_EQ(asked, s.want) << "step " << i;
        EXPECT_EQ(hu_border_repaint, s.repaint_after) << "step " << i;
    }
    hu_chat_open = false;
    hu_border_repaint = false;
    hu_overlay_bottom = 0;
    // Returns the remembered height to 0 while the recording hook is still in place, so this call
    // does not reach the game's own repaint.
    HU_RestoreBorder();
    hu_repaint_top_border = kept_hook;
    // Must happen before the test returns, because until then the pointer refers to the local
    // map_up.
    hu_automap_shown = kept_map;
}

} // namespace
