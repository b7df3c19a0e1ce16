// Rings, score and reaching the exit through the real start-up: the ring and
// score bookkeeping, the race countdowns, the exit sector's line, the
// single-play autosave and the hunt objects.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "net/d_netcmd.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int EXIT_MAP = 11;  // the start room is an exit sector
constexpr int PLAIN_MAP = 12; // one plain room

mapsource_t RoomSource(int16_t special)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                 {0, 128, "METALF", "METALF", 192, special, 0}, "BRICK");
    // A second room: a single convex sector has no nodes.
    MW_AddSector(m, {{256, 0}, {256, 256}, {512, 256}, {512, 0}},
                 {0, 128, "METALF", "METALF", 192, 0, 0}, "BRICK");
    m.things.push_back({64, 128, 0, 1, 7});
    return m;
}

const std::string &FinishArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/finish.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP11D", "LEVEL 11\nNEXTLEVEL = 11\nSKYNUM = 1\n\n");
    WW_AddText(wad, "MAP12D", "LEVEL 12\nNEXTLEVEL = 12\nSKYNUM = 1\n\n");
    for (int map : {EXIT_MAP, PLAIN_MAP}) {
        EXPECT_TRUE(
            MW_AddMap(wad, RoomSource(map == EXIT_MAP ? 982 : 0), "MAP" + std::to_string(map)));
    }
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int map, int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", FinishArchive()}));
    D_AskMapChange(map, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    return p;
}

// A second racer in slot 1 with his own body, taken out again by Leave.
struct SecondPlayer {
    player_t *p = &player_slots[1];
    explicit SecondPlayer(const player_t *first, int botrow = 0)
    {
        *p = player_t{};
        p->mo = P_NewObject(first->mo->x + 64 * FRACUNIT, first->mo->y, ONFLOORZ, 0);
        p->mo->player = p;
        p->lives = 3;
        p->botrow = botrow;
        player_in_game[1] = true;
    }
    ~SecondPlayer()
    {
        player_in_game[1] = false;
        p->mo->player = nullptr;
        *p = player_t{};
    }
};

TEST(PlayerFinish, RingsGrowWithTheBodyAndNeverKillIt)
{
    player_t *p = StartMap(PLAIN_MAP, GT_COOP);
    struct {
        int32_t health, count, not_collected;
        int32_t want_health, want_rings_added, want_total, want_flag;
    } cases[] = {
        {1, 10, 0, 11, 10, 10, 0},    // collected: counted towards the level
        {1, 1, 1, 2, 1, 0, 7},        // given, health 2: the flag stays
        {5, 1, 1, 6, 1, 0, 0},        // given, health above 2: the flag clears
        {995, 10, 0, 1000, 5, 10, 0}, // capped at 1000 (rings follow the cap)
        {5, -100, 1, 1, -4, 0, 7},    // a script's negative count leaves 1
        {1, -1, 0, 1, 0, 0, 0},       // nothing to take from a body of 1
    };
    for (const auto &c : cases) {
        p->mo->health = c.health;
        p->rings = c.health - 1;
        p->totalrings = 0;
        p->ringflag = 7;
        P_GivePlayerRings(p, c.count, c.not_collected);
        EXPECT_EQ(p->mo->health, c.want_health) << c.health << " " << c.count;
        if (c.want_health == 1000) {
            EXPECT_EQ(p->rings, 1000);
        } else {
            EXPECT_EQ(p->rings, c.health - 1 + c.want_rings_added) << c.health << " " << c.count;
        }
        EXPECT_EQ(p->totalrings, c.want_total);
        EXPECT_EQ(p->ringflag, c.want_flag);
    }
    p->mo->health = 1;
    p->rings = 0;
}

TEST(PlayerFinish, EveryFiftyThousandPointsPlaysTheJingleWithoutALife)
{
    player_t *p = StartMap(PLAIN_MAP, GT_COOP);
    struct {
        int32_t score, points, want_score, want_jingle;
    } cases[] = {
        {49990, 20, 50010, extralifetics + 1}, // passes 50000
        {50010, 20, 50030, 0},                 // stays above it
        {10, -50, 0, 0},                       // never below 0
        {99999, 1, 100000, extralifetics + 1}, // lands exactly on 100000
    };
    for (const auto &c : cases) {
        p->score = c.score;
        p->powers[8] = 0;
        int32_t lives = p->lives;
        P_AddPlayerScore(p, c.points);
        EXPECT_EQ(p->score, c.want_score) << c.score;
        EXPECT_EQ(p->powers[8], c.want_jingle) << c.score;
        EXPECT_EQ(p->lives, lives);
    }
    current_gametype = GT_MATCH; // the jingle belongs to cooperative play
    p->score = 49990;
    p->powers[8] = 0;
    P_AddPlayerScore(p, 20);
    EXPECT_EQ(p->powers[8], 0);
    current_gametype = GT_COOP;
    p->score = 0;
}

int completions;
void CountCompletion()
{
    completions++;
}

TEST(PlayerFinish, ScoreReachingThePointLimitEndsTheLevel)
{
    struct {
        int gametype;
        const char *limit;
        int32_t score, points;
        int32_t red, blue; // team scores
        int want;          // level ends asked
    } cases[] = {
        {GT_MATCH, "100", 90, 10, 0, 0, 1},   // reaches the limit exactly
        {GT_MATCH, "100", 80, 10, 0, 0, 0},   // short of it
        {GT_MATCH, "0", 5000, 10, 0, 0, 0},   // no limit
        {GT_COOP, "100", 150, 10, 0, 0, 1},   // already past it: every gain asks again
        {GT_MATCH, "100", 150, -60, 0, 0, 0}, // a loss below the limit
        {GT_CTF, "3", 0, 10, 3, 0, 1},        // the red team's captures reach it
        {GT_CTF, "3", 0, 10, 1, 3, 1},        // so do the blue team's, whoever scores
        {GT_CTF, "3", 0, 10, 2, 2, 0},        // neither team there yet
        {GT_CTF, "100", 150, 10, 2, 2, 0},    // his own points do not count
        {GT_TAG, "100", 90, 10, 0, 0, 1},     // the tag points are his score
        {GT_TAG, "100", 80, 10, 0, 0, 0},
    };
    StartMap(PLAIN_MAP, GT_MATCH);
    cvar_t *limit = CVAR_Lookup("pointlimit");
    ASSERT_NE(limit, nullptr);
    void (*was)() = level_complete_request;
    for (const auto &c : cases) {
        player_t *p = StartMap(PLAIN_MAP, c.gametype);
        CVAR_ApplyValue(limit, c.limit);
        level_complete_request = CountCompletion;
        completions = 0;
        p->score = c.score;
        red_score = c.red;
        blue_score = c.blue;
        P_AddPlayerScore(p, c.points);
        red_score = blue_score = 0;
        level_complete_request = was;
        CVAR_ApplyValue(limit, "0");
        EXPECT_EQ(completions, c.want) << c.gametype << " " << c.score << "+" << c.points;
        p->score = 0;
    }
}

TEST(PlayerFinish, RaceCountdownsStartWithTheFirstFinisher)
{
    StartMap(PLAIN_MAP, GT_RACE); // registers the variables
    int32_t countdown = CVAR_Lookup("countdowntime")->value;
    EXPECT_EQ(countdown, 60);
    struct {
        int botrow;             // the first finisher is a computer racer
        int32_t want_countdown; // exit_countdown after his finish
    } cases[] = {
        {0, countdown * 35 + 1},
        {1, 1},
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(PLAIN_MAP, GT_RACE);
        p->lives = 3;
        SecondPlayer other(p);
        exit_countdown = exit_countdown2 = 0;
        p->botrow = c.botrow;
        P_PlayerFinishLevel(p);
        p->botrow = 0;
        EXPECT_EQ(p->exitcountdown, 105);
        EXPECT_EQ(exit_countdown, c.want_countdown);
        EXPECT_EQ(exit_countdown2, countdown * 35 + 386);
        // The last one still racing ends the race at once.
        P_PlayerFinishLevel(other.p);
        EXPECT_EQ(other.p->exitcountdown, 99);
        EXPECT_EQ(exit_countdown, 0);
        EXPECT_EQ(exit_countdown2, 0);
        // A second finish changes nothing.
        P_PlayerFinishLevel(p);
        EXPECT_EQ(p->exitcountdown, 105);
        p->exitcountdown = 0;
    }
}

TEST(PlayerFinish, RacerStillRacingWhenTimeRunsOutIsNamed)
{
    player_t *p = StartMap(PLAIN_MAP, GT_RACE);
    bool was_netgame = netgame;
    netgame = true; // the line is for the players of a net game
    strcpy(player_names[0], "Tester");
    strcpy(player_names[1], "Racer");
    SecondPlayer other(p);
    other.p->rings = 5;
    exit_countdown = exit_countdown2 = 0;
    T_StartCapture(T_DEBUGLOG);
    P_PlayerFinishLevel(p);
    // exit_countdown starts at countdowntime * 35 + 1 and stops at 1.
    int32_t limit = exit_countdown + 10;
    for (int i = 0; i < limit && !other.p->outoftime; i++)
        T_RunTic(ticcmd_t{});
    std::string log = T_StopCapture();
    netgame = was_netgame;
    EXPECT_EQ(exit_countdown, 1);
    EXPECT_EQ(other.p->outoftime, 1);
    EXPECT_EQ(other.p->playerstate, PST_DEAD);
    EXPECT_EQ(other.p->lives, 0);
    EXPECT_EQ(p->outoftime, 0);
    EXPECT_EQ(T_CountLines(log, "Racer ran out of time.\n"), 1) << log;
    EXPECT_EQ(T_CountLines(log, "Tester ran out of time.\n"), 0);
    p->exitcountdown = 0;
    exit_countdown = exit_countdown2 = 0;
}

TEST(PlayerFinish, ExitSectorPrintsTheLineExactlyOnce)
{
    T_StartCapture(T_DEBUGLOG);
    player_t *p = StartMap(EXIT_MAP, GT_COOP);
    bool was_netgame = netgame;
    netgame = true; // the line is for the other players of a net game
    strcpy(player_names[0], "Tester");
    for (int i = 0; i < 60 && p->mo; i++)
        T_RunTic(ticcmd_t{});
    netgame = was_netgame;
    std::string log = T_StopCapture();
    EXPECT_EQ(T_CountLines(log, "Tester has completed the level.\n"), 1) << log;
}

TEST(PlayerFinish, MatchHasNoExitUnlessAllowed)
{
    player_t *p = StartMap(PLAIN_MAP, GT_MATCH);
    P_PlayerFinishLevel(p);
    EXPECT_EQ(p->exitcountdown, 0);
    // As a received net variable would be applied.
    CVAR_ApplyValue(CVAR_Lookup("allowexitlevel"), "Yes");
    P_PlayerFinishLevel(p);
    CVAR_ApplyValue(CVAR_Lookup("allowexitlevel"), "No");
    EXPECT_EQ(p->exitcountdown, 100);
    p->exitcountdown = 0;
}

TEST(PlayerFinish, SinglePlayQueuesOneAutosaveAtTicThirtyFive)
{
    StartMap(PLAIN_MAP, GT_COOP);
    bool was_netgame = netgame, was_multiplayer = multiplayer;
    netgame = multiplayer = false;
    int32_t before = autosave_requests;
    while (leveltime < 80)
        T_RunTic(ticcmd_t{});
    int32_t single = autosave_requests - before;
    netgame = true;
    StartMap(PLAIN_MAP, GT_COOP);
    netgame = true;
    before = autosave_requests;
    while (leveltime < 80)
        T_RunTic(ticcmd_t{});
    int32_t net = autosave_requests - before;
    netgame = was_netgame;
    multiplayer = was_multiplayer;
    EXPECT_EQ(single, 1);
    EXPECT_EQ(net, 0);
}

TEST(PlayerFinish, HuntObjectsAreTheLastOfEachType)
{
    player_t *p = StartMap(PLAIN_MAP, GT_COOP);
    P_NewObject(p->mo->x, p->mo->y, ONFLOORZ, 99);
    mobj_t *last = P_NewObject(p->mo->x, p->mo->y, ONFLOORZ, 99);
    mobj_t *third = P_NewObject(p->mo->x, p->mo->y, ONFLOORZ, 101);
    P_FindHuntObjects();
    EXPECT_EQ(hunt_objects[0], last); // objects join the end of the list
    EXPECT_EQ(hunt_objects[1], nullptr);
    EXPECT_EQ(hunt_objects[2], third);
}

} // namespace
