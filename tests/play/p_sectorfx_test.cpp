#include "play/p_sectorfx.h"

#include "core/m_flags.h"
#include "play/p_floor.h"
#include "play/p_fof.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_move.h"
#include "play/p_objtic.h"
#include "play/p_plane.h"
#include "play/p_sectorutil.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "tests/play/map_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

constexpr fixed_t U = FRACUNIT;
// Not the console player: no music or view changes.
constexpr int SLOT = 3;

// Room 0 (x 0..256, floor 0, ceiling 128) where the player stands; a ledge
// beside it (x 256..320, floor 32, ceiling 128); four lone target sectors
// (x 512.., 64 wide, floor 0, ceiling 128) whose tags each test sets.
mapsource_t SpecialsSource()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}}, {0, 128, "F", "C", 160, 0, 0}, "W");
    MW_AddSector(m, {{256, 0}, {256, 256}, {320, 256}, {320, 0}}, {32, 128, "F", "C", 160, 0, 0},
                 "W");
    for (int i = 0; i < 4; i++) {
        int16_t x = int16_t(512 + 128 * i);
        MW_AddSector(m, {{x, 0}, {x, 64}, {int16_t(x + 64), 64}, {int16_t(x + 64), 0}},
                     {0, 128, "F", "C", 160, 0, 0}, "W");
    }
    m.things.push_back({64, 64, 90, 1, 7});
    return m;
}

class SectorSpecial : public testing::Test
{
  protected:
    void SetUp() override
    {
        static const std::vector<wadlump_t> lumps = T_BuildLumps(SpecialsSource());
        T_LoadLumps(lumps);
        ASSERT_EQ(num_sectors, 6);
        P_ClearThinkerList();
        P_BackupObjectTables();
        kart_mode = plorns_mode = kovar_mode = flat_level_mode = 0;
        level_type = 0;
        leveltime = 1;
        p = &player_slots[SLOT];
        *p = player_t{};
        p->jumpfactor = 100;
        mo = P_NewObject(128 * U, 128 * U, 0, 0);
        mo->player = p;
        p->mo = mo;
        mo->angle = 0;
    }
    void TearDown() override
    {
        player_slots[SLOT] = player_t{};
        P_ClearThinkerList();
        P_RestoreObjectTables(7);
    }
    void Tag(int sector, int16_t tag)
    {
        map_sectors[sector].tag = tag;
        P_InitTagLists();
    }
    player_t *p = nullptr;
    mobj_t *mo = nullptr;
};

TEST_F(SectorSpecial, StepOnSectorsStartTheirMovers)
{
    struct mover_t {
        int16_t tag;
        int plane, kind;
        fixed_t speed; // 0: the kind's own
    };
    struct {
        int special;
        mover_t movers[4];
        int count;
    } cases[] = {
        {690, {{700, PLANE_CEILING, 2, 2 * U}, {701, PLANE_FLOOR, 0, 0}}, 2},
        {709, {{738, PLANE_CEILING, 2, 2 * U}, {739, PLANE_FLOOR, 0, 0}}, 2},
        {711, {{743, PLANE_CEILING, 5, 8 * U}}, 1},
        {986,
         {{712, PLANE_FLOOR, 0, 0},
          {713, PLANE_CEILING, 3, 0},
          {715, PLANE_CEILING, 2, 1 * U},
          {716, PLANE_FLOOR, 2, 0}},
         4},
        {710,
         {{740, PLANE_FLOOR, 2, 0}, {741, PLANE_FLOOR, 0, 0}, {742, PLANE_CEILING, 2, 2 * U}},
         3},
        {981, {{744, PLANE_CEILING, 0, 0}}, 1},
    };
    for (const auto &c : cases) {
        SetUp();
        map_sectors[0].special = int16_t(c.special);
        for (int i = 0; i < c.count; i++)
            map_sectors[2 + i].tag = c.movers[i].tag;
        P_InitTagLists();
        P_PlayerSectorSpecialCheck(p);
        for (int i = 0; i < c.count; i++) {
            const mover_t &m = c.movers[i];
            const sector_t &target = map_sectors[2 + i];
            if (m.plane == PLANE_FLOOR) {
                ASSERT_NE(target.floordata, nullptr) << c.special << " tag " << m.tag;
                EXPECT_EQ(reinterpret_cast<floormove_t *>(target.floordata)->kind, m.kind);
                EXPECT_EQ(target.ceilingdata, nullptr);
            } else {
                ASSERT_NE(target.ceilingdata, nullptr) << c.special << " tag " << m.tag;
                const auto *cm = reinterpret_cast<ceilingmove_t *>(target.ceilingdata);
                EXPECT_EQ(cm->kind, m.kind) << c.special;
                if (m.speed) {
                    EXPECT_EQ(cm->speed, m.speed) << c.special;
                }
                EXPECT_EQ(target.floordata, nullptr);
            }
        }
        TearDown();
    }
}

TEST_F(SectorSpecial, StepOnMoversNeedTheFloorButTheCeilingRaiseActsAnywhere)
{
    struct {
        int special;
        bool want;
    } cases[] = {{690, false}, {986, false}, {981, true}};
    for (const auto &c : cases) {
        SetUp();
        map_sectors[0].special = int16_t(c.special);
        Tag(2, c.special == 981 ? 744 : c.special == 690 ? 700 : 713);
        mo->z = 8 * U; // in the air
        P_PlayerSectorSpecialCheck(p);
        EXPECT_EQ(map_sectors[2].ceilingdata != nullptr, c.want) << c.special;
        TearDown();
    }
}

TEST_F(SectorSpecial, TheDropSectorFallsAtOnceToTheFloorBelowWithItsCeiling)
{
    map_sectors[0].special = 710;
    Tag(1, 745);
    P_PlayerSectorSpecialCheck(p);
    // The ledge (32..128) drops to the room's floor 0; the ceiling follows by 32.
    EXPECT_EQ(map_sectors[1].floorheight, 0);
    EXPECT_EQ(map_sectors[1].ceilingheight, 96 * U);
}

TEST_F(SectorSpecial, TheSpinPadRollsAPlayerThatCanSpin)
{
    struct {
        int32_t charflags, spinning;
        fixed_t z, rmomx;
        bool want_spin;
        fixed_t want_momx;
    } cases[] = {
        {0x2, 0, 0, 0, true, 10 * U},          // slow: pushed along his facing
        {0x2, 0, 0, 5 * U, true, 0},           // at 5.0 he keeps his own speed
        {0x2, 0, 0, -5 * U + 1, true, 10 * U}, // just inside -5.0
        {0x0, 0, 0, 0, false, 0},              // cannot spin
        {0x2, 0, 16 * U, 0, false, 0},         // in the air
        {0x2, 1, 0, 0, false, 0},              // already rolling
    };
    for (const auto &c : cases) {
        SetUp();
        map_sectors[0].special = 979;
        p->charflags = c.charflags;
        p->spinning = c.spinning;
        p->rmomx = c.rmomx;
        mo->z = c.z;
        P_ApplySectorSpecial(p, &map_sectors[0], 0);
        EXPECT_EQ(p->spinning, c.want_spin || c.spinning) << c.rmomx << " " << c.z;
        EXPECT_EQ(mo->momx, c.want_momx) << c.rmomx;
        TearDown();
    }
}

TEST_F(SectorSpecial, TwoDimensionalModeEntersOnTheLinesPlaneAndLeaves)
{
    // The ledge's east wall (x 320, 256 long) marks the plane's y.
    map_sectors[0].special = 432;
    map_sectors[0].tag = 9;
    int32_t marker = -1;
    for (int32_t i = 0; i < num_linedefs; i++)
        if (map_linedefs[i].v1->x == 320 * U && map_linedefs[i].v2->x == 320 * U)
            marker = i;
    ASSERT_GE(marker, 0);
    map_linedefs[marker].special = 22;
    map_linedefs[marker].tag = 9;
    P_InitTagLists();
    struct {
        fixed_t rmomx;
        uint16_t flags;
        angle_t want_angle;
        fixed_t want_y;
    } cases[] = {
        {1, 0, 0, 256 * U},
        {-1, 0, ANG180, 256 * U},
        {0, 0x200, ANG90, -256 * U}, // no x motion keeps the facing; flag 0x200 negates
    };
    for (const auto &c : cases) {
        mo->angle = ANG90;
        mo->momy = 3 * U;
        mo->flags2 = 0;
        p->twodee = 0;
        p->rmomx = c.rmomx;
        map_linedefs[marker].flags = c.flags;
        P_ApplySectorSpecial(p, &map_sectors[0], 0);
        EXPECT_EQ(mo->angle, c.want_angle) << c.rmomx;
        EXPECT_EQ(mo->y, c.want_y) << c.flags;
        EXPECT_EQ(mo->momy, 0);
        EXPECT_TRUE(mo->flags2 & 0x80);
        EXPECT_EQ(p->twodee, 1);
    }
    map_sectors[0].special = 433;
    P_ApplySectorSpecial(p, &map_sectors[0], 0);
    EXPECT_FALSE(mo->flags2 & 0x80);
    EXPECT_EQ(p->twodee, 0);
}

TEST_F(SectorSpecial, BoardingAWaypointTrackEntersTheRidingStateOfTheModeAndSkin)
{
    // The ledge's east wall (x 320, 256 long) carries the track: number 256,
    // speed 0; its first waypoint lies ahead of the player.
    map_sectors[0].special = 998;
    map_sectors[0].tag = 9;
    int32_t marker = -1;
    for (int32_t i = 0; i < num_linedefs; i++)
        if (map_linedefs[i].v1->x == 320 * U && map_linedefs[i].v2->x == 320 * U)
            marker = i;
    ASSERT_GE(marker, 0);
    map_linedefs[marker].special = 18;
    map_linedefs[marker].tag = 9;
    P_InitTagLists();
    mobj_t *first = P_NewObject(200 * U, 128 * U, 0, 20);
    first->threshold = 256;
    first->health = 0;
    struct {
        int32_t plorns, kart, super_form, charflags;
        uint16_t line_flags;
        int from, want;
        int32_t want_spinning;
    } cases[] = {
        {1, 0, 0, 0, 0, 2121, 2129, 0},      // onto the board
        {1, 0, 0, 0, 0, 2131, 2131, 0},      // already running
        {1, 0, 1, 0x10, 0, 2121, 2151, 0},   // super board ride
        {1, 0, 1, 0, 0, 2121, 2121, 0},      // super without the skin's ride
        {0, 0, 0, 0, 0, 2121, 2201, 1},      // rolls along it
        {0, 0, 0, 0x4, 0, 2121, 2206, 0},    // the jump ball of the skin
        {0, 0, 0, 0, 0x40, 2121, 2234, 0},   // a falling track
        {0, 0, 0, 0x4, 0x40, 2121, 2234, 0}, // falling whatever the skin
        {0, 1, 0, 0, 0, 2121, 2164, 0},      // the kart spins
    };
    for (const auto &c : cases) {
        plorns_mode = c.plorns;
        kart_mode = c.kart;
        p->powers[PW_SUPER] = c.super_form;
        p->charflags = c.charflags;
        p->spinning = 0;
        map_linedefs[marker].flags = c.line_flags;
        mo->target = nullptr;
        mo->angle = 0;
        // The states as the player's state rules turn them for this mode and skin.
        P_EnterPlayerState(mo, c.want);
        const state_t *want = mo->state;
        P_EnterPlayerState(mo, c.from);
        const state_t *from = mo->state;
        P_ApplySectorSpecial(p, &map_sectors[0], 0);
        EXPECT_EQ(mo->target, first) << c.want;
        EXPECT_EQ(p->powers[PW_BOOST], 70);
        EXPECT_EQ(mo->state, want) << "want " << c.want << " got " << mo->state - state_table;
        if (c.want != c.from) {
            EXPECT_NE(want, from) << c.want;
        }
        EXPECT_EQ(p->spinning, c.want_spinning) << c.want;
    }
}

TEST_F(SectorSpecial, SpaceGivesAirOnceUnlessTheWaterShieldHolds)
{
    struct {
        int32_t shield, air;
        int32_t want;
    } cases[] = {
        {0, 0, spacetimetics + 1},
        {1, 0, 0},   // the water shield breathes for him
        {0, 40, 40}, // the count already running is not restarted
    };
    for (const auto &c : cases) {
        map_sectors[0].special = 6;
        p->powers[PW_WATERSHIELD] = c.shield;
        p->powers[PW_SPACETIME] = c.air;
        mo->z = 40 * U; // anywhere in the sector
        P_PlayerSectorSpecialCheck(p);
        EXPECT_EQ(p->powers[PW_SPACETIME], c.want) << c.shield << " " << c.air;
    }
}

TEST_F(SectorSpecial, TheCheckpointSectorTouchesItsStarpostAndSetsTheSuperPower)
{
    // A starpost in another sector, first in the list, is not the one touched.
    mobj_t *other = P_NewObject(540 * U, 32 * U, 0, MT_STARPOST);
    other->health = 2;
    mobj_t *post = P_NewObject(64 * U, 64 * U, 0, MT_STARPOST);
    post->health = 1;
    map_sectors[0].special = 993;
    struct {
        int gametype;
        int32_t charflags, emeralds;
        int32_t want_super;
    } cases[] = {
        {GT_RACE, 0x8, 0x7F, 1},
        {GT_RACE, 0x8, 0x3F, 0},
        {GT_RACE, 0x0, 0x7F, 0},
        {GT_COOP, 0x8, 0x7F, 0},
    };
    const int was_gametype = current_gametype;
    const int32_t was_emeralds = emeralds;
    for (const auto &c : cases) {
        current_gametype = c.gametype;
        emeralds = c.emeralds;
        p->charflags = c.charflags;
        p->powers[PW_SUPER] = 5;
        p->starpostnum = 0;
        p->starpostbits = 0;
        p->twodee = 1;
        mo->flags2 = 0;
        mo->z = 30 * U; // anywhere in the sector
        P_PlayerSectorSpecialCheck(p);
        EXPECT_EQ(p->powers[PW_SUPER], c.want_super) << c.gametype << " " << c.emeralds;
        EXPECT_EQ(p->starpostnum, 1);
        EXPECT_EQ(p->starpostbits, 1);
        EXPECT_TRUE(mo->flags2 & 0x80); // two-dimensional mode comes back
    }
    current_gametype = was_gametype;
    emeralds = was_emeralds;
}

TEST_F(SectorSpecial, TheStripSectorTakesTheShieldsFirstThenTenRings)
{
    struct {
        int32_t kart, shield, health, flashing;
        int32_t want_shield, want_health, want_flashing;
    } cases[] = {
        {0, 1, 25, 0, 0, 25, 105}, // the shield goes, the rings stay
        {0, 0, 25, 0, 0, 15, 105}, // no shield: ten rings
        {0, 0, 5, 0, 0, 1, 105},   // never below one
        {0, 0, 1, 0, 0, 1, 0},     // nothing left to take
        {0, 0, 25, 30, 0, 25, 30}, // flashing keeps the rings
        {1, 1, 25, 0, 1, 15, 105}, // kart mode keeps the shield
    };
    for (const auto &c : cases) {
        SetUp();
        map_sectors[0].special = 9;
        kart_mode = c.kart;
        p->powers[PW_RINGSHIELD] = c.shield;
        p->powers[PW_FLASHING] = c.flashing;
        mo->health = p->rings = c.health;
        P_ApplySectorSpecial(p, &map_sectors[0], 0);
        EXPECT_EQ(p->powers[PW_RINGSHIELD], c.want_shield) << c.kart << " " << c.health;
        EXPECT_EQ(mo->health, c.want_health) << c.health;
        EXPECT_EQ(p->rings, c.want_health);
        EXPECT_EQ(p->powers[PW_FLASHING], c.want_flashing)
            << c.kart << " " << c.shield << " " << c.health;
        bool hit = c.want_flashing != c.flashing;
        EXPECT_EQ(mo->momz, hit ? 0x6E666 : 0) << c.health;
        EXPECT_EQ(mo->momx, hit ? -4 * U : 0); // thrown back from his facing east
        TearDown();
    }
    kart_mode = 0;
}

TEST_F(SectorSpecial, PlornsPadsLaunchPastTheGaugeBandOrByBoardClass)
{
    // The pad line: the ledge's east wall, 256 long, so the launch is held at 60.
    int32_t pad = -1;
    for (int32_t i = 0; i < num_linedefs; i++)
        if (map_linedefs[i].v1->x == 320 * U && map_linedefs[i].v2->x == 320 * U)
            pad = i;
    ASSERT_GE(pad, 0);
    struct {
        int special;
        int32_t boardclass, level, score;
        bool want_launch;
    } cases[] = {
        {20, 0, 1, 30, true},                       // past the first level's band of 22
        {20, 0, 1, 22, false},                      // at the band: only centred
        {20, 0, 2, 30, false},                      // the second level's band is 45
        {20, 0, 3, 71, true},  {19, 0, 3, 0, true}, // no band for 19
        {19, 1, 3, 0, false},
    };
    for (const auto &c : cases) {
        SetUp();
        plorns_mode = 1;
        leveltime = 1; // not a multiple of 3: the gauge stays
        map_linedefs[pad].special = 65;
        map_linedefs[pad].tag = 12;
        map_sectors[0].special = int16_t(c.special);
        map_sectors[0].tag = 12;
        P_InitTagLists();
        p->boardclass = c.boardclass;
        p->lives = c.level;
        p->score = c.score;
        p->speed = 33;
        p->powers[PW_BOOST] = 90;
        P_ApplySectorSpecial(p, &map_sectors[0], 0);
        fixed_t launched = std::abs(mo->momx) + std::abs(mo->momy);
        EXPECT_NEAR(launched, c.want_launch ? 60 * U : 0, U / 10) << c.special << " " << c.score;
        EXPECT_EQ(p->powers[PW_BOOST], c.special == 19 && c.boardclass ? 90 : 70);
        if (c.special == 19 && c.want_launch) {
            EXPECT_EQ(p->powers[PW_RIDESPEED], 33);
        }
        TearDown();
    }
    plorns_mode = 0;
}

TEST_F(SectorSpecial, TheBossTriggerStartsItsMoversOnceAndWakesTheCapsule)
{
    struct {
        bool busy; // the trigger sector already has a mover
        bool want;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        SetUp();
        map_sectors[0].special = 666;
        map_sectors[2].tag = 681;
        map_sectors[3].tag = 682;
        P_InitTagLists();
        mobj_t *capsule = P_NewObject(540 * U, 160 * U, 0, 180);
        capsule->fuse = 0;
        thinker_t busy{};
        map_sectors[0].floordata = c.busy ? &busy : nullptr;
        // From a 3D floor: in his own sector the special ends the check.
        P_ApplySectorSpecial(p, &map_sectors[0], 1);
        EXPECT_EQ(map_sectors[2].floordata != nullptr, c.want);
        if (c.want) {
            EXPECT_EQ(reinterpret_cast<floormove_t *>(map_sectors[2].floordata)->kind, 1);
        }
        EXPECT_EQ(map_sectors[3].ceilingdata != nullptr, c.want);
        EXPECT_EQ(map_sectors[0].special, c.want ? 0 : 666);
        EXPECT_EQ(capsule->fuse, c.want ? 5 : 0);
        map_sectors[0].floordata = nullptr;
        TearDown();
    }
}

TEST_F(SectorSpecial, SuperFormSectorNeedsARaceAndTheSkill)
{
    struct {
        int gametype, kart;
        int32_t charflags, exitcountdown;
        bool want;
    } cases[] = {
        {GT_RACE, 0, 0x8, 0, true},  {GT_COOP, 0, 0x8, 0, false},  {GT_RACE, 1, 0x8, 0, false},
        {GT_RACE, 0, 0x0, 0, false}, {GT_RACE, 0, 0x8, 20, false}, // finished
    };
    const int was_gametype = current_gametype;
    const int32_t was_emeralds = emeralds;
    for (const auto &c : cases) {
        SetUp();
        current_gametype = c.gametype;
        kart_mode = c.kart;
        emeralds = 0;
        map_sectors[0].special = 969;
        p->charflags = c.charflags;
        p->exitcountdown = c.exitcountdown;
        P_ApplySectorSpecial(p, &map_sectors[0], 0);
        EXPECT_EQ(emeralds, c.want ? 0x7F : 0) << c.gametype << " " << c.kart;
        EXPECT_EQ(p->powers[PW_SUPER] != 0, c.want);
        TearDown();
    }
    current_gametype = was_gametype;
    emeralds = was_emeralds;
    kart_mode = 0;
}

// A pushable resting on (or above) a floor of special 971: the sector's
// executors run with it. The executors sit in lone sector 2 (x 512..576): its
// north wall a repeatable trigger of tag 20, its west wall retagging the
// tag-7 sectors to its length, 64.
TEST_F(SectorSpecial, APushableOnAnExecutorFloorRunsItsExecutors)
{
    int32_t north = -1, west = -1;
    for (int32_t i = 0; i < num_linedefs; i++) {
        const linedef_t &l = map_linedefs[i];
        if (l.v1->x == 512 * U && l.v2->x == 512 * U)
            west = i;
        if (l.v1->y == 64 * U && l.v2->y == 64 * U && l.v1->x == 512 * U)
            north = i;
    }
    ASSERT_GE(north, 0);
    ASSERT_GE(west, 0);
    map_linedefs[north].special = 96;
    map_linedefs[north].tag = 20;
    map_linedefs[west].special = 112;
    map_linedefs[west].tag = 7;
    map_sectors[0].special = 971;
    map_sectors[0].tag = 20;
    constexpr int T_TYPE = 300; // a free script slot
    mobjtype_table[T_TYPE] = {};
    mobjtype_table[T_TYPE].doomednum = -1;
    mobjtype_table[T_TYPE].radius = 8 * U;
    mobjtype_table[T_TYPE].height = 16 * U;
    struct {
        fixed_t z;
        int16_t want_tag;
    } cases[] = {{0, 64}, {4 * U, 7}};
    for (const auto &c : cases) {
        map_sectors[3].tag = 7;
        P_InitTagLists();
        mobj_t *box = P_NewObject(192 * U, 192 * U, c.z, T_TYPE);
        box->z = c.z;
        P_ObjectSectorEffects(box);
        EXPECT_EQ(map_sectors[3].tag, c.want_tag) << c.z;
    }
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

TEST_F(SectorSpecial, WaterContactSplashesInAndOutAndStartsTheAirCount)
{
    // Water from the floor up to 64 in the player's room.
    fixed_t top = 64 * U, bottom = 0;
    fof_t water{};
    water.flags = FOF_EXISTS | FOF_WATER;
    water.top_height = &top;
    water.bottom_height = &bottom;
    map_sectors[0].ffloors = &water;
    const fixed_t half = mo->info->height / 2;
    // Falling in: the middle was above the top before this tic's fall.
    mo->z = top - half - 4 * U;
    mo->momz = -8 * U;
    P_ObjectWaterContact(mo);
    EXPECT_TRUE(mo->statusflags & OS_UNDERWATER);
    EXPECT_EQ(mo->watertop, top);
    EXPECT_EQ(p->powers[PW_UNDERWATER], underwatertics + 1);
    EXPECT_EQ(CountType(70), 1);
    // Under water and still under: no new splash, the air count runs on.
    p->powers[PW_UNDERWATER] = 300;
    mo->z -= 8 * U;
    P_ObjectWaterContact(mo);
    EXPECT_EQ(p->powers[PW_UNDERWATER], 300);
    EXPECT_EQ(CountType(70), 1);
    // Rising out: momentum grows by about 1.707 and a second splash comes up.
    mo->z = top - half + 2 * U;
    mo->momz = 4 * U;
    P_ObjectWaterContact(mo);
    EXPECT_FALSE(mo->statusflags & OS_UNDERWATER);
    EXPECT_TRUE(mo->statusflags & OS_TOUCHWATER);
    EXPECT_EQ(mo->momz, FixedProduct(4 * U, 0x1B4EF));
    EXPECT_EQ(CountType(70), 2);
    map_sectors[0].ffloors = nullptr;
}

} // namespace
