// Floors, ceilings and 3D-floor planes of the OpenGL renderer.
#include "render/opengl/hwr_planes.h"

#include <cstdlib>

#include "core/con_console.h"
#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "platform/i_system.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "render/opengl/hwr_bsp.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_texture.h"
#include "render/opengl/hwr_walls.h"
#include "render/r_local.h"
#include "render/r_main.h"

// Turns a subsector polygon into a textured, lit plane at one height and hands it to the driver.
// HWR_DrawPlanePolygon fills one shared vertex buffer, takes the grey from HWR_PlaneSurface,
// draws, and then passes the same vertices to HWR_LightPlane. The two read hwr_frontsector and
// viewz, so these must be current before a call. HWR_Add3DWater draws nothing and only queues a
// plane for the view to draw later.
hwrwater_t *hwr_water;
int32_t hwr_water_count;

static polyvertex_t plane_points[HWR_MAXPLANEVERTS];

void HWR_PlaneSurface(int lightlevel, fixed_t height, polysurface_t *surface)
{
    const sector_t *f = hwr_frontsector;
    // Below a casting 3D floor the light is that of the caster's control sector, reached through
    // its master line. Without such a caster the level passed in stays.
    if (f && f->ffloors && f->lightlist && f->numlights > 0) {
        int i = R_LightListIndexAt(f, height, viewz < height);
        const fof_t *caster = i >= 0 && i < f->numlights ? f->lightlist[i].caster : nullptr;
        if (caster && caster->master_line && caster->master_line->frontsector)
            lightlevel = caster->master_line->frontsector->lightlevel & 0xFF;
    }
    // Colormaps carry no tint strength, so the tint leaves the grey as it is.
    uint8_t l = uint8_t(HWR_LightBrightness(lightlevel));
    surface->rgba[0] = surface->rgba[1] = surface->rgba[2] = l;
    surface->rgba[3] = 255;
}

void HWR_DrawPlanePolygon(polygon_t *polygon, fixed_t height, uint32_t flags, int lightlevel,
                          int lump, sector_t *control)
{
    if (!polygon || polygon->count < 3)
        return;
    int count = polygon->count;
    if (count > HWR_MAXPLANEVERTS) {
        CON_Output("polygon size of %d exceeds max value of %d vertices\n", count,
                   HWR_MAXPLANEVERTS);
        return;
    }
    // The lump only gives the flat's side here; it is not bound, so the caller binds it first. A
    // negative lump counts as size 0 and gets side 64.
    size_t size = lump >= 0 ? W_LumpSize(lump) : 0;
    int side = HWR_FlatSide(size);
    float fside = float(side);
    const polypoint_t *p = polygon->points;
    // Whole repeats of the flat up to the first point are taken off to keep the coordinates small.
    // With side 64 and x = 200, 200 & ~63 is 192 and refx is 3, so s starts at 3.125 - 3 = 0.125.
    // The mask works only for a power-of-two side.
    float refx = float((int(p[0].x) & ~(side - 1)) / side);
    float refy = float((int(p[0].y) & ~(side - 1)) / side);
    fixed_t ox = 0, oy = 0;
    if (control) {
        bool floor = height == control->floorheight;
        ox = floor ? control->floor_xoffs : control->ceiling_xoffs;
        oy = floor ? control->floor_yoffs : control->ceiling_yoffs;
    } else if (hwr_frontsector) {
        bool floor = height < viewz;
        ox = floor ? hwr_frontsector->floor_xoffs : hwr_frontsector->ceiling_xoffs;
        oy = floor ? hwr_frontsector->floor_yoffs : hwr_frontsector->ceiling_yoffs;
    }
    float sx = float(ox) / 65536.0f / fside, sy = float(oy) / 65536.0f / fside;
    float h = float(height) / 65536.0f;
    for (int i = 0; i < count; i++) {
        polyvertex_t &v = plane_points[i];
        v.x = p[i].x;
        v.y = h;
        v.z = p[i].y;
        v.w = 1.0f;
        v.s = p[i].x / fside - refx + sx;
        v.t = refy - p[i].y / fside + sy;
    }
    polysurface_t surface{};
    HWR_PlaneSurface(lightlevel, height, &surface);
    uint32_t driver;
    // A translucent plane keeps only the alpha of its flags word; the driver word is a fixed one.
    if (flags & PF_TRANSLUCENT) {
        surface.rgba[3] = uint8_t(flags >> 24);
        driver = 0x40001102;
    } else {
        driver = flags | 0x40001001;
    }
    if (render_driver.DrawPolygon)
        render_driver.DrawPolygon(&surface, plane_points, count, driver);
    HWR_LightPlane(plane_points, count);
}

void HWR_Add3DWater(int lump, polygon_t *polygon, fixed_t height, int lightlevel, int alpha,
                    sector_t *control)
{
    // The block is full exactly when the count is a multiple of 512. At 0 it is sized to 512
    // again, which keeps this true after the view empties the queue. Growing may move the records,
    // so no pointer to one may be held across a call.
    if (hwr_water_count % 512 == 0) {
        void *grown = std::realloc(hwr_water, sizeof(hwrwater_t) * size_t(hwr_water_count + 512));
        if (!grown)
            I_FatalError("Out of Memory in HWR_Add3DWater");
        hwr_water = static_cast<hwrwater_t *>(grown);
    }
    hwr_water[hwr_water_count++] = {polygon, height, lightlevel, lump, alpha, control};
}
