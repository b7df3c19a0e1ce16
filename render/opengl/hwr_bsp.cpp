// Subsector polygons of the OpenGL renderer.
#include "render/opengl/hwr_bsp.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/con_console.h"
#include "core/m_bbox.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "render/con_draw.h"
#include "render/opengl/hwr_main.h"
#include "render/v_text.h"
#include "render/v_video.h"

// Cuts the level's bounding rectangle into convex polygons for the subsectors and ties segs to
// their corners. HWR_BuildLevelPolygons drives it: WalkBSPNode splits a polygon at the nodes and
// hands the halves down, CutBySegs trims what reaches a subsector, FixTJunctions optionally adds
// neighbours' corners, and NearestCorner picks the seg ends. That order is fixed, since the last
// step keeps pointers into polygons that earlier steps replace. A polygon belongs to the call it
// is passed to until the table holds it.
polygon_t **hwr_subsector_polys;
int32_t hwr_subsector_polys_used;
std::vector<hwrsegend_t> hwr_seg_ends;

constexpr int SPARE_SUBSECTORS = 50;
constexpr float TJOIN_TOLERANCE = 1.5f;
// Seg ends farther than 0.75 map units from every corner keep their place.
constexpr float SNAP_DISTANCE2 = 0.5625f;

// LoadingScreen's state: calls left before the next redraw, and redraws so far.
static int load_countdown, load_steps;

// Record and points share one block, so one release frees both, and a copy of the record alone
// would still refer to the old block. The caller fills in the points.
polygon_t *HWR_AllocPolygon(int count)
{
    size_t size = sizeof(polygon_t) + size_t(count) * sizeof(polypoint_t);
    auto *block = static_cast<uint8_t *>(Z_AllocBlock(size, ZT_GLPOLY, nullptr, 0));
    auto *p = reinterpret_cast<polygon_t *>(block);
    p->count = count;
    p->points = reinterpret_cast<polypoint_t *>(block + sizeof(polygon_t));
    return p;
}

polypoint_t *HWR_AllocPolyVertex()
{
    return static_cast<polypoint_t *>(Z_AllocBlock(sizeof(polypoint_t), ZT_GLPOLY, nullptr, 0));
}

void HWR_FreePolygon(polygon_t *polygon)
{
    if (polygon)
        Z_ReleaseBlock(polygon);
}

// Solves for s along the edge a-b and t along the line, which counts as endless. With the line (5,
// 0, 0, 10) and the edge (0, 4)-(10, 4), den is 100, s is 0.5, t is 0.4 and the point is (5, 4).
bool HWR_SegPartitionCross(const float line[4], const polypoint_t &a, const polypoint_t &b,
                           polypoint_t &point, float &fraction)
{
    float x = line[0], y = line[1], dx = line[2], dy = line[3];
    float den = dy * (b.x - a.x) - dx * (b.y - a.y);
    // An edge parallel to the line reports nothing, even when it lies on it; its neighbours report
    // the corners instead.
    if (den == 0.0f)
        return false;
    float s = ((x - a.x) * dy + (a.y - y) * dx) / den;
    // Both ends count as hits, so a line through a corner is reported by the two edges that meet
    // there. The callers compare points to sort out such repeats.
    if (s < 0.0f || s > 1.0f)
        return false;
    float t = ((x - a.x) * (b.y - a.y) + (a.y - y) * (b.x - a.x)) / den;
    fraction = t;
    point = {x + dx * t, y + dy * t, 0.0f};
    return true;
}

static bool SamePoint(const polypoint_t &a, const polypoint_t &b)
{
    return a.x == b.x && a.y == b.y;
}

// The points of p from index `from` on, round the polygon, at most `count`.
static void CopyRound(polygon_t *to, int at, const polygon_t *p, int from, int count)
{
    for (int k = 0; k < count; k++)
        to->points[at + k] = p->points[(from + k) % p->count];
}

static void PolygonBox(const polygon_t *p, fixed_t box[4])
{
    M_BoxReset(box);
    for (int i = 0; i < p->count; i++)
        M_BoxExtend(box, fixed_t(p->points[i].x * 65536.0f), fixed_t(p->points[i].y * 65536.0f));
}

void (*hwr_framed_box)(int x, int y, int width, int lines);

static void LoadingScreen()
{
    // With 1000 subsectors, 20 calls pass between redraws, and 48 redraws reach 96%. Below 50
    // subsectors each call draws, so 10 subsectors end at 20%.
    if (load_countdown-- > 0)
        return;
    I_PollInput();
    load_countdown = num_subsectors / 50;
    CON_Render();
    load_steps++;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d%%", 2 * load_steps);
    if (hwr_framed_box)
        hwr_framed_box(102, 92, 13, 1);
    V_DrawHudText(110, 100, VF_REMAP, "Loading...");
    V_DrawHudText(210 - V_HudTextWidth(percent), 100, VF_REMAP, percent);
    V_DrawHudTextCentred(160, 40, VF_REMAP, "OPENGL MODE IS UNSUPPORTED");
    V_DrawHudTextCentred(160, 50, VF_REMAP, "AND MAY CRASH YOUR");
    V_DrawHudTextCentred(160, 60, VF_REMAP, "COMPUTER.");
    V_DrawHudTextCentred(160, 80, VF_REMAP, "USE AT OWN RISK.");
    I_PresentFrame();
}

// Cuts a subsector's polygon along each of its segs' lines.
static polygon_t *CutBySegs(int number, polygon_t *poly)
{
    // Keeps the part to the right of each line. The direction is that of the whole linedef, turned
    // round when seg.side is set. Fewer than two distinct crossings leave the polygon as it is.
    const subsector_t &ss = map_subsectors[number];
    for (int k = 0; k < ss.numlines && poly && ss.firstline + k < num_segs; k++) {
        const seg_t &seg = map_segs[ss.firstline + k];
        const vertex_t *a = seg.linedef->v1, *b = seg.linedef->v2;
        if (seg.side)
            std::swap(a, b);
        float line[4] = {a->x / 65536.0f, a->y / 65536.0f, (b->x - a->x) / 65536.0f,
                         (b->y - a->y) / 65536.0f};
        polypoint_t p1{}, p2{}, pt;
        float f1 = 0, f2 = 0, f;
        int e1 = -1, e2 = -1, n = poly->count;
        for (int i = 0; i < n && e2 < 0; i++) {
            if (!HWR_SegPartitionCross(line, poly->points[i], poly->points[(i + 1) % n], pt, f))
                continue;
            if (e1 < 0) {
                p1 = pt, f1 = f, e1 = i;
            } else if (!SamePoint(pt, p1)) {
                p2 = pt, f2 = f, e2 = i;
            }
        }
        if (e2 < 0)
            continue;
        polygon_t *cut;
        // The corners run clockwise, so the order of the crossings along the line tells the sides
        // apart. For the square (0,0), (0,10), (10,10), (10,0) and the line (5,0,0,10), edge 1
        // gives f1 = 1 and edge 3 gives f2 = 0, so the cut is (5,0), (5,10), (10,10), (10,0).
        if (f2 < f1) {
            cut = HWR_AllocPolygon(2 + e2 - e1);
            cut->points[0] = p2;
            cut->points[1] = p1;
            CopyRound(cut, 2, poly, e1 + 1, e2 - e1);
        } else {
            cut = HWR_AllocPolygon(2 + n - e2 + e1);
            cut->points[0] = p1;
            cut->points[1] = p2;
            CopyRound(cut, 2, poly, e2 + 1, n - e2 + e1);
        }
        HWR_FreePolygon(poly);
        poly = cut;
    }
    return poly;
}

// Takes over poly, which must not be null: it ends in the table, is split and passed on, or is
// freed. box receives the extent of what was built, replacing the loaded box in the parent node;
// FixTJunctions later searches by it. Exits that drop the polygon reset box, because the caller
// copies it regardless.
static void WalkBSPNode(int number, polygon_t *poly, fixed_t box[4], int depth)
{
    // The level loader checked the children; a cycle still cannot run away.
    if (depth > num_nodes + 1) {
        CON_Output("WalkBSPNode: the node tree is deeper than its node count\n");
        HWR_FreePolygon(poly);
        M_BoxReset(box);
        return;
    }
    if (number & NF_SUBSECTOR) {
        int ss = number & ~NF_SUBSECTOR;
        // -1 has all bits set and so looks like a subsector; it is refused separately.
        if (number == -1 || ss >= num_subsectors) {
            HWR_FreePolygon(poly);
            M_BoxReset(box);
            return;
        }
        poly = CutBySegs(ss, poly);
        hwr_subsector_polys[ss] = poly;
        LoadingScreen();
        if (poly)
            PolygonBox(poly, box);
        else
            M_BoxReset(box);
        return;
    }
    if (number >= num_nodes) {
        HWR_FreePolygon(poly);
        M_BoxReset(box);
        return;
    }
    node_t &node = map_nodes[number];
    float line[4] = {node.x / 65536.0f, node.y / 65536.0f, node.dx / 65536.0f, node.dy / 65536.0f};
    int n = poly->count;
    int start = -1, end = -1, crossings = 0;
    bool startmark = false, endmark = false;
    polypoint_t first{}, second{}, last{}, pt;
    float f1 = 0, f2 = 0, f;
    // Finds the two edges that the partition crosses. When it runs through a corner, a mark is set
    // and that corner is left out of the copies, since the cut point already stands for it.
    for (int i = 0; i < n; i++) {
        if (!HWR_SegPartitionCross(line, poly->points[i], poly->points[(i + 1) % n], pt, f))
            continue;
        if (crossings == 0) {
            first = last = pt, f1 = f, start = i, crossings = 1;
        } else if (SamePoint(pt, last)) {
            // The partition runs through a corner: the next edge holds it too.
            if (crossings == 1)
                start = i, startmark = true;
            else
                end = i, endmark = true;
        } else if (crossings == 1) {
            second = last = pt, f2 = f, end = i, crossings = 2;
        } else {
            // The last edge meets corner 0 again if the first crossing was there.
            if (SamePoint(pt, first))
                startmark = true;
            break;
        }
    }
    // With fewer than two crossings the whole polygon goes to children[0], and children[1] is not
    // walked.
    polygon_t *front = poly, *back = nullptr;
    if (crossings == 2) {
        if (end <= start) {
            // A map from the network must not end the program.
            CON_Output("SplitPoly: invalid splitting line (%d %d): polygon dropped\n", start, end);
            HWR_FreePolygon(poly);
            M_BoxReset(box);
            return;
        }
        // For a diagonal through corners 0 and 2 of a square, start is 0, end is 2 and both marks
        // are set: count_a is 2 - 1 - 0 = 1 and count_b is 4 - 1 - 1 - 1 = 1, which makes two
        // triangles.
        int count_a = end - endmark - start;
        int count_b = n - endmark - startmark - count_a;
        polygon_t *a = nullptr, *b = nullptr;
        if (count_a > 0) {
            a = HWR_AllocPolygon(2 + count_a);
            a->points[0] = second;
            a->points[1] = first;
            CopyRound(a, 2, poly, start + 1, count_a);
        }
        if (count_b > 0) {
            b = HWR_AllocPolygon(2 + count_b);
            b->points[0] = first;
            b->points[1] = second;
            CopyRound(b, 2, poly, end + 1, count_b);
        }
        front = b, back = a;
        // If the second crossing comes earlier along the partition, a is the right-hand side, and
        // that side belongs to children[0].
        if (f2 < f1)
            std::swap(front, back);
        HWR_FreePolygon(poly);
    }
    if (!front) {
        CON_Output("WalkBSPNode: no front poly?\n");
        HWR_FreePolygon(back);
        M_BoxReset(box);
        return;
    }
    WalkBSPNode(node.children[0], front, node.bbox[0], depth + 1);
    std::memcpy(box, node.bbox[0], 4 * sizeof(fixed_t));
    if (back) {
        WalkBSPNode(node.children[1], back, node.bbox[1], depth + 1);
        M_BoxExtend(box, node.bbox[1][BOXLEFT], node.bbox[1][BOXTOP]);
        M_BoxExtend(box, node.bbox[1][BOXRIGHT], node.bbox[1][BOXBOTTOM]);
    }
}

static bool NearBox(const fixed_t box[4], const polypoint_t &p)
{
    return p.x >= box[BOXLEFT] / 65536.0f - TJOIN_TOLERANCE &&
           p.x <= box[BOXRIGHT] / 65536.0f + TJOIN_TOLERANCE &&
           p.y >= box[BOXBOTTOM] / 65536.0f - TJOIN_TOLERANCE &&
           p.y <= box[BOXTOP] / 65536.0f + TJOIN_TOLERANCE;
}

// Inserts p into the first edge of the subsector's polygon that it lies on.
static void FixSubsector(int ss, polypoint_t p, const polygon_t *owner)
{
    polygon_t *poly = hwr_subsector_polys[ss];
    // The owner must not be replaced, since HWR_BuildLevelPolygons is still reading its points
    // through this pointer.
    if (!poly || poly == owner)
        return;
    for (int i = 0; i < poly->count; i++) {
        polypoint_t a = poly->points[i], b = poly->points[(i + 1) % poly->count];
        if (SamePoint(p, a) || SamePoint(p, b))
            continue;
        if (p.x < std::fmin(a.x, b.x) - TJOIN_TOLERANCE ||
            p.x > std::fmax(a.x, b.x) + TJOIN_TOLERANCE ||
            p.y < std::fmin(a.y, b.y) - TJOIN_TOLERANCE ||
            p.y > std::fmax(a.y, b.y) + TJOIN_TOLERANCE)
            continue;
        // Projects p onto the edge: t is the distance along it, (ex, ey) the gap. For the edge
        // (0,0)-(0,10) and p = (1,4), t is 4 and the squared gap is 1, under 2.25, so p is
        // inserted and the edge bends to it.
        polypoint_t q = a.y <= b.y ? a : b, r = a.y <= b.y ? b : a;
        float len = std::sqrt((r.x - q.x) * (r.x - q.x) + (r.y - q.y) * (r.y - q.y));
        // CutBySegs can leave the same corner twice in a row, and the next line divides by the
        // length.
        if (len == 0.0f)
            continue;
        float ux = (r.x - q.x) / len, uy = (r.y - q.y) / len;
        float t = ux * (p.x - q.x) + uy * (p.y - q.y);
        if (t < 0.0f || t > len)
            continue;
        float ex = q.x + t * ux - p.x, ey = q.y + t * uy - p.y;
        if (ex * ex + ey * ey > TJOIN_TOLERANCE * TJOIN_TOLERANCE)
            continue;
        polygon_t *grown = HWR_AllocPolygon(poly->count + 1);
        CopyRound(grown, 0, poly, 0, i + 1);
        grown->points[i + 1] = p;
        CopyRound(grown, i + 2, poly, i + 1, poly->count - i - 1);
        hwr_subsector_polys[ss] = grown;
        HWR_FreePolygon(poly);
        return;
    }
}

// Follows the children whose box lies within tolerance of p, possibly both: the first by
// recursion, the second by going round the loop. The boxes are those WalkBSPNode wrote, so it has
// to run first.
static void FixTJunctions(int number, polypoint_t p, const polygon_t *owner, int depth)
{
    while (!(number & NF_SUBSECTOR)) {
        if (depth++ > num_nodes + 1 || number >= num_nodes)
            return;
        const node_t &node = map_nodes[number];
        if (NearBox(node.bbox[0], p))
            FixTJunctions(node.children[0], p, owner, depth);
        if (!NearBox(node.bbox[1], p))
            return;
        number = node.children[1];
    }
    int ss = number & ~NF_SUBSECTOR;
    if (number != -1 && ss < num_subsectors)
        FixSubsector(ss, p, owner);
}

// Returns a pointer into poly's own points or a new vertex at the seg's exact place, so poly must
// not be replaced afterwards. At equal distances the later corner wins.
static polypoint_t *NearestCorner(const polygon_t *poly, const vertex_t *v)
{
    float x = v->x / 65536.0f, y = v->y / 65536.0f, best = 1e13f;
    polypoint_t *nearest = nullptr;
    for (int i = 0; i < poly->count; i++) {
        float dx = poly->points[i].x - x, dy = poly->points[i].y - y;
        float d2 = dx * dx + dy * dy;
        if (d2 <= best)
            best = d2, nearest = &poly->points[i];
    }
    if (best > SNAP_DISTANCE2 || !nearest) {
        nearest = HWR_AllocPolyVertex();
        *nearest = {x, y, 0.0f};
    }
    return nearest;
}

static void ShowStep(const char *text)
{
    CON_Output("%s", text);
    CON_Render();
    I_PresentFrame();
}

void HWR_BuildLevelPolygons(int root)
{
    ShowStep("Creating polygons, please wait...\n");
    load_countdown = load_steps = 0;
    fixed_t box[4];
    M_BoxReset(box);
    for (int i = 0; i < num_vertexes; i++)
        M_BoxExtend(box, map_vertexes[i].x, map_vertexes[i].y);

    HWR_FreeSubsectorPolygons();
    size_t entries = size_t(num_subsectors) + SPARE_SUBSECTORS;
    // calloc leaves the entries null, which readers take as "no polygon".
    hwr_subsector_polys = static_cast<polygon_t **>(std::calloc(entries, sizeof(polygon_t *)));
    if (!hwr_subsector_polys)
        I_FatalError("couldn't malloc extrasubsectors totsubsectors %d\n", int(entries));
    hwr_subsector_polys_used = num_subsectors;
    hwr_seg_ends.assign(size_t(num_segs), hwrsegend_t{});
    if (num_subsectors <= 0 || num_vertexes <= 0)
        return;

    polygon_t *rootpoly = HWR_AllocPolygon(4);
    float l = box[BOXLEFT] / 65536.0f, r = box[BOXRIGHT] / 65536.0f;
    float t = box[BOXTOP] / 65536.0f, b = box[BOXBOTTOM] / 65536.0f;
    // Clockwise with y upwards; the side tests in CutBySegs and WalkBSPNode rest on this order.
    rootpoly->points[0] = {l, b, 0.0f};
    rootpoly->points[1] = {l, t, 0.0f};
    rootpoly->points[2] = {r, t, 0.0f};
    rootpoly->points[3] = {r, b, 0.0f};
    fixed_t built[4];
    // A level without nodes is one subsector.
    WalkBSPNode(root >= 0 ? root : NF_SUBSECTOR, rootpoly, built, 0);

    if (cv_gr_solvetjoin.value) {
        ShowStep("Solving T-joins. This may take a while. Please wait...\n");
        // Corners that a polygon gains before its turn are passed on to its neighbours as well.
        for (int i = 0; i < hwr_subsector_polys_used && root >= 0; i++) {
            const polygon_t *owner = hwr_subsector_polys[i];
            for (int k = 0; owner && k < owner->count; k++)
                FixTJunctions(root, owner->points[k], owner, 0);
        }
    }

    for (int i = 0; i < num_subsectors; i++) {
        const polygon_t *poly = hwr_subsector_polys[i];
        if (!poly)
            continue;
        const subsector_t &ss = map_subsectors[i];
        for (int k = 0; k < ss.numlines && ss.firstline + k < num_segs; k++) {
            int index = ss.firstline + k;
            seg_t &seg = map_segs[index];
            hwrsegend_t &ends = hwr_seg_ends[size_t(index)];
            ends.v1 = NearestCorner(poly, seg.v1);
            ends.v2 = NearestCorner(poly, seg.v2);
            float dx = ends.v2->x - ends.v1->x, dy = ends.v2->y - ends.v1->y;
            // The added halves keep ends snapped to the same corner from giving zero: the length
            // is then sqrt(0.5), about 0.71 units. Differences of 3 and 4 give about 5.70, scaled
            // by 65536.
            seg.length =
                std::sqrt((dx + 0.5f) * (dx + 0.5f) + (dy + 0.5f) * (dy + 0.5f)) * 65536.0f;
        }
    }
}

// Frees the table only; the polygons and loose vertices are zone blocks tagged ZT_GLPOLY and are
// not released here.
void HWR_FreeSubsectorPolygons()
{
    std::free(hwr_subsector_polys);
    hwr_subsector_polys = nullptr;
    hwr_subsector_polys_used = 0;
    hwr_seg_ends.clear();
}

void HWR_PolygonBuildStart() {}
void HWR_PolygonBuildStop() {}
