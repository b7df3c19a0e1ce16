// The characters' abilities through the real start-up: each base skin's
// ability as tic commands use it, and the 3D floors that react to a player,
// built into the test room for the test.
#include "tests/support/tic_harness.h"

#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_ability.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "render/r_things.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

ticcmd_t Command(int forward, int16_t facing, uint8_t buttons = 0)
{
    ticcmd_t c{};
    c.forwardmove = int8_t(forward);
    c.angle = facing;
    c.buttons = buttons;
    return c;
}

// Facings of the command: east, north. Moves toward negative x or y go in
// one step whatever their length, so the tests glide toward positive ones.
constexpr int16_t EAST = 0, NORTH = 0x4000;

// Map 5, the test room, in single play with the named base skin; every test
// puts the first skin back, which the other player tests expect.
class Ability : public ::testing::Test
{
  protected:
    player_t *StartAs(const char *skin)
    {
        EXPECT_TRUE(T_StartGame({"-server", "-warp", "5"}));
        D_AskMapChange(5, GT_COOP, game_skill, 1, 0, 0, 0);
        T_RunTic(ticcmd_t{});
        EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
        player_t *p = &player_slots[0];
        EXPECT_NE(p->mo, nullptr);
        while (p->mo->reactiontime)
            T_RunTic(ticcmd_t{});
        R_SetPlayerSkinByName(p, skin);
        EXPECT_STREQ(skins[p->skin].name, skin);
        T_RunTic(Command(0, EAST));
        return p;
    }
    void TearDown() override
    {
        for (int i = 0; i < num_sectors; i++)
            map_sectors[i].ffloors = nullptr;
        P_ClearSurfaceGates();
        flat_level_mode = 0;
        R_SetPlayerSkinNum(&player_slots[0], 0);
    }
    mobj_t *Body() { return player_slots[0].mo; }
    // Runs the command `tics` times; the x and z steps of each tic.
    std::vector<fixed_t> Run(const ticcmd_t &cmd, int tics, std::vector<fixed_t> *dz = nullptr)
    {
        std::vector<fixed_t> dx;
        for (int i = 0; i < tics; i++) {
            fixed_t x = Body()->x, z = Body()->z;
            T_RunTic(cmd);
            dx.push_back(Body()->x - x);
            if (dz)
                dz->push_back(Body()->z - z);
        }
        return dx;
    }
    // A jump from the floor, held `held` tics, then released for one tic.
    void JumpAndLetGo(int16_t facing, int held)
    {
        Run(Command(0, facing, BT_JUMP), held);
        Run(Command(0, facing), 1);
    }
};

TEST_F(Ability, GlideStartsAtActionSpeedAndGrowsEachTic)
{
    player_t *p = StartAs("thornack");
    ASSERT_EQ(p->ability, 2);
    JumpAndLetGo(EAST, 8);
    std::vector<fixed_t> dx = Run(Command(0, EAST, BT_JUMP), 12);
    ASSERT_EQ(p->gliding, 1);
    // The press sets the action speed; each gliding tic adds 1500/65536 units.
    EXPECT_EQ(dx[0], p->actionspd * FRACUNIT);
    for (size_t i = 1; i < dx.size(); i++) {
        EXPECT_EQ(dx[i] - dx[i - 1], i == 1 ? 0 : 1500) << "tic " << i;
    }
}

TEST_F(Ability, LettingGoOfAGlideHalvesTheSpeedAndRolls)
{
    player_t *p = StartAs("thornack");
    JumpAndLetGo(EAST, 8);
    Run(Command(0, EAST, BT_JUMP), 4);
    fixed_t before = Body()->momx;
    Run(Command(0, EAST), 1);
    EXPECT_EQ(p->gliding, 0);
    EXPECT_EQ(Body()->momx, before / 2 + 1500 / 2);
    // The roll state, in the form of a skin without the jump spin.
    EXPECT_EQ(Body()->state - state_table, (p->charflags & 0x4) ? 2201 : 2133);
}

TEST_F(Ability, GlideIntoAWallClingsAndHolds)
{
    player_t *p = StartAs("thornack");
    // The window sector is raised out of reach, so that the north wall
    // holds a climbable face from x 128 to 256; from the start at (64, 64)
    // this facing (about 73.5 degrees) meets it near x 192.
    sector_t *window = nullptr;
    for (int i = 0; i < num_sectors; i++)
        if (map_sectors[i].floorheight == 48 * FRACUNIT &&
            map_sectors[i].ceilingheight == 96 * FRACUNIT)
            window = &map_sectors[i];
    ASSERT_NE(window, nullptr);
    window->floorheight = 200 * FRACUNIT;
    window->ceilingheight = 256 * FRACUNIT;
    const int16_t toward = 13380;
    JumpAndLetGo(toward, 6);
    Run(Command(0, toward, BT_JUMP), 20);
    ASSERT_EQ(p->climbing, 1);
    std::vector<fixed_t> dz;
    fixed_t y = Body()->y;
    Run(Command(0, NORTH), 20, &dz);
    for (size_t i = 0; i < dz.size(); i++) {
        ASSERT_EQ(dz[i], 0) << "tic " << i;
    }
    EXPECT_EQ(Body()->y, y);
    EXPECT_EQ(p->climbing, 1);
    // The move climbs, a full one 5 units a tic: down here, as his head is
    // near the ceiling.
    dz.clear();
    Run(Command(-50, NORTH), 3, &dz);
    for (fixed_t step : dz) {
        EXPECT_EQ(step, -5 * FRACUNIT);
    }
    // Use pushes him off.
    Run(Command(0, NORTH, BT_USE), 1);
    EXPECT_EQ(p->climbing, 0);
    EXPECT_LT(Body()->momy, 0);
}

TEST_F(Ability, TwoDimensionalGlideIntoABlockStartsTheWallApproach)
{
    player_t *p = StartAs("thornack");
    // A solid block fills the step sector (x 384..512) up to the ceiling.
    sector_t *step = R_LocateSubsector(448 * FRACUNIT, 64 * FRACUNIT)->sector;
    sector_t *control = &map_sectors[num_sectors - 1];
    control->floorheight = step->floorheight;
    control->ceilingheight = step->ceilingheight;
    fof_t block{};
    block.top_height = &control->ceilingheight;
    block.bottom_height = &control->floorheight;
    block.control_number = num_sectors - 1;
    block.flags = FOF_EXISTS | FOF_SOLID;
    step->ffloors = &block;
    flat_level_mode = 1;
    JumpAndLetGo(EAST, 6);
    int tic = 0;
    while (tic < 20 && !p->climbing) {
        Run(Command(0, EAST, BT_JUMP), 1);
        tic++;
    }
    ASSERT_EQ(p->climbing, 5) << "after " << tic << " tics";
    EXPECT_EQ(p->gliding, 0);
    EXPECT_LT(Body()->x + Body()->radius, 384 * FRACUNIT);
    // The approach ends clinging to the block's face, which he cannot climb over.
    Run(Command(0, EAST), 6);
    EXPECT_EQ(p->climbing, 1);
}

TEST_F(Ability, DoubleJumpBoostsOncePerJumpUnlessMultiUse)
{
    // The multi-use flag (0x40) re-arms the ability when jump is let go.
    for (bool multi : {false, true}) {
        player_t *p = StartAs("tamsek");
        ASSERT_EQ(p->ability, 3);
        if (multi)
            p->charflags |= 0x40;
        JumpAndLetGo(EAST, 3);
        fixed_t before = Body()->momz;
        Run(Command(0, EAST, BT_JUMP), 1);
        EXPECT_GT(Body()->momz, before);
        EXPECT_EQ(p->abilitystate, 1);
        Run(Command(0, EAST), 1);
        before = Body()->momz;
        Run(Command(0, EAST, BT_JUMP), 1);
        if (multi) {
            EXPECT_GT(Body()->momz, before) << "boosted again";
        } else {
            EXPECT_LT(Body()->momz, before) << "no second boost";
        }
        TearDown();
    }
}

TEST_F(Ability, HoverHoldsHeightWhileJumpIsHeld)
{
    player_t *p = StartAs("ilu");
    ASSERT_EQ(p->ability, 4);
    JumpAndLetGo(EAST, 10);
    std::vector<fixed_t> dz;
    Run(Command(0, EAST, BT_JUMP), 30, &dz);
    EXPECT_GT(p->powers[PW_HOVER], 1);
    for (size_t i = 1; i < dz.size(); i++) {
        ASSERT_EQ(dz[i], 0) << "tic " << i;
    }
}

TEST_F(Ability, SlowFallNeverFallsFasterThanFourGravities)
{
    player_t *p = StartAs("pelli");
    ASSERT_EQ(p->ability, 5);
    JumpAndLetGo(EAST, 10);
    std::vector<fixed_t> dz;
    Run(Command(0, EAST, BT_JUMP), 20, &dz);
    EXPECT_EQ(p->abilitystate, 1);
    EXPECT_EQ(Body()->state, &state_table[2211]);
    // The cap is set before gravity, so a tic falls at most one gravity more.
    for (size_t i = 1; i < dz.size(); i++) {
        ASSERT_GE(dz[i], -5 * gravity_value) << "tic " << i;
    }
}

TEST_F(Ability, FlyPressStartsTheFlyTimer)
{
    struct {
        const char *skin;
        int ability;
        int32_t timer; // right after the press tic
    } cases[] = {
        {"fenko", 1, FENKOFLYTICS},  // counted down once in the press tic, jump held
        {"grivel", 8, FENKOFLYTICS}, //
        {"osna", 7, 0},              // swimming flies only under water
        {"misca", 0, 0},             // no ability at all
    };
    for (const auto &c : cases) {
        player_t *p = StartAs(c.skin);
        ASSERT_EQ(p->ability, c.ability) << c.skin;
        JumpAndLetGo(EAST, 4);
        Run(Command(0, EAST, BT_JUMP), 1);
        EXPECT_EQ(p->powers[PW_FLYTIMER], c.timer) << c.skin;
        TearDown();
    }
}

TEST_F(Ability, FloatStartsByItselfInTheAir)
{
    player_t *p = StartAs("vun");
    ASSERT_EQ(p->ability, 6);
    Run(Command(0, EAST, BT_JUMP), 1);
    Run(Command(0, EAST), 1);
    EXPECT_GT(p->powers[PW_FLYTIMER], 60);
    EXPECT_LE(p->powers[PW_FLYTIMER], 69);
}

TEST_F(Ability, FlyAndFollowerSkinSpawnsItsFollowerOnce)
{
    player_t *p = StartAs("grivel");
    Run(Command(0, EAST), 3);
    EXPECT_EQ(p->abilityobject[0], 3);
    int followers = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == 423 &&
            reinterpret_cast<mobj_t *>(t)->target == Body())
            followers++;
    EXPECT_EQ(followers, 1);
}

TEST_F(Ability, JumpNeedsRoomAboveHim)
{
    struct {
        fixed_t room_over_height; // ceiling minus floor minus the body's height
        bool jumps;
    } cases[] = {{0, false}, {1, true}, {FRACUNIT, true}};
    for (const auto &c : cases) {
        player_t *p = StartAs("zyrel");
        mobj_t *mo = Body();
        mo->ceilingz = mo->floorz + mo->height + c.room_over_height;
        p->jumped = 0;
        mo->momz = 0;
        P_PlayerStartJump(p, 0);
        EXPECT_EQ(mo->momz != 0, c.jumps) << c.room_over_height;
        TearDown();
    }
}

TEST_F(Ability, AJumpAtTheEdgeCrossesAPit)
{
    // The annex beyond the step and the first pool (x 512..1280) become a
    // pit 1024 units deep.
    for (bool jump : {false, true}) {
        StartAs("zyrel");
        for (fixed_t x : {768 * FRACUNIT, 1152 * FRACUNIT})
            R_LocateSubsector(x, 64 * FRACUNIT)->sector->floorheight = -1024 * FRACUNIT;
        mobj_t *mo = Body();
        bool jumped = false, across = false;
        fixed_t lowest = mo->z, deepest = mo->z; // before getting across, and in all
        for (int tic = 0; tic < 120; tic++) {
            fixed_t x = mo->x;
            bool at_edge = mo->x >= 470 * FRACUNIT && mo->z <= mo->floorz;
            uint8_t buttons = jump && (jumped || at_edge) ? BT_JUMP : 0;
            jumped = jumped || buttons;
            T_RunTic(Command(50, EAST, buttons));
            deepest = std::min(deepest, mo->z);
            if (!across)
                lowest = std::min(lowest, mo->z);
            if (jumped && !across) {
                ASSERT_GT(mo->x, x) << "tic " << tic;
            }
            across = across || mo->x >= 1100 * FRACUNIT;
        }
        if (jump) {
            EXPECT_TRUE(across);
            EXPECT_GE(lowest, 0) << "never below the start floor on the way";
        } else {
            EXPECT_LT(deepest, -512 * FRACUNIT) << "fell in";
        }
        TearDown();
    }
}

TEST_F(Ability, JumpWhileCarriedIsNineUnitsAndEndsTheCarry)
{
    player_t *p = StartAs("zyrel");
    p->carried = 1;
    p->jumped = 0;
    P_PlayerStartJump(p, 0);
    EXPECT_EQ(Body()->momz, 9 * FRACUNIT);
    EXPECT_EQ(p->carried, 0);
}

TEST_F(Ability, CarriedPlayerHangsUnderTheCarrier)
{
    player_t *p = StartAs("zyrel");
    mobj_t *mo = Body();
    mobj_t *carrier = P_NewObject(mo->x + 8 * FRACUNIT, mo->y, 100 * FRACUNIT, 36);
    carrier->flags &= ~uint32_t(OF_BLOCKING | OF_TOUCHABLE); // the move onto it is free
    carrier->health = 1;
    carrier->momz = 2 * FRACUNIT;
    mo->tracer = carrier;
    p->carried = 1;
    P_ClimbCarryAndSurfaces(p);
    EXPECT_EQ(mo->x, carrier->x);
    EXPECT_EQ(mo->y, carrier->y);
    EXPECT_EQ(mo->z, carrier->z - mo->height - FRACUNIT);
    EXPECT_EQ(mo->momz, carrier->momz);
    EXPECT_EQ(p->carried, 1);
    carrier->health = 0;
    P_ClimbCarryAndSurfaces(p);
    EXPECT_EQ(p->carried, 0) << "a dead carrier lets go";
}

TEST_F(Ability, HomingSetsTheKindsSpeedTowardTheTracer)
{
    StartAs("zyrel");
    mobj_t *mo = Body();
    mobj_t *target = P_NewObject(mo->x + 300 * FRACUNIT, mo->y, mo->z, 36);
    target->health = 1;
    // Some kind with a speed of its own.
    int type = 1;
    while (type < NUMMOBJTYPES && mobjtype_table[type].speed <= 0)
        type++;
    ASSERT_LT(type, NUMMOBJTYPES);
    struct {
        int32_t threshold;
        int divisor;
    } cases[] = {{0, 1}, {32000, 2}};
    for (const auto &c : cases) {
        mobj_t *m = P_NewObject(mo->x, mo->y, mo->z, type);
        m->tracer = target;
        m->threshold = c.threshold;
        P_HomeOnTracer(m, target);
        EXPECT_EQ(m->momx, mobjtype_table[type].speed / c.divisor);
        EXPECT_EQ(m->momy, 0);
        EXPECT_EQ(m->angle, 0u);
    }
}

TEST_F(Ability, LightDashFliesAtSixtyTowardARingInReach)
{
    player_t *p = StartAs("pelli");
    ASSERT_TRUE(p->charflags & 0x80);
    mobj_t *mo = Body();
    mobj_t *ring = P_NewObject(mo->x + 150 * FRACUNIT, mo->y, mo->z, 5);
    ring->health = 1;
    T_RunTic(Command(0, EAST));
    EXPECT_EQ(p->lightdashready, 1);
    fixed_t x = mo->x;
    T_RunTic(Command(0, EAST, BT_LIGHTDASH));
    EXPECT_EQ(mo->tracer, ring);
    EXPECT_EQ(mo->x - x, 60 * FRACUNIT);
}

// A block of the test room's first control sector, attached to room A; its
// heights are the control sector's floor and ceiling.
struct Block {
    fof_t fof{};
    linedef_t line{};
    sector_t *control = nullptr;
    Block(uint32_t flags, fixed_t bottom, fixed_t top, fixed_t line_dx, fixed_t line_dy)
    {
        int index = num_sectors - 1; // the stone block's control sector
        control = &map_sectors[index];
        control->floorheight = bottom;
        control->ceilingheight = top;
        control->special = 0;
        control->collapse_state = 0;
        line.dx = line_dx;
        line.dy = line_dy;
        fof.top_height = &control->ceilingheight;
        fof.bottom_height = &control->floorheight;
        fof.control_number = index;
        fof.flags = FOF_EXISTS | flags;
        fof.master_line = &line;
        fof.target_sector = &map_sectors[0];
        map_sectors[0].ffloors = &fof;
    }
};

TEST_F(Ability, BreakableBlockBreaksForTheRightKind)
{
    struct {
        const char *skin;
        bool roll;
        uint32_t flags;
        bool breaks;
    } cases[] = {
        {"zyrel", false, 0, false},                  // walks in it
        {"zyrel", true, 0, true},                    // rolls into it
        {"thornack", false, 0, true},                // the breaking kind
        {"zyrel", true, FOF_BREAK8000000, false},    // needs the breaking kind
        {"thornack", false, FOF_BREAK8000000, true}, //
        {"zyrel", false, FOF_BREAK2000000, true},    // anyone
        {"zyrel", false, FOF_BREAK4000000, false},   // only jumping or rolling
        {"zyrel", true, FOF_BREAK4000000, false},    // not while charging a dash
    };
    for (const auto &c : cases) {
        StartAs(c.skin);
        Block b(FOF_BREAKABLE | c.flags, 0, 32 * FRACUNIT, 0, 0);
        level_has_breakable_fofs = 1;
        Run(Command(0, EAST, c.roll ? BT_USE : 0), 1);
        EXPECT_EQ(b.control->ceilingheight == -64 * FRACUNIT, c.breaks)
            << c.skin << " roll " << c.roll << " flags " << c.flags;
        TearDown();
    }
}

TEST_F(Ability, BouncyBlockSendsHimBackByItsStrength)
{
    // The master line is 50 units long: strength 0.5.
    const fixed_t bottom = 64 * FRACUNIT, top = 96 * FRACUNIT;
    struct {
        fixed_t momz;
        bool keep_speed; // master line flag 0x4000
        fixed_t want;
    } cases[] = {
        {6 * FRACUNIT, false, -8 * FRACUNIT},                     // at least 8 units
        {6 * FRACUNIT, true, -3 * FRACUNIT},                      // -6 x 0.5
        {FRACUNIT + FRACUNIT / 2, true, FRACUNIT + FRACUNIT / 2}, // 0.75 < 2 x 0.5: no bounce
    };
    for (const auto &c : cases) {
        player_t *p = StartAs("zyrel");
        Block b(0, bottom, top, 30 * FRACUNIT, 40 * FRACUNIT);
        b.control->special = 14;
        b.line.flags = c.keep_speed ? 0x4000 : 0;
        level_special14 = 1;
        mobj_t *mo = Body();
        mo->z = bottom - mo->height - FRACUNIT;
        mo->momz = c.momz;
        P_ClimbCarryAndSurfaces(p);
        EXPECT_EQ(mo->momz, c.want) << c.momz;
        TearDown();
    }
}

TEST_F(Ability, SinkingBlockDragsHimDownAndHalvesTheJump)
{
    player_t *p = StartAs("zyrel");
    // dx 70 units sinks 1 unit a tic; dy 32 units keeps half the momentum.
    Block b(FOF_SINK, 0, 32 * FRACUNIT, 70 * FRACUNIT, 32 * FRACUNIT);
    level_has_sinking_fofs = 1;
    mobj_t *mo = Body();
    mo->z = 16 * FRACUNIT;
    mo->momz = 0;
    mo->momx = 8 * FRACUNIT;
    P_ClimbCarryAndSurfaces(p);
    EXPECT_EQ(mo->z, 15 * FRACUNIT);
    EXPECT_EQ(mo->momx, 4 * FRACUNIT);
    mo->z = mo->floorz;
    P_ClimbCarryAndSurfaces(p);
    EXPECT_EQ(mo->z, mo->floorz) << "no lower than the floor";
    p->jumped = 0;
    P_PlayerStartJump(p, 0);
    EXPECT_EQ(mo->momz, (9 * FRACUNIT + 3 * FRACUNIT / 4) / 2);
}

} // namespace
