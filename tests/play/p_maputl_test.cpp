#include "tests/play/map_fixture.h"

#include "core/m_bbox.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "tests/support/capture.h"

#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

linedef_t MakeLine(vertex_t *a, vertex_t *b)
{
    linedef_t l{};
    l.v1 = a;
    l.v2 = b;
    l.dx = b->x - a->x;
    l.dy = b->y - a->y;
    l.slopetype = l.dx == 0                  ? ST_VERTICAL
                  : l.dy == 0                ? ST_HORIZONTAL
                  : (l.dx > 0) == (l.dy > 0) ? ST_POSITIVE
                                             : ST_NEGATIVE;
    return l;
}

TEST(MapUtil, RoughDistance)
{
    EXPECT_EQ(P_RoughDistance(3, 4), 6);
    EXPECT_EQ(P_RoughDistance(-4, 3), 6);
    EXPECT_EQ(P_RoughDistance(10 * U, 0), 10 * U);
    EXPECT_EQ(P_RoughDistance(-5, -5), 8); // 10 - 5/2 rounded down
}

TEST(MapUtil, PointSideOfLines)
{
    vertex_t o{0, 0, 0}, up{0, 10 * U, 0}, right{10 * U, 0, 0}, diag{10 * U, 10 * U, 0};
    linedef_t vertical = MakeLine(&o, &up), horizontal = MakeLine(&o, &right),
              positive = MakeLine(&o, &diag);
    struct {
        const linedef_t *line;
        fixed_t x, y;
        int side;
    } cases[] = {
        {&vertical, 5 * U, 5 * U, 0},   {&vertical, -5 * U, 5 * U, 1},
        {&vertical, 0, 3 * U, 1},       {&horizontal, 3 * U, -2 * U, 0},
        {&horizontal, 3 * U, 2 * U, 1}, {&horizontal, 3 * U, 0, 0},
        {&positive, 10 * U, 0, 0},      {&positive, 0, 10 * U, 1},
        {&positive, 5 * U, 5 * U, 1},
    };
    for (auto &c : cases) {
        EXPECT_EQ(P_LinePointSide(c.x, c.y, c.line), c.side) << c.x / U << "," << c.y / U;
        traceline_t t;
        P_DivlineFromLine(c.line, &t);
        EXPECT_EQ(P_DivlinePointSide(c.x, c.y, &t), c.side) << c.x / U << "," << c.y / U;
    }
}

TEST(MapUtil, BoxOnLineSide)
{
    vertex_t o{0, 0, 0}, right{10 * U, 0, 0}, up{0, 10 * U, 0}, diag{10 * U, 10 * U, 0},
        nw{-10 * U, 10 * U, 0};
    linedef_t horizontal = MakeLine(&o, &right), leftward = MakeLine(&right, &o);
    linedef_t vertical = MakeLine(&o, &up), positive = MakeLine(&o, &diag),
              negative = MakeLine(&o, &nw);
    auto box = [](int top, int bottom, int left, int rightx) {
        return std::vector<fixed_t>{top * U, bottom * U, left * U, rightx * U};
    };
    struct {
        const linedef_t *line;
        std::vector<fixed_t> box;
        int side;
    } cases[] = {
        {&horizontal, box(5, 1, 2, 3), 1},   {&horizontal, box(-1, -5, 2, 3), 0},
        {&horizontal, box(5, -1, 2, 3), -1}, {&leftward, box(5, 1, 2, 3), 0},
        {&vertical, box(5, 1, 2, 3), 0},     {&vertical, box(5, 1, -3, -2), 1},
        {&vertical, box(5, 1, -1, 1), -1},   {&positive, box(3, 1, 6, 9), 0},
        {&positive, box(9, 6, 1, 3), 1},     {&positive, box(6, 4, 4, 6), -1},
        {&negative, box(3, 1, 1, 3), 0},     {&negative, box(3, 1, -9, -6), 1},
    };
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(P_BoxOnLineSide(cases[i].box.data(), cases[i].line), cases[i].side)
            << "case " << i;
}

TEST(MapUtil, UnknownSlopeTypeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vertex_t o{0, 0, 0}, right{10 * U, 0, 0};
    linedef_t line = MakeLine(&o, &right);
    line.slopetype = 7;
    fixed_t box[4] = {U, 0, 0, U};
    EXPECT_EXIT(P_BoxOnLineSide(box, &line), testing::ExitedWithCode(255),
                "Error: P_BoxOnLineSide: unknown slopetype 7");
}

TEST(MapUtil, CrossingFraction)
{
    traceline_t trace_a{0, 0, 100 * U, 0};
    traceline_t wall{25 * U, -10 * U, 0, 20 * U};
    EXPECT_EQ(P_CrossingFraction(&trace_a, &wall), 0x4000); // a quarter along
    traceline_t parallel{0, 5 * U, 50 * U, 0};
    EXPECT_EQ(P_CrossingFraction(&trace_a, &parallel), 0);
    traceline_t behind{-50 * U, -10 * U, 0, 20 * U};
    EXPECT_EQ(P_CrossingFraction(&trace_a, &behind), -0x8000);
    // Long lines whose products together pass 32 bits: a diagonal trace of
    // 1536 units and a crossing diagonal of 4096 through its middle.
    traceline_t diagonal{0, 0, 1536 * U, 1536 * U};
    traceline_t across{768 * U, 768 * U, -4096 * U, 4096 * U};
    EXPECT_EQ(P_CrossingFraction(&diagonal, &across), 0x8000);
}

class FixtureMap : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps(), false);
        probe_object = nullptr;
        for (int i = 0; i < num_linedefs; i++)
            if (map_linedefs[i].backsector)
                shared = &map_linedefs[i];
        ASSERT_NE(shared, nullptr);
    }
    linedef_t *shared = nullptr;
};

TEST_F(FixtureMap, LineGapOfTwoRooms)
{
    P_ComputeLineGap(shared);
    EXPECT_EQ(opentop, 128 * U);
    EXPECT_EQ(openbottom, 16 * U);
    EXPECT_EQ(lowfloor, 0);
    EXPECT_EQ(openrange, 112 * U);
    // Floors at the bottom of the height range and ceilings at its top: the
    // opening of 65535 units is held at the largest fixed value.
    for (sector_t *s : {shared->frontsector, shared->backsector}) {
        s->floorheight = -32768 * U;
        s->ceilingheight = 32767 * U;
    }
    P_ComputeLineGap(shared);
    EXPECT_EQ(openrange, INT32_MAX);
    P_CameraLineGap(shared, 0, 0);
    EXPECT_EQ(openrange, INT32_MAX);
    openrange = 55;
    P_ComputeLineGap(&map_linedefs[0]); // a one-sided wall
    EXPECT_EQ(openrange, 0);
}

TEST_F(FixtureMap, LineGapWeighsSolidThreeDFloorsByTheirMiddle)
{
    // A block from 64 to 80 (middle 72) in the back room.
    fixed_t top = 80 * U, bottom = 64 * U;
    fof_t fof{};
    fof.top_height = &top;
    fof.bottom_height = &bottom;
    map_sectors[1].ffloors = &fof;
    mobj_t mo{};
    probe_object = &mo;
    struct {
        uint32_t flags;
        fixed_t z, height;
        fixed_t opentop, openbottom, lowfloor;
    } cases[] = {
        {FOF_EXISTS | FOF_SOLID, 0, 32 * U, 64 * U, 16 * U, 0},       // body below: block above it
        {FOF_EXISTS | FOF_SOLID, 90 * U, 20 * U, 128 * U, 80 * U, 0}, // body above: block below it
        {FOF_SOLID | FOF_PLATFORM, 0, 32 * U, 128 * U, 16 * U,
         0},                                                      // a platform is passed from below
        {FOF_EXISTS | FOF_PLANES, 0, 32 * U, 128 * U, 16 * U, 0}, // not solid
    };
    for (auto &c : cases) {
        fof.flags = c.flags;
        mo.z = c.z;
        mo.height = c.height;
        P_ComputeLineGap(shared);
        EXPECT_EQ(opentop, c.opentop);
        EXPECT_EQ(openbottom, c.openbottom);
        EXPECT_EQ(lowfloor, c.lowfloor);
        EXPECT_EQ(openrange, c.opentop - c.openbottom);
    }
    // A block below the opening's bottom raises only the low floor.
    top = 8 * U;
    bottom = 4 * U;
    fof.flags = FOF_EXISTS | FOF_SOLID;
    mo.z = 40 * U;
    P_ComputeLineGap(shared);
    EXPECT_EQ(openbottom, 16 * U);
    EXPECT_EQ(lowfloor, 8 * U);
    // The camera counts a platform above, but only a block with sides or planes.
    top = 80 * U;
    bottom = 64 * U;
    fof.flags = FOF_EXISTS | FOF_SOLID | FOF_PLATFORM | FOF_SIDES;
    P_CameraLineGap(shared, 0, 32 * U);
    EXPECT_EQ(opentop, 64 * U);
    fof.flags = FOF_EXISTS | FOF_SOLID;
    P_CameraLineGap(shared, 0, 32 * U);
    EXPECT_EQ(opentop, 128 * U);
    map_sectors[1].ffloors = nullptr;
    probe_object = nullptr;
}

std::vector<int> visited_lines;
int CollectLine(linedef_t *line)
{
    visited_lines.push_back(int(line - map_linedefs));
    return 1;
}

TEST_F(FixtureMap, LineZeroIsOfferedToEveryCellOncePerSearch)
{
    // Cell (2, 0) holds the right wall and the bottom edge of the back room,
    // not line 0 (the left wall of the front room).
    validcount++;
    visited_lines.clear();
    EXPECT_EQ(P_VisitBlockLines(2, 0, CollectLine), 1);
    ASSERT_FALSE(visited_lines.empty());
    EXPECT_EQ(visited_lines[0], 0);
    // Within one search each line comes once over all cells.
    validcount++;
    visited_lines.clear();
    for (int row = 0; row < bmapheight; row++)
        for (int column = 0; column < bmapwidth; column++)
            P_VisitBlockLines(column, row, CollectLine);
    std::vector<int> sorted = visited_lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(P_VisitBlockLines(-1, 0, CollectLine), 1);
    EXPECT_EQ(P_VisitBlockLines(0, bmapheight, CollectLine), 1);
}

TEST_F(FixtureMap, NegativeCellOffsetIsSkippedWithOneWarning)
{
    int32_t saved = blockmap_offsets[0];
    blockmap_offsets[0] = -1;
    T_StartCapture(T_STDERR);
    visited_lines.clear();
    validcount++;
    EXPECT_EQ(P_VisitBlockLines(0, 0, CollectLine), 1);
    validcount++;
    EXPECT_EQ(P_VisitBlockLines(0, 0, CollectLine), 1);
    std::string err = T_StopCapture();
    blockmap_offsets[0] = saved;
    EXPECT_TRUE(visited_lines.empty());
    std::string warning = "Warning: this map has reached a limit of the kaul engine.\n";
    EXPECT_LE(err.size(), warning.size()) << "at most once per run";
}

std::vector<mobj_t *> visited_things;
int stop_after = 1000;
int CollectThing(mobj_t *mo)
{
    visited_things.push_back(mo);
    return int(visited_things.size()) < stop_after;
}

TEST_F(FixtureMap, AttachAndDetachLinkSectorAndCell)
{
    mobj_t a{}, b{}, c{};
    a.x = b.x = 192 * U;
    a.y = b.y = 64 * U;
    c.x = 64 * U;
    c.y = 64 * U;
    c.flags = OF_NOBLOCKLINK;
    P_AttachToMap(&a);
    P_AttachToMap(&b);
    P_AttachToMap(&c);
    EXPECT_EQ(a.subsector->sector, &map_sectors[1]);
    EXPECT_EQ(map_sectors[1].thinglist, &b);
    EXPECT_EQ(b.snext, &a);
    EXPECT_EQ(map_sectors[0].thinglist, &c);
    visited_things.clear();
    stop_after = 1000;
    EXPECT_EQ(P_VisitBlockThings(1, 0, CollectThing), 1);
    EXPECT_EQ(visited_things, (std::vector<mobj_t *>{&b, &a}));
    visited_things.clear();
    EXPECT_EQ(P_VisitBlockThings(0, 0, CollectThing), 1);
    EXPECT_TRUE(visited_things.empty()) << "no blockmap link asked for";
    stop_after = 1;
    visited_things.clear();
    EXPECT_EQ(P_VisitBlockThings(1, 0, CollectThing), 0);
    EXPECT_EQ(visited_things.size(), 1u);
    stop_after = 1000;
    EXPECT_EQ(P_VisitBlockThings(5, 0, CollectThing), 1);

    P_DetachFromMap(&b);
    EXPECT_EQ(map_sectors[1].thinglist, &a);
    EXPECT_EQ(a.sprev, nullptr);
    visited_things.clear();
    P_VisitBlockThings(1, 0, CollectThing);
    EXPECT_EQ(visited_things, (std::vector<mobj_t *>{&a}));
    P_DetachFromMap(&a);
    P_DetachFromMap(&c);
    EXPECT_EQ(map_sectors[1].thinglist, nullptr);
    EXPECT_EQ(map_sectors[0].thinglist, nullptr);
    EXPECT_EQ(blocklinks[1], nullptr);
}

struct delivered_t {
    fixed_t frac;
    bool line;
    void *what;
};
std::vector<delivered_t> delivered;
int deliver_limit = 1000;
int Deliver(crossing_t *c)
{
    delivered.push_back(
        {c->frac, bool(c->isaline), c->isaline ? (void *)c->d.line : (void *)c->d.thing});
    return int(delivered.size()) < deliver_limit;
}

TEST_F(FixtureMap, WalkTraceDeliversCrossedLinesNearestFirst)
{
    linedef_t *right_wall = nullptr;
    for (int i = 0; i < num_linedefs; i++)
        if (map_linedefs[i].v1->x == 256 * U && map_linedefs[i].v2->x == 256 * U)
            right_wall = &map_linedefs[i];
    ASSERT_NE(right_wall, nullptr);

    // From (64, 64) to (300, 64): the shared line at x 128 and the back
    // room's right wall at x 256, at 64/236 and 192/236 of 65536 (17772.5
    // and 53317.4, cut toward zero). The left wall lies behind the start.
    delivered.clear();
    deliver_limit = 1000;
    EXPECT_EQ(P_WalkTrace(64 * U, 64 * U, 300 * U, 64 * U, PT_ADDLINES, Deliver), 1);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].frac, 17772);
    EXPECT_EQ(delivered[0].what, shared);
    EXPECT_EQ(delivered[1].frac, 53317);
    EXPECT_EQ(delivered[1].what, right_wall);

    // A callback that answers 0 ends the walk.
    delivered.clear();
    deliver_limit = 1;
    EXPECT_EQ(P_WalkTrace(64 * U, 64 * U, 300 * U, 64 * U, PT_ADDLINES, Deliver), 0);
    EXPECT_EQ(delivered.size(), 1u);

    // Early out: the one-sided wall before the end stops the walk before
    // anything is delivered.
    delivered.clear();
    deliver_limit = 1000;
    EXPECT_EQ(P_WalkTrace(64 * U, 64 * U, 300 * U, 64 * U, PT_ADDLINES | PT_EARLYOUT, Deliver), 0);
    EXPECT_TRUE(delivered.empty());

    // Ending before the shared line: nothing crossed.
    delivered.clear();
    EXPECT_EQ(P_WalkTrace(10 * U, 64 * U, 100 * U, 64 * U, PT_ADDLINES, Deliver), 1);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(FixtureMap, WalkTraceStartingOnACellBorderStartsOneUnitOn)
{
    // x 128 and y 128 are cell borders from the origin (0, 0); y 64 is not.
    P_WalkTrace(128 * U, 64 * U, 200 * U, 64 * U, PT_ADDLINES, Deliver);
    EXPECT_EQ(trace.x, 129 * U);
    EXPECT_EQ(trace.y, 64 * U);
    EXPECT_EQ(trace.dx, 71 * U);
    P_WalkTrace(64 * U, 128 * U, 200 * U, 10 * U, PT_ADDLINES, Deliver);
    EXPECT_EQ(trace.x, 64 * U);
    EXPECT_EQ(trace.y, 129 * U);
    EXPECT_EQ(trace.dy, -119 * U);
}

TEST_F(FixtureMap, WalkTraceCrossesAnObjectAtItsDiagonal)
{
    mobj_t mo{};
    mo.x = 192 * U;
    mo.y = 64 * U;
    mo.radius = 16 * U;
    P_AttachToMap(&mo);
    // dx > 0, dy 0: the diagonal from (176, 80) to (208, 48), met at x 192:
    // 128/186 of 65536 = 45100.04.
    delivered.clear();
    deliver_limit = 1000;
    EXPECT_EQ(P_WalkTrace(64 * U, 64 * U, 250 * U, 64 * U, PT_ADDTHINGS, Deliver), 1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(delivered[0].line);
    EXPECT_EQ(delivered[0].what, &mo);
    EXPECT_EQ(delivered[0].frac, 45100);
    // A trace that passes above the object's box misses it.
    delivered.clear();
    P_WalkTrace(64 * U, 100 * U, 250 * U, 100 * U, PT_ADDTHINGS, Deliver);
    EXPECT_TRUE(delivered.empty());
    P_DetachFromMap(&mo);
}

// A blockmap of 100 empty cells in one row, for walks longer than 64 cells.
struct longrow_t {
    std::vector<int32_t> words;
    std::vector<mobj_t *> links;
};

TEST_F(FixtureMap, WalkTraceStopsCollectingAfter64CellsAndDeliversWhatItFound)
{
    longrow_t row;
    row.words = {0, 0, 100, 1};
    for (int c = 0; c < 100; c++)
        row.words.push_back(104);
    row.words.push_back(0);
    row.words.push_back(-1);
    row.links.assign(100, nullptr);
    int32_t *saved_words = map_blockmap, *saved_offsets = blockmap_offsets;
    mobj_t **saved_links = blocklinks;
    int32_t saved_w = bmapwidth, saved_h = bmapheight;
    map_blockmap = row.words.data();
    blockmap_offsets = map_blockmap + 4;
    blocklinks = row.links.data();
    bmapwidth = 100;
    bmapheight = 1;

    // Two objects at one spot in cell 10 (same fraction: collected order,
    // head of the cell list first), one in cell 70.
    mobj_t a{}, b{}, far{};
    a.x = b.x = 10 * 128 * U + 64 * U;
    far.x = 70 * 128 * U + 64 * U;
    a.y = b.y = far.y = 64 * U;
    a.radius = b.radius = far.radius = 8 * U;
    row.links[10] = &b;
    b.bnext = &a;
    row.links[70] = &far;

    delivered.clear();
    deliver_limit = 1000;
    EXPECT_EQ(P_WalkTrace(64 * U, 64 * U, 99 * 128 * U, 64 * U, PT_ADDTHINGS, Deliver), 1);
    map_blockmap = saved_words;
    blockmap_offsets = saved_offsets;
    blocklinks = saved_links;
    bmapwidth = saved_w;
    bmapheight = saved_h;
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].what, &b);
    EXPECT_EQ(delivered[1].what, &a);
    EXPECT_EQ(delivered[0].frac, delivered[1].frac);
}

} // namespace

namespace
{

TEST_F(FixtureMap, NearlyVerticalTraceAcrossAColumnBorderKeepsWalking)
{
    // dx is two raw units across the border x 128 while dy is 240 units: the
    // per-cell step of 240 units / 2 raw units leaves 32 bits and is held at
    // the largest value instead of stopping the program.
    delivered.clear();
    deliver_limit = 1000;
    EXPECT_EQ(P_WalkTrace(128 * U - 1, 10 * U, 128 * U + 1, 250 * U, PT_ADDLINES, Deliver), 1);
    bool got_shared = false;
    for (const delivered_t &d : delivered)
        got_shared |= d.what == shared;
    EXPECT_TRUE(got_shared);
}

} // namespace
