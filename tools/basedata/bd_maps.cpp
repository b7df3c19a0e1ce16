// Base data: the maps, compiled with the node builder. Each map is described
// here as sector polygons (heights, flats, light, special, tag), a few line
// specials and its things; zdbsp builds SEGS, SSECTORS, NODES, BLOCKMAP and an
// all-zero REJECT, and the marker and ten lumps go into "velk.wad".
//
// Texture and flat names the maps use (drawn in bd_textures.cpp):
//   walls     BRICK (room walls), BARRIER (track barrier), STEP (step riser),
//             METAL, FENCE (masked two-sided fence with gaps), WATERSD (pools)
//   flats     TRACK, GRASS, CHECKER (finish line), SPEEDPAD, METALF, FWATER1, F_SKY1
//   colormaps CMBLUE (between C_START and C_END)
#include "tools/basedata/bd_mapkit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

// One cross-section of the circuit: the infield-side and the outside point.
struct station_t {
    mapvertex_t inner, outer;
};

mapvertex_t Point(double x, double y)
{
    return {int16_t(std::lround(x)), int16_t(std::lround(y))};
}

// MAP01: the Plorns circuit. A closed loop 252 units wide around four corner
// centres, run anticlockwise: the start straight along the bottom going east,
// then up the right side, west along the top and down the left side. Each
// corner is three 30-degree sections; the infield and the outside are walls.
void BuildMap01()
{
    // The outside radius keeps diagonal wall ends off the blockmap's cell
    // corners (the origin is the outside's lowest point), where node
    // builders and the loader's own blockmap walk may pick different cells.
    const double ri = 128, ro = 380;
    struct corner_t {
        double cx, cy, from;
    } corners[4] = {{1280, 256, -90}, {1280, 1024, 0}, {256, 1024, 90}, {256, 256, 180}};
    std::vector<station_t> st;
    auto arc = [&](const corner_t &c) {
        for (int k = 0; k <= 3; k++) {
            double a = (c.from + 30.0 * k) * M_PI / 180.0;
            st.push_back({Point(c.cx + ri * std::cos(a), c.cy + ri * std::sin(a)),
                          Point(c.cx + ro * std::cos(a), c.cy + ro * std::sin(a))});
        }
    };
    // Start straight: grid, the 96-unit finish strip (wider than a racer goes
    // in a tic, so that every crossing stands on it) in two sections, then on.
    for (int x : {256, 512, 576, 608, 768, 1024})
        st.push_back({Point(x, 128), Point(x, 256 - ro)});
    arc(corners[0]);
    for (int y : {512, 768})
        st.push_back({Point(1408, y), Point(1280 + ro, y)});
    arc(corners[1]);
    for (int x : {1024, 768, 512})
        st.push_back({Point(x, 1152), Point(x, 1024 + ro)});
    arc(corners[2]);
    for (int y : {768, 512})
        st.push_back({Point(128, y), Point(256 - ro, y)});
    arc(corners[3]);
    st.pop_back(); // the last corner ends where the start straight begins

    // Per section, in track order: floor, flat, special, tag.
    struct section_t {
        int floor;
        const char *flat;
        int special, tag;
    };
    const section_t sections[] = {
        {0, "TRACK", 0, 0},   {0, "CHECKER", 994, 0},   {0, "CHECKER", 994, 0}, // grid, finish
        {0, "TRACK", 0, 0},   {0, "TRACK", 0, 0},       {0, "TRACK", 0, 0},     // start straight
        {0, "TRACK", 0, 0},   {8, "TRACK", 0, 0},       {16, "TRACK", 0, 0},   // corner 1, climbing
        {24, "TRACK", 0, 0},  {32, "SPEEDPAD", 20, 1},  {40, "TRACK", 993, 0}, // right side
        {48, "TRACK", 0, 0},  {48, "GRASS", 0, 0},      {48, "TRACK", 0, 0},   // corner 2
        {48, "TRACK", 0, 0},  {40, "SPEEDPAD", 976, 2}, {32, "TRACK", 993, 0}, // top
        {24, "TRACK", 0, 0},                                                   // top, end
        {16, "TRACK", 0, 0},  {8, "TRACK", 0, 0},       {0, "TRACK", 0, 0},    // corner 3, down
        {0, "TRACK", 993, 0}, {0, "TRACK", 0, 0},       {0, "TRACK", 0, 0},    // left side
        {0, "TRACK", 0, 0},   {0, "GRASS", 0, 0},       {0, "TRACK", 0, 0},    // corner 4
    };
    constexpr size_t nsections = sizeof sections / sizeof sections[0];
    if (st.size() != nsections) {
        std::fprintf(stderr, "velkgen: MAP01 has %zu stations for %zu sections\n", st.size(),
                     nsections);
        std::exit(1);
    }

    mapsource_t m;
    for (size_t i = 0; i < nsections; i++) {
        const station_t &a = st[i], &b = st[(i + 1) % st.size()];
        const section_t &p = sections[i];
        MW_AddSector(m, BD_Clockwise({a.inner, a.outer, b.outer, b.inner}),
                     BD_Sector(p.floor, 384, p.flat, "F_SKY1", 224, p.special, p.tag), "BARRIER");
    }

    // The pads' thrust lines (line 65, tagged like the pad; direction from the
    // second vertex to the first, speed = length) sit on a closed control
    // sector outside the track: north for the right side, west for the top.
    MW_AddSector(m, BD_Clockwise({{3000, 3000}, {3000, 3048}, {3048, 3048}, {3048, 3000}}),
                 BD_Sector(0, 128, "METALF", "METALF", 160), "METAL");
    int north = MW_FindLine(m, {3048, 3048}, {3048, 3000});
    int west = MW_FindLine(m, {3000, 3048}, {3048, 3048});
    m.lines[size_t(north)].special = 65;
    m.lines[size_t(north)].tag = 1;
    m.lines[size_t(west)].special = 65;
    m.lines[size_t(west)].tag = 2;
    // The lines must run as described, v2 to v1 along the pad's direction.
    if (m.vertexes[size_t(m.lines[size_t(north)].v1)].y != 3048 ||
        m.vertexes[size_t(m.lines[size_t(west)].v1)].x != 3000) {
        std::fprintf(stderr, "velkgen: MAP01 thrust lines run the wrong way\n");
        std::exit(1);
    }

    // Eight starts in four rows behind the finish line, facing east.
    const int starts[8] = {1, 2, 3, 4, 4001, 4002, 4003, 4004};
    for (int i = 0; i < 8; i++)
        BD_AddThing(m, 480 - 64 * (i / 2), i % 2 ? -64 : 64, 0, starts[i]);

    // Starposts (skill-free thing 3006) in the three checkpoint sectors, in
    // track order; their number is (options & 31) + 1, so 1, 2 and 3.
    BD_AddThing(m, 1536, 896, 90, 3006, 0);
    BD_AddThing(m, 640, 1280, 180, 3006, 1);
    BD_AddThing(m, 0, 896, 270, 3006, 2);

    // Waypoints (323) along three racing lines, numbered from the finish
    // line: route 0 on the middle of the track, 1 toward the infield, 2
    // toward the outside.
    const double lanes[3] = {0.5, 0.3, 0.7};
    for (int route = 0; route < 3; route++) {
        int n = 0;
        for (size_t k = 0; k < st.size(); k++) {
            const station_t &s = st[(k + 3) % st.size()]; // from the finish strip on
            double t = lanes[route];
            BD_AddThing(m, int(std::lround(s.inner.x + (s.outer.x - s.inner.x) * t)),
                        int(std::lround(s.inner.y + (s.outer.y - s.inner.y) * t)), 0, 323,
                        BD_ALLSKILLS);
            m.things.back().angle = int16_t(route * 256 + n++);
        }
    }

    // Rings along the start straight and the top, a ring pattern, capsules,
    // a spring on the right side and a boost ring on the top.
    for (int x = 800; x <= 1000; x += 40)
        BD_AddThing(m, x, 0, 0, 2014);
    for (int x = 1000; x >= 600; x -= 50)
        BD_AddThing(m, x, 1280, 0, 2014);
    BD_AddThing(m, 1536, 384, 90, 84);
    BD_AddThing(m, 900, -64, 0, 316);
    BD_AddThing(m, 900, 64, 0, 308);
    BD_AddThing(m, 1472, 640, 90, 314);
    BD_AddThing(m, 1600, 640, 90, 315);
    BD_AddThing(m, -64, 384, 270, 305);
    BD_AddThing(m, 1536, 300, 90, 304);
    BD_AddThing(m, 896, 1280, 180, 55, BD_ALLSKILLS);
    BD_EmitMap(m, "MAP01");
}

// MAP05: the test room. Room A (floor 0, ceiling 128) with a 24-unit step S
// and a 25-unit ledge L along its east side, an annex E beyond them, and a
// window W in the north wall (floor 48, ceiling 96) onto the yard Y, whose
// ceiling is the sky. East of the pools lies the hall of map specials
// (bd_map05hall.cpp).
void BuildMap05()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 512}, {128, 512}, {256, 512}, {384, 512}, {384, 256}, {384, 0}},
                 BD_Sector(0, 128, "METALF", "METALF", 192), "BRICK");
    MW_AddSector(m, {{384, 0}, {384, 256}, {512, 256}, {512, 0}},
                 BD_Sector(24, 128, "METALF", "METALF", 192), "STEP");
    MW_AddSector(m, {{384, 256}, {384, 512}, {512, 512}, {512, 256}},
                 BD_Sector(25, 128, "METALF", "METALF", 192), "STEP");
    MW_AddSector(m, {{512, 0}, {512, 256}, {512, 512}, {1024, 512}, {1024, 256}, {1024, 0}},
                 BD_Sector(0, 128, "METALF", "METALF", 160), "BRICK");
    MW_AddSector(m, {{128, 512}, {128, 528}, {256, 528}, {256, 512}},
                 BD_Sector(48, 96, "METALF", "METALF", 192), "BRICK");
    MW_AddSector(m, {{0, 528}, {0, 1024}, {512, 1024}, {512, 528}, {256, 528}, {128, 528}},
                 BD_Sector(0, 256, "GRASS", "F_SKY1", 255), "BRICK");

    // The window's yard side carries the masked fence, on both sides, and
    // blocks passage.
    int window = MW_FindLine(m, {128, 528}, {256, 528});
    mapline_t &w = m.lines[size_t(window)];
    w.flags |= 1;
    m.sides[size_t(w.front)].middle = "FENCE";
    m.sides[size_t(w.back)].middle = "FENCE";

    // Two pools beyond the annex, a step down: the first seen through a
    // translucent water curtain (line 285, TRANSHI) and tinted by a created
    // colormap (line 16), the second tinted by the CMBLUE lump (line 242).
    MW_AddSector(m, {{1024, 0}, {1024, 256}, {1280, 256}, {1280, 0}},
                 BD_Sector(-32, 128, "FWATER1", "METALF", 192, 0, 6), "WATERSD");
    MW_AddSector(m, {{1024, 256}, {1024, 512}, {1280, 512}, {1280, 256}},
                 BD_Sector(-32, 128, "FWATER1", "METALF", 192, 0, 7), "WATERSD");
    int curtain = MW_FindLine(m, {1024, 0}, {1024, 256});
    if (curtain < 0) {
        std::fprintf(stderr, "velkgen: MAP05 has no water curtain line\n");
        std::exit(1);
    }
    m.lines[size_t(curtain)].special = 285;
    m.sides[size_t(m.lines[size_t(curtain)].front)].middle = "WATERSD";
    m.sides[size_t(m.lines[size_t(curtain)].back)].middle = "WATERSD";
    // The colormap lines sit on closed control sectors outside the rooms.
    MW_AddSector(m, BD_Clockwise({{3000, 3000}, {3000, 3048}, {3048, 3048}, {3048, 3000}}),
                 BD_Sector(0, 128, "METALF", "METALF", 160), "METAL");
    int created = MW_FindLine(m, {3000, 3000}, {3000, 3048});
    m.lines[size_t(created)].special = 16;
    m.lines[size_t(created)].tag = 6;
    mapside_t &codes = m.sides[size_t(m.lines[size_t(created)].front)];
    codes.upper = "#2060c0k";
    codes.middle = "-"; // the whole fade range, rows 0..33
    codes.lower = "#000020";
    MW_AddSector(m, BD_Clockwise({{3100, 3000}, {3100, 3048}, {3148, 3048}, {3148, 3000}}),
                 BD_Sector(0, 128, "METALF", "METALF", 160), "METAL");
    int lumpmap = MW_FindLine(m, {3100, 3000}, {3100, 3048});
    m.lines[size_t(lumpmap)].special = 242;
    m.lines[size_t(lumpmap)].tag = 7;
    mapside_t &named = m.sides[size_t(m.lines[size_t(lumpmap)].front)];
    named.upper = named.middle = named.lower = "CMBLUE";
    // 3D floors over the pools: translucent water (line 45, alpha "#128")
    // filling the second from -32 to -8, and a solid stone block (line 25)
    // standing in the first from 0 to 32. Their control sectors' floor and
    // ceiling are the 3D floors' bottom and top.
    MW_AddSector(m, BD_Clockwise({{3200, 3000}, {3200, 3048}, {3248, 3048}, {3248, 3000}}),
                 BD_Sector(-32, -8, "FWATER1", "FWATER1", 224), "WATERSD");
    int water = MW_FindLine(m, {3200, 3000}, {3200, 3048});
    m.lines[size_t(water)].special = 45;
    m.lines[size_t(water)].tag = 7;
    m.sides[size_t(m.lines[size_t(water)].front)].upper = "#128";
    MW_AddSector(m, BD_Clockwise({{3300, 3000}, {3300, 3048}, {3348, 3048}, {3348, 3000}}),
                 BD_Sector(0, 32, "METALF", "METALF", 160), "BLOCKSD");
    int block = MW_FindLine(m, {3300, 3000}, {3300, 3048});
    m.lines[size_t(block)].special = 25;
    m.lines[size_t(block)].tag = 6;

    BD_AddThing(m, 64, 64, 90, 1);
    BD_AddThing(m, 128, 64, 90, 2);
    BD_AddThing(m, 192, 64, 90, 3);
    BD_AddThing(m, 256, 64, 90, 4);
    for (int x = 96; x <= 288; x += 64)
        BD_AddThing(m, x, 256, 0, 2014);
    BD_AddThing(m, 448, 128, 0, 2014);
    BD_AddThing(m, 448, 384, 0, 2014);
    BD_AddThing(m, 640, 256, 0, 304);
    // A pen south of the start room behind a fence (the room's south wall
    // made two-sided and blocking): the hall's first crawla stands in it, sees
    // the starts through the fence and chases whoever stands there without
    // ever getting through. Its ceiling at 40 keeps a chase camera (from the
    // view height up) out.
    MW_AddSector(m, {{0, -192}, {0, 0}, {384, 0}, {384, -192}},
                 BD_Sector(0, 40, "METALF", "METALF", 192), "BRICK");
    int fence = MW_FindLine(m, {0, 0}, {384, 0});
    if (fence < 0) {
        std::fprintf(stderr, "velkgen: MAP05 has no pen fence line\n");
        std::exit(1);
    }
    m.lines[size_t(fence)].flags |= 1;
    m.sides[size_t(m.lines[size_t(fence)].front)].middle = "FENCE";
    m.sides[size_t(m.lines[size_t(fence)].back)].middle = "FENCE";
    BD_AddMap05Hall(m);
    BD_EmitMap(m, "MAP05");
}

// MAP06: mare flight. An open hall (2048 units square, 1024 high) holds a
// figure-eight circuit of mare 0: axis 1 west and axis 2 east, their 384-unit
// circles meeting at the hall's middle, where the one transfer point passes
// the flight from either circle to the other. Axis 2 turns the other way round
// (angle bit 0x4000), so the flight runs on through the crossing.
void BuildMap06()
{
    mapsource_t m;
    // Two halves, so the node builder has a line to split at.
    MW_AddSector(m, {{0, 0}, {0, 2048}, {1024, 2048}, {1024, 0}},
                 BD_Sector(0, 1024, "GRASS", "F_SKY1", 255), "BRICK");
    MW_AddSector(m, {{1024, 0}, {1024, 2048}, {2048, 2048}, {2048, 0}},
                 BD_Sector(0, 1024, "GRASS", "F_SKY1", 255), "BRICK");
    // Axis things: the options hold the number (low 10 bits) and the mare
    // above them, the axis angle its radius.
    BD_AddThing(m, 640, 1024, 384, 72, 1);
    BD_AddThing(m, 1408, 1024, 0x4000 | 384, 72, 2);
    BD_AddThing(m, 1024, 1024, 0, 61, 1);
    // The player starts on the west of circle 1 by the capsule (60 seconds);
    // the goal waits in the north for 20 rings of mare 0.
    BD_AddThing(m, 256, 1024, 90, 1);
    BD_AddThing(m, 256, 1024, 60, 1702);
    BD_AddThing(m, 1024, 1600, 20, 1703);
    // Rings around both circles, one every 45 degrees, none on the crossing.
    for (int k = 1; k < 8; k++) {
        double a = k * M_PI / 4;
        int dx = int(std::lround(384 * std::cos(a))), dy = int(std::lround(384 * std::sin(a)));
        BD_AddThing(m, 640 + dx, 1024 + dy, 0, 2014);
        BD_AddThing(m, 1408 - dx, 1024 + dy, 0, 2014);
    }
    BD_EmitMap(m, "MAP06");
}

} // namespace

void BD_AddMaps()
{
    BuildMap01();
    BD_BuildMap03();
    BD_BuildMap04();
    BuildMap05();
    BuildMap06();
}
