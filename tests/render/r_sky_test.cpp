// Wall splats: the ring of 20 records and where a splat lands on its line.
#include "tests/render/render_fixture.h"

#include "platform/i_video.h"
#include "play/p_level.h"
#include "render/r_main.h"
#include "render/r_sky.h"
#include "render/v_video.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

struct lines_t {
    vertex_t v[4];
    linedef_t line[2];
    lines_t()
    {
        v[0] = {0, 0, 0};
        v[1] = {128 * U, 0, 0};
        v[2] = {0, 64 * U, 0};
        v[3] = {0, 64 * U, 0}; // the second line has no length
        for (int i = 0; i < 2; i++) {
            line[i] = linedef_t{};
            line[i].v1 = &v[2 * i];
            line[i].v2 = &v[2 * i + 1];
            line[i].dx = line[i].v2->x - line[i].v1->x;
            line[i].dy = line[i].v2->y - line[i].v1->y;
            line[i].sidenum[0] = line[i].sidenum[1] = -1;
        }
    }
};

int ListLength(const linedef_t &line)
{
    int n = 0;
    for (const wallsplat_t *s = line.splats; s; s = s->next)
        n++;
    return n;
}

TEST(WallSplats, TheTwentyFirstReusesTheFirstRecordAndLeavesItsOldLine)
{
    T_LoadRenderArchive();
    lines_t l;
    linedef_t other = l.line[0];
    other.splats = nullptr;
    R_ResetWallSplats();
    for (int i = 0; i < MAXWALLSPLATS; i++) {
        ASSERT_EQ(R_AddWallSplat(&l.line[0], 0, "BRDR_MM", 32 * U, U / 2, 0), i);
    }
    EXPECT_EQ(ListLength(l.line[0]), 20);
    EXPECT_EQ(R_AddWallSplat(&other, 0, "BRDR_MM", 32 * U, U / 2, 0), 0);
    EXPECT_EQ(ListLength(l.line[0]), 19);
    EXPECT_EQ(l.line[0].splats, &wallsplats[1]);
    EXPECT_EQ(other.splats, &wallsplats[0]);
    EXPECT_EQ(freewallsplat, 1);
}

TEST(WallSplats, PlacementAlongTheLine)
{
    T_LoadRenderArchive();
    lines_t l;
    R_ResetWallSplats();
    // BRDR_MM of the fixture is 1 wide: half of it is 0, the splat is a point.
    ASSERT_EQ(R_AddWallSplat(&l.line[0], 0, "BRDR_MM", 16 * U, U / 4, 2), 0);
    EXPECT_EQ(wallsplats[0].v1x, 32 * U);
    EXPECT_EQ(wallsplats[0].offset, 32 * U);
    EXPECT_EQ(wallsplats[0].flags, 2);
    EXPECT_EQ(R_AddWallSplat(&l.line[0], 0, "NOSUCHPC", 0, U / 2, 0), -1) << "no picture";
    // Centred beyond the line's end: kept out of the line's list.
    EXPECT_EQ(R_AddWallSplat(&l.line[0], 0, "BRDR_MM", 0, 2 * U, 0), 1);
    EXPECT_EQ(ListLength(l.line[0]), 1);
    // A line of no length gets none, and no division by its length.
    EXPECT_EQ(R_AddWallSplat(&l.line[1], 0, "BRDR_MM", 0, U / 2, 0), -1);
    EXPECT_EQ(freewallsplat, 2);
}

// A 16 x 10 screen with an 8 x 5 view at (4, 3): the back screen is 1s, the
// visible one 0s. Six top rows: rows 0..2 whole, rows 3..5 only the four
// columns on each side of the view, nothing below.
TEST(BorderRepaint, TopRowsComeFromTheBackScreenOutsideTheView)
{
    vidstate_t kept_state = vidstate;
    uint8_t *kept_screens[NUMSCREENS];
    std::copy(std::begin(screen_buffers), std::end(screen_buffers), kept_screens);
    int kept_render = render_system, kept_x = viewwindowx, kept_y = viewwindowy;
    int kept_w = viewwidth, kept_h = viewwindowheight;
    std::vector<uint8_t> visible(160, 0), back(160, 1);
    vidstate.width = 16;
    vidstate.height = 10;
    vidstate.rowbytes = 16;
    vidstate.bpp = 1;
    screen_buffers[0] = visible.data();
    screen_buffers[1] = back.data();
    render_system = RENDER_SOFTWARE;
    viewwindowx = 4;
    viewwindowy = 3;
    viewwidth = 8;
    viewwindowheight = 5;
    R_RepaintTopBorderRows(6);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 16; x++) {
            bool in_view = y >= 3 && y < 8 && x >= 4 && x < 12;
            int want = y < 6 && !in_view ? 1 : 0;
            EXPECT_EQ(visible[size_t(y * 16 + x)], want) << x << "," << y;
        }
    // A view as wide as the screen leaves everything.
    std::fill(visible.begin(), visible.end(), 0);
    viewwindowx = 0;
    viewwidth = 16;
    R_RepaintTopBorderRows(6);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), 1), 0);
    vidstate = kept_state;
    std::copy(std::begin(kept_screens), std::end(kept_screens), screen_buffers);
    render_system = kept_render;
    viewwindowx = kept_x;
    viewwindowy = kept_y;
    viewwidth = kept_w;
    viewwindowheight = kept_h;
}

} // namespace
