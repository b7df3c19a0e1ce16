// Sector specials through the real start-up: laps on a finish line without
// checkpoints, a waypoint sector without its line, a team base choosing a
// team, captures and returns at the team bases, and a once-only trigger
// running a level's script lump.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "net/d_netlevel.h"
#include "net/d_netplayer.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_sectorfx.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int SPECIALS_MAP = 31;

// A start room (x 0..256), then three rooms of specials 994, 998 and 988
// (x 256..384, 384..512, 512..640), all at floor 0.
mapsource_t SpecialsSource()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                 {0, 128, "METALF", "METALF", 192, 0, 0}, "BRICK");
    const int16_t specials[] = {994, 998, 988};
    for (int i = 0; i < 3; i++) {
        int16_t x = int16_t(256 + 128 * i);
        MW_AddSector(m, {{x, 0}, {x, 256}, {int16_t(x + 128), 256}, {int16_t(x + 128), 0}},
                     {0, 128, "METALF", "METALF", 192, specials[i], 0}, "BRICK");
    }
    m.things.push_back({64, 128, 0, 1, 7});
    m.things.push_back({64, 128, 0, 87, 7}); // red team start
    m.things.push_back({64, 128, 0, 88, 7}); // blue team start
    return m;
}

const std::string &SpecialsArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/sectorspecials.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP31D", "LEVEL 31\nNEXTLEVEL = 31\nSKYNUM = 1\n\n");
    EXPECT_TRUE(MW_AddMap(wad, SpecialsSource(), "MAP31"));
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", SpecialsArchive()}));
    D_AskMapChange(SPECIALS_MAP, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, SPECIALS_MAP);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    std::snprintf(player_names[0], sizeof player_names[0], "Tester");
    return p;
}

// Puts the player's body down in the middle of a room (0 start, 1 finish line,
// 2 waypoint sector, 3 red base), on its floor.
void PutInRoom(player_t *p, int room)
{
    mobj_t *mo = p->mo;
    P_DetachFromMap(mo);
    mo->x = (room == 0 ? 128 : 320 + 128 * (room - 1)) * U;
    mo->y = 128 * U;
    mo->z = 0;
    mo->momx = mo->momy = mo->momz = 0;
    P_AttachToMap(mo);
    mo->floorz = 0;
}

void RunTics(int n)
{
    for (int i = 0; i < n; i++)
        T_RunTic(ticcmd_t{});
}

TEST(SectorSpecials, ARaceWithoutCheckpointsCountsALapPerStepOntoTheFinishLine)
{
    player_t *p = StartMap(GT_RACE);
    RunTics(1);
    T_StartCapture(T_DEBUGLOG);
    // Three visits of ten tics each, stepping off in between: one lap each,
    // however long he stands there.
    const char *lines[] = {"Tester started lap 2\n", "Tester started the final lap\n",
                           "Tester has finished the race.\n"};
    for (int visit = 0; visit < 3; visit++) {
        PutInRoom(p, 1);
        RunTics(10);
        EXPECT_EQ(p->laps, visit + 1);
        PutInRoom(p, 0);
        RunTics(2);
    }
    std::string log = T_StopCapture();
    for (const char *line : lines) {
        EXPECT_EQ(T_CountLines(log, line), 1) << line << log;
    }
    EXPECT_NE(p->exitcountdown, 0);
}

TEST(SectorSpecials, AWaypointSectorWithoutItsLineSaysSo)
{
    player_t *p = StartMap(GT_COOP);
    RunTics(1);
    T_StartCapture(T_DEBUGLOG);
    PutInRoom(p, 2);
    RunTics(1);
    PutInRoom(p, 0);
    RunTics(1);
    std::string log = T_StopCapture();
    EXPECT_EQ(T_CountLines(log, "ERROR: Sector special 998 missing line special #18.\n"), 1) << log;
}

// Carries the local text commands out as the tic exchange would: into the
// console player's row of this tic, then run.
void DeliverTextCmds()
{
    uint8_t *row = tic_textcmds[gametic % 32][consoleplayer];
    std::memcpy(row, local_textcmd, size_t(local_textcmd[0]) + 1);
    local_textcmd[0] = 0;
    D_ExecuteTextCmds(gametic);
    row[0] = 0;
}

TEST(SectorSpecials, ATeamlessPlayerOnTheRedBaseJoinsTheRedTeam)
{
    player_t *p = StartMap(GT_CTF);
    p->ctfteam = 0;
    RunTics(1);
    local_textcmd[0] = 0;
    T_StartCapture(T_DEBUGLOG);
    PutInRoom(p, 3);
    RunTics(1);
    // He asks for the team through his team-change command (text command 13).
    ASSERT_EQ(local_textcmd[0], 2);
    EXPECT_EQ(local_textcmd[1], TC_TEAMCHANGE);
    EXPECT_EQ(local_textcmd[2], 1);
    DeliverTextCmds();
    std::string log = T_StopCapture();
    EXPECT_NE(log.find("Tester switched to the red team\n"), std::string::npos) << log;
    EXPECT_EQ(p->ctfteam, 1);
    // The team outlives the level; the tests after this one start without one,
    // outside capture the flag.
    p = StartMap(GT_COOP);
    p->ctfteam = 0;
}

TEST(SectorSpecials, ABaseAsksForTheTeamOfTheSecondLocalPlayerButNotOfOthers)
{
    StartMap(GT_CTF);
    ASSERT_NE(sector_team_choice, nullptr);
    const bool netgame0 = netgame;
    netgame = false; // the second local player is slot 1
    const int32_t split = cv_splitscreen.value;
    CVAR_SetInt(&cv_splitscreen, 1);
    player_slots[1].ctfteam = 0;
    local_textcmd[0] = local_textcmd2[0] = 0;
    sector_team_choice(1, 2);
    ASSERT_EQ(local_textcmd2[0], 2);
    EXPECT_EQ(local_textcmd2[1], TC_TEAMCHANGE);
    EXPECT_EQ(local_textcmd2[2], 2);
    EXPECT_EQ(local_textcmd[0], 0);
    // Someone else's player on a base asks nothing of this machine.
    local_textcmd2[0] = 0;
    sector_team_choice(5, 1);
    EXPECT_EQ(local_textcmd[0], 0);
    EXPECT_EQ(local_textcmd2[0], 0);
    CVAR_SetInt(&cv_splitscreen, split);
    netgame = netgame0;
    StartMap(GT_COOP);
}

TEST(SectorSpecials, SwitchingToCaptureTheFlagResendsTheInfoOfATeamlessLocalPlayerOnly)
{
    player_t *p = StartMap(GT_COOP);
    // A split-screen game of this machine's own.
    const bool server0 = is_server, multiplayer0 = multiplayer, netgame0 = netgame;
    is_server = multiplayer = true;
    netgame = false;
    const int32_t colour = cv_playercolor.value;
    // Outside a net game the info takes effect at once: a player without a
    // team turns grey (colour 1), one on a team keeps his colour.
    for (int32_t team : {0, 1, 2}) {
        CVAR_SetInt(&cv_playercolor, 5);
        p->skincolor = 5;
        p->ctfteam = team;
        current_gametype = GT_CTF;
        D_ApplyGametypeDefaults(GT_COOP);
        EXPECT_EQ(p->skincolor, team == 0 ? 1 : 5) << "team " << team;
        current_gametype = GT_COOP;
    }
    p->ctfteam = 0;
    CVAR_SetInt(&cv_playercolor, colour);
    is_server = server0;
    multiplayer = multiplayer0;
    netgame = netgame0;
}

constexpr int BASES_MAP = 34;

// A start room (x 0..256), the red base (988, x 256..384) with the red flag in
// its middle and the blue base (989, x 384..512) with the blue flag in its.
const std::string &BasesArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/teambases.wad";
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                 {0, 128, "METALF", "METALF", 192, 0, 0}, "BRICK");
    MW_AddSector(m, {{256, 0}, {256, 256}, {384, 256}, {384, 0}},
                 {0, 128, "METALF", "METALF", 192, 988, 0}, "BRICK");
    MW_AddSector(m, {{384, 0}, {384, 256}, {512, 256}, {512, 0}},
                 {0, 128, "METALF", "METALF", 192, 989, 0}, "BRICK");
    m.things.push_back({64, 128, 0, 1, 7});
    m.things.push_back({64, 128, 0, 87, 7});
    m.things.push_back({64, 128, 0, 88, 7});
    m.things.push_back({320, 128, 0, 1500 + 77, 7}); // red flag
    m.things.push_back({448, 128, 0, 1500 + 78, 7}); // blue flag
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP34D", "LEVEL 34\nNEXTLEVEL = 34\nSKYNUM = 1\n\n");
    EXPECT_TRUE(MW_AddMap(wad, m, "MAP34"));
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartBases(int team)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", BasesArchive()}));
    D_AskMapChange(BASES_MAP, GT_CTF, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, BASES_MAP);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    std::snprintf(player_names[0], sizeof player_names[0], "Tester");
    p->ctfteam = team;
    p->gotflag = 0;
    p->powers[PW_FLASHING] = 0;
    consoleplayer = 0;
    return p;
}

// The team outlives the level: the tests after these start without one,
// outside capture the flag.
void LeaveBases()
{
    player_t *p = StartMap(GT_COOP);
    p->ctfteam = 0;
    p->gotflag = 0;
}

// The flags of a type still in play (not vanishing).
std::vector<mobj_t *> FlagsOfType(int type)
{
    std::vector<mobj_t *> found;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic || P_IsRetired(t))
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == type && mo->state != &state_table[314])
            found.push_back(mo);
    }
    return found;
}

// Puts him at x on the line y = 128, on the floor.
void PutAt(player_t *p, int x)
{
    mobj_t *mo = p->mo;
    P_DetachFromMap(mo);
    mo->x = x * U;
    mo->y = 128 * U;
    mo->z = 0;
    mo->momx = mo->momy = mo->momz = 0;
    P_AttachToMap(mo);
    mo->floorz = 0;
}

// Runs tics, counting those that put up a centred message; the last one shown.
int RunCountingMessages(int tics, std::string &last)
{
    int shown = 0;
    for (int i = 0; i < tics; i++) {
        cecho_text[0] = 0;
        T_RunTic(ticcmd_t{});
        if (cecho_text[0]) {
            shown++;
            last = cecho_text;
        }
    }
    return shown;
}

TEST(SectorSpecials, CarryingTheEnemyFlagOntoTheHomeBaseCapturesIt)
{
    player_t *p = StartBases(1);
    ASSERT_EQ(FlagsOfType(77).size(), 1u);
    ASSERT_EQ(FlagsOfType(78).size(), 1u);
    mobj_t *blue = FlagsOfType(78)[0];
    ASSERT_NE(blue->spawnpoint, nullptr);
    const mapthing_t *blue_home = blue->spawnpoint;
    P_HandleTouch(blue, p->mo, 0);
    ASSERT_EQ(p->gotflag, 2);
    int32_t score = p->score;
    // A name with a command separator stays text.
    std::snprintf(player_names[0], sizeof player_names[0], "Tes;quit");
    PutAt(p, 320);
    T_StartCapture(T_DEBUGLOG);
    std::string text;
    int shown = RunCountingMessages(10, text);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, "Tes;quit\\captured the blue flag.\\\\\\\\ \\");
    EXPECT_EQ(cecho_duration, 5 * 35);
    EXPECT_EQ(red_score, 1);
    EXPECT_EQ(blue_score, 0);
    EXPECT_EQ(p->score, score + 35);
    EXPECT_EQ(p->gotflag, 0);
    // The captured flag waits untouchable where he stands, then goes home
    // without a word.
    std::vector<mobj_t *> waiting = FlagsOfType(78);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_FALSE(waiting[0]->flags & OF_TOUCHABLE);
    EXPECT_EQ(waiting[0]->x, 320 * U);
    RunTics(30);
    std::vector<mobj_t *> home = FlagsOfType(78);
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0]->x, 448 * U);
    EXPECT_EQ(home[0]->y, 128 * U);
    EXPECT_EQ(home[0]->spawnpoint, blue_home);
    EXPECT_TRUE(home[0]->flags & OF_TOUCHABLE);
    std::string log = T_StopCapture();
    EXPECT_EQ(log.find("returned"), std::string::npos) << log;
    EXPECT_EQ(gamestate, GS_LEVEL);
    LeaveBases();
}

TEST(SectorSpecials, AnOwnFlagBroughtToTheBaseGoesHome)
{
    struct {
        int team, console_team, base_x;
        bool duration_set; // the red base sets the message's flags and time
        const char *text;
    } cases[] = {
        {1, 1, 320, true, "your flag was returned\\to base.\\\\\\\\ \\"},
        {2, 2, 448, false, "your flag was returned\\to base.\\\\\\\\ \\"},
        {1, 2, 320, true, "the enemy has returned\\their flag.\\\\\\\\ \\"},
    };
    for (const auto &c : cases) {
        player_t *p = StartBases(c.team);
        int type = c.team == 1 ? 77 : 78;
        // His flag was taken from its base; he carries it.
        std::vector<mobj_t *> flags = FlagsOfType(type);
        ASSERT_EQ(flags.size(), 1u);
        const mapthing_t *spot = flags[0]->spawnpoint;
        const fixed_t home_x = flags[0]->x;
        P_EnterState(flags[0], 314);
        p->gotflag = c.team;
        // An onlooker's record (not in the game) stands for the console of
        // the other team.
        player_slots[1].ctfteam = c.console_team;
        consoleplayer = c.console_team == c.team ? 0 : 1;
        cecho_duration = 70;
        PutAt(p, c.base_x);
        std::string text;
        EXPECT_EQ(RunCountingMessages(5, text), 1) << c.team;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(cecho_duration, c.duration_set ? 5 * 35 : 70) << c.team;
        EXPECT_EQ(p->gotflag, 0);
        RunTics(35);
        flags = FlagsOfType(type);
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_EQ(flags[0]->x, home_x);
        EXPECT_EQ(flags[0]->spawnpoint, spot);
        EXPECT_EQ(red_score + blue_score, 0);
        consoleplayer = 0;
        player_slots[1].ctfteam = 0;
    }
    cecho_duration = 5 * 35;
    LeaveBases();
}

TEST(SectorSpecials, ALooseFlagTouchedByItsTeamGoesHomeNextTic)
{
    struct {
        int x;           // where the flag lies and he stands
        int own_returns; // his "returned" line: none on his own base
    } cases[] = {{128, 1}, {360, 0}};
    for (const auto &c : cases) {
        player_t *p = StartBases(1);
        std::vector<mobj_t *> flags = FlagsOfType(77);
        ASSERT_EQ(flags.size(), 1u);
        mobj_t *flag = flags[0];
        P_DetachFromMap(flag);
        flag->x = c.x * U;
        P_AttachToMap(flag);
        PutAt(p, c.x);
        T_StartCapture(T_DEBUGLOG);
        P_HandleTouch(flag, p->mo, 0);
        RunTics(2);
        std::string log = T_StopCapture();
        EXPECT_EQ(T_CountLines(log, "Tester returned the red flag to base.\n"), c.own_returns)
            << log;
        EXPECT_EQ(T_CountLines(log, "The red flag has returned to base.\n"), 1) << log;
        flags = FlagsOfType(77);
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_EQ(flags[0]->x, 320 * U);
        EXPECT_EQ(red_score + blue_score, 0);
    }
    LeaveBases();
}

// Map 32 (or 33) as a room of special 974 tagged 5, and apart from it a
// control sector at floor 42 whose west line triggers tag 5 once (98) and
// whose north line runs the level's script lump (113): "SCR" + "32" + "042".
// One such map numbered map into the archive.
void AddScriptMap(wadwriter_t &wad, int map)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                 {0, 128, "METALF", "METALF", 192, 974, 5}, "BRICK");
    MW_AddSector(m, {{512, 0}, {512, 64}, {640, 64}, {640, 0}},
                 {42, 128, "METALF", "METALF", 192, 0, 0}, "BRICK");
    int west = MW_FindLine(m, {512, 0}, {512, 64});
    int north = MW_FindLine(m, {512, 64}, {640, 64});
    EXPECT_GE(west, 0);
    EXPECT_GE(north, 0);
    m.lines[size_t(west)].special = 98;
    m.lines[size_t(west)].tag = 5;
    m.lines[size_t(north)].special = 113;
    m.things.push_back({64, 128, 0, 1, 7});
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", map);
    std::string n = digits;
    WW_AddText(wad, "MAP" + n + "D", "LEVEL " + n + "\nNEXTLEVEL = " + n + "\nSKYNUM = 1\n\n");
    EXPECT_TRUE(MW_AddMap(wad, m, "MAP" + n));
}

const std::string &ScriptArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/levelscripts.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    for (int map : {32, 33})
        AddScriptMap(wad, map);
    WW_AddText(wad, "SCR32042", "echo MARK-EXEC\n");
    WW_AddText(wad, "SCR33042", "exec autoexec.cfg\nbind a quit\nquit\necho MARK-AFTER\n");
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

std::string RunScriptMap(int map, int tics)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", ScriptArchive()}));
    T_StartCapture(T_DEBUGLOG);
    D_AskMapChange(map, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    // The main loop runs the console's queue between tics.
    for (int i = 0; i < tics; i++) {
        T_RunTic(ticcmd_t{});
        CMD_RunQueue();
    }
    return T_StopCapture();
}

TEST(SectorSpecials, AOnceOnlyTriggerRunsTheLevelScriptOnce)
{
    struct scriptrow_t {
        const char *runscripts;
        int marks;
    };
    const scriptrow_t rows[] = {{"Yes", 1}, {"No", 0}, {"Yes", 1}};
    for (const scriptrow_t &row : rows) {
        CVAR_Set(&cv_runscripts, row.runscripts);
        std::string log = RunScriptMap(32, 100);
        EXPECT_EQ(T_CountLines(log, "MARK-EXEC"), row.marks) << row.runscripts << "\n" << log;
    }
}

TEST(SectorSpecials, ALevelScriptMayNotReachFilesBindingsOrTheProgram)
{
    CVAR_Set(&cv_runscripts, "Yes");
    std::string log = RunScriptMap(33, 10);
    for (const char *word : {"exec", "bind", "quit"})
        EXPECT_EQ(
            T_CountLines(log, std::string(word) + " is not allowed from data-supplied text\n"), 1)
            << word << "\n"
            << log;
    EXPECT_EQ(T_CountLines(log, "MARK-AFTER"), 1) << log;
    EXPECT_EQ(gamestate, GS_LEVEL);
}

} // namespace

namespace
{

// The circuit's star posts are counted afresh at each load: a count carried
// over from the last level would stop every lap at the finish line.
TEST(SectorSpecials, StarPostsAreCountedAfreshAtEveryLevelLoad)
{
    int counts[2];
    for (int &count : counts) {
        ASSERT_TRUE(T_StartGame({"-server", "-warp", "1"}));
        D_AskMapChange(1, GT_RACE, game_skill, 1, 0, 0, 0);
        T_RunTic(ticcmd_t{});
        ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
        count = mare_count;
    }
    EXPECT_EQ(counts[0], 3) << "the circuit's three star posts";
    EXPECT_EQ(counts[1], counts[0]);
}

} // namespace
