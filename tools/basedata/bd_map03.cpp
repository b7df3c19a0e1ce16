// MAP03: the kart circuit. A stadium loop 252 units wide around two corner
// centres, run anticlockwise: the start straight along the bottom going east,
// the right hairpin, west along the top and the left hairpin. Each hairpin is
// six 30-degree sections with two grass verges that slow a kart down.
#include "tools/basedata/bd_mapkit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

struct station_t {
    mapvertex_t inner, outer;
};

mapvertex_t Point(double x, double y)
{
    return {int16_t(std::lround(x)), int16_t(std::lround(y))};
}

constexpr int TAG_EASTPAD = 1, TAG_WESTPAD = 2, TAG_GRASS = 3;

} // namespace

void BD_BuildMap03()
{
    const double ri = 128, ro = 380;
    struct corner_t {
        double cx, cy, from;
    } corners[2] = {{1280, 256, -90}, {256, 256, 90}};
    std::vector<station_t> st;
    auto arc = [&](const corner_t &c) {
        for (int k = 0; k <= 6; k++) {
            double a = (c.from + 30.0 * k) * M_PI / 180.0;
            st.push_back({Point(c.cx + ri * std::cos(a), c.cy + ri * std::sin(a)),
                          Point(c.cx + ro * std::cos(a), c.cy + ro * std::sin(a))});
        }
    };
    // Start straight: grid, approach, the 32-unit finish strip, then on.
    for (int x : {256, 512, 576, 608, 768, 1024})
        st.push_back({Point(x, 128), Point(x, 256 - ro)});
    arc(corners[0]);
    for (int x : {1024, 768, 512})
        st.push_back({Point(x, 384), Point(x, 256 + ro)});
    arc(corners[1]);
    st.pop_back(); // the left hairpin ends where the start straight begins

    struct section_t {
        const char *flat;
        int special, tag;
    };
    const section_t sections[] = {
        {"TRACK", 0, 0},
        {"TRACK", 0, 0},
        {"CHECKER", 994, 0}, // grid, approach, finish
        {"TRACK", 0, 0},
        {"SPEEDPAD", 976, TAG_EASTPAD},
        {"TRACK", 0, 0}, // start straight
        {"TRACK", 0, 0},
        {"GRASS", 0, TAG_GRASS},
        {"TRACK", 993, 0}, // right hairpin
        {"TRACK", 0, 0},
        {"GRASS", 0, TAG_GRASS},
        {"TRACK", 0, 0},
        {"TRACK", 0, 0},
        {"SPEEDPAD", 977, TAG_WESTPAD},
        {"TRACK", 993, 0},
        {"TRACK", 0, 0}, // top
        {"TRACK", 0, 0},
        {"GRASS", 0, TAG_GRASS},
        {"TRACK", 993, 0}, // left hairpin
        {"TRACK", 0, 0},
        {"GRASS", 0, TAG_GRASS},
        {"TRACK", 0, 0},
    };
    constexpr size_t nsections = sizeof sections / sizeof sections[0];
    if (st.size() != nsections) {
        std::fprintf(stderr, "velkgen: MAP03 has %zu stations for %zu sections\n", st.size(),
                     nsections);
        std::exit(1);
    }

    mapsource_t m;
    for (size_t i = 0; i < nsections; i++) {
        const station_t &a = st[i], &b = st[(i + 1) % st.size()];
        const section_t &p = sections[i];
        MW_AddSector(m, BD_Clockwise({a.inner, a.outer, b.outer, b.inner}),
                     BD_Sector(0, 384, p.flat, "F_SKY1", 224, p.special, p.tag), "BARRIER");
    }

    // Control sectors outside the track. The pads' thrust lines (line 65,
    // direction from the second vertex to the first, speed = length 48): east
    // for the start straight, west for the top. The grass friction (line 223)
    // takes its strength from a 32-unit line: well below normal friction.
    MW_AddSector(m, BD_Clockwise({{3000, 3000}, {3000, 3048}, {3048, 3048}, {3048, 3000}}),
                 BD_Sector(0, 128, "METALF", "METALF", 160), "METAL");
    MW_AddSector(m, BD_Clockwise({{3200, 3000}, {3200, 3032}, {3232, 3032}, {3232, 3000}}),
                 BD_Sector(0, 128, "METALF", "METALF", 160), "METAL");
    int east = MW_FindLine(m, {3048, 3000}, {3000, 3000});
    int west = MW_FindLine(m, {3000, 3048}, {3048, 3048});
    int grass = MW_FindLine(m, {3200, 3000}, {3200, 3032});
    if (east < 0 || west < 0 || grass < 0 ||
        m.vertexes[size_t(m.lines[size_t(east)].v1)].x != 3048 ||
        m.vertexes[size_t(m.lines[size_t(west)].v1)].x != 3000) {
        std::fprintf(stderr, "velkgen: MAP03 control lines are missing or run the wrong way\n");
        std::exit(1);
    }
    m.lines[size_t(east)].special = 65;
    m.lines[size_t(east)].tag = TAG_EASTPAD;
    m.lines[size_t(west)].special = 65;
    m.lines[size_t(west)].tag = TAG_WESTPAD;
    m.lines[size_t(grass)].special = 223;
    m.lines[size_t(grass)].tag = TAG_GRASS;

    // Eight starts in four rows behind the finish line, facing east.
    const int starts[8] = {1, 2, 3, 4, 4001, 4002, 4003, 4004};
    for (int i = 0; i < 8; i++)
        BD_AddThing(m, 480 - 64 * (i / 2), i % 2 ? -64 : 64, 0, starts[i]);

    // Starposts (skill-free thing 3006) in the three checkpoint sectors, in
    // track order; their number is (options & 31) + 1, so 1, 2 and 3.
    BD_AddThing(m, 1525, 190, 90, 3006, 0);
    BD_AddThing(m, 640, 510, 180, 3006, 1);
    BD_AddThing(m, 11, 322, 270, 3006, 2);

    // Waypoints (323) along three racing lines, numbered from the finish
    // line: route 0 on the middle, 1 toward the infield, 2 toward the outside.
    const double lanes[3] = {0.5, 0.3, 0.7};
    for (int route = 0; route < 3; route++) {
        int n = 0;
        for (size_t k = 0; k < st.size(); k++) {
            const station_t &s = st[(k + 3) % st.size()]; // from the finish strip on
            double t = lanes[route];
            BD_AddThing(m, int(std::lround(s.inner.x + (s.outer.x - s.inner.x) * t)),
                        int(std::lround(s.inner.y + (s.outer.y - s.inner.y) * t)), 0, 323);
            m.things.back().angle = int16_t(route * 256 + n++);
        }
    }

    // Two rows of random kart item boxes across the track, the two placed
    // hazards, and rings along the top.
    for (int y : {-70, 2, 74})
        BD_AddThing(m, 700, y, 0, 311);
    for (int y : {430, 510, 590})
        BD_AddThing(m, 400, y, 180, 311);
    BD_AddThing(m, 1150, -60, 0, 312);
    BD_AddThing(m, 300, 560, 180, 313);
    for (int x = 1240; x >= 1080; x -= 40)
        BD_AddThing(m, x, 510, 180, 2014);
    BD_EmitMap(m, "MAP03");
}
