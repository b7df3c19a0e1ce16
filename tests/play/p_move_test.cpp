#include "game/g_game.h"
#include "play/p_fof.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_setup.h"
#include "play/p_slide.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "tests/play/map_fixture.h"
#include "tests/play/sound_ear.h"

#include <gtest/gtest.h>

namespace
{

constexpr fixed_t U = FRACUNIT;
// A free script slot serves as the moving object's type; every test puts it back.
constexpr int T_TYPE = 300;
constexpr int T_STATE = 1500;

// Two rooms whose floors and ceilings the test chooses, joined at x = 128.
mapsource_t TwoRooms(int right_floor, int left_ceiling, int right_ceiling, const char *ceiling_pic)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {128, 256}, {128, 0}},
                 {0, int16_t(left_ceiling), "FLOOR", ceiling_pic, 160, 0, 0}, "WALL");
    MW_AddSector(m, {{128, 0}, {128, 256}, {256, 256}, {256, 0}},
                 {int16_t(right_floor), int16_t(right_ceiling), "FLOOR2", ceiling_pic, 160, 0, 0},
                 "WALL");
    m.things.push_back({64, 64, 90, 1, 7});
    return m;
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

class Movement : public testing::Test
{
  protected:
    void SetUp() override { Load(T_FixtureLumps()); }
    void Load(const std::vector<wadlump_t> &lumps)
    {
        T_LoadLumps(lumps);
        P_ClearThinkerList();
        P_BackupObjectTables();
        plorns_mode = kart_mode = 0;
        leveltime = 1;
        mobjtype_table[T_TYPE] = {};
        mobjtype_table[T_TYPE].doomednum = -1;
        mobjtype_table[T_TYPE].spawnstate = T_STATE;
        mobjtype_table[T_TYPE].radius = 16 << 16;
        mobjtype_table[T_TYPE].height = 32 << 16;
        state_table[T_STATE] = {SPR_DISS, 0, -1, nullptr, 0, 0, T_STATE};
    }
    void TearDown() override
    {
        P_RestoreObjectTables(7);
        plorns_mode = kart_mode = 0;
        leveltime = 0;
    }
    static mobj_t *Spawn(fixed_t x, fixed_t y, fixed_t z = ONFLOORZ)
    {
        return P_NewObject(x, y, z, T_TYPE);
    }
};

// A gravity sector scales the level's gravity by its floor height per thousand;
// a 3D floor the object overlaps, made by a line whose front sector has one,
// takes the place of his own sector's, except for scenery.
TEST_F(Movement, GravitySectorsScaleTheLevelsGravityByTheirFloorHeight)
{
    gravity_value = 0x8000;
    mobj_t *mo = Spawn(64 * U, 64 * U, 16 * U);
    mo->momz = -U;
    EXPECT_EQ(P_ObjectGravity(mo, false), 0x8000);
    sector_t *own = &map_sectors[0];
    sector_t *quarter = &map_sectors[1];
    quarter->floorheight = 250 * U;
    own->gravity_sector = quarter;
    // 0x8000 x 250 / 1000 = 8192; doubled at momz 0.
    EXPECT_EQ(P_ObjectGravity(mo, false), 8192);
    EXPECT_EQ(P_ObjectGravity(mo, true), 8192);
    mo->momz = 0;
    EXPECT_EQ(P_ObjectGravity(mo, false), 16384);
    mo->momz = -U;

    // A block from z 0 to 64 whose making line's front sector weighs 2000.
    sector_t heavy{};
    heavy.floorheight = 2000 * U;
    sector_t maker{};
    maker.gravity_sector = &heavy;
    linedef_t line{};
    line.frontsector = &maker;
    fixed_t top = 64 * U, bottom = 0;
    fof_t block{};
    block.top_height = &top;
    block.bottom_height = &bottom;
    block.flags = FOF_EXISTS;
    block.master_line = &line;
    fof_t *old_list = own->ffloors;
    own->ffloors = &block;
    EXPECT_EQ(P_ObjectGravity(mo, false), 0x10000); // 0x8000 x 2000 / 1000
    EXPECT_EQ(P_ObjectGravity(mo, true), 8192);     // scenery: its own sector's only
    mo->z = 100 * U;                                // above the block: his own sector again
    EXPECT_EQ(P_ObjectGravity(mo, false), 8192);
    mo->z = 16 * U;
    block.flags = 0; // a block that does not exist is passed over
    EXPECT_EQ(P_ObjectGravity(mo, false), 8192);
    own->ffloors = old_list;
    own->gravity_sector = nullptr;
}

// Moves beyond 30 units a tic go in two halves; the test in the step split
// compares the signed momentum, so a large move to the left is one step.
TEST_F(Movement, LargeMovesToTheRightGoInHalfStepsToTheLeftInOne)
{
    struct {
        int x;
        fixed_t momx;
        fixed_t want_x;
    } cases[] = {
        // 196 + 22.5 reaches 234.5 of the right wall at 256; the second half would cross it.
        {196, 45 * U, 196 * U + 45 * U / 2},
        // 60 - 45 puts the left edge at -1, past the wall at 0: the one step is refused.
        {60, -45 * U, 60 * U},
        // Within the limit: one step of 30.
        {60, 30 * U, 90 * U},
    };
    for (const auto &c : cases) {
        mobj_t *mo = Spawn(c.x * U, 64 * U);
        mo->momx = c.momx;
        P_MoveObjectXY(mo);
        EXPECT_EQ(mo->x, c.want_x) << "from " << c.x << " with " << c.momx / U;
    }
}

TEST_F(Movement, MissileIntoASkyWallAboveTheBackSectorVanishes)
{
    static const std::vector<wadlump_t> lumps = T_BuildLumps(TwoRooms(0, 128, 64, "F_SKY1"));
    Load(lumps);
    mobjtype_table[T_TYPE].flags = int32_t(OF_PROJECTILE | OF_WEIGHTLESS);
    mobjtype_table[T_TYPE].height = 8 << 16;
    mobjtype_table[T_TYPE].deathstate = T_STATE + 1;
    state_table[T_STATE + 1] = {SPR_DISS, 0, 5, nullptr, 0, 0, T_STATE};
    struct {
        int z;
        int want_state;
    } cases[] = {
        {80, S_VANISH},    // above the right room's sky ceiling at 64: gone without a blast
        {20, T_STATE},     // below it the missile flies on into the right room
        {60, T_STATE + 1}, // its top at 68 meets the lower ceiling: an ordinary detonation
    };
    for (const auto &c : cases) {
        // The centre stays in the left room and the box reaches over the line at 128,
        // so that line is what lowers the ceiling of the probe.
        mobj_t *mo = Spawn(108 * U, 64 * U, c.z * U);
        mo->momx = 10 * U;
        P_MoveObjectXY(mo);
        EXPECT_EQ(mo->state - state_table, c.want_state) << "at height " << c.z;
    }
}

TEST_F(Movement, PlayerLandingFasterThanEightUnitsATicSquats)
{
    struct {
        fixed_t momz;
        fixed_t want_delta;
    } cases[] = {
        {-10 * U, -10 * U / 8},
        {-8 * U, 0}, // exactly 8 is not faster
        {-2 * U, 0},
    };
    for (const auto &c : cases) {
        mobj_t *mo = Spawn(64 * U, 64 * U, 1 * U);
        player_t p{};
        p.mo = mo;
        p.viewheight = 41 * U;
        mo->player = &p;
        mo->health = 0; // keeps the landing states out of the test
        mo->momz = c.momz;
        P_MovePlayerZ(mo);
        EXPECT_EQ(mo->z, 0);
        EXPECT_EQ(p.deltaviewheight, c.want_delta) << c.momz / U;
        mo->player = nullptr;
    }
}

TEST_F(Movement, NoSplashOnTheLevelsFirstTic)
{
    // A water block from 0 to 64 in the left room.
    fixed_t top = 64 * U, bottom = 0;
    fof_t water{};
    water.flags = FOF_EXISTS | FOF_WATER;
    water.top_height = &top;
    water.bottom_height = &bottom;
    sector_t *sec = R_LocateSubsector(64 * U, 64 * U)->sector;
    sec->ffloors = &water;
    mobjtype_table[T_TYPE].flags = int32_t(OF_SHOVABLE);
    struct {
        int tic;
        int want_splashes;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto &c : cases) {
        P_ClearThinkerList();
        leveltime = c.tic;
        // Its middle went from 66 (out) to 46 (under) in this tic's fall of 4.
        mobj_t *mo = Spawn(64 * U, 64 * U, 30 * U);
        mo->momz = -20 * U;
        mo->statusflags &= ~OS_UNDERWATER;
        P_ObjectWaterContact(mo);
        EXPECT_TRUE(mo->statusflags & OS_UNDERWATER);
        EXPECT_EQ(CountType(70), c.want_splashes) << "tic " << c.tic;
    }
    sec->ffloors = nullptr;
}

TEST_F(Movement, RacingWallBounceTurnsTheRideSpeedByBoardClass)
{
    // The right room's floor at 64 stands as a wall for a rider on the left floor.
    static const std::vector<wadlump_t> lumps = T_BuildLumps(TwoRooms(64, 128, 128, "CEIL"));
    Load(lumps);
    mobjtype_table[T_TYPE].flags = int32_t(OF_SLIDES);
    plorns_mode = 1;
    struct {
        int boardclass, ride;
        int want;
    } cases[] = {
        {0, 10, -17}, // -r - 7
        {1, 10, -9},  // 1 - r
        {2, 10, -13}, // -r - 3
        {0, 15, -20}, // -22 is held at -20
    };
    for (const auto &c : cases) {
        // 24 units ahead (radius and 8) lies in the right room.
        mobj_t *mo = Spawn(110 * U, 64 * U);
        player_t p{};
        p.mo = mo;
        mo->player = &p;
        p.running = 1;
        p.boardclass = c.boardclass;
        p.powers[PW_RIDESPEED] = c.ride;
        p.powers[PW_BRAKE] = 1;
        mo->angle = 0; // straight east into the step
        mo->momx = 20 * U;
        T_SoundEar sound;
        sound.Start(mo, {SFX_WALLBOUNCE});
        P_GlideAlongWall(mo);
        EXPECT_TRUE(S_OriginIsSounding(mo, SFX_WALLBOUNCE));
        sound.Stop();
        EXPECT_EQ(p.powers[PW_RIDESPEED], c.want) << "class " << c.boardclass;
        EXPECT_EQ(p.powers[PW_BRAKE], 0);
        EXPECT_EQ(p.powers[PW_BOOST], 70);
        mo->player = nullptr;
    }
}

TEST_F(Movement, SlideAlongAHorizontalWallKeepsOnlyTheXMomentum)
{
    mobjtype_table[T_TYPE].flags = int32_t(OF_SLIDES);
    // Heading up and right into the top wall at y = 256 from 20 units below its edge.
    mobj_t *mo = Spawn(64 * U, 220 * U);
    mo->momx = 4 * U;
    mo->momy = 30 * U;
    P_GlideAlongWall(mo);
    EXPECT_EQ(mo->momy, 0);
    EXPECT_GT(mo->momx, 0);
    EXPECT_LE(mo->momx, 4 * U);
    EXPECT_LE(mo->y + mo->radius, 256 * U);
}

} // namespace
