// OpenGL floors and ceilings through a recording driver: the flat's side
// from its lump size, scrolling, translucency in the flags word, the limits
// on polygon size, a subsector's planes once per view and old water.
#include <gtest/gtest.h>

#include <vector>

#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_setup.h"
#include "render/opengl/hwr_bsp.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_planes.h"
#include "render/opengl/hwr_walls.h"
#include "render/r_main.h"
#include "tests/render/render_fixture.h"

namespace
{

// Holds a copy of the points, so a record stays valid whatever the renderer does with its vertex
// buffer after the call.
struct drawn_t {
    std::vector<polyvertex_t> points;
    uint8_t alpha;
    uint32_t flags;
};
std::vector<drawn_t> drawn;

void RecordPolygon(polysurface_t *surface, polyvertex_t *v, int count, uint32_t flags)
{
    drawn.push_back({std::vector<polyvertex_t>(v, v + count), surface->rgba[3], flags});
}
void IgnoreTexture(mipmap_t *) {}

// Puts the recording driver in place for one test. The member initialisers save the old driver and
// view height before the constructor body changes them. It must be constructed before anything
// looks up a flat, because it loads the archive with the lumps.
struct Recorder {
    renderdriver_t saved = render_driver;
    fixed_t saved_viewz = viewz;
    Recorder()
    {
        T_LoadRenderArchive();
        render_driver.DrawPolygon = RecordPolygon;
        render_driver.SetTexture = IgnoreTexture;
        drawn.clear();
        hwr_frontsector = nullptr;
        // 64 units in 16.16, so planes at 0 lie below the view and planes at 128 above it.
        viewz = 64 << 16;
    }
    ~Recorder()
    {
        render_driver = saved;
        viewz = saved_viewz;
        hwr_frontsector = nullptr;
    }
};

// A square of side 64 at the origin; the zone block goes with the test.
struct Square {
    polygon_t *polygon = HWR_AllocPolygon(4);
    Square()
    {
        const polypoint_t corners[4] = {{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}};
        for (int i = 0; i < 4; i++)
            polygon->points[i] = corners[i];
    }
    ~Square() { HWR_FreePolygon(polygon); }
};

// The flats named for 5000 and 4000 count as 64 wide, like FLAT64, while FLAT32 repeats twice over
// the square: 64 / 32 = 2. Corner 2 is (64, 64), where t is the negated quotient, and the map's y
// arrives as z while the 16.16 height becomes y.
TEST(HwrPlanes, FlatSideFollowsTheLumpSize)
{
    const struct {
        const char *flat;
        float s_at_64; // s at x = 64: 64 / side
    } cases[] = {{"FLAT64", 1.0f}, {"FLAT5000", 1.0f}, {"FLAT4000", 1.0f}, {"FLAT32", 2.0f}};
    for (const auto &c : cases) {
        Recorder r;
        Square sq;
        HWR_DrawPlanePolygon(sq.polygon, 8 << 16, PF_OCCLUDE, 255, W_FindLumpByName(c.flat),
                             nullptr);
        ASSERT_EQ(drawn.size(), 1u) << c.flat;
        const drawn_t &d = drawn[0];
        ASSERT_EQ(d.points.size(), 4u);
        EXPECT_FLOAT_EQ(d.points[1].s, c.s_at_64) << c.flat;
        EXPECT_FLOAT_EQ(d.points[0].s, 0.0f) << c.flat;
        // t runs against the map's y.
        EXPECT_FLOAT_EQ(d.points[2].t, -c.s_at_64) << c.flat;
        for (const polyvertex_t &p : d.points) {
            EXPECT_FLOAT_EQ(p.y, 8.0f) << c.flat;
        }
        EXPECT_EQ(d.points[2].z, 64.0f) << c.flat;
        EXPECT_EQ(d.flags, PF_OCCLUDE | 0x40001001u) << c.flat;
        EXPECT_EQ(d.alpha, 255) << c.flat;
    }
}

// Corner 0 lies at x = 0, so its s is the scroll offset alone: 32 / 64 = 0.5 for the floor, 16 /
// 64 = 0.25 for the ceiling and 48 / 64 = 0.75 for the control sector. The last plane is above the
// view, yet its floor offset is used, because its height equals the control sector's floor height.
TEST(HwrPlanes, ScrollTranslucencyAndPolygonLimits)
{
    Recorder r;
    Square sq;
    int lump = W_FindLumpByName("FLAT64");
    sector_t front{};
    front.floor_xoffs = 32 << 16;   // half the flat
    front.ceiling_xoffs = 16 << 16; // a quarter
    hwr_frontsector = &front;
    HWR_DrawPlanePolygon(sq.polygon, 0, PF_OCCLUDE, 255, lump, nullptr);
    HWR_DrawPlanePolygon(sq.polygon, 128 << 16, PF_OCCLUDE, 255, lump, nullptr);
    // A control sector's offsets of the plane at its floor height win.
    sector_t control{};
    control.floorheight = 128 << 16;
    control.floor_xoffs = 48 << 16;
    HWR_DrawPlanePolygon(sq.polygon, 128 << 16, PF_OCCLUDE, 255, lump, &control);
    // The opacity travels in the top byte of the flags: 48 comes out as the surface alpha in place
    // of the 255 passed beside it, and is removed from the flags given to the driver.
    HWR_DrawPlanePolygon(sq.polygon, 0, PF_TRANSLUCENT | (48u << 24), 255, lump, nullptr);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_FLOAT_EQ(drawn[0].points[0].s, 0.5f);  // below the view: floor offsets
    EXPECT_FLOAT_EQ(drawn[1].points[0].s, 0.25f); // above: ceiling offsets
    EXPECT_FLOAT_EQ(drawn[2].points[0].s, 0.75f);
    EXPECT_EQ(drawn[3].alpha, 48);
    EXPECT_EQ(drawn[3].flags, 0x40001102u);

    drawn.clear();
    polygon_t *big = HWR_AllocPolygon(HWR_MAXPLANEVERTS + 1);
    // The y values vary (0, 1, 4, 2, ...), so the points do not form a line and the polygon is
    // refused for its count alone.
    for (int i = 0; i < big->count; i++)
        big->points[i] = {float(i), float(i * i % 7), 0};
    HWR_DrawPlanePolygon(big, 0, PF_OCCLUDE, 255, lump, nullptr);
    HWR_FreePolygon(big);
    polygon_t *two = HWR_AllocPolygon(2);
    HWR_DrawPlanePolygon(two, 0, PF_OCCLUDE, 255, lump, nullptr);
    HWR_FreePolygon(two);
    HWR_DrawPlanePolygon(nullptr, 0, PF_OCCLUDE, 255, lump, nullptr);
    EXPECT_TRUE(drawn.empty());
}

// One sector, one subsector without segs and its polygon: the level the
// subsector drawing sees.
struct OneSubsectorLevel {
    // The level globals point straight at these members, so the object must outlive the drawing.
    // The destructor body clears the pointers before the members, and with them the square's
    // polygon, are destroyed.
    sector_t sector{};
    subsector_t subsector{};
    levelflat_t flats[1]{};
    Square square;
    polygon_t *polys[1];
    OneSubsectorLevel(int tag)
    {
        sector.floorheight = 0;
        sector.ceilingheight = 128 << 16;
        sector.tag = int16_t(tag);
        sector.lightlevel = 255;
        sector.heightsec = -1;
        sector.floorlight_sector = sector.ceilinglight_sector = -1;
        sector.colormap_mode = 0;
        subsector.sector = &sector;
        flats[0].lumpnum = W_FindLumpByName("FLAT64");
        polys[0] = square.polygon;
        map_sectors = &sector;
        num_sectors = 1;
        map_subsectors = &subsector;
        num_subsectors = 1;
        level_flats = flats;
        num_level_flats = 1;
        // level_flats has the single entry 0, and -1 keeps that entry from being taken for the
        // sky.
        sky_flat = -1;
        hwr_subsector_polys = polys;
        hwr_water_flat = W_FindLumpByName("FLAT32");
        // A new value marks a new view; without it the subsector could count as already drawn.
        validcount++;
    }
    ~OneSubsectorLevel()
    {
        hwr_subsector_polys = nullptr;
        map_sectors = nullptr;
        map_subsectors = nullptr;
        level_flats = nullptr;
        num_sectors = num_subsectors = num_level_flats = 0;
    }
};

// The tag sets the water height: -5 gives 5.5. By the same step -200 would give 200.5, above the
// ceiling at 128, and no water is drawn.
TEST(HwrPlanes, SubsectorPlanesOncePerViewAndOldWater)
{
    const struct {
        int tag;
        int water;    // planes of old water
        float height; // of the water
    } cases[] = {{0, 0, 0}, {-5, 1, 5.5f}, {-200, 0, 0}};
    for (const auto &c : cases) {
        Recorder r;
        OneSubsectorLevel level(c.tag);
        HWR_DrawSubsector(0);
        ASSERT_EQ(drawn.size(), size_t(2 + c.water)) << c.tag;
        EXPECT_FLOAT_EQ(drawn[0].points[0].y, 0.0f);   // the floor below the view
        EXPECT_FLOAT_EQ(drawn[1].points[0].y, 128.0f); // the ceiling above
        if (c.water) {
            EXPECT_FLOAT_EQ(drawn[2].points[0].y, c.height) << c.tag;
            EXPECT_EQ(drawn[2].flags, 0x40001102u) << c.tag;
            EXPECT_EQ(drawn[2].alpha, 0) << c.tag;
        }
        // The same view again: the planes are done.
        drawn.clear();
        HWR_DrawSubsector(0);
        // The once-per-view mark covers the floor and ceiling but not the water, which is drawn
        // again on each call. Raising validcount below brings all planes back.
        EXPECT_EQ(drawn.size(), size_t(c.water)) << c.tag;
        drawn.clear();
        validcount++;
        HWR_DrawSubsector(0);
        EXPECT_EQ(drawn.size(), size_t(2 + c.water)) << c.tag;
    }
}

// One index step is 0x00100000 of angle, and the signed angle counts down from 2048: 0x40000000 is
// 1024 steps, giving 1024, while 0xFFF00000 is -1 step, giving 2049. 0x80000000 is -2048 steps,
// which would give 4096, so it is clamped to 4095. An unsigned shift would put the upper half of
// the circle below zero.
TEST(HwrPlanes, SkyTangentIndexIsSignedAndClamped)
{
    const struct {
        angle_t angle;
        int index;
    } cases[] = {{0, 2048},           {0x40000000u, 1024}, {0xC0000000u, 3072},
                 {0x7FFFFFFFu, 1},    {0x80000000u, 4095}, {0x80100000u, 4095},
                 {0x80200000u, 4094}, {0xFFF00000u, 2049}};
    for (const auto &c : cases) {
        EXPECT_EQ(HWR_SkyTangentIndex(c.angle), c.index) << std::hex << c.angle;
    }
}

} // namespace
