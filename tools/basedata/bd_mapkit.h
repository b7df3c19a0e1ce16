// Small helpers the map sources share: polygons, sectors, things, and the
// step that compiles a source into "velk.wad".
#pragma once

#include "tools/basedata/bd_local.h"
#include "tools/ww_mapwriter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// Lists a polygon clockwise (inside on the right of each edge), as the map
// writer wants it.
inline std::vector<mapvertex_t> BD_Clockwise(std::vector<mapvertex_t> poly)
{
    long area2 = 0;
    for (size_t i = 0; i < poly.size(); i++) {
        const mapvertex_t &a = poly[i], &b = poly[(i + 1) % poly.size()];
        area2 += long(a.x) * b.y - long(b.x) * a.y;
    }
    if (area2 > 0)
        return std::vector<mapvertex_t>(poly.rbegin(), poly.rend());
    return poly;
}

// An axis-aligned box, clockwise.
inline std::vector<mapvertex_t> BD_Box(int x0, int y0, int x1, int y1)
{
    return {{int16_t(x0), int16_t(y0)},
            {int16_t(x0), int16_t(y1)},
            {int16_t(x1), int16_t(y1)},
            {int16_t(x1), int16_t(y0)}};
}

inline mapsector_t BD_Sector(int floor, int ceiling, const char *floorflat, const char *ceilingflat,
                             int light, int special = 0, int tag = 0)
{
    return {int16_t(floor), int16_t(ceiling), floorflat,   ceilingflat,
            int16_t(light), int16_t(special), int16_t(tag)};
}

// Skill bits on every thing, so that it appears at every skill.
constexpr int16_t BD_ALLSKILLS = 7;

inline void BD_AddThing(mapsource_t &m, int x, int y, int angle, int type,
                        int options = BD_ALLSKILLS)
{
    m.things.push_back({int16_t(x), int16_t(y), int16_t(angle), int16_t(type), int16_t(options)});
}

// The line between two points, stopping the generator when there is none.
inline mapline_t &BD_Line(mapsource_t &m, const char *map, mapvertex_t a, mapvertex_t b)
{
    int line = MW_FindLine(m, a, b);
    if (line < 0) {
        std::fprintf(stderr, "velkgen: %s has no line (%d, %d)-(%d, %d)\n", map, a.x, a.y, b.x,
                     b.y);
        std::exit(1);
    }
    return m.lines[size_t(line)];
}

// The map's "<name>R" race map from its lines (bd_pictures.cpp).
void BD_AddRaceMap(const mapsource_t &m, const char *name);

inline void BD_EmitMap(const mapsource_t &m, const char *name)
{
    if (!MW_AddMap(bd_archives[BD_MAIN], m, name)) {
        std::fprintf(stderr, "velkgen: cannot build %s\n", name);
        std::exit(1);
    }
    BD_AddRaceMap(m, name);
}

// The kart circuit and the arena, in their own source files.
void BD_BuildMap03();
void BD_BuildMap04();
// The test room's east hall of map specials, added to MAP05's source.
void BD_AddMap05Hall(mapsource_t &m);
