#include "tests/play/map_fixture.h"

#include "play/p_floor.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <memory>

namespace
{

constexpr fixed_t U = FRACUNIT;

// Four rooms in a row along x, each 128 wide and 256 deep:
// A floor 0, B floor 24 (a climbable step), C floor 49 (25 above B, too
// high), D floor 49 with its ceiling at 89 (a 40-unit opening). Ceilings 128.
const std::vector<wadlump_t> &StepLumps()
{
    static std::vector<wadlump_t> lumps = [] {
        mapsource_t m;
        const int16_t floors[4] = {0, 24, 49, 49}, ceilings[4] = {128, 128, 128, 89};
        for (int16_t i = 0; i < 4; i++) {
            int16_t x0 = int16_t(i * 128), x1 = int16_t(x0 + 128);
            MW_AddSector(m, {{x0, 0}, {x0, 256}, {x1, 256}, {x1, 0}},
                         {floors[i], ceilings[i], "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        }
        m.things.push_back({64, 64, 90, 1, 7});
        return T_BuildLumps(m);
    }();
    return lumps;
}

class MoveMap : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(StepLumps(), false);
        P_ResetTouchNodePools();
        probe_object = nullptr;
    }
    // An object of radius 16 linked at a spot, z on the floor there.
    mobj_t *Put(int x, int y, int height, uint32_t flags = 0)
    {
        objects.push_back(std::make_unique<mobj_t>());
        mobj_t *mo = objects.back().get();
        mo->x = x * U;
        mo->y = y * U;
        mo->radius = 16 * U;
        mo->height = height * U;
        mo->flags = flags;
        mo->z = mo->floorz = R_LocateSubsector(mo->x, mo->y)->sector->floorheight;
        P_AttachToMap(mo);
        return mo;
    }
    void TearDown() override
    {
        for (auto &mo : objects)
            if (mo->subsector)
                P_DetachFromMap(mo.get());
    }
    std::vector<std::unique_ptr<mobj_t>> objects;
};

TEST_F(MoveMap, ProbeOfAFreeSpotAndOfASpotAgainstAWall)
{
    mobj_t *mo = Put(64, 64, 56);
    EXPECT_EQ(P_ProbePosition(mo, 64 * U, 64 * U), 1);
    EXPECT_EQ(probe_floorz, 0);
    EXPECT_EQ(probe_ceilingz, 128 * U);
    EXPECT_EQ(probe_dropoffz, 0);
    EXPECT_EQ(probe_blockingline, nullptr);

    // 8 units from the outer wall at x = 0 the 16-unit radius reaches through it.
    EXPECT_EQ(P_ProbePosition(mo, 8 * U, 64 * U), 0);
    ASSERT_NE(probe_blockingline, nullptr);
    EXPECT_EQ(probe_blockingline->backsector, nullptr);
    EXPECT_EQ(probe_blockingline->v1->x, 0);
    EXPECT_EQ(probe_blockingline->v2->x, 0);

    // Straddling the step between A and B: the higher floor, the lower drop-off.
    EXPECT_EQ(P_ProbePosition(mo, 128 * U, 64 * U), 1);
    EXPECT_EQ(probe_floorz, 24 * U);
    EXPECT_EQ(probe_dropoffz, 0);
    EXPECT_EQ(probe_ceilingz, 128 * U);
}

struct movecase_t {
    int fromx, tox; // along y = 64
    int height;     // of the object
    int allow_dropoff;
    int moved;
    int floatok;
};

TEST_F(MoveMap, StepsOpeningsAndDropOffs)
{
    const movecase_t cases[] = {
        {100, 128, 56, 0, 1, 1}, // A -> onto the 24-unit step
        {200, 256, 56, 0, 0, 1}, // B -> C: a 25-unit step is too high
        {320, 384, 56, 0, 0, 0}, // C -> D: 40-unit opening, 56 tall
        {320, 384, 40, 0, 1, 1}, // exactly the opening's height fits
        {300, 256, 56, 0, 0, 1}, // C -> edge of B: a 25-unit drop-off
        {300, 256, 56, 1, 1, 1}, // taken when drop-offs are allowed
    };
    for (const movecase_t &c : cases) {
        mobj_t *mo = Put(c.fromx, 64, c.height);
        fixed_t z = mo->z;
        EXPECT_EQ(P_AttemptMove(mo, c.tox * U, 64 * U, c.allow_dropoff), c.moved)
            << c.fromx << " -> " << c.tox << " height " << c.height;
        EXPECT_EQ(probe_floatok, c.floatok) << c.fromx << " -> " << c.tox;
        EXPECT_EQ(mo->x, (c.moved ? c.tox : c.fromx) * U);
        EXPECT_EQ(mo->z, z) << "a move on its own does not change z";
        P_DetachFromMap(mo);
        mo->subsector = nullptr;
    }
}

TEST_F(MoveMap, PlayerOnTheFloorWalksDownAStep)
{
    player_t pl{};
    mobj_t *mo = Put(140, 64, 56);
    mo->player = &pl;
    ASSERT_EQ(mo->z, 24 * U);
    EXPECT_EQ(P_AttemptMove(mo, 100 * U, 64 * U, 0), 1);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(mo->floorz, 0);
    EXPECT_NE(mo->statusflags & OS_STEPPEDDOWN, 0u);
}

TEST_F(MoveMap, SolidObjectBlocksAnOverlappingProbe)
{
    mobj_t *blocker = Put(64, 160, 56, OF_BLOCKING);
    mobj_t *mo = Put(64, 64, 56);
    EXPECT_EQ(P_ProbePosition(mo, 64 * U, 140 * U), 0) << "20 apart, radii sum 32";
    EXPECT_EQ(P_ProbePosition(mo, 64 * U, 192 * U), 1) << "32 apart: boxes only touch";
    // A solid object bars a non-solid one whatever the heights; a solid one
    // below a solid one's top stands 1 unit above it instead.
    blocker->z = 60 * U;
    EXPECT_EQ(P_ProbePosition(mo, 64 * U, 140 * U), 0);
    mo->flags |= OF_BLOCKING;
    blocker->z = 0;
    EXPECT_EQ(P_ProbePosition(mo, 64 * U, 140 * U), 1);
    EXPECT_EQ(probe_floorz, 57 * U);
    EXPECT_EQ(probe_floor_object, blocker);
}

TEST_F(MoveMap, MoveRelinksSectorCellAndTouchList)
{
    mobj_t *mo = Put(64, 64, 56);
    ASSERT_EQ(map_sectors[0].thinglist, mo);
    ASSERT_NE(mo->touching_sectorlist, nullptr);
    EXPECT_EQ(mo->touching_sectorlist->sector, &map_sectors[0]);
    EXPECT_EQ(mo->touching_sectorlist->tnext, nullptr);

    // Straddling A and B it touches both sectors.
    ASSERT_EQ(P_AttemptMove(mo, 128 * U, 64 * U, 0), 1);
    int touched[4] = {};
    for (touchnode_t *n = mo->touching_sectorlist; n; n = n->tnext) {
        ASSERT_EQ(n->object, mo);
        touched[n->sector - map_sectors]++;
    }
    EXPECT_EQ(touched[0], 1);
    EXPECT_EQ(touched[1], 1);
    EXPECT_EQ(touched[2], 0);
    ASSERT_NE(map_sectors[0].touching_thinglist, nullptr);
    EXPECT_EQ(map_sectors[0].touching_thinglist->object, mo);

    // Well inside B: one sector, the old node gone from A's list.
    mo->z = 24 * U;
    ASSERT_EQ(P_AttemptMove(mo, 192 * U, 64 * U, 0), 1);
    EXPECT_EQ(mo->subsector->sector, &map_sectors[1]);
    EXPECT_EQ(map_sectors[1].thinglist, mo);
    EXPECT_EQ(map_sectors[0].thinglist, nullptr);
    EXPECT_EQ(map_sectors[0].touching_thinglist, nullptr);
    EXPECT_EQ(mo->floorz, 24 * U);
    EXPECT_EQ(mo->ceilingz, 128 * U);
    EXPECT_NE(mo->statusflags & OS_ONFLOOR, 0u);
    ASSERT_NE(mo->touching_sectorlist, nullptr);
    EXPECT_EQ(mo->touching_sectorlist->sector, &map_sectors[1]);
    EXPECT_EQ(mo->touching_sectorlist->tnext, nullptr);
    // The blockmap cell of x = 192 holds it.
    int column = (mo->x - bmaporgx) >> MAPBLOCKSHIFT, row = (mo->y - bmaporgy) >> MAPBLOCKSHIFT;
    EXPECT_EQ(blocklinks[row * bmapwidth + column], mo);
}

TEST_F(MoveMap, ReloadDropsTheStaleTouchListOfAnObjectKeptOutsideTheLevel)
{
    // Records that outlive the level (their owner keeps them off the level's
    // blocks) and so still point at nodes the reload freed.
    mobj_t *kept = Put(64, 64, 56, OF_NOBLOCKLINK);
    mobj_t *detached = Put(64, 64, 56, OF_NOBLOCKLINK);
    ASSERT_NE(kept->touching_sectorlist, nullptr);
    T_LoadLumps(StepLumps(), false);
    kept->subsector = detached->subsector = nullptr;
    kept->snext = kept->sprev = detached->snext = detached->sprev = nullptr;

    // New objects of the new level take node blocks where the old ones were.
    mobj_t *fresh = Put(64, 64, 56);
    mobj_t *other = Put(64, 128, 56);
    P_DetachFromMap(detached);
    EXPECT_EQ(sector_node_list, nullptr) << "a stale list is not kept for reuse";
    P_BuildTouchList(kept, 192 * U, 64 * U);

    ASSERT_NE(kept->touching_sectorlist, nullptr);
    EXPECT_EQ(kept->touching_sectorlist->sector, &map_sectors[1]);
    EXPECT_EQ(kept->touching_sectorlist->tnext, nullptr);
    for (mobj_t *mo : {fresh, other}) {
        ASSERT_NE(mo->touching_sectorlist, nullptr);
        EXPECT_EQ(mo->touching_sectorlist->object, mo);
        EXPECT_EQ(mo->touching_sectorlist->sector, &map_sectors[0]);
        EXPECT_EQ(mo->touching_sectorlist->tnext, nullptr);
    }
    // Room A's list holds exactly the two new objects' nodes, room B's the kept one.
    int in_a = 0;
    for (touchnode_t *n = map_sectors[0].touching_thinglist; n; n = n->snext) {
        EXPECT_TRUE(n->object == fresh || n->object == other);
        in_a++;
    }
    EXPECT_EQ(in_a, 2);
    ASSERT_NE(map_sectors[1].touching_thinglist, nullptr);
    EXPECT_EQ(map_sectors[1].touching_thinglist->object, kept);
    EXPECT_EQ(map_sectors[1].touching_thinglist->snext, nullptr);
    P_FreeTouchNodeList(kept->touching_sectorlist);
    kept->touching_sectorlist = nullptr;
}

void OtherMoverTic(thinker_t *) {}

TEST_F(MoveMap, CrusherSourceIsThePlayerWhoSetOffACollapse)
{
    player_t *p = &player_slots[3];
    mobj_t *body = Put(64, 64, 56);
    p->mo = body;
    struct {
        thinkfunc_t function;
        int kind;
        bool with_player;
        bool credited;
    } cases[] = {
        {P_FofCollapseTic, COLLAPSE_FALLS, true, true},
        {P_FofCollapseTic, COLLAPSE_RETURNS, true, true},
        {P_FofCollapseTic, 1, true, false}, // another kind
        {P_FofCollapseTic, COLLAPSE_FALLS, false, false},
        {OtherMoverTic, COLLAPSE_FALLS, true, false}, // another mover in the slot
    };
    sector_t *control = &map_sectors[3];
    for (const auto &c : cases) {
        sectormove_t mover{};
        mover.thinker.function = c.function;
        mover.kind = c.kind;
        mover.player = c.with_player ? p : nullptr;
        control->floordata = &mover.thinker;
        EXPECT_EQ(P_CrusherSource(control), c.credited ? body : nullptr) << c.kind;
    }
    control->floordata = nullptr;
    EXPECT_EQ(P_CrusherSource(control), nullptr) << "an empty slot";
    EXPECT_EQ(P_CrusherSource(nullptr), nullptr);
    p->mo = nullptr;
}

TEST_F(MoveMap, RisingFloorLiftsAStandingObject)
{
    mobj_t *mo = Put(64, 64, 56);
    map_sectors[0].floorheight = 8 * U;
    EXPECT_EQ(P_SectorMoved(&map_sectors[0], 0), 0);
    EXPECT_EQ(mo->z, 8 * U);
    EXPECT_EQ(mo->floorz, 8 * U);
    EXPECT_EQ(mo->floorspeed, 8 * U);
}

TEST_F(MoveMap, LoweredCeilingLeavesADamageableObjectNoRoom)
{
    mobj_t *hurt = Put(40, 64, 56, OF_DAMAGEABLE);
    map_sectors[0].ceilingheight = 40 * U;
    EXPECT_EQ(P_SectorMoved(&map_sectors[0], 1), 1);
    EXPECT_EQ(hurt->ceilingz, 40 * U);
    EXPECT_EQ(hurt->z, 0) << "stays on its floor";
    P_DetachFromMap(hurt);
    hurt->subsector = nullptr;

    // Scenery that cannot be hurt only takes the new heights.
    mobj_t *prop = Put(40, 64, 56);
    EXPECT_EQ(P_SectorMoved(&map_sectors[0], 1), 0);
    EXPECT_EQ(prop->ceilingz, 40 * U);
}

TEST_F(MoveMap, RelocateSkipsTheRulesAndTakesTheNewHeights)
{
    mobj_t *mo = Put(64, 64, 56);
    P_RelocateObject(mo, 448 * U, 64 * U, 49 * U); // into D, where it would not fit
    EXPECT_EQ(mo->x, 448 * U);
    EXPECT_EQ(mo->z, 49 * U);
    EXPECT_EQ(mo->subsector->sector, &map_sectors[3]);
    EXPECT_EQ(mo->floorz, 49 * U);
    EXPECT_EQ(mo->ceilingz, 89 * U);
    EXPECT_EQ(map_sectors[0].thinglist, nullptr);
    EXPECT_EQ(map_sectors[0].touching_thinglist, nullptr);
    ASSERT_NE(mo->touching_sectorlist, nullptr);
    EXPECT_EQ(mo->touching_sectorlist->sector, &map_sectors[3]);
}

} // namespace

namespace
{

struct factorcase_t {
    uint32_t flags;
    fixed_t friction, momx, movefactor, expected;
};

TEST(MoveFactor, ByFrictionAndSpeed)
{
    const factorcase_t cases[] = {
        {0, 0xE800, 40000, 500, 2048},     // ordinary ground
        {0x200, 0xD000, 40000, 500, 2048}, // weightless
        {0, 0xD000, 15000, 500, 500},      // slow: as it is
        {0, 0xD000, 15001, 500, 1000},     // doubled above 15000
        {0, 0xD000, 30001, 500, 2000},     // quadrupled above 30000
        {0, 0xD000, 60001, 500, 4000},     // eight times from 60001
        {0, 0xF000, 60001, 500, 500},      // slippery friction above 0xE800: untouched
    };
    for (const factorcase_t &c : cases) {
        mobj_t mo{};
        mo.flags = c.flags;
        mo.friction = c.friction;
        mo.momx = c.momx;
        mo.movefactor = c.movefactor;
        EXPECT_EQ(P_MoveFactorBySpeed(&mo), c.expected) << c.momx << " " << c.friction;
        EXPECT_EQ(mo.movefactor, 2048);
    }
}

} // namespace
