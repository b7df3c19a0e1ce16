// Subsector polygons: the map's rectangle cut down a hand-made BSP tree, the
// T-join repair between neighbours and the seg ends snapped to the corners.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/m_flags.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "render/opengl/hwr_bsp.h"
#include "render/opengl/hwr_main.h"
#include "tests/support/capture.h"

namespace
{

// A map of whole-unit points, lines (first, second point), one node per cut and
// subsectors of one seg each (the seg runs along its line, front side).
struct TinyMap {
    std::vector<vertex_t> vertexes;
    std::vector<linedef_t> lines;
    std::vector<seg_t> segs;
    std::vector<subsector_t> subsectors;
    std::vector<node_t> nodes;

    int Point(int x, int y)
    {
        vertexes.push_back({x << 16, y << 16, 0});
        return int(vertexes.size()) - 1;
    }
    int Line(int a, int b)
    {
        linedef_t l{};
        l.v1 = reinterpret_cast<vertex_t *>(intptr_t(a));
        l.v2 = reinterpret_cast<vertex_t *>(intptr_t(b));
        lines.push_back(l);
        return int(lines.size()) - 1;
    }
    // A subsector holding one seg along line.
    uint16_t Subsector(int line)
    {
        seg_t s{};
        s.linedef = reinterpret_cast<linedef_t *>(intptr_t(line));
        segs.push_back(s);
        subsectors.push_back({nullptr, 1, uint16_t(segs.size() - 1), {0, 0}});
        return uint16_t((subsectors.size() - 1) | NF_SUBSECTOR);
    }
    // A vertical cut at x; child 0 is the right side (x above the cut).
    uint16_t CutAtX(int x, uint16_t right, uint16_t left)
    {
        node_t n{};
        n.x = x << 16;
        n.dy = 1 << 16;
        n.children[0] = right;
        n.children[1] = left;
        nodes.push_back(n);
        return uint16_t(nodes.size() - 1);
    }
    // A horizontal cut at y; child 0 is the lower side.
    uint16_t CutAtY(int y, uint16_t below, uint16_t above)
    {
        node_t n{};
        n.y = y << 16;
        n.dx = 1 << 16;
        n.children[0] = below;
        n.children[1] = above;
        nodes.push_back(n);
        return uint16_t(nodes.size() - 1);
    }
    // Points the indexes at the arrays and hands them to the level globals.
    void Install()
    {
        for (linedef_t &l : lines) {
            l.v1 = &vertexes[size_t(reinterpret_cast<intptr_t>(l.v1))];
            l.v2 = &vertexes[size_t(reinterpret_cast<intptr_t>(l.v2))];
        }
        for (seg_t &s : segs) {
            s.linedef = &lines[size_t(reinterpret_cast<intptr_t>(s.linedef))];
            s.v1 = s.linedef->v1;
            s.v2 = s.linedef->v2;
        }
        map_vertexes = vertexes.data();
        num_vertexes = int32_t(vertexes.size());
        map_linedefs = lines.data();
        num_linedefs = int32_t(lines.size());
        map_segs = segs.data();
        num_segs = int32_t(segs.size());
        map_subsectors = subsectors.data();
        num_subsectors = int32_t(subsectors.size());
        map_nodes = nodes.data();
        num_nodes = int32_t(nodes.size());
    }
    ~TinyMap()
    {
        HWR_FreeSubsectorPolygons();
        map_vertexes = nullptr;
        map_linedefs = nullptr;
        map_segs = nullptr;
        map_subsectors = nullptr;
        map_nodes = nullptr;
        num_vertexes = num_linedefs = num_segs = num_subsectors = num_nodes = 0;
    }
};

float Area(const polygon_t *p)
{
    float twice = 0;
    for (int i = 0; i < p->count; i++) {
        const polypoint_t &a = p->points[i], &b = p->points[(i + 1) % p->count];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

struct Box {
    float left, bottom, right, top;
};

Box Extent(const polygon_t *p)
{
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < p->count; i++) {
        b.left = std::fmin(b.left, p->points[i].x);
        b.right = std::fmax(b.right, p->points[i].x);
        b.bottom = std::fmin(b.bottom, p->points[i].y);
        b.top = std::fmax(b.top, p->points[i].y);
    }
    return b;
}

std::string Build(bool solve_tjoins)
{
    int mode = render_system;
    render_system = RENDER_OPENGL;
    cv_gr_solvetjoin.value = solve_tjoins;
    T_StartCapture(T_STDERR);
    HWR_BuildLevelPolygons(num_nodes - 1);
    std::string out = T_StopCapture();
    cv_gr_solvetjoin.value = 1;
    render_system = mode;
    return out;
}

// A square of 128 with a wall at each side; the cut at x 64 leaves the right
// half to child 0 and the left half to child 1.
TEST(HwrBsp, ACutSplitsTheRectangleIntoItsTwoSides)
{
    TinyMap map;
    int a = map.Point(0, 0), b = map.Point(0, 128), c = map.Point(128, 128), d = map.Point(128, 0);
    uint16_t right = map.Subsector(map.Line(c, d));
    uint16_t left = map.Subsector(map.Line(a, b));
    map.CutAtX(64, right, left);
    map.Install();
    std::string out = Build(true);
    EXPECT_NE(out.find("Creating polygons, please wait...\n"), std::string::npos) << out;

    const struct {
        int subsector;
        Box box;
    } want[] = {{0, {64, 0, 128, 128}}, {1, {0, 0, 64, 128}}};
    for (const auto &w : want) {
        const polygon_t *p = hwr_subsector_polys[w.subsector];
        ASSERT_NE(p, nullptr) << w.subsector;
        Box got = Extent(p);
        EXPECT_EQ(got.left, w.box.left) << w.subsector;
        EXPECT_EQ(got.bottom, w.box.bottom) << w.subsector;
        EXPECT_EQ(got.right, w.box.right) << w.subsector;
        EXPECT_EQ(got.top, w.box.top) << w.subsector;
        EXPECT_FLOAT_EQ(Area(p), 64 * 128);
    }
    // The node's boxes now hold what was built below it (top, bottom, left, right).
    EXPECT_EQ(map_nodes[0].bbox[0][2], 64 << 16);
    EXPECT_EQ(map_nodes[0].bbox[1][3], 64 << 16);
}

struct FramedBox {
    int x, y, width, lines;
};
std::vector<FramedBox> framed_boxes;
void RecordFramedBox(int x, int y, int width, int lines)
{
    framed_boxes.push_back({x, y, width, lines});
}

// Under 50 subsectors the loading screen, framed box first, comes with each one.
TEST(HwrBsp, TheLoadingScreenDrawsItsFramedBoxPerStep)
{
    TinyMap map;
    int a = map.Point(0, 0), b = map.Point(0, 128), c = map.Point(128, 128), d = map.Point(128, 0);
    uint16_t right = map.Subsector(map.Line(c, d));
    uint16_t left = map.Subsector(map.Line(a, b));
    map.CutAtX(64, right, left);
    map.Install();
    framed_boxes.clear();
    hwr_framed_box = RecordFramedBox;
    Build(false);
    hwr_framed_box = nullptr;
    ASSERT_EQ(framed_boxes.size(), 2u);
    for (const FramedBox &box : framed_boxes) {
        EXPECT_EQ(box.x, 102);
        EXPECT_EQ(box.y, 92);
        EXPECT_EQ(box.width, 13);
        EXPECT_EQ(box.lines, 1);
    }
}

// The left half cut again at y 64: the right half's left edge holds a T at
// (64, 64), which the repair inserts as a fifth corner.
TEST(HwrBsp, TJoinsGetTheirPointOnlyWhenSolving)
{
    for (bool solve : {true, false}) {
        SCOPED_TRACE(solve);
        TinyMap map;
        int a = map.Point(0, 0), b = map.Point(0, 128), c = map.Point(128, 128);
        int d = map.Point(128, 0);
        uint16_t right = map.Subsector(map.Line(c, d));
        uint16_t low = map.Subsector(map.Line(a, b));
        uint16_t high = map.Subsector(map.Line(a, b));
        uint16_t left = map.CutAtY(64, low, high);
        map.CutAtX(64, right, left);
        map.Install();
        std::string out = Build(solve);
        const std::string tjoin = "Solving T-joins. This may take a while. Please wait...\n";
        EXPECT_EQ(out.find(tjoin) != std::string::npos, solve) << out;
        const polygon_t *p = hwr_subsector_polys[0];
        ASSERT_NE(p, nullptr);
        int at_t = 0;
        for (int i = 0; i < p->count; i++)
            at_t += p->points[i].x == 64 && p->points[i].y == 64;
        EXPECT_EQ(at_t, solve ? 1 : 0);
        EXPECT_EQ(p->count, solve ? 5 : 4);
        EXPECT_FLOAT_EQ(Area(p), 64 * 128);
    }
}

// A node tree from the network that leads back into itself ends the walk at
// its node count with a message, and the build goes on to the seg ends.
TEST(HwrBsp, ACycleInTheNodesEndsTheWalk)
{
    TinyMap map;
    int a = map.Point(0, 0), b = map.Point(0, 128), c = map.Point(128, 128), d = map.Point(128, 0);
    uint16_t right = map.Subsector(map.Line(c, d));
    map.Subsector(map.Line(a, b));
    map.CutAtX(64, right, 0); // the left side leads to the node itself
    map.Install();
    std::string out = Build(true);
    EXPECT_NE(out.find("deeper than its node count"), std::string::npos) << out;
    EXPECT_EQ(hwr_seg_ends.size(), 2u);
    EXPECT_NE(hwr_seg_ends[0].v1, nullptr);
}

// Seg ends within 0.75 units of a corner move onto it; farther ones keep
// their own place as a loose point.
TEST(HwrBsp, SegEndsSnapOntoNearCorners)
{
    const struct {
        float offset; // of the seg's first end from the corner (0, 0), in x
        bool snapped;
    } cases[] = {{0.7f, true}, {0.8f, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        TinyMap map;
        int a = map.Point(0, 0), b = map.Point(0, 128), cc = map.Point(128, 128);
        int d = map.Point(128, 0);
        uint16_t right = map.Subsector(map.Line(cc, d));
        uint16_t left = map.Subsector(map.Line(a, b));
        map.CutAtX(64, right, left);
        map.Install();
        vertex_t end{fixed_t(c.offset * 65536.0f), 0, 0};
        map.segs[1].v1 = &end;
        Build(true);
        const hwrsegend_t &e = hwr_seg_ends[1];
        ASSERT_NE(e.v1, nullptr);
        const polygon_t *p = hwr_subsector_polys[1];
        bool on_corner = e.v1 >= p->points && e.v1 < p->points + p->count;
        EXPECT_EQ(on_corner, c.snapped);
        EXPECT_FLOAT_EQ(e.v1->x, c.snapped ? 0.0f : end.x / 65536.0f);
        // The length is measured between the new ends, plus half a unit on each axis.
        float dx = e.v2->x - e.v1->x, dy = e.v2->y - e.v1->y;
        EXPECT_FLOAT_EQ(map.segs[1].length,
                        std::sqrt((dx + 0.5f) * (dx + 0.5f) + (dy + 0.5f) * (dy + 0.5f)) *
                            65536.0f);
    }
}

} // namespace
