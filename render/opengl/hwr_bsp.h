// Subsector polygons of the OpenGL renderer: one convex polygon per subsector,
// cut from the map's bounding rectangle down the BSP tree at level load.
#pragma once

#include <cstdint>
#include <vector>

struct polypoint_t {
    float x, y, z; // map units; z is not used
};

// A zone block of tag ZT_GLPOLY: the points follow the record.
struct polygon_t {
    int32_t count;
    polypoint_t *points;
};

// The float ends of one seg: polygon corners or loose points of their own.
struct hwrsegend_t {
    polypoint_t *v1, *v2;
};

// One polygon per subsector (null until built), 50 spare entries after the
// level's subsectors; rebuilt at every level load in OpenGL mode.
extern polygon_t **hwr_subsector_polys;
extern int32_t hwr_subsector_polys_used;
// Per seg of the level: its ends snapped onto the polygon corners.
extern std::vector<hwrsegend_t> hwr_seg_ends;

polygon_t *HWR_AllocPolygon(int count);
polypoint_t *HWR_AllocPolyVertex();
void HWR_FreePolygon(polygon_t *polygon);
// Where the line (x, y, dx, dy) crosses the edge a-b, and its fraction along
// the line in units of (dx, dy); false when it does not.
bool HWR_SegPartitionCross(const float line[4], const polypoint_t &a, const polypoint_t &b,
                           polypoint_t &point, float &fraction);
// Draws the menus' framed box (x, y in 320x200 units, width and lines in
// characters) behind the loading screen's text; set at start-up, none before.
extern void (*hwr_framed_box)(int x, int y, int width, int lines);
// Builds the polygons of the loaded level from the root node down.
void HWR_BuildLevelPolygons(int root);
void HWR_FreeSubsectorPolygons();
void HWR_PolygonBuildStart();
void HWR_PolygonBuildStop();
