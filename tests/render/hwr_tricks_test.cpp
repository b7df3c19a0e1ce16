// Level trick correction: sectors made only of lines with themselves on both
// sides take the heights of the innermost room around them, a sector inside
// one neighbour whose steps have no texture shows that neighbour's floor or
// ceiling, and other steps without a texture get their middle texture or
// REDWALL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "play/p_level.h"
#include "play/p_setup.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_tricks.h"
#include "render/r_data.h"

namespace
{

// Texture numbers of the little table the tests install.
constexpr int TEX_NONE = 0, TEX_REDWALL = 1, TEX_STEP = 2, TEX_WINDOW = 3;

struct TrickMap {
    std::vector<vertex_t> vertexes;
    std::vector<sector_t> sectors;
    std::vector<sidedef_t> sides;
    std::vector<linedef_t> lines;
    struct LineSpec {
        int v1, v2, front, back;
        int lower, upper, middle; // of the first side; the second has none
    };
    std::vector<LineSpec> specs;

    texture_t table[4]{};
    texture_t *table_pointers[4]{};

    int Sector(int floor, int ceiling)
    {
        sector_t s{};
        s.floorheight = floor << 16;
        s.ceilingheight = ceiling << 16;
        s.heightsec = -1;
        s.lineout_length = -1.0;
        sectors.push_back(s);
        return int(sectors.size()) - 1;
    }
    int Point(int x, int y)
    {
        vertexes.push_back({x << 16, y << 16, 0});
        return int(vertexes.size()) - 1;
    }
    // A closed loop of lines through the points, front sector front, back
    // sector back (-1 none).
    void Loop(const std::vector<std::pair<int, int>> &points, int front, int back,
              int lower = TEX_NONE, int middle = TEX_NONE)
    {
        std::vector<int> v;
        for (auto [x, y] : points)
            v.push_back(Point(x, y));
        for (size_t i = 0; i < v.size(); i++)
            specs.push_back({v[i], v[(i + 1) % v.size()], front, back, lower, TEX_NONE, middle});
    }
    void Install()
    {
        const char *names[4] = {"-", "REDWALL", "STEP", "WINDOW"};
        for (int i = 0; i < 4; i++) {
            std::strncpy(table[i].name, names[i], 8);
            table[i].width = table[i].height = 64;
            table_pointers[i] = &table[i];
        }
        textures = table_pointers;
        numtextures = 4;
        for (const LineSpec &l : specs) {
            linedef_t line{};
            line.v1 = &vertexes[size_t(l.v1)];
            line.v2 = &vertexes[size_t(l.v2)];
            line.sidenum[0] = int16_t(sides.size());
            sides.push_back({0, 0, l.upper, l.lower, l.middle, nullptr, 0});
            line.sidenum[1] = -1;
            if (l.back >= 0) {
                line.sidenum[1] = int16_t(sides.size());
                sides.push_back({0, 0, 0, 0, 0, nullptr, 0});
            }
            lines.push_back(line);
        }
        for (size_t i = 0; i < specs.size(); i++) {
            lines[i].frontsector = &sectors[size_t(specs[i].front)];
            lines[i].backsector = specs[i].back >= 0 ? &sectors[size_t(specs[i].back)] : nullptr;
            sides[size_t(lines[i].sidenum[0])].sector = lines[i].frontsector;
        }
        map_sectors = sectors.data();
        num_sectors = int32_t(sectors.size());
        map_sidedefs = sides.data();
        num_sidedefs = int32_t(sides.size());
        map_linedefs = lines.data();
        num_linedefs = int32_t(lines.size());
    }
    ~TrickMap()
    {
        map_sectors = nullptr;
        map_sidedefs = nullptr;
        map_linedefs = nullptr;
        num_sectors = num_sidedefs = num_linedefs = 0;
        textures = nullptr;
        numtextures = 0;
    }
};

std::vector<std::pair<int, int>> Square(int x1, int y1, int x2, int y2)
{
    return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
}

struct Correction {
    int correct; // gr_correcttricks
    Correction(int on) : correct(cv_gr_correcttricks.value) { cv_gr_correcttricks.value = on; }
    ~Correction() { cv_gr_correcttricks.value = correct; }
};

TEST(HwrTricks, SelfReferencingSectorTakesTheInnermostRoomsHeights)
{
    const struct {
        const char *what;
        bool middle_room; // a room between the outer room and the inner sector
        int on;
        int stack, floor, ceiling; // expected override flag and heights
    } cases[] = {
        {"inside one room", false, 1, 1, 0, 128},
        {"inside two rooms: the inner room", true, 1, 1, 8, 120},
        {"correction off", false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        Correction on(c.on);
        TrickMap m;
        int room = m.Sector(0, 128);
        int inside = room;
        m.Loop(Square(0, 0, 512, 512), room, -1, TEX_NONE, TEX_STEP);
        if (c.middle_room) {
            inside = m.Sector(8, 120);
            m.Loop(Square(64, 64, 448, 448), room, inside, TEX_STEP);
        }
        int inner = m.Sector(32, 96);
        m.Loop(Square(128, 128, 256, 256), inner, inner);
        m.Install();
        HWR_CorrectLevelTricks();
        const sector_t &s = m.sectors[size_t(inner)];
        EXPECT_EQ(s.stack_override, c.stack) << c.what;
        EXPECT_EQ(s.floor_override_height, c.floor << 16) << c.what;
        EXPECT_EQ(s.ceiling_override_height, c.ceiling << 16) << c.what;
        // The rooms keep their own heights.
        EXPECT_EQ(m.sectors[size_t(room)].stack_override, 0) << c.what;
        EXPECT_EQ(m.sectors[size_t(inside)].floor_override, 0) << c.what;
    }
}

TEST(HwrTricks, SectorInsideOneNeighbourWithBareStepsShowsItsFloor)
{
    const struct {
        const char *what;
        int step_texture; // on the room's side of the step
        int floating;
    } cases[] = {
        {"bare steps", TEX_NONE, 1},
        {"a textured step", TEX_STEP, 0},
    };
    for (const auto &c : cases) {
        Correction on(1);
        TrickMap m;
        int room = m.Sector(0, 128);
        m.Loop(Square(0, 0, 512, 512), room, -1, TEX_NONE, TEX_STEP);
        int raised = m.Sector(24, 128);
        m.Loop(Square(128, 128, 256, 256), room, raised, c.step_texture);
        m.Install();
        HWR_CorrectLevelTricks();
        const sector_t &s = m.sectors[size_t(raised)];
        EXPECT_EQ(s.floor_override, c.floating) << c.what;
        EXPECT_EQ(s.floor_override_height, 0) << c.what;
        // Equal ceilings are no step: nothing to show through.
        EXPECT_EQ(s.ceiling_override, 0) << c.what;
        EXPECT_EQ(m.sectors[size_t(room)].floor_override, 0) << c.what;
        // A floating floor keeps its bare steps; a textured step keeps its texture.
        EXPECT_EQ(HWR_StepTexture(&m.sides[size_t(m.lines.back().sidenum[0])], false),
                  c.step_texture)
            << c.what;
    }
}

TEST(HwrTricks, BareStepBetweenTwoRoomsGetsItsMiddleTextureOrRedwall)
{
    const struct {
        const char *what;
        int on;
        int middle; // of the step's first side
        int lower;  // expected lower texture of the first side
    } cases[] = {
        {"no middle texture", 1, TEX_NONE, TEX_REDWALL},
        {"a middle texture", 1, TEX_WINDOW, TEX_WINDOW},
        {"correction off", 0, TEX_NONE, TEX_NONE},
    };
    for (const auto &c : cases) {
        Correction on(c.on);
        TrickMap m;
        int low = m.Sector(0, 128), high = m.Sector(16, 128);
        int a = m.Point(0, 0), b = m.Point(0, 256), cc = m.Point(128, 256), d = m.Point(128, 0),
            e = m.Point(256, 256), f = m.Point(256, 0);
        m.specs = {{a, b, low, -1, 0, 0, TEX_STEP},    {b, cc, low, -1, 0, 0, TEX_STEP},
                   {cc, d, low, high, 0, 0, c.middle}, {d, a, low, -1, 0, 0, TEX_STEP},
                   {cc, e, high, -1, 0, 0, TEX_STEP},  {e, f, high, -1, 0, 0, TEX_STEP},
                   {f, d, high, -1, 0, 0, TEX_STEP}};
        m.Install();
        HWR_CorrectLevelTricks();
        const linedef_t &step = m.lines[2];
        const sidedef_t *first = &m.sides[size_t(step.sidenum[0])];
        const sidedef_t *second = &m.sides[size_t(step.sidenum[1])];
        EXPECT_EQ(HWR_StepTexture(first, false), c.lower) << c.what;
        // The higher side faces no step, and equal ceilings need no upper texture.
        EXPECT_EQ(HWR_StepTexture(second, false), 0) << c.what;
        EXPECT_EQ(HWR_StepTexture(first, true), 0) << c.what;
        EXPECT_EQ(HWR_StepTexture(second, true), 0) << c.what;
        // The map itself, which the game reads, is left as it was loaded.
        EXPECT_EQ(first->bottomtexture, TEX_NONE) << c.what;
    }
}

} // namespace
