// Writes map lumps from a readable map description and compiles them with the
// node builder zdbsp. Used by the base-data generator and by tests that build
// map fixtures. Map coordinates are whole map units, y pointing up.
#pragma once

#include "tools/ww_wadwriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct mapvertex_t {
    int16_t x, y;
};
struct mapsector_t {
    int16_t floor, ceiling;
    std::string floorflat, ceilingflat;
    int16_t light, special, tag;
};
struct mapside_t {
    int16_t xoffset, yoffset;
    std::string upper, lower, middle;
    int16_t sector;
};
struct mapline_t {
    int16_t v1, v2;
    uint16_t flags;
    int16_t special, tag;
    int16_t front, back; // sidedef numbers, -1 none
};
struct mapobject_t {
    int16_t x, y, angle, type, options;
};

struct mapsource_t {
    std::vector<mapvertex_t> vertexes;
    std::vector<mapsector_t> sectors;
    std::vector<mapside_t> sides;
    std::vector<mapline_t> lines;
    std::vector<mapobject_t> things;
};

// Adds a sector bounded by the polygon (listed clockwise, so that the inside
// is on the right of every edge). Vertices are shared by position; an edge
// that runs back along an earlier sector's edge makes that line two-sided,
// with `wall` as the upper and lower texture of both sides. Other edges are
// one-sided, impassable walls with `wall` as middle texture. Returns the
// sector number.
int MW_AddSector(mapsource_t &map, const std::vector<mapvertex_t> &polygon,
                 const mapsector_t &sector, const std::string &wall);
// The line between two positions (either direction), -1 when there is none.
int MW_FindLine(const mapsource_t &map, mapvertex_t a, mapvertex_t b);

// The five lumps a node builder reads, as on disk.
std::vector<uint8_t> MW_ThingsLump(const mapsource_t &map);
std::vector<uint8_t> MW_LinedefsLump(const mapsource_t &map);
std::vector<uint8_t> MW_SidedefsLump(const mapsource_t &map);
std::vector<uint8_t> MW_VertexesLump(const mapsource_t &map);
std::vector<uint8_t> MW_SectorsLump(const mapsource_t &map);

// Compiles the map with zdbsp (all-zero REJECT, no pruning, no polyobject
// checks) in a scratch folder and returns the marker and the ten map lumps in
// marker order. False (with a message on standard error) when zdbsp fails.
bool MW_BuildMap(const mapsource_t &map, const std::string &name, std::vector<wadlump_t> &out);
// Compiles the map and adds its marker and lumps to the archive; false when
// the node builder fails (nothing is added then).
bool MW_AddMap(wadwriter_t &wad, const mapsource_t &map, const std::string &name);

// Reads an archive file's lumps; false when it is not a readable archive.
bool MW_ReadArchive(const std::string &path, std::vector<wadlump_t> &out);
