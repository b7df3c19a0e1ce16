// The racing rule sets through real tics: the Plorns board's speed ceilings,
// the kart mushroom boost and thrown items, the race-start camera sweep, and
// the teleport executor's freeze or kept momentum.
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cvar_vars.h"
#include "net/d_netcmd.h"
#include "play/p_fof.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_race.h"
#include "play/p_setup.h"
#include "play/p_telept.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int PLORNS_MAP = 61;    // a long hall of the Plorns rules
constexpr int KART_MAP = 62;      // the same hall of the kart rules
constexpr int WARP_MAP = 63;      // a teleport executor that drops the momentum
constexpr int WARP_KEEP_MAP = 64; // the same executor keeping it
constexpr int TELEPORT_DEST = 226;

mapsector_t Room(int16_t special = 0, int16_t tag = 0)
{
    return {0, 2048, "METALF", "METALF", 192, special, tag};
}

// A hall 8192 units long in two rooms; the player starts at its west end
// facing east.
mapsource_t Hall()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 1024}, {4096, 1024}, {4096, 0}}, Room(), "BRICK");
    MW_AddSector(m, {{4096, 0}, {4096, 1024}, {8192, 1024}, {8192, 0}}, Room(), "BRICK");
    m.things.push_back({64, 512, 0, 1, 7});
    return m;
}

// A start room (x 0..1024), a strip of special 974 tagged 5 (x 1024..1152),
// and apart a long room tagged 6 holding the teleport destination at (2560,
// 128) facing east. A control sector's once-only trigger of tag 5 runs the
// teleport (104) to tag 6 with no flash; keep adds the keep-momentum flag.
mapsource_t WarpMap(bool keep)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {1024, 256}, {1024, 0}}, Room(), "BRICK");
    MW_AddSector(m, {{1024, 0}, {1024, 256}, {1152, 256}, {1152, 0}}, Room(974, 5), "BRICK");
    MW_AddSector(m, {{2048, 0}, {2048, 256}, {8192, 256}, {8192, 0}}, Room(0, 6), "BRICK");
    MW_AddSector(m, {{0, 512}, {0, 576}, {64, 576}, {64, 512}},
                 {0, 128, "METALF", "METALF", 192, 0, 0}, "BRICK");
    for (mapline_t &l : m.lines) {
        const mapvertex_t &a = m.vertexes[size_t(l.v1)], &b = m.vertexes[size_t(l.v2)];
        if (a.x == 0 && b.x == 0 && a.y >= 512) {
            l.special = 98;
            l.tag = 5;
        } else if (a.y == 576 && b.y == 576) {
            l.special = 104;
            l.tag = 6;
            l.flags |= 0x2 | (keep ? 0x200 : 0);
        }
    }
    m.things.push_back({64, 128, 0, 1, 7});
    m.things.push_back({2560, 128, 0, int16_t(mobjtype_table[TELEPORT_DEST].doomednum), 7});
    return m;
}

const std::string &RaceArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/racing.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    struct {
        int map;
        const char *header;
        mapsource_t source;
    } maps[] = {
        {PLORNS_MAP, "LEVEL 61\nTYPEOFLEVEL = 8192\nNEXTLEVEL = 61\nSKYNUM = 1\n\n", Hall()},
        {KART_MAP, "LEVEL 62\nTYPEOFLEVEL = 16384\nNEXTLEVEL = 62\nSKYNUM = 1\n\n", Hall()},
        {WARP_MAP, "LEVEL 63\nNEXTLEVEL = 63\nSKYNUM = 1\n\n", WarpMap(false)},
        {WARP_KEEP_MAP, "LEVEL 64\nNEXTLEVEL = 64\nSKYNUM = 1\n\n", WarpMap(true)},
    };
    for (auto &m : maps) {
        std::string name = "MAP" + std::to_string(m.map);
        WW_AddText(wad, name + "D", m.header);
        EXPECT_TRUE(MW_AddMap(wad, m.source, name)) << name;
    }
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int map, int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", RaceArchive()}));
    D_AskMapChange(map, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    p->mo->angle = 0;
    p->mo->momx = p->mo->momy = p->mo->momz = 0;
    return p;
}

// Runs empty tics past the frozen start of a race.
void PastRaceStart()
{
    for (int i = 0; i < 200 && leveltime < 141; i++)
        T_RunTic(ticcmd_t{});
    EXPECT_GE(leveltime, 141);
}

ticcmd_t Forward(uint8_t buttons = 0)
{
    ticcmd_t cmd{};
    cmd.forwardmove = 50;
    cmd.buttons = buttons;
    return cmd;
}

int CountObjects(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

TEST(Racing, PlornsBoardNeverPassesTheCeilingOfItsRacingLevel)
{
    struct {
        int rings;
        int want_level;
        fixed_t want_ceiling;
        fixed_t want_fastest; // every move is capped at 60 units a tic
    } cases[] = {{10, 1, 40 * U, 40 * U}, {45, 2, 55 * U, 55 * U}, {70, 3, 70 * U, 60 * U}};
    for (const auto &c : cases) {
        player_t *p = StartMap(PLORNS_MAP, GT_RACE);
        PastRaceStart();
        p->rings = c.rings;
        p->mo->health = c.rings + 1;
        p->ringmilestone = c.rings > 60 ? 2 : c.rings > 30 ? 1 : 0;
        p->score = 20;
        p->boardclass = 1;
        p->powers[PW_RIDING] = 1;
        fixed_t fastest = 0;
        for (int i = 0; i < 90; i++) {
            fixed_t x = p->mo->x;
            T_RunTic(Forward());
            fixed_t dx = p->mo->x - x;
            EXPECT_LE(dx, c.want_ceiling) << c.rings << " rings, tic " << i;
            fastest = dx > fastest ? dx : fastest;
        }
        EXPECT_EQ(p->lives, c.want_level) << c.rings;
        EXPECT_EQ(fastest, c.want_fastest) << c.rings;
        EXPECT_EQ(p->powers[PW_RIDESPEED], c.want_ceiling / U) << c.rings;
    }
}

TEST(Racing, PlornsGaugeFillsOnceAtEachRingLevel)
{
    player_t *p = StartMap(PLORNS_MAP, GT_RACE);
    PastRaceStart();
    struct {
        int rings;
        int want_milestone, want_gauge;
    } steps[] = {
        {31, 1, 46}, // the 31st ring: level 2, the gauge filled to its cap
        {61, 2, 71}, // the 61st: level 3
        {10, 0, 0},  // below 11 rings both are re-armed
        {31, 1, 46},
    };
    for (const auto &s : steps) {
        p->rings = s.rings;
        p->mo->health = s.rings + 1;
        p->score = 0;
        T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->ringmilestone, s.want_milestone) << s.rings;
        EXPECT_EQ(p->score, s.want_gauge) << s.rings;
    }
}

TEST(Racing, PlornsBoostNeedsGaugeAndCostsTen)
{
    struct {
        int gauge, boost;
        int want_gauge, want_boost;
    } cases[] = {
        {20, 0, 10, 174}, // 175 tics, counted down once by the ride the next tic
        {14, 0, 14, 0},   // too little gauge
        {20, 30, 20, 28}, // a running boost blocks a new one
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(PLORNS_MAP, GT_RACE);
        PastRaceStart();
        p->rings = 10;
        p->mo->health = 11;
        p->boardclass = 1;
        p->powers[PW_RIDING] = 1;
        T_RunTic(Forward());
        ASSERT_EQ(p->running, 1);
        p->score = c.gauge;
        p->powers[PW_BOOST] = c.boost;
        p->usedown = 0;
        T_RunTic(Forward(BT_USE));
        T_RunTic(Forward(BT_USE));
        EXPECT_EQ(p->score, c.want_gauge) << c.gauge << " " << c.boost;
        EXPECT_EQ(p->powers[PW_BOOST], c.want_boost) << c.gauge << " " << c.boost;
    }
}

TEST(Racing, KartMushroomHoldsFiftyFiveUnitsForNinetyEightTics)
{
    player_t *p = StartMap(KART_MAP, GT_RACE);
    cvar_t *mushroom = CVAR_Lookup("mushroom");
    ASSERT_NE(mushroom, nullptr);
    CVAR_SetInt(mushroom, 3);
    PastRaceStart();
    p->powers[PW_MUSHROOM] = 700;
    // Held without a fire press it is kept at 700 each tic; the end of the
    // tic counts it down once.
    for (int i = 0; i < 5; i++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(p->powers[PW_MUSHROOM], 699);
    T_RunTic(Forward(BT_FIRE));
    // Fire sets 100; the end of each tic takes one, and 99 down to 2 drive him.
    int boosted = 0, first = -1, last = -1;
    for (int i = 0; i < 130; i++) {
        fixed_t x = p->mo->x;
        T_RunTic(Forward());
        if (p->mo->x - x == 55 * U) {
            boosted++;
            first = first < 0 ? i : first;
            last = i;
        }
    }
    EXPECT_EQ(boosted, 98);
    EXPECT_EQ(last - first + 1, boosted); // one unbroken run
    EXPECT_EQ(p->powers[PW_MUSHROOM], 0);
}

TEST(Racing, KartFirePressThrowsEveryHeldItemOnce)
{
    struct {
        int slot;
        int direction; // itemdirection
        int type;
        bool missile;
        angle_t want_angle;           // missiles: their facing
        fixed_t want_momx, want_momz; // dropped items
    } cases[] = {
        {PW_SHELL, 0, MT_THROWNSHELL, true, 0, 0, 0},
        {PW_SHELL, -1, MT_THROWNSHELL, true, ANG180, 0, 0},
        {PW_BANANA, 0, MT_BANANA, false, 0, 0, 0},          // dropped behind, still
        {PW_BANANA, 1, MT_BANANA, false, 0, 60 * U, 8 * U}, // tossed forward
        {PW_FAKEBOX, 0, MT_FAKEBOX, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        player_t *p = StartMap(KART_MAP, GT_RACE);
        PastRaceStart();
        int before = CountObjects(c.type);
        p->powers[c.slot] = 1;
        p->itemdirection = c.direction;
        mobj_t *made = P_ReleaseHeldItem(p, c.missile, c.type, c.missile ? 1 : -1);
        ASSERT_NE(made, nullptr) << c.type;
        EXPECT_EQ(CountObjects(c.type), before + 1) << c.type;
        if (c.missile) {
            EXPECT_EQ(made->angle, c.want_angle) << c.type << " " << c.direction;
        } else {
            EXPECT_EQ(made->z, p->mo->z + 80 * U) << c.type;
            EXPECT_EQ(made->momx, c.want_momx) << c.type << " " << c.direction;
            EXPECT_EQ(made->momz, c.want_momz) << c.type << " " << c.direction;
        }
        p->itemdirection = 0;
    }
    // One press throws the shell and the banana both, each slot in turn.
    player_t *p = StartMap(KART_MAP, GT_RACE);
    PastRaceStart();
    p->powers[PW_SHELL] = p->powers[PW_BANANA] = 1;
    int shells = CountObjects(MT_THROWNSHELL), bananas = CountObjects(MT_BANANA);
    ticcmd_t fire{};
    fire.buttons = BT_FIRE;
    T_RunTic(fire);
    EXPECT_EQ(p->powers[PW_SHELL], 0);
    EXPECT_EQ(p->powers[PW_BANANA], 0);
    EXPECT_EQ(CountObjects(MT_THROWNSHELL), shells + 1);
    EXPECT_EQ(CountObjects(MT_BANANA), bananas + 1);
    EXPECT_EQ(P_ReleaseHeldItem(nullptr, 1, MT_THROWNSHELL, 1), nullptr);
}

int rotate_changes;
void CountRotateChange()
{
    rotate_changes++;
}

TEST(Racing, StartSweepTurnsTheCameraOnceAChangeAndRestoresIt)
{
    player_t *p = StartMap(KART_MAP, GT_RACE);
    cvar_t *rotate = CVAR_Lookup("cam_rotate");
    ASSERT_NE(rotate, nullptr);
    ASSERT_LT(leveltime, 30);
    level_has_finish_line = 1;
    void (*kept)() = rotate->callback;
    rotate->callback = CountRotateChange;
    rotate_changes = 0;
    while (leveltime < 35)
        T_RunTic(ticcmd_t{});
    // Before the sweep the default is already there: nothing is set.
    EXPECT_EQ(rotate_changes, 0);
    T_RunTic(ticcmd_t{}); // leveltime 35 thinks
    EXPECT_EQ(rotate->value, 140);
    EXPECT_EQ(p->powers[PW_CAMERASWEEP], 1);
    while (leveltime <= 105)
        T_RunTic(ticcmd_t{});
    // 140 at tic 35, then one degree a tic through tic 105.
    EXPECT_EQ(rotate->value, 210);
    EXPECT_EQ(rotate_changes, 1 + 70);
    while (leveltime <= 150)
        T_RunTic(ticcmd_t{});
    // Back to the default once, not once a tic.
    EXPECT_EQ(rotate->value, 0);
    EXPECT_EQ(rotate_changes, 1 + 70 + 1);
    EXPECT_EQ(p->powers[PW_CAMERASWEEP], 0);
    rotate->callback = kept;
}

// Walks east with forward held until the teleport moves him; returns the x
// of each tic from the jump on.
std::vector<fixed_t> WalkIntoWarp(player_t *p, int after)
{
    std::vector<fixed_t> xs;
    for (int i = 0; i < 400; i++) {
        fixed_t x = p->mo->x;
        T_RunTic(Forward());
        if (p->mo->x - x > 500 * U) {
            xs.push_back(p->mo->x);
            break;
        }
    }
    for (int i = 0; i < after && !xs.empty(); i++) {
        T_RunTic(Forward());
        xs.push_back(p->mo->x);
    }
    return xs;
}

TEST(Racing, TeleportWithoutKeptMomentumFreezesSeventeenTics)
{
    player_t *p = StartMap(WARP_MAP, GT_COOP);
    std::vector<fixed_t> xs = WalkIntoWarp(p, 20);
    ASSERT_EQ(xs.size(), 21u);
    EXPECT_EQ(xs[0], 2560 * U);
    // The sector check warps him ahead of the tic's reaction count, so the
    // jump tic is the first of the 17 held tics; the next one moves.
    int held = 0;
    while (held < int(xs.size()) && xs[size_t(held)] == 2560 * U)
        held++;
    EXPECT_EQ(held, 17);
    EXPECT_GT(xs.back(), 2560 * U);
}

TEST(Racing, TeleportKeepingMomentumMovesOnAtOnce)
{
    player_t *p = StartMap(WARP_KEEP_MAP, GT_COOP);
    std::vector<fixed_t> xs = WalkIntoWarp(p, 3);
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_GT(xs[0], 2560 * U);
    EXPECT_EQ(p->mo->reactiontime, 0);
    for (size_t i = 1; i < xs.size(); i++) {
        EXPECT_GT(xs[i] - xs[i - 1], 5 * U) << i;
    }
}

TEST(Racing, SwappedObjectStaysUnlinkedUntilItsCallerLinksIt)
{
    player_t *p = StartMap(WARP_MAP, GT_COOP);
    mobj_t *mo = p->mo;
    mo->momx = 10 * U;
    P_SwapIntoPosition(mo, 3000 * U, 128 * U, 0, ANG90);
    EXPECT_EQ(mo->x, 3000 * U);
    EXPECT_EQ(mo->angle, ANG90);
    EXPECT_EQ(mo->momx, 0);
    EXPECT_EQ(mo->reactiontime, 17);
    EXPECT_EQ(p->flashcount, 10);
    EXPECT_EQ(mo->touching_sectorlist, nullptr);
    P_AttachToMap(mo);
    ASSERT_NE(mo->subsector, nullptr);
    EXPECT_EQ(mo->subsector->sector->tag, 6);
    EXPECT_NE(mo->touching_sectorlist, nullptr);
    for (int i = 0; i < 3; i++)
        T_RunTic(ticcmd_t{});
    EXPECT_EQ(mo->x, 3000 * U);
}

} // namespace

namespace
{

TEST(Racing, KartLapMusicTimerRunsUpToOneHundredTwenty)
{
    player_t *p = StartMap(KART_MAP, GT_RACE);
    struct {
        int before, want;
    } cases[] = {{0, 0}, {1, 2}, {118, 119}, {119, 120}, {120, 120}};
    for (const auto &c : cases) {
        p->powers[PW_LAPMUSIC] = c.before;
        T_RunTic(ticcmd_t{});
        EXPECT_EQ(p->powers[PW_LAPMUSIC], c.want) << c.before;
    }
}

TEST(Racing, PlacedHazardAdvancesThroughItsThrownStatesThenHurts)
{
    player_t *p = StartMap(KART_MAP, GT_RACE);
    PastRaceStart();
    struct {
        int type, state;
        int want_state; // 314: gone, having hurt him
        bool hurts;
    } cases[] = {
        {MT_BANANA, 2305, 2306, false}, {MT_BANANA, 2307, 2308, false},
        {MT_BANANA, 2308, 314, true},   {MT_FAKEBOX, 2314, 2315, false},
        {MT_FAKEBOX, 2317, 314, true},
    };
    for (const auto &c : cases) {
        mobj_t *hazard = P_NewObject(p->mo->x + 512 * U, p->mo->y, p->mo->z, c.type);
        ASSERT_NE(hazard, nullptr);
        P_EnterState(hazard, c.state);
        p->powers[PW_FLASHING] = 0;
        p->rings = 5;
        p->mo->health = 6;
        P_TouchKartHazard(hazard, p->mo);
        if (P_ObjectPresent(hazard)) {
            EXPECT_EQ(int(hazard->state - state_table), c.want_state) << c.type << " " << c.state;
        } else {
            EXPECT_EQ(c.want_state, 314) << c.type << " " << c.state;
        }
        EXPECT_EQ(p->powers[PW_FLASHING] > 0, c.hurts) << c.type << " " << c.state;
        if (P_ObjectPresent(hazard))
            P_RemoveWithoutRespawn(hazard);
    }
}

} // namespace

namespace
{

TEST(Racing, PlornsBoardWithoutGaugeDropsBackToWalking)
{
    struct {
        int gauge;
        bool want_riding;
    } cases[] = {{1, false}, {0, false}, {2, true}};
    for (const auto &c : cases) {
        player_t *p = StartMap(PLORNS_MAP, GT_RACE);
        PastRaceStart();
        p->rings = 10;
        p->mo->health = 11;
        p->boardclass = 1;
        p->score = 20;
        p->powers[PW_RIDING] = 1;
        T_RunTic(Forward());
        ASSERT_EQ(p->running, 1);
        p->score = c.gauge;
        T_RunTic(Forward());
        EXPECT_EQ(p->running != 0, c.want_riding) << c.gauge;
        EXPECT_EQ(p->powers[PW_RIDING] != 0, c.want_riding) << c.gauge;
        if (!c.want_riding) {
            EXPECT_EQ(int(p->mo->state - state_table), 2121) << c.gauge;
        }
    }
}

} // namespace
