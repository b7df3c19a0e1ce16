/*
 * Runs scroller, friction and pusher thinkers by hand on the two-room fixture map and checks the
 * offsets, momentum and friction they leave behind. A test adds a thinker, takes it from the tail
 * of the thinker list and runs it tic by tic. Most objects are bare structures that the fixture
 * class owns and hangs on a sector's touch list, so no other game code moves them; the point
 * pusher tests link theirs into the blockmap instead. Blocks and objects made as locals must be
 * taken off the map before they go out of scope.
 */
#include "tests/play/map_fixture.h"

#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_scroll.h"
#include "play/p_sectorutil.h"
#include "play/p_user.h"

#include <cstring>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

// The fixture's rooms: sector 0 (floor 0, ceiling 128) and sector 1 (floor 16,
// ceiling 128). Objects are put on a sector's touch list by hand.
class SurfaceFx : public ::testing::Test
{
  protected:
    // Some tests call this again for each case, so it has to rebuild everything a case may change:
    // the map, the thinkers, the touch lists and the first player slot, whose carried momentum
    // adds up from tic to tic.
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        P_ClearThinkerList();
        for (int i = 0; i < num_sectors; i++)
            map_sectors[i].touching_thinglist = nullptr;
        std::memset(&player_slots[0], 0, sizeof player_slots[0]);
    }
    // New thinkers join at the tail, so this is the one added last. Fetch it before adding
    // another, or keep the pointer.
    thinker_t *Last() { return thinker_anchor.prev; }
    // Builds an object that exists only on one sector's touch list. Its floorz equals its z, so by
    // its own floor it is never in the air; a test that needs that gap changes floorz afterwards.
    mobj_t *Object(int sector, fixed_t z, uint32_t flags = 0, int type = 5)
    {
        objects.emplace_back(new mobj_t{});
        nodes.emplace_back(new touchnode_t{});
        mobj_t *mo = objects.back().get();
        mo->z = mo->floorz = z;
        mo->height = 32 * U;
        mo->flags = flags;
        mo->type = type;
        // Lower friction wins, so a field left at 0 would beat every friction thinker.
        mo->friction = NORMAL_FRICTION;
        mo->movefactor = NORMAL_MOVEFACTOR;
        touchnode_t *n = nodes.back().get();
        n->object = mo;
        n->sector = &map_sectors[sector];
        n->snext = map_sectors[sector].touching_thinglist;
        map_sectors[sector].touching_thinglist = n;
        return mo;
    }
    // The lists and players hold raw pointers to these. Separate allocations keep the addresses
    // valid when the vectors grow.
    std::vector<std::unique_ptr<mobj_t>> objects;
    std::vector<std::unique_ptr<touchnode_t>> nodes;
};

TEST_F(SurfaceFx, WallScrollerMovesTheSideEachTic)
{
    sidedef_t &side = map_sidedefs[0];
    fixed_t x0 = side.textureoffset, y0 = side.rowoffset;
    // The arguments after the two rates are the control sector, with -1 for none, then the side or
    // sector moved, then the acceleration switch. Three tics at 2 and -1 units give 6 and -3.
    P_AddScroller(SC_WALL, 2 * U, -U, -1, 0, 0);
    for (int i = 0; i < 3; i++)
        P_ScrollerTic(Last());
    EXPECT_EQ(side.textureoffset, x0 + 6 * U);
    EXPECT_EQ(side.rowoffset, y0 - 3 * U);
}

TEST_F(SurfaceFx, FlatScrollersMoveFloorAndCeilingOffsets)
{
    sector_t &s = map_sectors[1];
    P_AddScroller(SC_FLOOR, U / 2, 3 * U, -1, 1, 0);
    // Kept now, because after the next add Last() names the ceiling's thinker.
    thinker_t *floor = Last();
    P_AddScroller(SC_CEILING, -U, U, -1, 1, 0);
    thinker_t *ceiling = Last();
    for (int i = 0; i < 2; i++) {
        P_ScrollerTic(floor);
        P_ScrollerTic(ceiling);
    }
    EXPECT_EQ(s.floor_xoffs, U);
    EXPECT_EQ(s.floor_yoffs, 6 * U);
    EXPECT_EQ(s.ceiling_xoffs, -2 * U);
    EXPECT_EQ(s.ceiling_yoffs, 2 * U);
}

TEST_F(SurfaceFx, DisplacementScrollerFollowsTheControlSector)
{
    sector_t &s = map_sectors[1];
    // With control sector 0 the rates are multiplied by the height that sector moved since the
    // last tic: no move gives 0, and a rise of 8 gives 8 x 1 and 8 x 2 units.
    P_AddScroller(SC_FLOOR, U, 2 * U, 0, 1, 0);
    P_ScrollerTic(Last());
    EXPECT_EQ(s.floor_xoffs, 0);
    EXPECT_EQ(s.floor_yoffs, 0);
    map_sectors[0].floorheight += 8 * U;
    P_ScrollerTic(Last());
    EXPECT_EQ(s.floor_xoffs, 8 * U);
    EXPECT_EQ(s.floor_yoffs, 16 * U);
    P_ScrollerTic(Last()); // standing still again
    EXPECT_EQ(s.floor_xoffs, 8 * U);
}

TEST_F(SurfaceFx, AcceleratingScrollerSpeedsUp)
{
    sector_t &s = map_sectors[0];
    // With the switch on, the rate adds to a running speed and the speed adds to the offset, so
    // after three tics the offset is 1 + 2 + 3 = 6.
    P_AddScroller(SC_FLOOR, U, 0, -1, 0, 1);
    const fixed_t expect[] = {U, 3 * U, 6 * U, 10 * U}; // moves 1, 2, 3, 4
    for (fixed_t e : expect) {
        P_ScrollerTic(Last());
        EXPECT_EQ(s.floor_xoffs, e);
    }
}

TEST_F(SurfaceFx, CarrierMovesObjectsOnTheFloorOnly)
{
    mobj_t *on = Object(1, 16 * U);
    // Sector 1's floor is at 16, so this one hangs 24 units above it and must not be carried.
    mobj_t *air = Object(1, 40 * U);
    mobj_t *ghost = Object(1, 16 * U, OF_PASSTHROUGH);
    mobj_t *floater = Object(1, 16 * U, OF_WEIGHTLESS);
    mobj_t *player = Object(1, 16 * U, 0, 0);
    // For a player the carrier also records the push in cmomx and cmomy, scaled down: 4 units
    // become 3.625.
    player->player = &player_slots[0];
    P_AddScroller(SC_CARRY, 4 * U, -2 * U, -1, 1, 0);
    P_ScrollerTic(Last());
    EXPECT_EQ(on->momx, 4 * U);
    EXPECT_EQ(on->momy, -2 * U);
    EXPECT_EQ(air->momx, 0);
    EXPECT_EQ(ghost->momx, 0);
    EXPECT_EQ(floater->momx, 0);
    EXPECT_EQ(player->momx, 4 * U);
    // 4 x 0xE800 / 0x10000 units, and -2 x that over 2.
    EXPECT_EQ(player_slots[0].cmomx, 4 * 0xE800);
    EXPECT_EQ(player_slots[0].cmomy, -2 * 0xE800);
}

TEST_F(SurfaceFx, CarrierOfA3DFloorMovesObjectsOnItsTop)
{
    // Sector 0's first line makes a block in sector 1 (tag 7); the block's
    // top is sector 0's ceiling, 128.
    linedef_t *line = map_sectors[0].lines[0];
    line->special = 25;
    line->tag = 7;
    map_sectors[1].tag = 7;
    // The tags were changed after the map was loaded, so the lists must be rebuilt before a lookup
    // of tag 7 can reach sector 1.
    P_InitTagLists();
    mobj_t *ontop = Object(1, 128 * U);
    // Stands on sector 1's own floor, under the block, so the block's carrier must leave it alone.
    mobj_t *below = Object(1, 16 * U);
    P_AddScroller(SC_CARRYFOF, 3 * U, U, -1, 0, 0);
    P_ScrollerTic(Last());
    EXPECT_EQ(ontop->momx, 3 * U);
    EXPECT_EQ(ontop->momy, U);
    EXPECT_EQ(below->momx, 0);
}

// A wind block from control sector 0 in sector 1, 32 to 64 units high.
struct windcase_t {
    fixed_t z;       // bottom of a 32-unit object
    int16_t special; // of the control sector
    fixed_t momx;    // after one tic of magnitude 4
};
// Each unit of magnitude adds 512 to the fixed-point momentum, 1/128 of a map unit, in a tic.
// Magnitude 4 therefore gives 2048 when submerged and half of that at the surface.
constexpr windcase_t wind_cases[] = {
    {40 * U, 0x200, 4 * 512}, // middle 56 inside: submerged
    {60 * U, 0x200, 2 * 512}, // middle 76 above the top, bottom inside: at the surface
    {10 * U, 0x200, 0},       // middle 26 below the block
    {70 * U, 0x200, 0},       // bottom above the top
    {40 * U, 0, 0},           // the control sector does not push
};

TEST_F(SurfaceFx, PusherThroughA3DFloorTestsTheBlock)
{
    for (const windcase_t &c : wind_cases) {
        // Drops the last case's thinker and object, so that just this case's object is on the
        // list.
        SetUp();
        fixed_t top = 64 * U, bottom = 32 * U;
        linedef_t master{};
        master.frontsector = &map_sectors[0];
        fof_t block{};
        // A block refers to its heights by pointer, so both locals must live until the pusher has
        // run.
        block.top_height = &top;
        block.bottom_height = &bottom;
        block.master_line = &master;
        map_sectors[1].ffloors = &block;
        // Through a block the push bit is read from the control sector; sector 1's own special
        // plays no part, as the last case shows.
        map_sectors[0].special = c.special;
        mobj_t *mo = Object(1, c.z, OF_SHOVABLE);
        // The last argument names the control sector of the block, where -1 would mean a push by
        // the sector itself.
        P_AddPusher(PU_WIND, 4 * U, 0, nullptr, 1, 0);
        P_PusherTic(Last());
        // The block is a local, so the map must let go of it before this pass ends.
        map_sectors[1].ffloors = nullptr;
        EXPECT_EQ(mo->momx, c.momx) << c.z / U;
    }
}

TEST_F(SurfaceFx, FrictionTakesTheLowerValueAndOnlyOnTheFloor)
{
    mobj_t *on = Object(0, 0);
    mobj_t *air = Object(0, 8 * U);
    // Puts a gap of 8 units between the object and its floor, so neither friction may reach it.
    air->floorz = 0;
    P_AddFriction(0xF000, 1000, 0, 0);
    thinker_t *high = Last();
    P_AddFriction(0xE000, 3000, 0, 0);
    thinker_t *low = Last();
    P_FrictionTic(high);
    EXPECT_EQ(on->friction, 0xF000); // the normal value gives way to any
    P_FrictionTic(low);
    EXPECT_EQ(on->friction, 0xE000);
    // The movefactor comes along with whichever friction wins.
    EXPECT_EQ(on->movefactor, 3000);
    P_FrictionTic(high); // a higher one no longer wins
    EXPECT_EQ(on->friction, 0xE000);
    EXPECT_EQ(air->friction, NORMAL_FRICTION);
}

TEST_F(SurfaceFx, FrictionThroughA3DFloorCompetesWithTheSector)
{
    // A block made from sector 0 whose top is level with sector 1's floor.
    fixed_t top = 16 * U, bottom = 0;
    linedef_t master{};
    master.frontsector = &map_sectors[0];
    fof_t block{};
    block.top_height = &top;
    block.bottom_height = &bottom;
    block.master_line = &master;
    map_sectors[1].ffloors = &block;
    mobj_t *mo = Object(1, 16 * U);
    // Nothing touches sector 0, so this thinker changes no object here. The next sets 0xF000 on
    // the object, and the last has to lower it to 0xE000 through the block.
    P_AddFriction(0xE000, 3000, 0, 0); // the control sector's own
    P_AddFriction(0xF000, 1000, 1, 0); // the target sector's floor
    P_AddFriction(0xE000, 3000, 1, 1); // the control's copy
    P_RunThinkers();
    map_sectors[1].ffloors = nullptr;
    EXPECT_EQ(mo->friction, 0xE000);
    EXPECT_EQ(mo->movefactor, 3000);
}

TEST_F(SurfaceFx, WindNeedsThePushBitAndHalvesOnTheGround)
{
    mobj_t *ground = Object(1, 16 * U, OF_SHOVABLE);
    mobj_t *air = Object(1, 40 * U, OF_SHOVABLE);
    // Lacks OF_SHOVABLE, so the wind passes it by even in the air.
    mobj_t *fixedthing = Object(1, 40 * U);
    map_sectors[1].special = 0;
    P_AddPusher(PU_WIND, 4 * U, -8 * U, nullptr, 1, -1);
    P_PusherTic(Last());
    EXPECT_EQ(air->momx, 0);
    map_sectors[1].special = 0x200;
    P_PusherTic(Last());
    EXPECT_EQ(air->momx, 4 * 512);
    EXPECT_EQ(air->momy, -8 * 512);
    // On the ground the wind works at half strength: magnitude 4 counts as 2, and -8 as -4.
    EXPECT_EQ(ground->momx, 2 * 512);
    EXPECT_EQ(ground->momy, -4 * 512);
    EXPECT_EQ(fixedthing->momx, 0);
    map_sectors[1].special = 983; // the one special with the bit that does not push
    P_PusherTic(Last());
    // The same value as before means that no second push was added.
    EXPECT_EQ(air->momx, 4 * 512);
}

TEST_F(SurfaceFx, CurrentPushesOnTheFloorAndLiftsPushUp)
{
    // Neither object has OF_SHOVABLE; type 0 is enough to be pushed.
    mobj_t *ground = Object(1, 16 * U, 0, 0); // a player's type
    mobj_t *air = Object(1, 40 * U, 0, 0);
    map_sectors[1].special = 0x200;
    P_AddPusher(PU_CURRENT, 2 * U, 0, nullptr, 1, -1);
    P_PusherTic(Last());
    // Unlike wind, a current pushes at full strength on the floor and not at all above it.
    EXPECT_EQ(ground->momx, 2 * 512);
    EXPECT_EQ(air->momx, 0);
    // Magnitude 8 units, shifted left 9 bits for a lift.
    P_AddPusher(PU_UPLIFT, 0, 8 * U, nullptr, 1, -1);
    P_PusherTic(Last());
    EXPECT_EQ(ground->momz, 8 << 9);
    EXPECT_EQ(air->momz, 8 << 9);
}

// A player 32 units east of a point source of magnitude 64 (reach 128):
// speed (64 - 32 / 2) x 256 = 12288.
struct pointcase_t {
    int type;
    // Handed to the source through its health field.
    int options;
    fixed_t momx; // after one tic
    // The player's carried share is momx x 0xE800 / 0x10000: 12288 becomes 11136.
    fixed_t cmomx;
};
constexpr pointcase_t point_cases[] = {
    {24, 3, -12288, -11136}, // pulls toward the source
    {23, 3, 12288, 11136},   // pushes away
};

TEST_F(SurfaceFx, PointPusherPullsOrPushes)
{
    for (const pointcase_t &c : point_cases) {
        SetUp();
        // Locals linked into the blockmap, so both must be detached before the pass ends.
        mobj_t source{}, thing{};
        source.x = 64 * U;
        source.y = 64 * U;
        source.type = c.type;
        source.health = c.options;
        source.flags = OF_NOBLOCKLINK | OF_NOSECTORLINK;
        thing.x = 96 * U;
        thing.y = 64 * U;
        thing.height = 32 * U;
        thing.player = &player_slots[0];
        thing.flags = OF_NOSECTORLINK; // only the blockmap matters here
        player_slots[0].cmomx = 0;
        P_AttachToMap(&source);
        P_AttachToMap(&thing);
        map_sectors[0].special = 0x200;
        P_AddPusher(PU_POINT, 64 * U, 0, &source, 0, -1);
        P_PusherTic(Last());
        EXPECT_EQ(thing.momx, c.momx) << c.type;
        EXPECT_EQ(thing.momy, 0) << c.type;
        EXPECT_EQ(player_slots[0].cmomx, c.cmomx) << c.type;
        P_DetachFromMap(&thing);
        P_DetachFromMap(&source);
    }
}

TEST_F(SurfaceFx, PointPusherByAngleAndOutOfReach)
{
    mobj_t source{}, near{}, far{};
    source.x = source.y = 64 * U;
    source.type = 23;
    source.health = 2;
    source.flags = OF_NOBLOCKLINK | OF_NOSECTORLINK;
    near.x = 96 * U;
    near.y = 64 * U;
    far.x = 64 * U;
    far.y = 200 * U; // 136 units: beyond the reach
    // One slot for both would mix their carried momentum, so this test checks only momx and momy.
    near.player = far.player = &player_slots[0];
    near.flags = far.flags = OF_NOSECTORLINK; // only the blockmap matters here
    P_AttachToMap(&source);
    P_AttachToMap(&near);
    P_AttachToMap(&far);
    map_sectors[0].special = 0x200;
    P_AddPusher(PU_POINT, 64 * U, 0, &source, 0, -1);
    P_PusherTic(Last());
    // The push is the same 12288 as in the test above, but going by angle brings rounding, hence
    // the tolerances.
    EXPECT_NEAR(near.momx, 12288, 8);
    EXPECT_NEAR(near.momy, 0, 64);
    EXPECT_EQ(far.momx, 0);
    EXPECT_EQ(far.momy, 0);
    P_DetachFromMap(&far);
    P_DetachFromMap(&near);
    P_DetachFromMap(&source);
}

TEST_F(SurfaceFx, SectorObjectLookupsAndBadIndices)
{
    mobj_t a{}, b{};
    a.type = 7;
    b.type = 24;
    // The list is chained by hand with the type 24 object second, so the lookup has to walk past
    // the first one.
    a.snext = &b;
    map_sectors[1].thinglist = &a;
    EXPECT_EQ(P_SectorViewObject(1), &b);
    EXPECT_EQ(P_SectorObjectOfType(7, 1), &a);
    EXPECT_EQ(P_SectorObjectOfType(9, 1), nullptr);
    // An index outside the map gives null instead of a read past the sector array.
    EXPECT_EQ(P_SectorViewObject(99), nullptr);
    EXPECT_EQ(P_SectorViewObject(-1), nullptr);
    // Both objects are locals, so the sector must not keep pointing at them.
    map_sectors[1].thinglist = nullptr;
    // Thinkers naming sides and sectors the map lacks do nothing.
    P_AddScroller(SC_WALL, U, U, -1, num_sidedefs, 0);
    P_AddScroller(SC_FLOOR, U, U, -1, -5, 0);
    // Here the moved floor exists and only the control sector does not; the last check shows that
    // this floor stays still.
    P_AddScroller(SC_FLOOR, U, U, 1000, 0, 0);
    P_AddFriction(0xE000, 3000, 1000, 0);
    P_AddPusher(PU_WIND, U, U, nullptr, 1000, -1);
    P_AddPusher(PU_WIND, U, U, nullptr, 0, 1000);
    P_RunThinkers();
    EXPECT_EQ(map_sectors[0].floor_xoffs, 0);
}

} // namespace
