#include "tests/play/map_fixture.h"

#include "render/r_main.h"

namespace
{

constexpr fixed_t U = FRACUNIT;

TEST(ViewGeometry, SideOfNode)
{
    auto node = [](int x, int y, int dx, int dy) {
        node_t n{};
        n.x = x * U;
        n.y = y * U;
        n.dx = dx * U;
        n.dy = dy * U;
        return n;
    };
    struct {
        node_t n;
        int x, y;
        int side;
    } cases[] = {
        {node(0, 0, 0, 10), 5, 5, 0}, // up the y axis: right is front
        {node(0, 0, 0, 10), -5, 5, 1},
        {node(0, 0, 0, 10), 0, 5, 1}, // on a vertical partition: x <= node x
        {node(0, 0, 0, -10), 0, 5, 0},
        {node(0, 0, 10, 0), 5, -5, 0}, // along the x axis: below is front
        {node(0, 0, 10, 0), 5, 5, 1},
        {node(0, 0, 10, 0), 5, 0, 0},    // y <= node y with dx > 0
        {node(0, 0, 10, 10), 10, -1, 0}, // signs differ: decided by dy against x - node x
        {node(0, 0, 10, 10), -1, 10, 1},
        {node(0, 0, 10, 10), 6, 4, 0}, // products
        {node(0, 0, 10, 10), 4, 6, 1},
        {node(0, 0, 10, 10), 5, 5, 1}, // on the line: back
    };
    for (auto &c : cases) {
        EXPECT_EQ(R_SideOfNode(c.x * U, c.y * U, &c.n), c.side) << c.x << "," << c.y;
    }
}

TEST(ViewGeometry, LocateSubsectorDescendsTheFixtureTree)
{
    T_LoadLumps(T_FixtureLumps());
    struct {
        int x, y, sector;
    } cases[] = {{1, 1, 0}, {127, 255, 0}, {64, 128, 0}, {129, 1, 1}, {255, 255, 1}, {200, 100, 1}};
    for (auto &c : cases) {
        subsector_t *ss = R_LocateSubsector(c.x * U, c.y * U);
        EXPECT_EQ(ss->sector, &map_sectors[c.sector]) << c.x << "," << c.y;
        EXPECT_EQ(R_SubsectorIfInside(c.x * U, c.y * U), ss);
    }
    // Outside the map the descent still ends in a subsector, which the
    // point lies behind.
    EXPECT_NE(R_LocateSubsector(-50 * U, 100 * U), nullptr);
    EXPECT_EQ(R_SubsectorIfInside(-50 * U, 100 * U), nullptr);
}

TEST(ViewGeometry, WithoutNodesTheFirstSubsector)
{
    T_LoadLumps(T_FixtureLumps());
    int32_t saved = num_nodes;
    num_nodes = 0;
    EXPECT_EQ(R_LocateSubsector(200 * U, 100 * U), &map_subsectors[0]);
    num_nodes = saved;
}

TEST(ViewGeometry, AngleBetweenByOctant)
{
    struct {
        int dx, dy;
        angle_t want;
    } cases[] = {
        {0, 0, 0},                          // the same point
        {10, 0, 0},                         // east
        {0, 10, ANG90 - 1},                 // straight up: one less than 90 degrees
        {-10, 0, ANG180 - 1},               // west, from the upper half
        {0, -10, ANG270},                   // straight down
        {10, 10, ANG90 / 2 - 1},            // the diagonal counts as the steep octant
        {-10, -10, ANG270 - 1 - ANG90 / 2}, // the steep octant again
    };
    for (auto &c : cases)
        EXPECT_EQ(R_AngleBetween(5 * U, 7 * U, (5 + c.dx) * U, (7 + c.dy) * U), c.want)
            << c.dx << "," << c.dy;
}

TEST(ViewGeometry, DistanceBetweenIsExactAlongAnAxis)
{
    EXPECT_EQ(R_DistanceBetween(3 * U, 9 * U, -40 * U, 9 * U), 43 * U) << "dy 0 gives |dx|";
    EXPECT_EQ(R_DistanceBetween(0, 0, 0, -12 * U), 12 * U);
    fixed_t d = R_DistanceBetween(0, 0, 30 * U, 40 * U);
    EXPECT_NEAR(double(d) / U, 50.0, 0.05);
    // Far corners of the map do not overflow.
    EXPECT_GT(R_DistanceBetween(-32000 * U, -32000 * U, 32000 * U, 32000 * U), 0);
}

} // namespace
