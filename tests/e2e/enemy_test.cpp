// Enemies and bosses through the real start-up: looking for players, the
// chase that ends in a hit, the race's quiet start, the orbiting boss without
// an axis, and the boss of the test room whose death raises its ledge.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cmd_buffer.h"
#include "core/m_random.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_action.h"
#include "play/p_enemy.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int BLUE_CRAWLA = 1, BOSS2 = 177;

// Map 21: one room in two halves, x 0..1024 by y 0..256, floor 0, the player starting at
// (64, 128) facing east.
const std::string &EnemyArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/enemy.wad";
    mapsource_t m;
    // Two halves, so that the node builder has a line to split at.
    MW_AddSector(m, {{0, 0}, {0, 256}, {512, 256}, {512, 0}},
                 {0, 256, "METALF", "METALF", 192, 0, 0}, "BRICK");
    MW_AddSector(m, {{512, 0}, {512, 256}, {1024, 256}, {1024, 0}},
                 {0, 256, "METALF", "METALF", 192, 0, 0}, "BRICK");
    m.things.push_back({64, 128, 0, 1, 7});
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP21D", "LEVEL 21\nNEXTLEVEL = 21\nSKYNUM = 1\n\n");
    EXPECT_TRUE(MW_AddMap(wad, m, "MAP21"));
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int map, int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", EnemyArchive()}));
    D_AskMapChange(map, gametype, 2, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    return p;
}

mobj_t *FirstOfType(int type)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic || P_IsRetired(t))
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == type)
            return mo;
    }
    return nullptr;
}

bool InStates(const mobj_t *mo, int first, int last)
{
    return mo->state >= &state_table[first] && mo->state <= &state_table[last];
}

TEST(Enemy, LooksAheadAndOnlyCloseBehind)
{
    // Facing east from x 512: a player ahead is seen at any range; one behind
    // only within 64 units, unless the enemy looks all around.
    struct {
        int player_x;
        bool all_around;
        bool found;
    } cases[] = {
        {800, false, true}, {452, false, true},  {442, false, false},
        {442, true, true},  {200, false, false},
    };
    player_t *p = StartMap(21, GT_COOP);
    for (const auto &c : cases) {
        P_DetachFromMap(p->mo);
        p->mo->x = c.player_x * U;
        p->mo->y = 128 * U;
        P_AttachToMap(p->mo);
        mobj_t *mo = P_NewObject(512 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
        mo->angle = 0;
        EXPECT_EQ(P_ScanForPlayers(mo, c.all_around, false), c.found) << c.player_x;
        EXPECT_EQ(mo->target, c.found ? p->mo : nullptr) << c.player_x;
        // As tracer the find goes to the other field.
        mobj_t *seeker = P_NewObject(512 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
        seeker->angle = 0;
        EXPECT_EQ(P_ScanForPlayers(seeker, c.all_around, true), c.found);
        EXPECT_EQ(seeker->tracer, c.found ? p->mo : nullptr);
        EXPECT_EQ(seeker->target, nullptr);
        P_EnterState(mo, S_VANISH);
        P_EnterState(seeker, S_VANISH);
    }
}

TEST(Enemy, WalkerBoxedInOnEverySideEndsWithoutDirection)
{
    // A walker wedged into the room's corner, its target beyond the walls:
    // every heading fails and it is left with none.
    player_t *p = StartMap(21, GT_COOP);
    mobj_t *mo = P_NewObject(24 * U, 24 * U, ONFLOORZ, BLUE_CRAWLA);
    mobj_t *goal = P_NewObject(24 * U, 24 * U, ONFLOORZ, BLUE_CRAWLA);
    goal->flags &= ~(OF_BLOCKING | OF_DAMAGEABLE);
    P_DetachFromMap(goal);
    goal->x = -200 * U;
    goal->y = -200 * U;
    P_AttachToMap(goal);
    mo->target = goal;
    mo->movedir = MD_SOUTHWEST;
    // Fence it in with two blocking objects on its free sides.
    for (auto at : {std::pair{56, 24}, std::pair{24, 56}, std::pair{56, 56}})
        P_NewObject(at.first * U, at.second * U, ONFLOORZ, BLUE_CRAWLA)->flags |= OF_BLOCKING;
    P_ChooseChaseHeading(mo);
    EXPECT_EQ(mo->movedir, MD_NONE);
    EXPECT_EQ(mo->x, 24 * U);
    EXPECT_EQ(mo->y, 24 * U);
    (void)p;
}

TEST(Enemy, CrawlaSeesThePlayerChasesHimAndHurtsHim)
{
    player_t *p = StartMap(21, GT_COOP);
    p->powers[PW_FLASHING] = 0;
    p->rings = 5;
    p->mo->health = 6;
    // He stands at x 900, ahead of a crawla at x 448 facing east (a fresh
    // walker's heading).
    P_DetachFromMap(p->mo);
    p->mo->x = 900 * U;
    P_AttachToMap(p->mo);
    mobj_t *mo = P_NewObject(448 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
    mo->angle = 0;
    const fixed_t start_x = mo->x;
    // Its look runs once every 5 tics; the player stands in front of it.
    for (int tic = 0; tic < 6; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(mo->target, p->mo);
    EXPECT_TRUE(InStates(mo, 1001, 1006));
    int tics = 0;
    while (p->rings == 5 && tics++ < 600)
        T_RunTic(ticcmd_t{});
    EXPECT_GT(mo->x, start_x + 300 * U) << "it walked toward him";
    EXPECT_EQ(p->rings, 0) << "the crawla's touch scattered his rings";
    EXPECT_GT(p->powers[PW_FLASHING], 0);
    EXPECT_GT(p->mo->health, 0);
}

TEST(Enemy, RaceEnemiesKeepStillForTheFirst140Tics)
{
    player_t *p = StartMap(21, GT_RACE);
    ASSERT_EQ(current_gametype, GT_RACE);
    mobj_t *mo = P_NewObject(448 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
    mo->angle = ANG180;
    while (leveltime < 139) {
        T_RunTic(ticcmd_t{});
        ASSERT_EQ(mo->lastlook, -1)
            << "no scan, so no draw of its first slot, at tic " << leveltime;
        ASSERT_EQ(mo->state, &state_table[1000]);
    }
    for (int tic = 0; tic < 8; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(mo->target, p->mo);
    EXPECT_TRUE(InStates(mo, 1001, 1006));
}

TEST(Enemy, SecondBossWithoutAxisReportsAndDies)
{
    player_t *p = StartMap(21, GT_COOP);
    mobj_t *boss = P_NewObject(700 * U, 128 * U, ONFLOORZ, BOSS2);
    T_Capture capture(T_DEBUGLOG);
    T_RunTic(ticcmd_t{});
    EXPECT_NE(capture.Log().find("Error: Boss2 has no target!\n"), std::string::npos)
        << capture.Log();
    EXPECT_EQ(boss->health, 0);
    (void)p;
}

TEST(Enemy, PennedCrawlaOfTheTestRoomChasesAlongItsFence)
{
    // The pen south of MAP05's start room: its crawla sees the player at his
    // start through the fence, walks up to it and stays on its side.
    player_t *p = StartMap(5, GT_COOP);
    mobj_t *pen = nullptr;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic || P_IsRetired(t))
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == BLUE_CRAWLA && mo->y < 0)
            pen = mo;
    }
    ASSERT_NE(pen, nullptr);
    const fixed_t start_y = pen->y;
    for (int tic = 0; tic < 10; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(pen->target, p->mo);
    for (int tic = 0; tic < 350; tic++) {
        T_RunTic(ticcmd_t{});
        ASSERT_LT(pen->y, 0) << "the fence holds at tic " << tic;
    }
    EXPECT_GT(pen->y, start_y + 64 * U) << "it walked toward him";
    EXPECT_EQ(pen->target, p->mo);
}

TEST(Enemy, BossOfTheTestRoomOrbitsAndItsDeathRaisesTheLedge)
{
    player_t *p = StartMap(5, GT_COOP);
    mobj_t *boss = FirstOfType(BOSS2);
    ASSERT_NE(boss, nullptr);
    mobj_t *axis = FirstOfType(MT_AXIS);
    ASSERT_NE(axis, nullptr);
    sector_t *ledge = nullptr;
    for (int i = 0; i < num_sectors; i++)
        if (map_sectors[i].tag == 680)
            ledge = &map_sectors[i];
    ASSERT_NE(ledge, nullptr);
    EXPECT_EQ(ledge->floorheight, -32 * U);
    // It circles 384 units from its axis.
    for (int tic = 0; tic < 10; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(boss->target, axis);
    EXPECT_NEAR(std::hypot(double(boss->x) - axis->x, double(boss->y) - axis->y) / U, 384.0, 1.0);
    // The last hit: 35 tics struck down, then its death state.
    boss->health = 1;
    P_InflictDamage(boss, p->mo, p->mo, 1);
    EXPECT_EQ(boss->health, 0);
    EXPECT_EQ(boss->state, &state_table[1071]);
    for (int tic = 0; tic < 40; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(boss->state, &state_table[1073]);
    EXPECT_TRUE(boss->flags & OF_WEIGHTLESS);
    EXPECT_GT(boss->momz, 0);
    EXPECT_GT(ledge->floorheight, -32 * U);
    for (int tic = 0; tic < 70; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(ledge->floorheight, 0);
}

// ---- Rows of the object tables made for one test ----

// Script slots no start-up row uses: the test kinds and their states.
constexpr int KIND = 420, SHOT = 421, BOMB = 422, KIND_STATE = 2400, KIND_STATES = 16;
constexpr int COMMANDER = 104, WATER_BOSS = 148, TURRET = 193, TURRET_SHOT = 194;

// Keeps the rows a test rewrites and puts them back at its end.
struct ScratchRows {
    std::vector<std::pair<int, mobjtype_t>> types;
    state_t states[KIND_STATES];
    explicit ScratchRows(std::initializer_list<int> kinds)
    {
        for (int t : kinds)
            types.push_back({t, mobjtype_table[t]});
        std::memcpy(states, &state_table[KIND_STATE], sizeof states);
    }
    ~ScratchRows()
    {
        for (const auto &[t, row] : types)
            mobjtype_table[t] = row;
        std::memcpy(&state_table[KIND_STATE], states, sizeof states);
    }
};

void SetState(int s, actionf_t action, int32_t tics, int32_t next, int32_t var1 = 0,
              int32_t var2 = 0)
{
    state_table[s] = {SPR_DISS, 0, tics, action, var1, var2, next};
}

mobjtype_t &SetKind(int type, int spawnstate, int32_t flags)
{
    mobjtype_t &k = mobjtype_table[type];
    k = {};
    k.doomednum = -1;
    k.spawnstate = spawnstate;
    k.spawnhealth = 1;
    k.radius = 16 * U;
    k.height = 32 * U;
    k.flags = flags;
    return k;
}

// The player standing at (x, y) with five rings and no protection.
void PlacePlayer(player_t *p, int x, int y = 128)
{
    P_DetachFromMap(p->mo);
    p->mo->x = x * U;
    p->mo->y = y * U;
    p->mo->z = p->mo->floorz;
    p->mo->momx = p->mo->momy = p->mo->momz = 0;
    P_AttachToMap(p->mo);
    p->powers[PW_FLASHING] = 0;
    p->rings = 5;
    p->mo->health = 6;
}

int CountType(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && !P_IsRetired(t) &&
            reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

// Objects of the type still in their first state: missiles in flight.
int CountFlying(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        const mobj_t *mo = reinterpret_cast<const mobj_t *>(t);
        if (t->function == P_ObjectTic && !P_IsRetired(t) && mo->type == type &&
            mo->state == &state_table[mobjtype_table[type].spawnstate])
            n++;
    }
    return n;
}

// Shots of the type within `reach` units of the shooter: the ones fired this tic
// (one tic of flight of a 20-unit shot farther lies the one before).
int CountFresh(int type, const mobj_t *shooter, int reach)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        const mobj_t *mo = reinterpret_cast<const mobj_t *>(t);
        if (t->function == P_ObjectTic && !P_IsRetired(t) && mo->type == type &&
            std::abs(double(mo->x) - shooter->x) < reach * double(U))
            n++;
    }
    return n;
}

// Runs tics until the player has lost his rings, at most `limit`; the tics run.
int TicsUntilHurt(player_t *p, int limit)
{
    int tics = 0;
    while (p->rings == 5 && tics < limit) {
        T_RunTic(ticcmd_t{});
        tics++;
    }
    return tics;
}

TEST(Enemy, GodModeKeepsEveryHurtAway)
{
    player_t *p = StartMap(21, GT_COOP);
    PlacePlayer(p, 900);
    // The command marks the game altered; later tests of this program expect it unmarked.
    const auto altered = modifiedgame;
    T_Capture capture(T_DEBUGLOG);
    CMD_RunNow("god");
    EXPECT_NE(capture.Log().find("Sissy Mode On\n"), std::string::npos) << capture.Log();
    // A crawla walks into him and keeps touching him.
    mobj_t *crawla = P_NewObject(448 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
    crawla->angle = 0;
    int closest = 1 << 30;
    for (int tic = 0; tic < 400; tic++) {
        T_RunTic(ticcmd_t{});
        closest = std::min(closest, int((p->mo->x - crawla->x) >> FRACBITS));
    }
    EXPECT_LE(closest, 56) << "the crawla reached him: their radii touch";
    EXPECT_EQ(p->rings, 5);
    EXPECT_EQ(p->mo->health, 6);
    EXPECT_EQ(p->powers[PW_FLASHING], 0);
    // Even the blow that kills outright is refused, from an enemy or from nowhere.
    for (int damage : {1, 10000}) {
        EXPECT_EQ(P_InflictDamage(p->mo, crawla, crawla, damage), 0) << damage;
        EXPECT_EQ(P_InflictDamage(p->mo, nullptr, nullptr, damage), 0) << damage;
        EXPECT_EQ(p->mo->health, 6) << damage;
    }
    // Switched off again, the same touch costs his rings.
    CMD_RunNow("god");
    EXPECT_NE(capture.Log().find("Sissy Mode Off\n"), std::string::npos) << capture.Log();
    EXPECT_LT(TicsUntilHurt(p, 200), 200);
    EXPECT_EQ(p->rings, 0);
    modifiedgame = altered;
}

TEST(Enemy, JetFlierSpeedsTowardThePlayerAndSinksToHisHeight)
{
    // Map-option fliers keep still; the others gain speed toward him and
    // steer for 32 units over his head.
    for (bool idle : {false, true}) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({KIND});
        SetState(KIND_STATE, A_JETCHASE, 1, KIND_STATE);
        SetKind(KIND, KIND_STATE, OF_WEIGHTLESS | (idle ? int32_t(OF_MAPOPTION) : 0)).speed =
            12 * U;
        PlacePlayer(p, 900);
        mobj_t *jet = P_NewObject(300 * U, 128 * U, 160 * U, KIND);
        jet->target = p->mo;
        for (int tic = 0; tic < 12; tic++)
            T_RunTic(ticcmd_t{});
        if (idle) {
            EXPECT_EQ(jet->x, 300 * U);
            EXPECT_EQ(jet->z, 160 * U);
            continue;
        }
        EXPECT_GT(jet->x, 340 * U);
        EXPECT_GT(jet->momx, 0);
        EXPECT_LT(jet->z, 160 * U) << "above the player's top + 32 units it sinks";
        EXPECT_LT(jet->momz, 0);
        EXPECT_EQ(jet->target, p->mo);
    }
}

TEST(Enemy, JetGunnerShootsThePlayerThenWaitsItsPause)
{
    player_t *p = StartMap(21, GT_COOP);
    ScratchRows rows({KIND});
    SetState(KIND_STATE, A_JETGTHINK, 1, KIND_STATE);
    SetState(KIND_STATE + 1, A_JETGSHOOT, 1, KIND_STATE);
    mobjtype_t &k = SetKind(KIND, KIND_STATE, OF_WEIGHTLESS);
    k.missilestate = KIND_STATE + 1;
    k.raisestate = TURRET_SHOT;
    k.painchance = 1024; // shooting reach in units
    k.reactiontime = 1;  // 70 tics between shots at the middle skill
    PlacePlayer(p, 100);
    mobj_t *gun = P_NewObject(500 * U, 128 * U, 16 * U, KIND);
    gun->target = p->mo;
    int tics = 0;
    while (CountType(TURRET_SHOT) == 0 && tics++ < 400)
        T_RunTic(ticcmd_t{});
    ASSERT_EQ(CountType(TURRET_SHOT), 1);
    EXPECT_EQ(gun->reactiontime, 70);
    EXPECT_GT(TicsUntilHurt(p, 60), 0);
    EXPECT_EQ(p->rings, 0) << "the shot reached him";
    // No second shot while the pause runs (the first one has burst by now).
    for (int tic = 0; tic < 40; tic++) {
        T_RunTic(ticcmd_t{});
        ASSERT_EQ(CountFlying(TURRET_SHOT), 0) << "tic " << tic;
    }
}

TEST(Enemy, JetBomberOverThePlayerDropsABombThatBlastsHim)
{
    player_t *p = StartMap(21, GT_COOP);
    ScratchRows rows({KIND, BOMB});
    SetState(KIND_STATE, A_JETBTHINK, 1, KIND_STATE);
    SetKind(KIND, KIND_STATE, OF_WEIGHTLESS).raisestate = BOMB;
    SetState(KIND_STATE + 2, P_MineArmedAction, 1, KIND_STATE + 2);
    SetState(KIND_STATE + 3, P_BombBlastAction, 1, 0);
    mobjtype_t &b = SetKind(BOMB, KIND_STATE + 2, 0);
    b.deathstate = KIND_STATE + 3;
    b.painchance = 96 * U; // trip and blast reach, raw
    b.radius = 8 * U;
    b.height = 16 * U;
    PlacePlayer(p, 600);
    // Right over him, its bottom within his height so that he is in bomb reach.
    mobj_t *jet = P_NewObject(600 * U, 128 * U, 40 * U, KIND);
    jet->target = p->mo;
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(jet->reactiontime, 35) << "one bomb, then 35 tics of rest";
    EXPECT_EQ(CountType(BOMB), 1);
    EXPECT_LE(TicsUntilHurt(p, 10), 10);
    EXPECT_EQ(p->rings, 0) << "the bomb tripped on him and blew up";
    EXPECT_GT(p->powers[PW_FLASHING], 0);
    EXPECT_GT(CountType(432), 0) << "debris of the blast";
}

TEST(Enemy, MineTripsOnlyOnAPlayerCloseBesideIt)
{
    struct {
        const char *what;
        int player_x;
        fixed_t mine_z;
        bool player_is_target;
        bool trips;
    } cases[] = {
        {"beside", 540, 0, false, true},
        {"beyond its reach", 700, 0, false, false},
        {"its own dropper", 540, 0, true, false},
        {"above his head", 540, 60 * U, false, false},
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({BOMB});
        SetState(KIND_STATE + 2, P_MineArmedAction, 1, KIND_STATE + 2);
        SetState(KIND_STATE + 4, nullptr, -1, KIND_STATE + 4);
        mobjtype_t &b = SetKind(BOMB, KIND_STATE + 2, OF_WEIGHTLESS);
        b.deathstate = KIND_STATE + 4;
        b.painchance = 96 * U;
        PlacePlayer(p, c.player_x);
        mobj_t *mine = P_NewObject(500 * U, 128 * U, c.mine_z, BOMB);
        mine->target = c.player_is_target ? p->mo : nullptr;
        for (int tic = 0; tic < 3; tic++)
            T_RunTic(ticcmd_t{});
        EXPECT_EQ(mine->state == &state_table[KIND_STATE + 4], c.trips) << c.what;
    }
}

TEST(Enemy, BombBlastHurtsWhatIsInReachOnBehalfOfItsDropper)
{
    player_t *p = StartMap(21, GT_COOP);
    ScratchRows rows({BOMB});
    SetState(KIND_STATE + 3, P_BombBlastAction, -1, KIND_STATE + 3);
    SetKind(BOMB, KIND_STATE + 2, OF_WEIGHTLESS).painchance = 100 * U;
    SetState(KIND_STATE + 2, nullptr, -1, KIND_STATE + 2);
    PlacePlayer(p, 64);
    mobj_t *near = P_NewObject(560 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
    mobj_t *far = P_NewObject(700 * U, 128 * U, ONFLOORZ, BLUE_CRAWLA);
    mobj_t *bomb = P_NewObject(500 * U, 128 * U, 0, BOMB);
    bomb->target = p->mo;
    const int debris = CountType(432);
    P_EnterState(bomb, KIND_STATE + 3);
    EXPECT_EQ(near->health, 0) << "60 units away: in reach";
    EXPECT_EQ(far->health, 1) << "200 units away: out of reach";
    EXPECT_EQ(CountType(432) - debris, 16 * 16);
    // The kill counts for the player who dropped it.
    EXPECT_GT(p->score, 0);
}

TEST(Enemy, MineDropperDropsOnlyNearItsReference)
{
    struct {
        int player_x;
        int32_t var2;
        bool as_tracer;
        bool drops;
    } cases[] = {
        {500, 0, false, true},                // no reach: always
        {650, 200, false, true},              // target 150 units away, reach 200
        {750, 200, false, false},             // 250 units away
        {650, 200 | (1 << 16), true, true},   // the tracer is the reference
        {650, 200 | (1 << 16), false, false}, // a tracer asked for, none there
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({KIND, BOMB});
        SetState(KIND_STATE, nullptr, -1, KIND_STATE);
        SetState(KIND_STATE + 1, A_DROPMINE, -1, KIND_STATE + 1, 4, c.var2);
        SetState(KIND_STATE + 4, nullptr, -1, KIND_STATE + 4);
        SetKind(KIND, KIND_STATE, OF_WEIGHTLESS).raisestate = BOMB;
        SetKind(BOMB, KIND_STATE + 4, OF_WEIGHTLESS);
        PlacePlayer(p, c.player_x);
        mobj_t *dropper = P_NewObject(500 * U, 128 * U, 100 * U, KIND);
        dropper->momz = -2 * U;
        (c.as_tracer ? dropper->tracer : dropper->target) = p->mo;
        const int before = CountType(BOMB);
        P_EnterState(dropper, KIND_STATE + 1);
        ASSERT_EQ(CountType(BOMB) - before, c.drops ? 1 : 0) << c.player_x << " " << c.var2;
        if (!c.drops)
            continue;
        mobj_t *mine = FirstOfType(BOMB);
        EXPECT_EQ(mine->z, (100 + 4 - 12) * U) << "VAR1 units up, 12 units down";
        EXPECT_EQ(mine->momz, -2 * U) << "falling with its dropper";
    }
}

TEST(Enemy, TurretFiresAtThePlayerAndStopsBetweenBursts)
{
    // The start-up turret: 35 tics stopped, then 35 tics firing a shot every
    // other tic. He stands 936 units away, farther than a shot flies in a burst.
    player_t *p = StartMap(21, GT_COOP);
    PlacePlayer(p, 64);
    p->powers[PW_FLASHING] = 10000; // untouched, so that shots keep coming
    mobj_t *turret = P_NewObject(1000 * U, 128 * U, ONFLOORZ, TURRET);
    int shots_stopped = 0, shots_firing = 0;
    for (int tic = 0; tic < 140; tic++) {
        const bool was_firing = turret->flags2 & OF2_FIRING;
        T_RunTic(ticcmd_t{});
        const int fired = CountFresh(TURRET_SHOT, turret, 40);
        if (was_firing || (turret->flags2 & OF2_FIRING))
            shots_firing += fired;
        else
            shots_stopped += fired;
    }
    EXPECT_EQ(shots_stopped, 0);
    EXPECT_GE(shots_firing, 2 * 17) << "two bursts of one shot every other tic";
    EXPECT_EQ(turret->target, p->mo);
    // Without protection the shots hurt him.
    p->powers[PW_FLASHING] = 0;
    EXPECT_LT(TicsUntilHurt(p, 120), 120);
}

TEST(Enemy, TurretStartsFireOnlyWithinItsReach)
{
    struct {
        actionf_t action;
        int32_t var1, var2;
        int player_x;
        bool fires, rapid;
        int32_t type;
    } cases[] = {
        {A_TURRETFIRE, 0, 0, 100, true, false, TURRET_SHOT},
        {A_TURRETFIRE, 4, 300, 350, true, false, 4},  // 250 units away, reach 300
        {A_TURRETFIRE, 4, 300, 250, false, false, 0}, // 350 units away
        {A_SUPERTURRETFIRE, 0, 0, 100, true, true, TURRET_SHOT},
        {A_TURRETFIRE, 1000, 0, 100, false, false, 0}, // no such type
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({KIND});
        SetState(KIND_STATE, nullptr, -1, KIND_STATE);
        SetState(KIND_STATE + 1, c.action, -1, KIND_STATE + 1, c.var1, c.var2);
        SetKind(KIND, KIND_STATE, OF_BLOCKING);
        PlacePlayer(p, c.player_x);
        mobj_t *turret = P_NewObject(600 * U, 128 * U, ONFLOORZ, KIND);
        P_EnterState(turret, KIND_STATE + 1);
        EXPECT_EQ((turret->flags2 & OF2_FIRING) != 0, c.fires) << c.player_x;
        EXPECT_EQ((turret->flags2 & OF2_RAPIDFIRE) != 0, c.rapid) << c.player_x;
        if (c.fires) {
            EXPECT_EQ(int32_t(turret->statusflags >> 16), c.type);
        }
        // The stop ends both kinds of fire.
        action_var1 = 0;
        A_TURRETSTOP(turret);
        EXPECT_EQ(turret->flags2 & (OF2_FIRING | OF2_RAPIDFIRE), 0u);
    }
}

TEST(Enemy, SkullChargesAtThePlayerOrAwayByItsVariant)
{
    // From 500 units west of him and 100 units above his middle: 25 steps of
    // 20 units, so 4 units a tic down.
    struct {
        int32_t var1;
        int dir_x; // sign of the charge along x, 0 for sideways
        int dir_z;
    } cases[] = {{0, 1, -1}, {1, -1, 1}, {2, 0, -1}};
    for (const auto &c : cases) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({KIND});
        SetState(KIND_STATE, nullptr, -1, KIND_STATE);
        SetState(KIND_STATE + 1, A_SKULLATTACK, -1, KIND_STATE + 1, c.var1);
        SetKind(KIND, KIND_STATE, OF_WEIGHTLESS);
        PlacePlayer(p, 900);
        const fixed_t middle = p->mo->z + p->mo->height / 2;
        mobj_t *skull = P_NewObject(400 * U, 128 * U, middle + 100 * U, KIND);
        skull->target = p->mo;
        P_EnterState(skull, KIND_STATE + 1);
        EXPECT_TRUE(skull->flags2 & OF2_CHARGING);
        EXPECT_NEAR(double(skull->momx) / U, 20.0 * c.dir_x, 0.01) << c.var1;
        EXPECT_NEAR(std::abs(double(skull->momy)) / U, c.dir_x ? 0.0 : 20.0, 0.01) << c.var1;
        EXPECT_NEAR(double(skull->momz) / U, 4.0 * c.dir_z, 0.01) << c.var1;
    }
}

TEST(Enemy, SideShotsLeaveFromBesideTheShooterAtThePlayer)
{
    struct {
        actionf_t action;
        bool boss, rapid;
    } cases[] = {
        {A_CYBERATTACK, false, false},
        {A_SUPERFIRESHOT, false, true},
        {A_CYBERATTACK, true, false},
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({KIND});
        SetState(KIND_STATE, nullptr, -1, KIND_STATE);
        // A shot of type 4, 10 units above the usual 48.
        SetState(KIND_STATE + 1, c.action, -1, KIND_STATE + 1, 4, 10);
        mobjtype_t &k = SetKind(KIND, KIND_STATE, c.boss ? int32_t(OF_BOSSTYPE) : 0);
        k.reactiontime = 2;
        PlacePlayer(p, 900);
        mobj_t *shooter = P_NewObject(400 * U, 128 * U, ONFLOORZ, KIND);
        shooter->target = p->mo;
        shooter->reactiontime = 5;
        const int before = CountType(4);
        P_EnterState(shooter, KIND_STATE + 1);
        ASSERT_EQ(CountType(4) - before, 1);
        mobj_t *shot = nullptr;
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == 4)
                shot = reinterpret_cast<mobj_t *>(t);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shooter->angle, 0u) << "it faces him";
        EXPECT_NEAR(std::abs(double(shot->y) / U - 128), 43.0, 2.0) << "43 units to one side";
        EXPECT_GT(shot->momx, 0) << "flying toward him";
        EXPECT_NEAR(double(shot->z) / U, 58.0, 4.0);
        EXPECT_EQ((shot->flags2 & OF2_RAPIDFIRE) != 0, c.rapid);
        EXPECT_EQ(shot->target, shooter);
        EXPECT_EQ(shooter->reactiontime, c.boss ? 5 : 2 * 70);
    }
}

TEST(Enemy, BuzzFliesStraightAtThePlayer)
{
    for (bool idle : {false, true}) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({KIND});
        SetState(KIND_STATE, A_BUZZFLY, 1, KIND_STATE);
        SetKind(KIND, KIND_STATE, OF_WEIGHTLESS | (idle ? int32_t(OF_MAPOPTION) : 0)).speed = 8;
        PlacePlayer(p, 900);
        mobj_t *buzz = P_NewObject(400 * U, 128 * U, 100 * U, KIND);
        buzz->target = p->mo;
        T_RunTic(ticcmd_t{});
        if (idle) {
            EXPECT_EQ(buzz->x, 400 * U);
            continue;
        }
        // Straight at him: the climb per unit forward is his height difference per distance.
        ASSERT_GT(buzz->momx, 0);
        EXPECT_LT(buzz->momz, 0);
        EXPECT_NEAR(double(buzz->momz) / buzz->momx, (p->mo->z - buzz->z) / (500.0 * U), 0.02);
        EXPECT_NEAR(std::hypot(double(buzz->momx), double(buzz->momz)) / U, 8.0, 1.0);
        int tics = 0;
        while (std::hypot(double(buzz->x) - p->mo->x, double(buzz->y) - p->mo->y) > 40.0 * U &&
               tics++ < 120)
            T_RunTic(ticcmd_t{});
        EXPECT_LE(tics, 120) << "it reached him";
    }
}

TEST(Enemy, CommanderFleesAnAttackingPlayerAndDashesAtAnotherClose)
{
    struct {
        const char *what;
        int player_x;
        bool jumping;
        int health;
        int flee_or_dash; // -1 flees west, 1 dashes east, 0 neither
    } cases[] = {
        {"attacked within 128 units", 600, true, 2, -1},
        {"attacked but struck down to 1 health", 600, true, 1, 0},
        {"within 512 units", 900, false, 2, 1},
        {"beyond 512 units", 1000, false, 2, 0},
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(21, GT_COOP);
        ScratchRows rows({COMMANDER});
        SetState(KIND_STATE, nullptr, -1, KIND_STATE);
        SetState(KIND_STATE + 1, A_CRAWLACOMMANDERTHINK, -1, KIND_STATE + 1);
        SetKind(COMMANDER, KIND_STATE, OF_DAMAGEABLE | OF_WEIGHTLESS).spawnhealth = 2;
        PlacePlayer(p, c.player_x);
        p->jumped = c.jumping;
        mobj_t *boss = P_NewObject(480 * U, 128 * U, 40 * U, COMMANDER);
        boss->health = c.health;
        boss->target = p->mo;
        P_EnterState(boss, KIND_STATE + 1);
        p->jumped = 0;
        if (c.flee_or_dash < 0) {
            EXPECT_EQ(boss->momx, -20 * U) << c.what;
        } else if (c.flee_or_dash > 0) {
            EXPECT_EQ(boss->threshold, 1) << c.what;
            EXPECT_GE(boss->momx, 10 * U - 64) << c.what;
            EXPECT_GE(boss->reactiontime, 70) << c.what;
        } else {
            EXPECT_EQ(boss->threshold, 0) << c.what;
            EXPECT_LE(boss->momx, 10 * U) << c.what;
        }
    }
}

TEST(Enemy, CommanderHitBlinksAndShrugsOffHitsUntilItRecovers)
{
    player_t *p = StartMap(21, GT_COOP);
    ScratchRows rows({COMMANDER});
    SetState(KIND_STATE, A_CRAWLACOMMANDERTHINK, 1, KIND_STATE);
    mobjtype_t &k = SetKind(COMMANDER, KIND_STATE, OF_DAMAGEABLE | OF_WEIGHTLESS);
    k.spawnhealth = 3;
    k.reactiontime = 1;
    PlacePlayer(p, 900);
    mobj_t *boss = P_NewObject(480 * U, 128 * U, 40 * U, COMMANDER);
    boss->angle = 0;
    boss->reactiontime = 200; // no dash during the test
    EXPECT_EQ(P_InflictDamage(boss, p->mo, p->mo, 1), 1);
    EXPECT_EQ(boss->health, 2);
    EXPECT_EQ(boss->fuse, 17);
    EXPECT_TRUE(boss->flags2 & OF2_FLASHING);
    EXPECT_LT(boss->momx, 0) << "knocked back";
    EXPECT_EQ(P_InflictDamage(boss, p->mo, p->mo, 1), 0) << "the fuse still runs";
    EXPECT_EQ(boss->health, 2);
    bool seen_hidden = false, seen_shown = false;
    for (int tic = 0; tic < 30; tic++) {
        T_RunTic(ticcmd_t{});
        if (boss->fuse) {
            seen_hidden |= (boss->flags2 & OF2_HIDDEN) != 0;
            seen_shown |= !(boss->flags2 & OF2_HIDDEN);
        }
    }
    EXPECT_TRUE(seen_hidden && seen_shown) << "it blinks while the fuse runs";
    EXPECT_FALSE(boss->flags2 & OF2_FLASHING);
    EXPECT_FALSE(boss->flags2 & OF2_HIDDEN);
    EXPECT_TRUE(P_ObjectPresent(boss));
    EXPECT_EQ(P_InflictDamage(boss, p->mo, p->mo, 1), 1) << "hurt again once recovered";
    EXPECT_EQ(boss->health, 1);
}

TEST(Enemy, WaterBossPacesEastThenWest)
{
    // Out of water it paces: 70 tics pushing east by a unit a tic, then 70 west.
    player_t *p = StartMap(21, GT_COOP);
    ScratchRows rows({WATER_BOSS});
    SetState(KIND_STATE, nullptr, -1, KIND_STATE);
    mobjtype_t &k = SetKind(WATER_BOSS, KIND_STATE, OF_DAMAGEABLE);
    k.spawnhealth = 8;
    k.speed = 4 * U;
    PlacePlayer(p, 64);
    mobj_t *boss = P_NewObject(300 * U, 64 * U, ONFLOORZ, WATER_BOSS);
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(boss->threshold, 70) << "the first tic only starts the count";
    fixed_t last = boss->x;
    for (int tic = 1; tic < 20; tic++) {
        T_RunTic(ticcmd_t{});
        ASSERT_GT(boss->x, last) << "going east at tic " << tic;
        last = boss->x;
    }
    // The last tics of a westward push: it goes west, then turns east again.
    mobj_t *back = P_NewObject(700 * U, 200 * U, ONFLOORZ, WATER_BOSS);
    back->threshold = -3;
    for (int tic = 0; tic < 3; tic++)
        T_RunTic(ticcmd_t{});
    EXPECT_LT(back->x, 700 * U);
    EXPECT_EQ(back->threshold, 70);
    T_RunTic(ticcmd_t{});
    EXPECT_EQ(back->threshold, 69);
    EXPECT_TRUE(P_ObjectPresent(boss)) << "no water, nothing to drown in";
    EXPECT_GT(boss->health, 0);
}

} // namespace
