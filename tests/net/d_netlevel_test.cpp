// The level and game commands' handlers and the game-rule callbacks: who may
// send what, forged map changes, saves and loads in a net game, the game-type
// defaults and the lines the callbacks print.
#include "net/d_netlevel.h"

#include "core/cmd_buffer.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "game/g_save.h"
#include "net/d_clisrv.h"
#include "net/d_net.h"
#include "net/d_netcmd.h"
#include "play/p_fof.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_info.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "render/r_main.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"
#include "tests/support/run_program.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Puts one command {id, payload...} in a tic's buffer of a player.
void PutCommand(uint32_t tic, int player, const std::vector<uint8_t> &command)
{
    // Byte 0 is the length and the command follows it. Each call replaces what the player had in
    // that tic, so a test can put only one command per player and tic this way.
    uint8_t *buffer = tic_textcmds[tic % 32][player];
    std::memcpy(buffer + 1, command.data(), command.size());
    buffer[0] = uint8_t(command.size());
}

// A map-change command: skill, flags, type, skip, value and the lump name.
std::vector<uint8_t> MapChange(uint8_t skill, uint8_t type, const char *name)
{
    // Nothing is checked here, so the tests can build commands that the map console command would
    // refuse to send.
    std::vector<uint8_t> b = {TC_MAPCHANGE, skill, 0, type, 0, 0};
    // The + 1 takes in the name's ending zero, which marks where the name stops in the command.
    b.insert(b.end(), name, name + std::strlen(name) + 1);
    return b;
}

// The server's changes of net variables arrive at once, as the net variable
// command would bring them to every machine.
void ApplyNetVarAtOnce(int id, const uint8_t *parameters, int count)
{
    // Anything but command 4 is ignored. The least useful command has 3 bytes: two for the
    // variable's number and one for the ending zero of an empty text.
    if (id != 4 || count < 3)
        return;
    // The low byte comes first: the bytes 0x34, 0x12 give 0x1234. The value's text begins right
    // after these two. A number that no variable has changes nothing.
    uint16_t net_id = uint16_t(parameters[0] | parameters[1] << 8);
    for (cvar_t *v = cvar_list; v; v = v->next)
        if (v->net_id == net_id)
            CVAR_ApplyValue(v, reinterpret_cast<const char *>(parameters + 2));
}

// Sets up a net game of three players at the title screen, with slot 0 as both the server and the
// player at this console, and no administrator. Tests put commands into a tic's buffer, run them
// with Execute, and read local_textcmd to see what this machine would send in answer.
class NetLevel : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The console items must be gone before they are added again. The session handlers come in
        // here as well, since the commands run by Execute are handled by them.
        T_ResetCommands();
        D_AddServerConsoleItems();
        D_InstallSessionHandlers();
        G_AddSaveCommands();
        // The hook is global, so the old one is kept for TearDown. With the replacement, a
        // variable set in a net game has its new value as soon as the call returns, and a test can
        // check it on the next line.
        saved_queue = cvar_queue_text_cmd;
        cvar_queue_text_cmd = ApplyNetVarAtOnce;
        std::memset(tic_textcmds, 0, sizeof tic_textcmds);
        local_textcmd[0] = 0;
        is_server = true;
        netgame = true;
        multiplayer = true;
        demo_playback = false;
        paused = false;
        serverplayer = 0;
        admin_player = -1;
        consoleplayer = 0;
        current_gametype = GT_COOP;
        gamestate = GS_TITLE;
        // Names count from one and slots from zero, so slot 1 is "Player 2" in the expected lines.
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
        netgame = multiplayer = demo_playback = paused = false;
        current_gametype = GT_COOP;
        for (int p = 0; p < 3; p++)
            player_in_game[p] = false;
        // Several tests open archives of their own; an open one would let a later test find lumps
        // it never wrote.
        T_CloseArchives();
        cvar_queue_text_cmd = saved_queue;
        // The next test program's fixtures register the items afresh.
        T_ResetCommands();
    }
    // The queue hook that was in place before the test, held from SetUp until TearDown puts it
    // back.
    void (*saved_queue)(int, const uint8_t *, int) = nullptr;
    // Runs the tic's commands; returns what they printed. A command that
    // leaves the game closes the debug log, so its lines are not caught then.
    std::string Execute(uint32_t tic, int streams = T_STDOUT | T_DEBUGLOG)
    {
        // The three texts are joined one after another, not in the order of printing, and a line
        // may occur in more than one. Tests therefore search the result and do not compare it
        // whole.
        T_Capture out(streams);
        D_ExecuteTextCmds(tic);
        return out.Out() + out.Err() + out.Log();
    }
    bool KickQueuedFor(int player)
    {
        // A kick is three bytes: the id, the player and the reason. Asking for a length of exactly
        // 3 also shows that nothing else was queued along with it.
        return local_textcmd[0] == 3 && local_textcmd[1] == TC_KICK && local_textcmd[2] == player &&
               local_textcmd[3] == KR_CONSISTENCY;
    }
};

TEST_F(NetLevel, CommandsOfTheServerAreRefusedFromAnyOtherPlayerWithAKick)
{
    const std::vector<uint8_t> digest(16, 0xab);
    // The layout is the id, the name with its ending zero, one more byte and the 16 digest bytes.
    // The command is complete, so the sender is the only ground for refusing it.
    std::vector<uint8_t> addfile = {TC_ADDFILE, 'x', '.', 'w', 'a', 'd', 0, 0};
    addfile.insert(addfile.end(), digest.begin(), digest.end());
    std::vector<uint8_t> runzef = {TC_RUNZEF, 'a', '.', 'z', 'e', 'f', 0, 0};
    runzef.insert(runzef.end(), digest.begin(), digest.end());
    struct {
        std::vector<uint8_t> command;
        const char *line;
    } cases[] = {
        {MapChange(2, GT_COOP, "MAP01"), "Illegal map change received from Player 2\n"},
        {{TC_EXITLEVEL}, "Illegal exitlevel command received from Player 2\n"},
        {addfile, "Illegal addfile command received from Player 2\n"},
        {{TC_LOADGAME, 1}, "Illegal load game command received from Player 2\n"},
        {{TC_SAVEGAME, 1, 'h', 'i', 0}, "Illegal save game command received from Player 2\n"},
        {{TC_PAUSE, 1}, "Illegal pause command received from Player 2\n"},
        {runzef, "Illegal runzef command received from Player 2\n"},
    };
    for (const auto &c : cases) {
        // The kick from the row before would otherwise still be in the buffer and make this row
        // pass without one of its own.
        local_textcmd[0] = 0;
        PutCommand(4, 1, c.command);
        std::string out = Execute(4);
        EXPECT_NE(out.find(c.line), std::string::npos) << c.line << out;
        EXPECT_TRUE(KickQueuedFor(1)) << c.line;
        EXPECT_FALSE(paused) << c.line;
        EXPECT_EQ(gamestate, GS_TITLE) << c.line;
    }
}

TEST_F(NetLevel, AnAdministratorMayPauseAndResumeAndEveryMachineSaysWho)
{
    // Slot 2 is neither the server nor the console player, so being administrator is all that
    // allows him to pause. Without it the command would get him kicked, as it does slot 1 in the
    // test above.
    admin_player = 2;
    PutCommand(6, 2, {TC_PAUSE, 1});
    EXPECT_NE(Execute(6).find("Game paused by Player 3\n"), std::string::npos);
    EXPECT_TRUE(paused);
    PutCommand(7, 2, {TC_PAUSE, 0});
    EXPECT_NE(Execute(7).find("Game unpaused by Player 3\n"), std::string::npos);
    EXPECT_FALSE(paused);
    EXPECT_EQ(local_textcmd[0], 0); // nobody kicked
}

TEST_F(NetLevel, AForgedMapChangeOfTheServerWithABadSkillTypeOrMapStartsNothing)
{
    // An archive with one map lump, so that only the field under test is wrong.
    wadwriter_t wad = WW_Begin("PWAD");
    // Four zero bytes are no playable map. The lump only gives the name something to match, and
    // each request here has to be turned down before a level would be loaded.
    WW_AddLump(wad, "MAP01", std::vector<uint8_t>(4, 0));
    std::string path = T_ScratchFolder() + "/onemap.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
    // Skills 0, 6 and 255 fall outside 1 to 5, and the types 5, 41 and 44 are refused under a good
    // skill and map. In the last two rows only the map is missing: skill 5 and type 43 pass.
    struct {
        uint8_t skill, type;
        const char *map;
    } cases[] = {
        {0, GT_COOP, "MAP01"}, {6, GT_COOP, "MAP01"}, {255, GT_MATCH, "MAP01"}, {2, 5, "MAP01"},
        {2, 41, "MAP01"},      {2, 44, "MAP01"},      {2, GT_COOP, "MAP99"},    {5, 43, "MAPZZ"},
    };
    for (const auto &c : cases) {
        // The command comes from slot 0, the server, so the check of the sender lets it through
        // and only its values can stop it.
        PutCommand(8, 0, MapChange(c.skill, c.type, c.map));
        std::string out = Execute(8);
        EXPECT_NE(out.find("Bad map change received from Player 1\n"), std::string::npos)
            << int(c.skill) << " " << int(c.type) << " " << c.map;
        EXPECT_EQ(out.find("Speeding off"), std::string::npos) << out;
        // The type must not have been taken over from a refused command, not even when only the
        // map was wrong.
        EXPECT_EQ(current_gametype, GT_COOP);
        EXPECT_EQ(gamestate, GS_TITLE);
    }
}

TEST_F(NetLevel, TheMapCommandChecksItsWordsAndSendsTheRequestedTypeAndSkill)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "MAP01", std::vector<uint8_t>(4, 0));
    std::string path = T_ScratchFolder() + "/racemap.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
    const levelheader_t saved_header = level_headers[0];
    // The level now supports Race alone. That is why Tag needs the force word, while the rows
    // without -gametype keep Coop and are sent.
    level_headers[0].typeoflevel = TOL_RACE;
    // The administrator of a net game: the request is queued, nothing starts here.
    is_server = false;
    admin_player = 0;
    devmode = false;
    // The skill expected wherever a line names none, and also where it names skill 5 without the
    // unlock.
    game_skill = 2;
    const uint32_t saved_progress = progress_flags;
    // With no progress, skill 5 counts as locked. The real flags are put back at the end.
    progress_flags = 0;
    struct {
        const char *line;
        bool single;
        const char *said; // null: the request is sent
        uint8_t skill, flags, type;
    } cases[] = {
        {"map", false, "map <mapname> [-gametype <type>]: warp to map\n", 0, 0, 0},
        {"map map02", false, "Invalid map name map02\n", 0, 0, 0},
        {"map MAP01", false, "Invalid map name MAP01\n", 0, 0, 0}, // the word is lower case
        {"map map01 -gametype Tag", false,
         "That level doesn't support Tag mode!\n(Use -force to override)\n", 0, 0, 0},
        {"map map01 -gametype Match", true, "You can't switch gametypes in single player!\n", 0, 0,
         0},
        {"map map01 -gametype race", false, nullptr, 2, 0, GT_RACE},
        {"map map01 -gametype 43", false, nullptr, 2, 0, 43},
        {"map map01 -gametype Tag -forceisforsuckers", false, nullptr, 2, 0, GT_TAG},
        {"map map01 -skillisforsuckers Hard", false, nullptr, 3, 0, GT_COOP},
        {"map map01 -skillisforsuckers 5", false, nullptr, 2, 0, GT_COOP}, // not unlocked
        {"map map01 -skillisforsuckers 4", false, nullptr, 4, 0, GT_COOP},
    };
    for (const auto &c : cases) {
        // The single player row needs both flags off; the refusal to switch types applies only
        // there.
        netgame = multiplayer = !c.single;
        current_gametype = GT_COOP;
        // An earlier row may have set it to 1, and the check at the end of the loop must see what
        // this line alone did.
        CVAR_ApplyValue(&cv_racetype, "0");
        local_textcmd[0] = 0;
        T_Capture out(T_STDOUT | T_STDERR);
        CMD_RunNow((std::string(c.line) + "\n").c_str());
        std::string said = out.Out() + out.Err();
        if (c.said) {
            EXPECT_NE(said.find(c.said), std::string::npos) << c.line << "\n" << said;
            EXPECT_EQ(local_textcmd[0], 0) << c.line;
            continue;
        }
        // {17, index}, then {6, skill, flags, type, skip, value, "MAP01"}.
        const uint8_t change[] = {TC_MAPCHANGE, c.skill, c.flags, c.type, 0,   0,
                                  'M',          'A',     'P',     '0',    '1', 0};
        // The change takes 12 bytes, 6 of numbers and 6 for MAP01 with its zero, and the random
        // index command before it takes 2, so the length is 14. It must hold before the bytes are
        // compared.
        ASSERT_EQ(local_textcmd[0], 2 + sizeof change) << c.line << "\n" << said;
        // The 3 skips the length byte and the two bytes of the random index command. The index
        // itself is not compared.
        EXPECT_EQ(std::memcmp(local_textcmd + 3, change, sizeof change), 0) << c.line;
        // The name Race asks for a race against the clock.
        EXPECT_EQ(cv_racetype.value, std::strcmp(c.line, "map map01 -gametype race") ? 0 : 1)
            << c.line;
    }
    level_headers[0] = saved_header;
    progress_flags = saved_progress;
    // The changes sent here are never run, so nothing else would bring the count down for the next
    // test.
    map_changes_in_flight = 0;
    local_textcmd[0] = 0;
}

TEST_F(NetLevel, AStoredMapRequestIsSentOnceByTheTicRunnerWithItsValues)
{
    is_server = false; // a client asking as the administrator: nothing starts here
    admin_player = 0;
    map_changes_in_flight = 0;
    // The map is given by number, and 4 becomes the lump name MAP04 in the command. The stored
    // request has to keep all its values until the tic runner sends it.
    D_AskMapChange(4, GT_TAG, 3, 0, 1, 1, 1);
    EXPECT_EQ(local_textcmd[0], 0); // delay 1 only stores it
    EXPECT_EQ(map_changes_in_flight, 0);
    D_IssuePendingMapChange();
    // {17, index}, then {6, skill 3, keep players, Tag, skip, value 1, "MAP04"}.
    const uint8_t change[] = {TC_MAPCHANGE, 3, 2, GT_TAG, 1, 1, 'M', 'A', 'P', '0', '4', 0};
    ASSERT_EQ(local_textcmd[0], 2 + sizeof change);
    EXPECT_EQ(local_textcmd[1], TC_RANDOMINDEX);
    // The random index command goes first here too, so the comparison starts after the length byte
    // and those two bytes.
    EXPECT_EQ(std::memcmp(local_textcmd + 3, change, sizeof change), 0);
    EXPECT_EQ(map_changes_in_flight, 1);
    // Sent once: the tic runner's next step finds nothing pending.
    local_textcmd[0] = 0;
    D_IssuePendingMapChange();
    EXPECT_EQ(local_textcmd[0], 0);
    // A request asked for at once goes out at once and clears the stored one.
    D_AskMapChange(4, GT_TAG, 3, 1, 1, 0, 0);
    // Replaces the request for map 4 stored by the line before. If the stored one survived, the
    // next step of the tic runner would send the players on to a map nobody wants any more.
    D_AskMapChange(5, GT_COOP, 2, 1, 0, 0, 0);
    local_textcmd[0] = 0;
    D_IssuePendingMapChange();
    EXPECT_EQ(local_textcmd[0], 0);
    // One for the stored request sent earlier and one for map 5. The replaced request was never
    // sent and does not count.
    EXPECT_EQ(map_changes_in_flight, 2);
    map_changes_in_flight = 0;
}

TEST_F(NetLevel, ACompanionToggleBringsOneOutAndTheNextTakesItAway)
{
    T_LoadLumps(T_FixtureLumps());
    for (int which = 0; which < 3; which++) {
        // Empties the list before each round, so that the companions counted below come from this
        // round's toggle alone.
        P_ClearThinkerList();
        player_slots[1] = player_t{};
        mobj_t *mo = P_NewObject(64 * FRACUNIT, 96 * FRACUNIT, 0, MT_PLAYER);
        ASSERT_NE(mo, nullptr);
        player_slots[1].mo = mo;
        auto companions = [&] {
            std::vector<mobj_t *> found;
            // The list is a ring that begins and ends at the anchor, which is not an object itself
            // and is never looked at.
            for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
                mobj_t *o = reinterpret_cast<mobj_t *>(t);
                // The function is tested first: only a thinker run by P_ObjectTic is an object,
                // and the type may be read only then. The three companions have the types 423, 424
                // and 425.
                if (t->function == P_ObjectTic && o->type == 423 + which)
                    found.push_back(o);
            }
            return found;
        };
        // Commands 20, 21 and 22 toggle companions 0, 1 and 2, in step with the object types
        // above.
        const uint8_t id = uint8_t(20 + which);
        PutCommand(15, 1, {id});
        Execute(15);
        EXPECT_NE(player_slots[1].abilityobject[which], 0) << which;
        std::vector<mobj_t *> out = companions();
        // Stops the test unless there is exactly one, since the lines below read the first
        // element.
        ASSERT_EQ(out.size(), 1u) << which;
        EXPECT_EQ(out[0]->target, mo);
        EXPECT_EQ(out[0]->x, mo->x);
        EXPECT_EQ(out[0]->y, mo->y);
        // Toggled off, the follower goes rather than staying behind.
        PutCommand(16, 1, {id});
        Execute(16);
        EXPECT_EQ(player_slots[1].abilityobject[which], 0) << which;
        // Toggling off puts the follower into its vanishing state and does not free it at once, so
        // the pointer found earlier can still be read here.
        EXPECT_EQ(out[0]->state, &state_table[S_VANISH]) << which;
        EXPECT_EQ(local_textcmd[0], 0); // any player may toggle his own
    }
    P_ClearThinkerList();
    // The slot still points at the body from the last round, which went with the thinker list.
    player_slots[1] = player_t{};
}

TEST_F(NetLevel, AnAddedFileIsLookedForByItsBareNameOnly)
{
    // The first name is refused whole and not cut down to evil.wad; the message repeats it as
    // sent. The last one is cut to missing.wad, and the search for that then fails.
    struct {
        const char *name;
        const char *line;
    } cases[] = {
        {"../evil.wad", "Unknown error finding wad file (../evil.wad) the server added.\n"},
        {"..", "Unknown error finding wad file (..) the server added.\n"},
        {"dir/", "Unknown error finding wad file (dir/) the server added.\n"},
        // The path goes; the bare name is not here.
        {"/etc/missing.wad", "The server tried to add missing.wad,\n"},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> b = {TC_ADDFILE};
        b.insert(b.end(), c.name, c.name + std::strlen(c.name) + 1);
        // One byte after the name and 16 for the digest, all zero. The command is complete, so
        // only its name decides the outcome.
        b.insert(b.end(), 17, 0);
        PutCommand(9, 0, b);
        // The debug log is left out because a failed add leaves the game, which closes that log.
        std::string out = Execute(9, T_STDOUT | T_STDERR);
        EXPECT_NE(out.find(c.line), std::string::npos) << c.name << out;
        EXPECT_FALSE(modifiedgame) << c.name;
        // Leaving the game ends the net game, and the next row has to start in one again.
        netgame = true;
    }
}

TEST_F(NetLevel, AnArchiveTheServerAddsIsMarkedUntrustedAndItsBadDataNameIsNotFatal)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAINCFG", "MAINCFG 1\nGAMEDATA = ../MYMOD.DAT\n");
    std::string path = T_ScratchFolder() + "/addon.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    // The server's own `addfile` queues command 8 with the bare name and the
    // digest; every machine then runs it at the same tic.
    CMD_RunNow(("addfile " + path + "\n").c_str());
    ASSERT_GT(local_textcmd[0], 0);
    EXPECT_EQ(local_textcmd[1], TC_ADDFILE);
    EXPECT_STREQ(reinterpret_cast<const char *>(local_textcmd + 2), "addon.wad");
    // Takes the command without its length byte. The copy must be made before the buffer is
    // emptied, and PutCommand adds the length again.
    std::vector<uint8_t> command(local_textcmd + 1, local_textcmd + 1 + local_textcmd[0]);
    local_textcmd[0] = 0;
    // The count before the add is also the index the new archive will get, which is how it is
    // found below.
    int before = wad_file_count;
    PutCommand(13, 0, command);
    std::string out = Execute(13);
    EXPECT_NE(out.find("Maincfg: bad data file name '../MYMOD.DAT'\n"), std::string::npos) << out;
    ASSERT_EQ(wad_file_count, before + 1) << out;
    EXPECT_TRUE(wad_files[before]->untrusted);
    EXPECT_TRUE(modifiedgame);
    // The mark goes with that archive alone.
    EXPECT_FALSE(wad_open_untrusted);
    // TearDown does not clear this flag, and the test of bare names expects it to be false.
    modifiedgame = false;
}

TEST_F(NetLevel, AnAddedFileOrScriptWithAnotherDigestIsNotUsed)
{
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "README", "hello\n");
    const std::string folder = T_ScratchFolder();
    ASSERT_TRUE(WW_WriteFile(wad, folder + "/other.wad"));
    {
        std::FILE *f = std::fopen((folder + "/other.zef").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("MAINCFG 1\nGAMEDATA = CHANGED.DAT\n", f);
        // Closing the file writes out its buffered text, so the runzef command reads the whole
        // script when it takes the digest.
        std::fclose(f);
    }
    struct {
        const char *line;
        uint8_t id;
        const char *name;
    } cases[] = {
        {"addfile ", TC_ADDFILE, "other.wad"},
        {"runzef ", TC_RUNZEF, "other.zef"},
    };
    for (const auto &c : cases) {
        // A mismatch in the row before may have ended the net game, and the command is only queued
        // in one.
        netgame = true;
        CMD_RunNow((c.line + folder + "/" + c.name + "\n").c_str());
        // The id, the name, its zero, one more byte and the digest. For other.wad that is 1 + 9 +
        // 1 + 1 + 16 = 28.
        ASSERT_EQ(local_textcmd[0], 1 + std::strlen(c.name) + 1 + 1 + 16) << c.name;
        EXPECT_EQ(local_textcmd[1], c.id);
        EXPECT_STREQ(reinterpret_cast<const char *>(local_textcmd + 2), c.name);
        std::vector<uint8_t> command(local_textcmd + 1, local_textcmd + 1 + local_textcmd[0]);
        local_textcmd[0] = 0;
        // Flipping one bit always gives a different byte, whatever the digest was. The name and
        // the file stay the same, so nothing but the digest can be the reason for the refusal.
        command.back() ^= 1; // the server's copy differs in its last digest byte
        int before = wad_file_count;
        PutCommand(14, 0, command);
        std::string out = Execute(14, T_STDOUT | T_STDERR);
        EXPECT_NE(out.find(std::string("Checksum mismatch while loading ") + c.name + ".\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(wad_file_count, before) << c.name;
    }
    modifiedgame = false;
}

TEST_F(NetLevel, SavesAndLoadsOfTheServerAreRefusedInANetGameAndDuringPlayback)
{
    char path[512];
    G_SaveGamePath(3, path, sizeof path);
    // A file left by an earlier run would look like a save made here. With the slot empty, a load
    // that is really tried must also fail with "Couldn't read file", which the checks below use as
    // their sign.
    std::remove(path);
    PutCommand(10, 0, {TC_SAVEGAME, 3, 'n', 'e', 't', 0});
    Execute(10);
    // Opening for reading fails when the file does not exist, so a null here shows that nothing
    // was saved.
    EXPECT_EQ(std::fopen(path, "rb"), nullptr);
    // A load of the net game's server reads nothing; alone it tries the slot.
    PutCommand(11, 0, {TC_LOADGAME, 3});
    EXPECT_EQ(Execute(11).find("Couldn't read file"), std::string::npos);
    // The same command from the same player is now obeyed, which shows that the net game was what
    // stopped it before.
    netgame = multiplayer = false;
    PutCommand(12, 0, {TC_LOADGAME, 3});
    EXPECT_NE(Execute(12).find("Couldn't read file"), std::string::npos);
    // A demo's playback neither loads nor saves what its commands ask.
    demo_playback = true;
    PutCommand(13, 0, {TC_LOADGAME, 3});
    EXPECT_EQ(Execute(13).find("Couldn't read file"), std::string::npos);
    PutCommand(14, 0, {TC_SAVEGAME, 3, 'd', 'e', 'm', 'o', 0});
    Execute(14);
    EXPECT_EQ(std::fopen(path, "rb"), nullptr);
    demo_playback = false;
    EXPECT_EQ(local_textcmd[0], 0); // the server is not kicked
}

TEST_F(NetLevel, EachGameTypeBringsItsLimitsAndItemRespawn)
{
    struct {
        int type;
        int timelimit, pointlimit, respawnitem;
    } cases[] = {
        {GT_MATCH, 5, 0, 1}, {GT_TAG, 0, 10, 1}, {GT_CTF, 0, 5, 1},
        {GT_RACE, 0, 0, 1},  {GT_COOP, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // The values 7 and 9 are no type's default, so a limit of 0 in the table must have been
        // set and cannot simply have been there already.
        CVAR_SetIntSilently(&cv_timelimit, 7);
        CVAR_SetIntSilently(&cv_pointlimit, 9);
        // A variable marked as set by the user is treated differently, as the next test shows. The
        // marks are cleared so that the plain defaults apply.
        CVAR_ClearStepMarks();
        current_gametype = c.type;
        // The argument is the type being left; the new one is read from current_gametype, which
        // must be set first. The last row goes from Coop to Coop and still gets its defaults.
        D_ApplyGametypeDefaults(GT_COOP);
        EXPECT_EQ(cv_timelimit.value, c.timelimit) << c.type;
        EXPECT_EQ(cv_pointlimit.value, c.pointlimit) << c.type;
        EXPECT_EQ(cv_respawnitem.value, c.respawnitem) << c.type;
    }
}

TEST_F(NetLevel, AUsersPointLimitKeepsItsWeightAcrossMatchAndFlagGames)
{
    // Going from a match to the other types divides by 500, so 5000 becomes 10 and 2500 becomes 5.
    // Going back multiplies: 3 becomes 1500.
    struct {
        int from, to;
        int before, after;
    } cases[] = {
        {GT_MATCH, GT_TAG, 5000, 10}, // a match counts 500 a point
        {GT_MATCH, GT_CTF, 2500, 5},
        {GT_CTF, GT_MATCH, 3, 1500},
    };
    for (const auto &c : cases) {
        // A lone server: only the user's value is carried over.
        netgame = multiplayer = false;
        // Set before the limit, because the limit's callback goes by the current type and in some
        // types puts the value back to 0.
        current_gametype = c.to;
        CVAR_ApplyValue(&cv_pointlimit, std::to_string(c.before).c_str());
        // Without the mark the value would count as a default and be replaced instead of
        // converted.
        cv_pointlimit.user_set = 1; // stepped by the user in the menu
        D_ApplyGametypeDefaults(c.from);
        EXPECT_EQ(cv_pointlimit.value, c.after) << c.from << " to " << c.to;
    }
}

TEST_F(NetLevel, LeavingCaptureTheFlagClearsEveryTeam)
{
    player_slots[0].ctfteam = 1;
    player_slots[2].ctfteam = 2;
    // The new type is in place before the call, which gets only the old one. A team number has no
    // meaning outside capture the flag.
    current_gametype = GT_MATCH;
    D_ApplyGametypeDefaults(GT_CTF);
    EXPECT_EQ(player_slots[0].ctfteam, 0);
    EXPECT_EQ(player_slots[2].ctfteam, 0);
}

TEST_F(NetLevel, GameRuleCallbacksSayWhatChanged)
{
    current_gametype = GT_MATCH;
    // The value 1 has its own wording in the singular and 0 says that the limit is off. Each 0
    // comes after another value of the same variable, so there is a change to report.
    struct {
        cvar_t *var;
        const char *value;
        const char *line;
    } cases[] = {
        {&cv_timelimit, "1", "Levels will end after 1 minute.\n"},
        {&cv_timelimit, "3", "Levels will end after 3 minutes.\n"},
        {&cv_timelimit, "0", "Time limit disabled\n"},
        {&cv_pointlimit, "1", "Levels will end after someone scores 1 point.\n"},
        {&cv_pointlimit, "0", "Point limit disabled\n"},
        {&cv_numlaps, "7", "Number of laps set to 7\n"},
    };
    for (const auto &c : cases) {
        T_Capture out(T_STDOUT | T_DEBUGLOG);
        CVAR_Set(c.var, c.value);
        EXPECT_NE((out.Out() + out.Log()).find(c.line), std::string::npos) << c.line;
    }
    // The last time limit set in the table was 0, and it must clear the limit in tics as well as
    // the variable.
    EXPECT_EQ(level_time_limit, 0);
    CVAR_Set(&cv_timelimit, "2");
    EXPECT_EQ(level_time_limit, 2 * 2100); // 35 tics a second, 60 seconds a minute
    // With team play the limit is a team's.
    CVAR_Set(&cv_teamplay, "Color");
    T_Capture out(T_STDOUT | T_DEBUGLOG);
    CVAR_Set(&cv_pointlimit, "4");
    EXPECT_NE((out.Out() + out.Log()).find("Levels will end after a team scores 4 points.\n"),
              std::string::npos);
}

TEST_F(NetLevel, LimitsAndLapsGoBackWhereTheGameHasNone)
{
    // A race or a lone game has no time or point limit on its server.
    current_gametype = GT_RACE;
    // The callback puts the value back to 0 during the call, so the 5 is already gone when the
    // check reads it.
    CVAR_Set(&cv_timelimit, "5");
    CVAR_Set(&cv_pointlimit, "5");
    EXPECT_EQ(cv_timelimit.value, 0);
    EXPECT_EQ(cv_pointlimit.value, 0);
    // Laps count only in a net game of several players or a race.
    netgame = multiplayer = false;
    // Both net flags are off while the type is still Race from above, and the 9 gives way to 3.
    CVAR_Set(&cv_numlaps, "9");
    EXPECT_EQ(cv_numlaps.value, 3);
}

TEST_F(NetLevel, ANetTimeoutOfTwoTicsOrLessGoesBackToItsDefault)
{
    // The value 2 is the highest one refused and 3 the lowest one kept. The default of 525 tics is
    // 15 seconds at 35 tics a second.
    struct {
        const char *value;
        int32_t kept;
    } cases[] = {{"0", 525}, {"2", 525}, {"3", 3}, {"1000", 1000}};
    for (const auto &c : cases) {
        CVAR_Set(&cv_nettimeout, c.value);
        EXPECT_EQ(cv_nettimeout.value, c.kept) << c.value;
    }
    // The last row leaves 1000 behind, so the default is put back for whatever runs next.
    CVAR_Set(&cv_nettimeout, "525");
}

TEST_F(NetLevel, GravityNeedsItsUnlockOutsideANetGameAndSetsTheWorldsGravity)
{
    // The variable must be registered before it can be looked up by name, and the check attached
    // before the first value is set, or the refusals would not happen.
    R_RegisterVariables();
    D_AttachGravityCheck();
    cvar_t *gravity = CVAR_Lookup("gravity");
    ASSERT_NE(gravity, nullptr);
    const uint32_t saved_progress = progress_flags;
    // Progress 1 is not enough and 2 is, so it takes a particular flag and not just any progress.
    // In 16.16 the value 0.25 is 65536 / 4 = 16384, and 0.75 is 49152.
    struct {
        bool net;
        uint32_t progress;
        const char *value;
        fixed_t world; // the world's gravity after it, 16.16
        bool refused;
    } cases[] = {
        {false, 0, "0.25", DEFAULT_GRAVITY, true}, // not earned: back to "0.5"
        {false, 1, "0.25", DEFAULT_GRAVITY, true},  {false, 2, "0.25", FRACUNIT / 4, false},
        {true, 0, "0.75", 3 * FRACUNIT / 4, false}, // a net game's server decides
        {false, 0, "0.5", FRACUNIT / 2, false},     // the default is always allowed
    };
    for (const auto &c : cases) {
        netgame = multiplayer = c.net;
        progress_flags = c.progress;
        // Starts each row from the default, so that a gravity left by the row before cannot pass
        // for this row's result.
        gravity_value = DEFAULT_GRAVITY;
        T_Capture out(T_STDOUT | T_STDERR);
        CVAR_Set(gravity, c.value);
        std::string said = out.Out() + out.Err();
        EXPECT_EQ(said.find("You haven't earned this yet.\n") != std::string::npos, c.refused)
            << c.value << " " << c.progress;
        EXPECT_EQ(gravity_value, c.world) << c.value << " " << c.progress;
        if (c.refused) {
            // A refusal must put back the variable itself, not just the world's gravity, or the
            // console would show a value that is not in force.
            EXPECT_STREQ(gravity->text, "0.5");
        }
    }
    progress_flags = saved_progress;
    gravity_value = DEFAULT_GRAVITY;
}

TEST_F(NetLevel, ClientsHearOfTheMuteAndTheDummyVariableClearsTheMarks)
{
    is_server = false;
    T_Capture out(T_STDOUT | T_DEBUGLOG);
    // As the server's net variable command sets them here.
    CVAR_ApplyValue(&cv_mute, "On");
    // Turned off after being turned on, so each call is a change and prints its own line. Both are
    // read from the one capture.
    CVAR_ApplyValue(&cv_mute, "Off");
    std::string said = out.Out() + out.Log();
    EXPECT_NE(said.find("Chat has been muted.\n"), std::string::npos);
    EXPECT_NE(said.find("Chat is no longer muted.\n"), std::string::npos);

    // The mark is set by hand, as if the user had stepped the limit in the menu.
    cv_timelimit.user_set = 1;
    CVAR_Set(&cv_dummyconsvar, "On");
    // The variable works like a button: turning it on clears the marks, and it goes back to 0 by
    // itself so that it can be used again.
    EXPECT_EQ(cv_dummyconsvar.value, 0);
    EXPECT_EQ(cv_timelimit.user_set, 0);
}

} // namespace
