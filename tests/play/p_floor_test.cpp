#include "play/p_floor.h"

#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

constexpr fixed_t U = FRACUNIT;
// A free script slot serves as the objects' type; every test puts it back.
constexpr int T_TYPE = 300;
constexpr int T_STATE = 1500;

enum { ROOM, BLOCK, WATER, ZONE, WATCH, SIDE };

// The room (tag 1) with a second room beside it, and apart from them the
// control sectors: a 32-unit block at 96..128, water 0..64, a camera zone's
// heights 48 and 200, and a watcher whose bottom line is 100 long with a line
// 58 along its west edge watching the room.
const std::vector<wadlump_t> &FloorLumps()
{
    static std::vector<wadlump_t> lumps = [] {
        mapsource_t m;
        MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}},
                     {0, 256, "FLOOR", "CEIL", 160, 0, 1}, "WALL");
        MW_AddSector(m, {{512, 0}, {512, 64}, {576, 64}, {576, 0}},
                     {96, 128, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        MW_AddSector(m, {{640, 0}, {640, 64}, {704, 64}, {704, 0}},
                     {0, 64, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        MW_AddSector(m, {{768, 0}, {768, 64}, {832, 64}, {832, 0}},
                     {48, 200, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        MW_AddSector(m, {{896, 0}, {896, 64}, {996, 64}, {996, 0}},
                     {0, 256, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        MW_AddSector(m, {{256, 0}, {256, 256}, {448, 256}, {448, 0}},
                     {0, 256, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        int watched = MW_FindLine(m, {896, 0}, {896, 64});
        if (watched < 0)
            watched = MW_FindLine(m, {896, 64}, {896, 0});
        m.lines.at(size_t(watched)).special = 58;
        m.lines.at(size_t(watched)).tag = 1;
        m.things.push_back({64, 64, 90, 1, 7});
        return T_BuildLumps(m);
    }();
    return lumps;
}

// The line of a sector between two corners, either way round.
linedef_t *LineOf(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2)
{
    for (int32_t i = 0; i < num_linedefs; i++) {
        linedef_t *l = &map_linedefs[i];
        if ((l->v1->x == x1 * U && l->v1->y == y1 * U && l->v2->x == x2 * U &&
             l->v2->y == y2 * U) ||
            (l->v1->x == x2 * U && l->v1->y == y2 * U && l->v2->x == x1 * U && l->v2->y == y1 * U))
            return l;
    }
    return nullptr;
}

int CountObjects(int type)
{
    int n = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (t->function == P_ObjectTic && !P_IsRetired(t) &&
            reinterpret_cast<mobj_t *>(t)->type == type)
            n++;
    return n;
}

class FofMovers : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(FloorLumps());
        P_ClearThinkerList();
        P_BackupObjectTables();
        leveltime = 1;
        gravity_value = DEFAULT_GRAVITY;
        mobjtype_table[T_TYPE] = {};
        mobjtype_table[T_TYPE].doomednum = -1;
        mobjtype_table[T_TYPE].spawnstate = T_STATE;
        mobjtype_table[T_TYPE].radius = 16 << 16;
        mobjtype_table[T_TYPE].height = 32 << 16;
        state_table[T_STATE] = {SPR_DISS, 0, -1, nullptr, 0, 0, T_STATE};
        master = LineOf(512, 0, 576, 0);
        ASSERT_NE(master, nullptr);
        master->tag = 1;
        P_InitTagLists();
    }
    void TearDown() override
    {
        for (int i = 0; i < MAXPLAYERS; i++) {
            player_slots[i].mo = nullptr;
            player_in_game[i] = false;
        }
        map_sectors[ROOM].ffloors = nullptr;
        P_ClearThinkerList();
        P_RestoreObjectTables(7);
        devmode = 0;
        leveltime = 0;
    }
    sector_t *S(int n) { return &map_sectors[n]; }
    // A 3D floor of the room made by a control sector.
    fof_t *AddFof(int control, uint32_t flags)
    {
        fofs.push_back(std::make_unique<fof_t>());
        fof_t *f = fofs.back().get();
        sector_t *c = S(control);
        f->top_height = &c->ceilingheight;
        f->bottom_height = &c->floorheight;
        f->control_number = control;
        f->flags = FOF_EXISTS | flags;
        f->master_line = master;
        f->target_sector = S(ROOM);
        f->alpha = 255;
        f->next = S(ROOM)->ffloors;
        S(ROOM)->ffloors = f;
        c->num_attached = 1;
        return f;
    }
    void Tics(int n)
    {
        for (int i = 0; i < n; i++) {
            P_RunThinkers();
            leveltime++;
        }
    }
    // A player's body of its own, not in the map's lists unless linked.
    mobj_t *Player(int slot, fixed_t x, fixed_t y, bool linked)
    {
        bodies.push_back(std::make_unique<mobj_t>());
        mobj_t *mo = bodies.back().get();
        mo->x = x;
        mo->y = y;
        mo->radius = 16 * U;
        mo->height = 48 * U;
        mo->health = 1;
        mo->type = 0;
        mo->player = &player_slots[slot];
        mo->subsector = R_LocateSubsector(x, y);
        mo->z = mo->floorz = mo->subsector->sector->floorheight;
        if (linked)
            P_AttachToMap(mo);
        player_slots[slot].mo = mo;
        player_in_game[slot] = true;
        return mo;
    }
    linedef_t *master = nullptr;
    std::vector<std::unique_ptr<fof_t>> fofs;
    std::vector<std::unique_ptr<mobj_t>> bodies;
};

TEST_F(FofMovers, CollapsingBlockFallsAndComesBackByItsKind)
{
    struct {
        bool nofall, returns;
        bool moves;      // falls at all
        bool back;       // at its start again at the end
        int final_state; // collapse_state at the end
    } cases[] = {
        {false, true, true, true, 1},
        {false, false, true, false, 4},
        {true, true, false, true, 1}, // a floating block blinks in place and returns
    };
    for (const auto &c : cases) {
        SetUp();
        fof_t *block =
            AddFof(BLOCK, FOF_SOLID | FOF_COLLAPSE | (c.nofall ? uint32_t(FOF_FLOATING) : 0u));
        sector_t *ctl = S(BLOCK);
        P_StartFofCollapse(ctl, block, c.nofall, &player_slots[0], 255, c.returns);
        EXPECT_EQ(ctl->collapse_state, 2);
        ASSERT_NE(ctl->floordata, nullptr);
        EXPECT_EQ(CountObjects(105), 1) << "dust over the tagged room";
        // A second start while it counts down does nothing.
        thinker_t *first = ctl->floordata;
        P_StartFofCollapse(ctl, block, c.nofall, &player_slots[0], 255, c.returns);
        EXPECT_EQ(ctl->floordata, first);

        Tics(33);
        EXPECT_EQ(ctl->floorheight, 96 * U) << "still during the delay";
        EXPECT_EQ(ctl->collapse_state, 2);
        Tics(1);
        EXPECT_EQ(ctl->floorheight < 96 * U, c.moves);
        EXPECT_EQ(ctl->collapse_state, 3);
        // The 15 seconds of falling end 524 tics later.
        Tics(523);
        EXPECT_EQ(ctl->floorheight < 96 * U, c.moves);
        Tics(1);
        EXPECT_EQ(ctl->floorheight == 96 * U && ctl->ceilingheight == 128 * U, c.back);
        EXPECT_EQ(ctl->collapse_state, c.final_state);
        EXPECT_EQ(ctl->floordata == nullptr, c.returns);
        if (c.nofall) {
            EXPECT_EQ(block->alpha, 255) << "blinking ends at the saved alpha";
        }
        TearDown();
    }
}

TEST_F(FofMovers, FloatingBlockSettlesOnTheWater)
{
    struct {
        fixed_t water_top;
        fixed_t floor, ceiling; // where the block comes to rest
    } cases[] = {
        {64 * U, 48 * U, 80 * U}, // its middle at the water line
        {8 * U, 0, 32 * U},       // too shallow: it lies on the room's floor
    };
    for (const auto &c : cases) {
        SetUp();
        AddFof(WATER, FOF_WATER);
        AddFof(BLOCK, FOF_SOLID | FOF_FLOATING);
        S(WATER)->ceilingheight = c.water_top;
        P_AddFofFloatCheck(S(BLOCK), S(ROOM));
        // The water sets it floating; the float mover ends where it rests.
        Tics(1);
        for (int i = 0; i < 3000 && S(BLOCK)->ceilingdata; i++)
            Tics(1);
        EXPECT_EQ(S(BLOCK)->ceilingdata, nullptr) << "the float mover ended";
        EXPECT_EQ(S(BLOCK)->floorheight, c.floor);
        EXPECT_EQ(S(BLOCK)->ceilingheight, c.ceiling);
        TearDown();
    }
}

TEST_F(FofMovers, ItemBlockBumpsOnlyWhatItHolds)
{
    fof_t *block = AddFof(BLOCK, FOF_SOLID | FOF_ITEMBLOCK);
    mobj_t *hitter = Player(0, 128 * U, 128 * U, false);
    sector_t *ctl = S(BLOCK);

    // Empty: nothing moves.
    P_BumpFofFromBelow(ctl, S(ROOM), 130 * U, block, hitter);
    EXPECT_EQ(ctl->floordata, nullptr);

    // A spent item box: nothing moves either.
    mobj_t *box = P_NewObject(544 * U, 32 * U, 96 * U, T_TYPE);
    ASSERT_NE(ctl->touching_thinglist, nullptr);
    box->flags |= OF_ITEMBOX;
    box->threshold = 68;
    P_BumpFofFromBelow(ctl, S(ROOM), 130 * U, block, hitter);
    EXPECT_EQ(ctl->floordata, nullptr);
    EXPECT_EQ(box->x, 544 * U);

    // Something else pops out at the room's middle and the block bumps up
    // 32 units, 4 a tic, and back.
    box->flags &= ~uint32_t(OF_ITEMBOX);
    box->threshold = 0;
    P_BumpFofFromBelow(ctl, S(ROOM), 130 * U, block, hitter);
    ASSERT_NE(ctl->floordata, nullptr);
    EXPECT_EQ(ctl->ceilingdata, ctl->floordata);
    EXPECT_EQ(box->x, S(ROOM)->soundorg.x);
    EXPECT_EQ(box->y, S(ROOM)->soundorg.y);
    EXPECT_EQ(box->z, 130 * U);
    EXPECT_EQ(box->momz, 6 * U);
    // While it moves a second hit does nothing.
    thinker_t *mover = ctl->floordata;
    P_BumpFofFromBelow(ctl, S(ROOM), 130 * U, block, hitter);
    EXPECT_EQ(ctl->floordata, mover);
    Tics(8);
    EXPECT_EQ(ctl->ceilingheight, 160 * U);
    EXPECT_EQ(ctl->floorheight, 128 * U);
    Tics(8);
    EXPECT_EQ(ctl->ceilingheight, 128 * U);
    EXPECT_EQ(ctl->floorheight, 96 * U);
    EXPECT_EQ(ctl->floordata, nullptr);
    EXPECT_EQ(ctl->ceilingdata, nullptr);
}

TEST_F(FofMovers, DropBlockFallsOnANearPlayerAndRises)
{
    AddFof(BLOCK, FOF_SOLID);
    sidedef_t *side = &map_sidedefs[master->sidenum[0]];
    side->toptexture = 11;
    side->bottomtexture = 22;
    P_AddDropBlock(S(BLOCK), S(ROOM), master);
    // Far from the middle: it waits.
    mobj_t *mo = Player(0, 20 * U, 20 * U, false);
    Tics(5);
    EXPECT_EQ(S(BLOCK)->floorheight, 96 * U);
    // Within 96 units: it drops 10 units a tic to the room's floor.
    mo->x = mo->y = 128 * U + 40 * U;
    Tics(9);
    EXPECT_EQ(S(BLOCK)->floorheight, 6 * U);
    EXPECT_EQ(side->midtexture, 11);
    Tics(1);
    EXPECT_EQ(S(BLOCK)->floorheight, 0);
    EXPECT_EQ(S(BLOCK)->ceilingheight, 32 * U) << "it keeps its thickness";
    // It rests 35 tics, then rises 2 units a tic back to its start.
    mo->x = mo->y = 20 * U;
    Tics(34);
    EXPECT_EQ(S(BLOCK)->floorheight, 0);
    EXPECT_EQ(side->midtexture, 22);
    Tics(1);
    EXPECT_EQ(S(BLOCK)->floorheight, 2 * U);
    Tics(47);
    EXPECT_EQ(S(BLOCK)->floorheight, 96 * U);
    EXPECT_EQ(S(BLOCK)->ceilingheight, 128 * U);
    Tics(5);
    EXPECT_EQ(S(BLOCK)->floorheight, 96 * U) << "waits again";
}

TEST_F(FofMovers, ShatterSpawnsDebrisOverTheRoomUpToItsCap)
{
    struct {
        fixed_t bottom, top;
        int16_t special;
        int type, count;
    } cases[] = {
        {96 * U, 128 * U, 0, 210, 64},            // one layer on an 8 x 8 grid
        {0, 256 * U, 0, 210, SHATTER_DEBRIS_CAP}, // eight layers: capped
        {96 * U, 128 * U, 1503, 213, 64},         // a debris kind of its own
    };
    for (const auto &c : cases) {
        SetUp();
        fof_t *block = AddFof(BLOCK, 0);
        S(BLOCK)->floorheight = c.bottom;
        S(BLOCK)->ceilingheight = c.top;
        S(BLOCK)->special = c.special;
        P_ShatterFof(S(ROOM), block);
        EXPECT_EQ(CountObjects(c.type), c.count) << c.top;
        EXPECT_EQ(S(BLOCK)->floorheight, -128 * U);
        EXPECT_EQ(S(BLOCK)->ceilingheight, -64 * U);
        EXPECT_TRUE(block->flags & FOF_SOLID);
        S(BLOCK)->special = 0;
        TearDown();
    }
}

TEST_F(FofMovers, StoodOnBlockSinksByTheLineLengthAndRisesAtHalfSpeed)
{
    AddFof(BLOCK, FOF_SOLID);
    master->flags |= 0x2; // sinks when stood on
    P_AddStoodOnFofMove(S(BLOCK), master, false);
    mobj_t *mo = Player(0, 128 * U, 128 * U, true);
    mo->z = 128 * U;
    // Its travel is the 64 units of the master line; with easing it still
    // gets there, and never past.
    for (int i = 0; i < 400; i++) {
        Tics(1);
        mo->z = S(BLOCK)->ceilingheight;
    }
    EXPECT_EQ(S(BLOCK)->ceilingheight, 64 * U);
    EXPECT_EQ(S(BLOCK)->floorheight, 32 * U);
    mo->z = 200 * U; // he jumps off
    Tics(1);
    fixed_t first_step = S(BLOCK)->ceilingheight - 64 * U;
    EXPECT_GT(first_step, 0);
    EXPECT_LE(first_step, U / 2) << "back at half speed at most";
    Tics(800);
    EXPECT_EQ(S(BLOCK)->ceilingheight, 128 * U);
    EXPECT_EQ(S(BLOCK)->floorheight, 96 * U);
    master->flags &= ~uint16_t(0x2);
}

TEST_F(FofMovers, StoodOnBlockWithAShortTravelMovesWithoutEasing)
{
    AddFof(BLOCK, FOF_SOLID);
    master->flags |= 0x2;
    P_AddStoodOnFofMove(S(BLOCK), master, true); // 16 units: too short to ease
    mobj_t *mo = Player(0, 128 * U, 128 * U, true);
    mo->z = 128 * U;
    for (int i = 0; i < 16; i++) {
        Tics(1);
        mo->z = S(BLOCK)->ceilingheight;
    }
    EXPECT_EQ(S(BLOCK)->ceilingheight, 112 * U) << "a full unit each tic";
    master->flags &= ~uint16_t(0x2);
}

TEST_F(FofMovers, LiftCarriesFloorAndCeilingTogether)
{
    // The block is tagged 2 by itself; its neighbour-free floor search gives
    // its own height, so kind 2 takes the front sector's floor as the goal.
    linedef_t *line = LineOf(0, 0, 256, 0);
    ASSERT_NE(line, nullptr);
    S(BLOCK)->tag = 1;
    P_InitTagLists();
    line->tag = 1;
    P_StartSectorLift(line, 2, false);
    sector_t *room = S(ROOM), *blk = S(BLOCK);
    ASSERT_NE(blk->floordata, nullptr);
    EXPECT_EQ(blk->ceilingdata, blk->floordata);
    Tics(1);
    EXPECT_EQ(blk->floorheight, 92 * U);
    EXPECT_EQ(blk->ceilingheight, 124 * U);
    Tics(30);
    EXPECT_EQ(blk->floorheight, room->floorheight);
    EXPECT_EQ(blk->ceilingheight, 32 * U);
    EXPECT_EQ(blk->floordata, nullptr);
    S(BLOCK)->tag = 0;
    P_InitTagLists();
}

TEST_F(FofMovers, HurtingFloorHurtsOnePlayerATic)
{
    P_AddHurtingFloor(S(ROOM));
    mobj_t *a = Player(0, 64 * U, 64 * U, true);
    mobj_t *b = Player(1, 192 * U, 192 * U, true);
    a->health = b->health = 100;
    a->flags = b->flags = OF_DAMAGEABLE;
    Tics(1);
    EXPECT_EQ(CountObjects(36), 1) << "one hit a tic";
}

class CameraZone : public FofMovers
{
  protected:
    void SetUp() override
    {
        FofMovers::SetUp();
        T_ResetCommands();
        for (cvar_t *v : {&height, &dist, &rotate})
            CVAR_Register(v);
        CVAR_Set(&height, "64");
        CVAR_Set(&dist, "128");
        CVAR_Set(&rotate, "0");
        P_ClearCameraZoneSaves();
        shown_player = 0;
    }
    void TearDown() override
    {
        P_ClearCameraZoneSaves();
        T_ResetCommands();
        FofMovers::TearDown();
    }
    cvar_t height = {"cam_height", "64", CVF_FLOAT};
    cvar_t dist = {"cam_dist", "128", CVF_FLOAT};
    cvar_t rotate = {"cam_rotate", "0"};
};

TEST_F(CameraZone, ControlFloorIsTheCameraHeightWhileInside)
{
    // The zone's line runs north: 90 degrees.
    linedef_t *line = LineOf(768, 0, 768, 64);
    ASSERT_NE(line, nullptr);
    P_AddCameraZone(S(ZONE), S(ROOM), line);
    mobj_t *mo = Player(0, 64 * U, 64 * U, false);
    Tics(1);
    EXPECT_EQ(height.value, 48 * U);
    EXPECT_STREQ(height.text, "48");
    EXPECT_EQ(dist.value, 200 * U);
    EXPECT_EQ(rotate.value, line->v1->y == 0 ? 90 : 270);
    Tics(3);
    EXPECT_EQ(height.value, 48 * U);
    // Out of the zone the saved values come back.
    mo->subsector = R_LocateSubsector(300 * U, 64 * U);
    Tics(1);
    EXPECT_EQ(height.value, 64 * U);
    EXPECT_EQ(dist.value, 128 * U);
    EXPECT_EQ(rotate.value, 0);
    // Back in, and out again: the same once more.
    mo->subsector = R_LocateSubsector(64 * U, 64 * U);
    Tics(1);
    EXPECT_EQ(height.value, 48 * U);
    mo->subsector = R_LocateSubsector(300 * U, 64 * U);
    Tics(1);
    EXPECT_EQ(height.value, 64 * U);
}

const char *const ran = "Running no-more-enemies exec with tag of 100\n";

TEST_F(FofMovers, NoMoreEnemiesWatcherRunsItsTagOnce)
{
    linedef_t *line = LineOf(896, 0, 996, 0);
    ASSERT_NE(line, nullptr);
    P_AddNoMoreEnemiesWatcher(S(WATCH), line);
    mobj_t *foe = P_NewObject(64 * U, 64 * U, 0, T_TYPE);
    foe->flags |= OF_FOE;
    foe->health = 1;
    devmode = 1;
    T_Capture cap(T_DEBUGLOG);
    Tics(3);
    EXPECT_EQ(T_CountLines(cap.Log(), ran), 0) << "an enemy is left";
    // Above the watched span an enemy does not count.
    foe->z = 300 * U;
    Tics(5);
    // The tag is the master line's length.
    EXPECT_EQ(T_CountLines(cap.Log(), ran), 1);
}

TEST_F(FofMovers, NoMoreEnemiesWatcherWaitsForTheLastFoe)
{
    linedef_t *line = LineOf(896, 0, 996, 0);
    P_AddNoMoreEnemiesWatcher(S(WATCH), line);
    mobj_t *foes[2] = {P_NewObject(64 * U, 64 * U, 0, T_TYPE),
                       P_NewObject(200 * U, 200 * U, 0, T_TYPE)};
    for (mobj_t *f : foes) {
        f->flags |= OF_BOSSTYPE;
        f->health = 1;
    }
    foes[0]->health = 0;
    devmode = 1;
    T_Capture cap(T_DEBUGLOG);
    Tics(2);
    EXPECT_EQ(T_CountLines(cap.Log(), ran), 0);
    foes[1]->health = 0;
    Tics(2);
    EXPECT_EQ(T_CountLines(cap.Log(), ran), 1);
}

} // namespace

namespace
{

TEST_F(FofMovers, PlayerStandingOnACollapsingBlockStartsIt)
{
    struct {
        uint32_t flags;
        fixed_t z;
        bool starts;
    } cases[] = {
        {FOF_SOLID | FOF_COLLAPSE, 128 * U, true},
        {FOF_SOLID | FOF_COLLAPSE, 130 * U, false}, // above it, not on it
        {FOF_SOLID, 128 * U, false},                // not a collapsing block
    };
    for (const auto &c : cases) {
        SetUp();
        AddFof(BLOCK, c.flags);
        mobj_t *mo = P_NewObject(128 * U, 128 * U, c.z, 0);
        ASSERT_NE(mo, nullptr);
        mo->player = &player_slots[0];
        player_slots[0].mo = mo;
        mo->health = 1;
        mo->z = c.z;
        P_ObjectTic(&mo->thinker);
        EXPECT_EQ(S(BLOCK)->floordata != nullptr, c.starts) << c.z;
        EXPECT_EQ(S(BLOCK)->collapse_state, c.starts ? 2 : 0);
        mo->player = nullptr;
        TearDown();
    }
}

} // namespace

namespace
{

TEST_F(FofMovers, LoopingMoveJumpsBackToItsStart)
{
    // 8 units a tic, floor and ceiling each toward their own goal.
    struct {
        bool upward;
        int other;
        int tics_to_jump;
        fixed_t floor_before_jump;
    } cases[] = {
        // Down to the water sector's floor 0: the floor gets there after 12
        // tics, the ceiling after 16, and then it jumps.
        {false, WATER, 16, 0},
        // Up to the room's ceiling 256: the ceiling gets there after 16 tics,
        // the floor after 20.
        {true, ROOM, 20, 248 * U},
    };
    for (const auto &c : cases) {
        SetUp();
        P_StartLoopingSectorMove(S(BLOCK), S(c.other), 8 * U, c.upward);
        Tics(c.tics_to_jump - 1);
        EXPECT_EQ(S(BLOCK)->floorheight, c.floor_before_jump) << c.upward;
        Tics(1);
        EXPECT_EQ(S(BLOCK)->floorheight, 96 * U) << c.upward;
        EXPECT_EQ(S(BLOCK)->ceilingheight, 128 * U) << c.upward;
        Tics(1);
        EXPECT_NE(S(BLOCK)->floorheight, 96 * U) << "and it goes on";
        TearDown();
    }
}

} // namespace
