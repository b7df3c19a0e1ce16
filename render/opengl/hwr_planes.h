// The OpenGL renderer's floors, ceilings and 3D-floor planes, drawn from the
// subsector polygons, and the queue of translucent 3D-floor planes (3D water).
#pragma once

#include <cstdint>

#include "core/m_fixed.h"
#include "render/opengl/gld_driver.h"

struct polygon_t;
struct sector_t;

constexpr int HWR_MAXPLANEVERTS = 2048;

// One queued translucent 3D-floor plane.
struct hwrwater_t {
    polygon_t *polygon;
    fixed_t height;
    int32_t lightlevel;
    int32_t lump; // flat lump
    int32_t alpha;
    sector_t *control; // whose flat offsets apply, or null
};

// The queue; the view draws it sorted and empties it (hwr_water_count = 0).
extern hwrwater_t *hwr_water;
extern int32_t hwr_water_count;

// A flags word with PF_TRANSLUCENT takes its alpha from bits 24..31.
void HWR_DrawPlanePolygon(polygon_t *polygon, fixed_t height, uint32_t flags, int lightlevel,
                          int lump, sector_t *control);
void HWR_Add3DWater(int lump, polygon_t *polygon, fixed_t height, int lightlevel, int alpha,
                    sector_t *control);
// The polygon colour of a light level at a height of the current front sector.
void HWR_PlaneSurface(int lightlevel, fixed_t height, polysurface_t *surface);
