// Computer racers through the real start-up: the `addbot` checks, the arrival
// of a racer by text command 23 and its checks on receipt, and seven racers
// driving the circuit's laps by its waypoints.
#include "tests/support/capture.h"
#include "tests/support/tic_harness.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "net/d_clisrv.h"
#include "net/d_netcmd.h"
#include "play/b_bot.h"
#include "play/p_digest.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "render/r_things.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int CIRCUIT = 1;
constexpr int RACERS = 7;

// Takes every computer racer out of the game, so each test starts alone.
void DropRacers()
{
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_t *p = &player_slots[i];
        if (!player_in_game[i] || !p->botrow)
            continue;
        if (p->mo) {
            p->mo->player = nullptr;
            P_RemoveWithoutRespawn(p->mo);
        }
        player_in_game[i] = false;
        *p = player_t{};
    }
    bot_add_pending = false;
    bot_queued_add_count = 0;
    bot_request_top = 0;
}

// The session flags of one kind of game, put back by the destructor.
struct Session {
    bool netgame0 = netgame, multiplayer0 = multiplayer, server0 = is_server;
    Session(bool net, bool multi)
    {
        netgame = net;
        multiplayer = multi;
        is_server = true;
    }
    ~Session()
    {
        netgame = netgame0;
        multiplayer = multiplayer0;
        is_server = server0;
    }
};

void StartRace()
{
    ASSERT_TRUE(T_StartGame({"-server", "-warp", "5"}));
    DropRacers();
    D_AskMapChange(CIRCUIT, GT_RACE, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_EQ(current_map, CIRCUIT);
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

// A forged text command 23 from the player, run on receipt.
void Receive(int player, std::vector<uint8_t> payload)
{
    uint8_t *row = tic_textcmds[gametic % 32][player];
    row[0] = uint8_t(payload.size() + 1);
    row[1] = TC_BOTJOINED;
    std::memcpy(row + 2, payload.data(), payload.size());
    D_ExecuteTextCmds(gametic);
    row[0] = 0;
}

int RacersInGame()
{
    int n = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        n += player_in_game[i] && player_slots[i].botrow;
    return n;
}

TEST(BotRace, AddbotRefusesOutsideAGameOrSinglePlay)
{
    StartRace();
    local_textcmd[0] = 0; // the map change the harness carried out itself
    {
        Session single(false, false);
        T_Capture cap(T_DEBUGLOG);
        CMD_RunNow("addbot");
        EXPECT_NE(
            cap.Log().find("I'm sorry, I thought you were playing Plorns? As in, NOT VELKQOR?\n"),
            std::string::npos)
            << cap.Log();
    }
    {
        Session net(true, true);
        cvar_t *maxbots = CVAR_Lookup("maxbots");
        ASSERT_NE(maxbots, nullptr);
        CVAR_SetInt(maxbots, 0);
        T_Capture cap(T_DEBUGLOG);
        CMD_RunNow("addbot");
        EXPECT_NE(cap.Log().find("Bots are not allowed on this server.\n"), std::string::npos)
            << cap.Log();
        CVAR_SetInt(maxbots, 31);
    }
    EXPECT_EQ(local_textcmd[0], 0);
    EXPECT_FALSE(bot_add_pending);
    gamestate_t was = gamestate;
    gamestate = GS_TITLE;
    {
        T_Capture cap(T_DEBUGLOG);
        CMD_RunNow("addbot");
        EXPECT_NE(cap.Log().find("You cannot add bots outside of a game...\n"), std::string::npos)
            << cap.Log();
    }
    gamestate = was;
    EXPECT_EQ(RacersInGame(), 0);
}

// Split screen is a multiplayer game without a net game; a server sets both.
TEST(BotRace, AddbotInSplitScreenAndOnAServerSeatsOneRacerPerCommand)
{
    StartRace();
    for (bool net : {false, true}) {
        DropRacers();
        Session s(net, true);
        int fenko = -1;
        for (int i = 0; i < skin_count; i++)
            if (!strcasecmp(skins[i].name, "fenko"))
                fenko = i;
        ASSERT_GE(fenko, 0);
        T_Capture cap(T_DEBUGLOG);
        CMD_RunNow("addbot fenko orange Tails2");
        // A second add waits until the first has been carried out.
        CMD_RunNow("addbot");
        EXPECT_NE(cap.Log().find("Added bot Tails2 with the skin fenko colored Orange.\n"),
                  std::string::npos)
            << cap.Log();
        EXPECT_EQ(T_CountLines(cap.Log(), "Added bot"), 1);
        // The first arrives, and the waiting one is sent at once.
        DeliverTextCmds();
        EXPECT_TRUE(bot_add_pending);
        EXPECT_EQ(RacersInGame(), 1);
        DeliverTextCmds();
        EXPECT_FALSE(bot_add_pending);
        ASSERT_EQ(RacersInGame(), 2);
        int slot = 1; // the first free slot after the console player
        const player_t &r = player_slots[slot];
        EXPECT_TRUE(player_in_game[slot]);
        EXPECT_EQ(r.botrow, slot + 1);
        EXPECT_EQ(r.skin, fenko);
        EXPECT_EQ(r.skincolor, 5);
        EXPECT_STREQ(player_names[slot], "Tails2");
        EXPECT_EQ(bot_slots[slot].owner, consoleplayer);
        // Spawned by the game flow on the next tic, at the second start.
        T_RunTic(ticcmd_t{});
        ASSERT_NE(r.mo, nullptr);
        EXPECT_EQ(r.playerstate, PST_LIVE);
    }
    DropRacers();
}

// Every machine checks text command 23 itself: a forged one is refused and
// its sender kicked, whatever its own `addbot` let through.
TEST(BotRace, ForgedJoinRequestsAreRefusedOnReceipt)
{
    StartRace();
    Session s(true, true);
    std::vector<uint8_t> name = {'B', 'o', 't', 0};
    auto payload = [&](int skin, int colour, std::vector<uint8_t> text) {
        std::vector<uint8_t> v = {uint8_t(skin), uint8_t(colour)};
        v.insert(v.end(), text.begin(), text.end());
        return v;
    };
    cvar_t *maxbots = CVAR_Lookup("maxbots");
    struct {
        const char *what;
        std::vector<uint8_t> data;
        int maxbots;
        bool seated;
    } cases[] = {
        {"skin 200", payload(200, 5, name), 31, false},
        {"skin at the count", payload(skin_count, 5, name), 31, false},
        {"colour 16", payload(0, 16, name), 31, false},
        {"no NUL in the payload", payload(0, 5, {'B', 'o', 't'}), 31, false},
        {"empty name", payload(0, 5, {0}), 31, false},
        {"bots not allowed", payload(0, 5, name), 0, false},
        {"a legal request", payload(0, 15, name), 31, true},
    };
    for (const auto &c : cases) {
        DropRacers();
        CVAR_SetInt(maxbots, c.maxbots);
        local_textcmd[0] = 0;
        Receive(consoleplayer, c.data);
        EXPECT_EQ(RacersInGame(), c.seated ? 1 : 0) << c.what;
        // Refused: the server queues a kick of the sender with reason 2.
        bool kicked = local_textcmd[0] == 3 && local_textcmd[1] == TC_KICK &&
                      local_textcmd[2] == consoleplayer && local_textcmd[3] == KR_CONSISTENCY;
        EXPECT_EQ(kicked, !c.seated) << c.what;
        local_textcmd[0] = 0;
    }
    CVAR_SetInt(maxbots, 31);
    // Thirty-two players leave no room for another racer.
    DropRacers();
    std::vector<int> filled;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (!player_in_game[i]) {
            player_in_game[i] = true;
            filled.push_back(i);
        }
    Receive(consoleplayer, payload(0, 5, name));
    EXPECT_EQ(local_textcmd[1], TC_KICK);
    local_textcmd[0] = 0;
    for (int i : filled)
        player_in_game[i] = false;
    EXPECT_EQ(RacersInGame(), 0);
}

// The waypoint object the player's object follows, or null.
const mobj_t *RouteWaypoint(const player_t &p)
{
    const mobj_t *t = p.mo ? p.mo->tracer : nullptr;
    return t && t->type == 430 && p.mo->target == t ? t : nullptr;
}

TEST(BotRace, AFinishedPlayerFollowsHisRouteAndARacerPastItsLastWaypointStartsAgain)
{
    StartRace();
    Session s(true, true);
    CMD_RunNow("addbot");
    DeliverTextCmds();
    D_AskMapChange(CIRCUIT, GT_RACE, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    ASSERT_TRUE(plorns_mode);
    while (leveltime <= 140) // the start freeze
        T_RunTic(ticcmd_t{});
    player_t *me = &player_slots[consoleplayer];
    player_t *bot = nullptr;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && player_slots[i].botrow && player_slots[i].mo)
            bot = &player_slots[i];
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(me->mo, nullptr);
    // A person still racing steers himself; the computer racer follows its route.
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(RouteWaypoint(*me), nullptr);
    ASSERT_NE(RouteWaypoint(*bot), nullptr);
    EXPECT_EQ(RouteWaypoint(*bot)->threshold, bot->boardclass);

    // Finished, he rides along his route from its first waypoint.
    me->exitcountdown = 105;
    me->powers[20] = 0;
    T_RunTic(ticcmd_t{});
    const mobj_t *w = RouteWaypoint(*me);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->threshold, me->boardclass);
    EXPECT_LE(w->health, me->powers[20]);
    EXPECT_LE(me->powers[20], 1);

    // Past the last waypoint of its route the computer racer heads for the first.
    bot->powers[20] = 999;
    T_RunTic(ticcmd_t{});
    w = RouteWaypoint(*bot);
    ASSERT_NE(w, nullptr);
    EXPECT_LE(bot->powers[20], 1);
    EXPECT_LE(w->health, 1);
    // A person past his last one is not turned back.
    me->powers[20] = 999;
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(RouteWaypoint(*me), nullptr);
    EXPECT_EQ(me->powers[20], 999);
    me->exitcountdown = 0;
    DropRacers();
}

struct RaceResult {
    std::vector<uint64_t> digests;
    int fewest_laps = 0; // the laps the game counted for the last racer
    int most_laps = 0;   // and for the leading one
    bool race_over = false;
    int tics = 0;
    std::string stuck;
};

bool RaceOver()
{
    if (exit_countdown != 0)
        return true;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && player_slots[i].exitcountdown)
            return true;
    return false;
}

// Seven racers from the same random index and play time, until the first to
// finish ends the race (a computer racer's finish leaves the others no time).
RaceResult RunRace(int limit)
{
    RaceResult r;
    StartRace();
    if (::testing::Test::HasFatalFailure())
        return r;
    Session s(true, true);
    for (int i = 0; i < RACERS; i++) {
        CMD_RunNow("addbot");
        DeliverTextCmds();
    }
    // The old level is held still for the tic that carries the change out,
    // so both runs enter the circuit from the same random index.
    M_SetRandomIndex(0);
    total_play_time = 0;
    paused = true;
    D_AskMapChange(CIRCUIT, GT_RACE, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    paused = false;
    std::vector<fixed_t> lastx(MAXPLAYERS), lasty(MAXPLAYERS);
    std::vector<int> still(MAXPLAYERS);
    for (; r.tics < limit && !r.race_over; r.tics++) {
        T_RunTic(ticcmd_t{});
        r.digests.push_back(P_StateDigest());
        r.race_over = RaceOver();
        r.fewest_laps = 1 << 30;
        r.most_laps = 0;
        for (int i = 0; i < MAXPLAYERS; i++) {
            const player_t &p = player_slots[i];
            if (!player_in_game[i] || !p.botrow || !p.mo)
                continue;
            r.fewest_laps = std::min(r.fewest_laps, int(p.laps));
            r.most_laps = std::max(r.most_laps, int(p.laps));
            // A racer that has not moved a unit for two seconds is stuck.
            if (leveltime > 140 && !r.race_over) { // the start freeze is over
                bool moved = std::abs(p.mo->x - lastx[i]) > FRACUNIT ||
                             std::abs(p.mo->y - lasty[i]) > FRACUNIT;
                still[i] = moved ? 0 : still[i] + 1;
                if (still[i] > 70 && r.stuck.empty())
                    r.stuck = std::string(player_names[i]) + " at " +
                              std::to_string(p.mo->x >> 16) + "," + std::to_string(p.mo->y >> 16) +
                              ", waypoint " + std::to_string(p.powers[20]);
            }
            lastx[i] = p.mo->x;
            lasty[i] = p.mo->y;
        }
    }
    DropRacers();
    return r;
}

TEST(BotRace, SevenRacersDriveTheCircuitsLapsAndTwoRunsAgree)
{
    constexpr int LIMIT = 3000; // a lap takes a few hundred tics
    RaceResult first = RunRace(LIMIT);
    EXPECT_EQ(first.stuck, "");
    // Every crossing of the finish line counts: the leader's third lap ends
    // the race, and by then every racer is on his last lap.
    ASSERT_TRUE(first.race_over) << "after " << first.tics << " tics";
    EXPECT_EQ(first.most_laps, 3);
    EXPECT_EQ(first.fewest_laps, 2);
    RaceResult second = RunRace(LIMIT);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t i = 0; i < first.digests.size(); i++) {
        ASSERT_EQ(first.digests[i], second.digests[i]) << "tic " << i;
    }
}

} // namespace
