// OpenGL walls through a recording driver: a wall cut by the light levels of
// a sector's 3D floors, walls without height, and the translucent queue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/i_driver.h"
#include "play/p_level.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_walls.h"
#include "render/r_local.h"

namespace
{

struct piece_t {
    float bottom, top, t_top, t_bottom;
    uint8_t grey, alpha;
    uint32_t flags;
};
std::vector<piece_t> pieces;

void RecordPolygon(polysurface_t *surface, polyvertex_t *v, int count, uint32_t flags)
{
    ASSERT_EQ(count, 4);
    pieces.push_back({v[0].y, v[2].y, v[3].t, v[0].t, surface->rgba[0], surface->rgba[3], flags});
}
void IgnoreTexture(mipmap_t *) {}

struct Recorder {
    renderdriver_t saved = render_driver;
    Recorder()
    {
        render_driver.DrawPolygon = RecordPolygon;
        render_driver.SetTexture = IgnoreTexture;
        pieces.clear();
        hwr_linedef = nullptr;
    }
    ~Recorder() { render_driver = saved; }
};

// A wall on x = 0 from bottom to top, texture rows 0 at the top to 1 at the bottom.
void Wall(wallvertex_t *w, float bottom, float top)
{
    w[0] = {0, bottom, 0, 0, 1, 1};
    w[1] = {0, bottom, 64, 1, 1, 1};
    w[2] = {0, top, 64, 1, 0, 1};
    w[3] = {0, top, 0, 0, 0, 1};
}

// A sector whose light list has a level 100 below height 32 (no casting floor).
struct LitSector {
    sector_t sector{};
    int16_t bright = 255, dim = 100;
    sectorlight_t list[2]{};
    fof_t *any = reinterpret_cast<fof_t *>(&sector); // only its presence is read
    LitSector()
    {
        sector.lightlevel = 255;
        sector.ceilingheight = 128 << 16;
        list[0] = {(128 << 16) + 1, &bright, nullptr, 0, nullptr};
        list[1] = {32 << 16, &dim, nullptr, 0x40, nullptr};
        sector.ffloors = any;
        sector.lightlist = list;
        sector.numlights = 2;
    }
};

TEST(HwrWalls, WallIsCutByTheLightListAndAWallWithoutHeightIsSkipped)
{
    Recorder r;
    LitSector lit;
    polysurface_t surface{};
    surface.rgba[3] = 255;
    wallvertex_t w[4];
    Wall(w, 0, 64);
    HWR_DrawWallCutByFofs(&lit.sector, w, 0, &surface, 0x40);
    ASSERT_EQ(pieces.size(), 2u);
    const struct {
        float bottom, top, t_top, t_bottom;
        int level;
    } want[] = {{32, 64, 0, 0.5f, 255}, {0, 32, 0.5f, 1, 100}};
    for (int i = 0; i < 2; i++) {
        EXPECT_FLOAT_EQ(pieces[size_t(i)].bottom, want[i].bottom) << i;
        EXPECT_FLOAT_EQ(pieces[size_t(i)].top, want[i].top) << i;
        EXPECT_FLOAT_EQ(pieces[size_t(i)].t_top, want[i].t_top) << i;
        EXPECT_FLOAT_EQ(pieces[size_t(i)].t_bottom, want[i].t_bottom) << i;
        EXPECT_EQ(pieces[size_t(i)].grey, HWR_LightBrightness(want[i].level)) << i;
        EXPECT_EQ(pieces[size_t(i)].flags, PF_MASKED | 0x40001100u) << i;
    }

    // No height: nothing to draw and no slope of the texture rows to take.
    pieces.clear();
    Wall(w, 16, 16);
    HWR_DrawWallCutByFofs(&lit.sector, w, 0, &surface, 0x40);
    Wall(w, 20, 10);
    HWR_DrawWallCutByFofs(&lit.sector, w, 0, &surface, 0x40);
    EXPECT_TRUE(pieces.empty());
}

TEST(HwrWalls, TranslucentPiecesAndQueuedWallsWaitForTheFlushInOrder)
{
    Recorder r;
    LitSector lit;
    polysurface_t surface{};
    surface.rgba[3] = 90;
    wallvertex_t w[4];
    Wall(w, 0, 64);
    // Translucent cut pieces are queued, not drawn.
    HWR_DrawWallCutByFofs(&lit.sector, w, 0, &surface, 0x800 | 0x40);
    Wall(w, 100, 120);
    HWR_AddTransparentWall(w, &surface, 0, PF_ADDITIVE);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(HWR_QueuedWallCount(), 3);
    HWR_FlushTranslucentWalls();
    EXPECT_EQ(HWR_QueuedWallCount(), 0);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].flags, PF_TRANSLUCENT | 0x40001100u);
    EXPECT_FLOAT_EQ(pieces[0].bottom, 32);
    EXPECT_FLOAT_EQ(pieces[1].top, 32);
    EXPECT_EQ(pieces[2].flags, PF_ADDITIVE | 0x40001100u);
    EXPECT_FLOAT_EQ(pieces[2].bottom, 100);
    for (const piece_t &p : pieces) {
        EXPECT_EQ(p.alpha, 90);
    }
    // A second flush has nothing left.
    pieces.clear();
    HWR_FlushTranslucentWalls();
    EXPECT_TRUE(pieces.empty());
}

} // namespace
