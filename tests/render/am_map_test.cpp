// The automap in this process, on a frame of the test's own: when Tab opens
// it, the level's bounds and scales, the window's zoom and pan limits, the
// marks, the clipper and the software line routine, and a drawn map of a
// small level built with the map writer.
#include "tests/play/map_fixture.h"

#include "core/m_flags.h"
#include "core/m_keys.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "render/r_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int W = 320, H = 200;

std::vector<frameline_t> drawn_lines;
std::vector<int> drawn_colours;
void RecordLine(const frameline_t *line, int colour)
{
    drawn_lines.push_back(*line);
    drawn_colours.push_back(colour);
}

// A 320 x 200 software frame, one player in slot 0 and a three-vertex level,
// all put back afterwards.
struct AutomapTest : ::testing::Test {
    vidstate_t saved_state;
    uint8_t *saved_screen;
    int saved_render, saved_devmode, saved_console;
    bool saved_verbose, saved_multiplayer, saved_in_game[MAXPLAYERS];
    mobj_t *saved_mo;
    vertex_t *saved_vertexes;
    int32_t saved_num_vertexes;
    linedef_t *saved_linedefs;
    int32_t saved_num_linedefs;
    std::vector<uint8_t> screen;
    std::vector<vertex_t> vertexes;
    mobj_t body{};

    void SetUp() override
    {
        saved_state = vidstate;
        saved_screen = screen_buffers[0];
        saved_render = render_system;
        saved_devmode = devmode;
        saved_verbose = verbose;
        saved_console = consoleplayer;
        saved_multiplayer = multiplayer;
        std::copy(std::begin(player_in_game), std::end(player_in_game), saved_in_game);
        saved_mo = player_slots[0].mo;
        saved_vertexes = map_vertexes;
        saved_num_vertexes = num_vertexes;
        saved_linedefs = map_linedefs;
        saved_num_linedefs = num_linedefs;

        vidstate.width = W;
        vidstate.height = H;
        vidstate.rowbytes = W;
        vidstate.bpp = 1;
        screen.assign(size_t(W) * H, 247);
        screen_buffers[0] = screen.data();
        render_system = RENDER_SOFTWARE;
        devmode = 1;
        verbose = false;
        consoleplayer = 0;
        multiplayer = false;
        std::fill(std::begin(player_in_game), std::end(player_in_game), false);
        player_in_game[0] = true;
        body.x = 150 * U;
        body.y = 50 * U;
        player_slots[0].mo = &body;
        // 200 x 80 units, listed in falling x.
        vertexes = {{300 * U, 50 * U, 0}, {200 * U, 10 * U, 0}, {100 * U, 90 * U, 0}};
        map_vertexes = vertexes.data();
        num_vertexes = int32_t(vertexes.size());
        map_linedefs = nullptr;
        num_linedefs = 0;
        AM_Close();
        am_rescale_needed = 1;
        am_follow = 1;
        am_grid = 0;
        automap_cheat = 0;
        key_down[KEY_ALT] = 0;
    }
    // Loads a level of the map writer; it stays loaded after the test.
    void LoadLevel(const std::vector<wadlump_t> &lumps)
    {
        T_LoadLumps(lumps);
        saved_vertexes = map_vertexes;
        saved_num_vertexes = num_vertexes;
        saved_linedefs = map_linedefs;
        saved_num_linedefs = num_linedefs;
    }
    void TearDown() override
    {
        AM_Close();
        am_line_drawer = nullptr;
        drawn_lines.clear();
        drawn_colours.clear();
        vidstate = saved_state;
        screen_buffers[0] = saved_screen;
        render_system = saved_render;
        devmode = saved_devmode;
        verbose = saved_verbose;
        consoleplayer = saved_console;
        multiplayer = saved_multiplayer;
        std::copy(std::begin(saved_in_game), std::end(saved_in_game), player_in_game);
        player_slots[0].mo = saved_mo;
        map_vertexes = saved_vertexes;
        num_vertexes = saved_num_vertexes;
        map_linedefs = saved_linedefs;
        num_linedefs = saved_num_linedefs;
        key_down[KEY_ALT] = 0;
    }
};

bool Key(int kind, int key)
{
    event_t ev{kind, key, 0, 0};
    return AM_HandleEvent(&ev);
}
bool Press(int key)
{
    return Key(EV_KEYDOWN, key);
}

TEST_F(AutomapTest, TabOpensOnlyForADeveloperWithSomeoneInTheGame)
{
    struct {
        int devmode;
        bool verbose, alt, anyone;
        int console;
        bool opens;
        int followed; // slot of the followed player when it opens
    } cases[] = {
        {1, false, false, true, 0, true, 0},   {0, true, false, true, 0, true, 0},
        {0, false, false, true, 0, false, 0},  {1, false, true, true, 0, false, 0},
        {1, false, false, false, 0, false, 0}, {1, false, false, true, 3, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(&c - cases);
        AM_Close();
        devmode = c.devmode;
        verbose = c.verbose;
        key_down[KEY_ALT] = c.alt;
        player_in_game[0] = c.anyone;
        consoleplayer = c.console;
        EXPECT_EQ(Press(KEY_TAB), c.opens);
        EXPECT_EQ(automap_active, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(am_player, &player_slots[c.followed]);
        }
    }
    // Other keys do not open it; Tab closes it again.
    AM_Close();
    devmode = 1;
    verbose = false;
    player_in_game[0] = true;
    consoleplayer = 0;
    EXPECT_FALSE(Press('g'));
    EXPECT_FALSE(Key(EV_KEYUP, KEY_TAB));
    EXPECT_EQ(automap_active, 0);
    ASSERT_TRUE(Press(KEY_TAB));
    EXPECT_TRUE(Press(KEY_TAB));
    EXPECT_EQ(automap_active, 0);
    EXPECT_EQ(am_stopped, 1);
}

TEST_F(AutomapTest, TickerClosesTheMapWithoutDeveloperMode)
{
    // -debug alone lets Tab open the map, but the next tic shuts it.
    devmode = 0;
    verbose = true;
    ASSERT_TRUE(Press(KEY_TAB));
    AM_Tick();
    EXPECT_EQ(automap_active, 0);
    devmode = 1;
    ASSERT_TRUE(Press(KEY_TAB));
    AM_Tick();
    EXPECT_EQ(automap_active, 1);
}

TEST_F(AutomapTest, BoundsAndScalesOfALevelListedInFallingX)
{
    ASSERT_TRUE(Press(KEY_TAB));
    EXPECT_EQ(am_min_x, 100 * U);
    EXPECT_EQ(am_max_x, 300 * U);
    EXPECT_EQ(am_min_y, 10 * U);
    EXPECT_EQ(am_max_y, 90 * U);
    // 320 pixels over 200 units (1.6) is smaller than 200 over 80 (2.5).
    EXPECT_EQ(am_min_scale, 104857);
    EXPECT_EQ(am_max_scale, 200 * U / 32);
    // 1.6 / 0.7 is below the largest scale.
    EXPECT_NEAR(am_scale, 1.6 / 0.7 * U, 2);
    // The window is centred on the player and inside the bounds.
    EXPECT_NEAR(am_window.x + am_window.w / 2, body.x, 2);
    EXPECT_NEAR(am_window.y + am_window.h / 2, body.y, 2);
    EXPECT_NEAR(am_window.w, W / (1.6 / 0.7) * U, 16);
}

TEST_F(AutomapTest, ZoomStopsAtTheScaleLimits)
{
    ASSERT_TRUE(Press(KEY_TAB));
    struct {
        int key;
        const fixed_t *limit;
    } cases[] = {{'=', &am_max_scale}, {'-', &am_min_scale}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        fixed_t centre_x = am_window.x + am_window.w / 2;
        ASSERT_TRUE(Press(c.key));
        // 1.02 a tic: 200 tics pass either limit from anywhere between.
        for (int i = 0; i < 200; i++)
            AM_Tick();
        EXPECT_EQ(am_scale, *c.limit);
        // The window spans the frame at that scale.
        EXPECT_NEAR(am_window.w, double(W) * U * U / *c.limit, W);
        // Released, the scale stays.
        EXPECT_FALSE(Key(EV_KEYUP, c.key));
        fixed_t held = am_scale;
        AM_Tick();
        EXPECT_EQ(am_scale, held);
        EXPECT_EQ(am_zoom_mark, U);
        // Following a player who stands still keeps the centre on him.
        EXPECT_NEAR(am_window.x + am_window.w / 2, centre_x, 8 * U);
    }
}

TEST_F(AutomapTest, PanningStopsFollowingAndKeepsTheCentreInTheLevel)
{
    ASSERT_TRUE(Press(KEY_TAB));
    // While following, the arrows are not the automap's.
    EXPECT_FALSE(Press(KEY_RIGHTARROW));
    ASSERT_TRUE(Press('f'));
    struct {
        int key;
        fixed_t want_cx, want_cy; // the centre after many tics, -1: unchanged
    } cases[] = {
        {KEY_RIGHTARROW, 300 * U, -1},
        {KEY_UPARROW, -1, 90 * U},
        {KEY_LEFTARROW, 100 * U, -1},
        {KEY_DOWNARROW, -1, 10 * U},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        fixed_t cx = am_window.x + am_window.w / 2, cy = am_window.y + am_window.h / 2;
        ASSERT_TRUE(Press(c.key));
        for (int i = 0; i < 500; i++)
            AM_Tick();
        EXPECT_FALSE(Key(EV_KEYUP, c.key));
        EXPECT_EQ(am_pan_x, 0);
        EXPECT_EQ(am_pan_y, 0);
        // Half widths round toward zero: the centre may sit one unit short.
        EXPECT_NEAR(am_window.x + am_window.w / 2, c.want_cx < 0 ? cx : c.want_cx, 1);
        EXPECT_NEAR(am_window.y + am_window.h / 2, c.want_cy < 0 ? cy : c.want_cy, 1);
        EXPECT_EQ(am_window.x2, am_window.x + am_window.w);
        EXPECT_EQ(am_follow, 0);
    }
}

TEST_F(AutomapTest, MarksFillTenSlotsAroundAndClear)
{
    const char *messages[MAXPLAYERS] = {};
    am_player_messages = messages;
    ASSERT_TRUE(Press(KEY_TAB));
    ASSERT_TRUE(Press('f'));
    fixed_t cx = am_window.x + am_window.w / 2, cy = am_window.y + am_window.h / 2;
    for (int i = 0; i < 11; i++) {
        ASSERT_TRUE(Press('m'));
    }
    // The eleventh took the first slot again; all hold the window centre.
    EXPECT_EQ(am_next_mark, 1);
    for (int i = 0; i < AM_NUMMARKS; i++) {
        EXPECT_EQ(am_mark_x[i], cx) << i;
        EXPECT_EQ(am_mark_y[i], cy) << i;
    }
    ASSERT_NE(messages[0], nullptr);
    EXPECT_STREQ(messages[0], "");
    ASSERT_TRUE(Press('c'));
    EXPECT_EQ(am_next_mark, 0);
    for (int i = 0; i < AM_NUMMARKS; i++) {
        EXPECT_EQ(am_mark_x[i], AM_NOMARK) << i;
    }
    // Marks survive closing and opening on the same map.
    ASSERT_TRUE(Press('m'));
    ASSERT_TRUE(Press(KEY_TAB));
    ASSERT_TRUE(Press(KEY_TAB));
    EXPECT_EQ(am_mark_x[0], cx);
    am_player_messages = nullptr;
}

// Puts the window at (0, 0) with the scale given, so frame x = map x x scale
// and frame y = 200 - map y x scale.
void PlaceWindow(fixed_t scale)
{
    am_frame = {0, 0, W, H, nullptr};
    am_scale = scale;
    am_window.x = am_window.y = 0;
    am_window.w = fixed_t(int64_t(W) * U * U / scale);
    am_window.h = fixed_t(int64_t(H) * U * U / scale);
    am_window.x2 = am_window.w;
    am_window.y2 = am_window.h;
    am_line_drawer = RecordLine;
    drawn_lines.clear();
    drawn_colours.clear();
}

TEST_F(AutomapTest, ClipperCutsFarLinesAtTheFrameEdges)
{
    // At scale 4 the frame shows map (0..80, 0..50). The long lines run
    // through map (40, 25), the frame's centre (160, 100), and far out
    // either side, so that the clipper's products pass 32 bits.
    struct {
        amline_t line;
        bool drawn;
        double ax, ay, bx, by; // the clipped ends in frame pixels
    } cases[] = {
        // Along (3, 2): frame x = 160 + 12t, y = 100 - 8t. The cut below is
        // taken at row 200 (t = -12.5, x = 10) and put on row 199; the cut
        // above at row 0 (t = 12.5, x = 310).
        {{(40 - 30000) * U, (25 - 20000) * U, (40 + 30000) * U, (25 + 20000) * U},
         true,
         10,
         199,
         310,
         0},
        // The same line given the other way round.
        {{(40 + 30000) * U, (25 + 20000) * U, (40 - 30000) * U, (25 - 20000) * U},
         true,
         310,
         0,
         10,
         199},
        // Flat through the middle: the left and right columns.
        {{-30000 * U, 25 * U, 30000 * U, 25 * U}, true, 0, 100, 319, 100},
        // Inside: unchanged.
        {{10 * U, 10 * U, 20 * U, 40 * U}, true, 40, 160, 80, 40},
        // Both ends left of the window; both above.
        {{-30000 * U, 0, -100 * U, 40 * U}, false, 0, 0, 0, 0},
        {{0, 30000 * U, 80 * U, 60 * U}, false, 0, 0, 0, 0},
        // Crossing past a corner without entering the frame.
        {{-20 * U, 40 * U, 20 * U, 80 * U}, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(&c - cases);
        PlaceWindow(4 * U);
        AM_ClipLine(&c.line, 99);
        ASSERT_EQ(drawn_lines.size(), c.drawn ? 1u : 0u);
        if (!c.drawn)
            continue;
        const frameline_t &f = drawn_lines[0];
        // The second cut starts from the first one's truncated point.
        EXPECT_NEAR(f.ax, c.ax, 2.0);
        EXPECT_NEAR(f.ay, c.ay, 2.0);
        EXPECT_NEAR(f.bx, c.bx, 2.0);
        EXPECT_NEAR(f.by, c.by, 2.0);
        for (int v : {f.ax, f.bx}) {
            EXPECT_TRUE(v >= 0 && v < W) << v;
        }
        for (int v : {f.ay, f.by}) {
            EXPECT_TRUE(v >= 0 && v < H) << v;
        }
    }
}

TEST_F(AutomapTest, BresenhamPlotsBothEndsAndOnePixelAStep)
{
    struct {
        frameline_t line;
        std::vector<std::pair<int, int>> pixels; // in drawing order
    } cases[] = {
        {{0, 0, 4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {{4, 2, 0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{7, 3, 7, 6}, {{7, 3}, {7, 4}, {7, 5}, {7, 6}}},
        {{9, 9, 6, 9}, {{9, 9}, {8, 9}, {7, 9}, {6, 9}}},
        {{5, 5, 5, 5}, {{5, 5}}},
        {{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{319, 199, 318, 197}, {{319, 199}, {318, 198}, {318, 197}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(&c - cases);
        std::fill(screen.begin(), screen.end(), 0);
        am_frame = {0, 0, W, H, screen.data()};
        AM_DrawLineBresenham(&c.line, 99);
        size_t lit = size_t(std::count(screen.begin(), screen.end(), 99));
        EXPECT_EQ(lit, c.pixels.size());
        for (auto [x, y] : c.pixels) {
            EXPECT_EQ(screen[size_t(y) * W + size_t(x)], 99) << x << "," << y;
        }
    }
}

// A five-sided room with three slanted walls, 384 x 320 units, in two
// halves at x = 192 so that the node builder has a line to split at.
const std::vector<wadlump_t> &RoomLumps()
{
    static std::vector<wadlump_t> lumps = [] {
        mapsource_t m;
        MW_AddSector(m, {{0, 0}, {0, 256}, {192, 320}, {192, 0}},
                     {0, 128, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        MW_AddSector(m, {{192, 0}, {192, 320}, {384, 128}, {256, 0}},
                     {0, 128, "FLOOR", "CEIL", 160, 0, 0}, "WALL");
        m.things.push_back({128, 128, 0, 1, 7});
        return T_BuildLumps(m);
    }();
    return lumps;
}

// A vertex in frame pixels: the distance from the window's corner times the
// scale, in whole pixels rounded down, y counted down from the bottom row.
void Project(const vertex_t *v, double &x, double &y)
{
    x = std::floor(double(int64_t(v->x) - am_window.x) * am_scale / 4294967296.0);
    y = H - std::floor(double(int64_t(v->y) - am_window.y) * am_scale / 4294967296.0);
}

TEST_F(AutomapTest, SoftwareMapShowsTheProjectedLinesAndTheCentreDot)
{
    LoadLevel(RoomLumps());
    ASSERT_EQ(num_linedefs, 7);
    // Just below the room's middle: at the whole-map scale the frame's 200
    // rows span the room's 320 units, the bottom wall on the last row.
    body.x = 192 * U;
    body.y = 159 * U;
    body.angle = 0;
    ASSERT_TRUE(Press(KEY_TAB));
    ASSERT_TRUE(Press('0'));
    EXPECT_EQ(am_scale, am_min_scale);
    AM_Draw();
    EXPECT_EQ(screen[size_t(W) * (H + 1) / 2], 96);
    auto distance = [](int px, int py, const linedef_t &l) {
        double ax, ay, bx, by;
        Project(l.v1, ax, ay);
        Project(l.v2, bx, by);
        double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
        return std::hypot(px - ax - t * dx, py - ay - t * dy);
    };
    // Every wall pixel lies on a line between projected vertices.
    int lit = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            uint8_t c = screen[size_t(y) * W + size_t(x)];
            EXPECT_TRUE(c == 0 || c == 99 || c == 209 || c == 96) << int(c);
            if (c != 99)
                continue;
            lit++;
            double best = 1e9;
            for (int i = 0; i < num_linedefs; i++)
                best = std::min(best, distance(x, y, map_linedefs[i]));
            EXPECT_LE(best, 1.5) << x << "," << y;
        }
    // Each wall is drawn along its length where it lies inside the frame.
    int checked = 0;
    for (int i = 0; i < num_linedefs; i++) {
        double ax, ay, bx, by;
        Project(map_linedefs[i].v1, ax, ay);
        Project(map_linedefs[i].v2, bx, by);
        for (int step = 0; step <= 16; step++) {
            double t = step / 16.0;
            int mx = int(std::lround(ax + t * (bx - ax))),
                my = int(std::lround(ay + t * (by - ay)));
            if (mx < 1 || mx > W - 2 || my < 1 || my > H - 2)
                continue;
            checked++;
            bool near = false;
            for (int y = my - 1; y <= my + 1; y++)
                for (int x = mx - 1; x <= mx + 1; x++)
                    near = near || screen[size_t(y) * W + size_t(x)] == 99;
            EXPECT_TRUE(near) << "wall " << i << " at " << t;
        }
    }
    // The room fits the frame but for its two bottom walls, which fall on
    // row 200 at this scale: five walls of 17 points, less their ends on
    // the edge rows.
    EXPECT_GE(checked, 70);
    EXPECT_GT(lit, W + H);
    // The player's arrow.
    EXPECT_GT(std::count(screen.begin(), screen.end(), 209), 10);
}

TEST_F(AutomapTest, GridLinesFallEvery128UnitsFromTheBlockmapOrigin)
{
    LoadLevel(RoomLumps());
    body.x = 128 * U;
    body.y = 128 * U;
    ASSERT_TRUE(Press(KEY_TAB));
    ASSERT_TRUE(Press('g'));
    am_line_drawer = RecordLine;
    AM_Draw();
    // Back to map units; a frame pixel is 1 / scale units.
    double pixel = double(U) / am_scale;
    int columns = 0, rows = 0;
    for (size_t i = 0; i < drawn_lines.size(); i++) {
        if (drawn_colours[i] != 104)
            continue;
        const frameline_t &f = drawn_lines[i];
        if (f.ax == f.bx) {
            columns++;
            // The window's top is a rounded-down pixel from the frame's.
            EXPECT_LE(std::min(f.ay, f.by), 1);
            EXPECT_EQ(std::max(f.ay, f.by), H - 1);
            double x = am_window.x / double(U) + f.ax * pixel - bmaporgx / double(U);
            EXPECT_NEAR(std::remainder(x, 128.0), 0.0, pixel) << x;
        } else {
            rows++;
            EXPECT_EQ(f.ay, f.by);
            double y = am_window.y / double(U) + (H - f.ay) * pixel - bmaporgy / double(U);
            EXPECT_NEAR(std::remainder(y, 128.0), 0.0, 2 * pixel) << y;
        }
    }
    // The window is about 360 x 225 units at the opening scale.
    EXPECT_GE(columns, 2);
    EXPECT_GE(rows, 1);
    EXPECT_EQ(columns + rows, int(std::count(drawn_colours.begin(), drawn_colours.end(), 104)));
}

TEST_F(AutomapTest, FollowingSnapsToAWholePixelAndIsNotKeptInTheLevel)
{
    ASSERT_TRUE(Press(KEY_TAB));
    // At scale 2 a frame pixel is half a unit; the window is 160 x 100 units.
    am_scale = 2 * U;
    am_inv_scale = U / 2;
    am_window.w = 160 * U;
    am_window.h = 100 * U;
    // Far outside the level's bounds. x: 1000.3 units is pixel 2000.6,
    // snapped to 2000, back to 1000 units; y: -500.75 units is pixel
    // -1001.5, snapped down to -1002, back to -501.
    body.x = 1000 * U + 0x4CCD;
    body.y = -500 * U - 3 * U / 4;
    AM_Tick();
    EXPECT_EQ(am_window.x, 1000 * U - 80 * U);
    EXPECT_EQ(am_window.y, -501 * U - 50 * U);
    EXPECT_EQ(am_window.x2, 1080 * U);
    EXPECT_EQ(am_window.y2, -451 * U);
    // The window moves again only when the player does.
    am_window.x = 0;
    AM_Tick();
    EXPECT_EQ(am_window.x, 0);
    body.x += U;
    AM_Tick();
    EXPECT_EQ(am_window.x, 1001 * U - 80 * U);
    // Not following, it stays.
    ASSERT_TRUE(Press('f'));
    body.x = 200 * U;
    AM_Tick();
    EXPECT_EQ(am_window.x, 1001 * U - 80 * U);
}

TEST_F(AutomapTest, WholeMapTwiceGivesBackTheWindowOrCentresOnThePlayer)
{
    ASSERT_TRUE(Press(KEY_TAB));
    ASSERT_TRUE(Press('f'));
    const amwindow_t before = am_window;
    const fixed_t scale_before = am_scale;
    ASSERT_TRUE(Press('0'));
    EXPECT_EQ(am_whole_map, 1);
    // 1.6 pixels a unit: the inverse is 0.625, the frame 200 x 125 units.
    EXPECT_EQ(am_scale, am_min_scale);
    EXPECT_EQ(am_inv_scale, 40960);
    EXPECT_EQ(am_window.w, 200 * U);
    EXPECT_EQ(am_window.h, 125 * U);
    EXPECT_NEAR(am_window.x + am_window.w / 2, before.x + before.w / 2, 1);
    EXPECT_NEAR(am_window.y + am_window.h / 2, before.y + before.h / 2, 1);
    ASSERT_TRUE(Press('0'));
    EXPECT_EQ(am_whole_map, 0);
    EXPECT_EQ(am_window.x, before.x);
    EXPECT_EQ(am_window.y, before.y);
    EXPECT_EQ(am_window.w, before.w);
    EXPECT_EQ(am_window.h, before.h);
    EXPECT_EQ(am_window.x2, before.x2);
    EXPECT_NEAR(am_scale, scale_before, 2);
    // Following, the way back is centred on where the player is now.
    ASSERT_TRUE(Press('f'));
    ASSERT_TRUE(Press('0'));
    body.x = 250 * U;
    body.y = 60 * U;
    ASSERT_TRUE(Press('0'));
    EXPECT_EQ(am_window.w, before.w);
    EXPECT_EQ(am_window.x, 250 * U - before.w / 2);
    EXPECT_EQ(am_window.y, 60 * U - before.h / 2);
}

TEST_F(AutomapTest, ReopeningKeepsTheZoomUntilARescaleOrANewMap)
{
    const int16_t saved_map = current_map;
    ASSERT_TRUE(Press(KEY_TAB));
    ASSERT_TRUE(Press('='));
    for (int i = 0; i < 5; i++)
        AM_Tick();
    EXPECT_FALSE(Key(EV_KEYUP, '='));
    const fixed_t zoomed = am_scale;
    ASSERT_TRUE(Press('m'));
    ASSERT_TRUE(Press(KEY_TAB));
    body.x = 200 * U;
    ASSERT_TRUE(Press(KEY_TAB));
    EXPECT_EQ(am_scale, zoomed);
    EXPECT_NE(am_mark_x[0], AM_NOMARK);
    // Re-centred on the player at every opening.
    EXPECT_NEAR(am_window.x + am_window.w / 2, 200 * U, 1);

    // A new screen size: frame, scales and marks start over.
    ASSERT_TRUE(Press(KEY_TAB));
    vidstate.width = 640;
    vidstate.height = 400;
    am_rescale_needed = 1;
    ASSERT_TRUE(Press(KEY_TAB));
    EXPECT_EQ(am_rescale_needed, 0);
    EXPECT_EQ(am_frame.width, 640);
    EXPECT_EQ(am_frame.height, 400);
    // 640 pixels over 200 units (3.2) is below 400 over 80 (5).
    EXPECT_EQ(am_min_scale, 209715);
    EXPECT_EQ(am_max_scale, 400 * U / 32);
    EXPECT_NEAR(am_scale, 3.2 / 0.7 * U, 2);
    EXPECT_EQ(am_mark_x[0], AM_NOMARK);

    // Another map does the same.
    ASSERT_TRUE(Press('m'));
    ASSERT_TRUE(Press(KEY_TAB));
    current_map = int16_t(saved_map + 1);
    ASSERT_TRUE(Press(KEY_TAB));
    EXPECT_EQ(am_mark_x[0], AM_NOMARK);
    EXPECT_EQ(am_last_map, saved_map + 1);
    current_map = saved_map;
}

TEST_F(AutomapTest, ArrowsAndObjectsByPlayerCountAndReveal)
{
    player_t saved_slots[3] = {player_slots[0], player_slots[1], player_slots[2]};
    uint8_t *saved_tables = translationtables;
    sector_t *saved_sectors = map_sectors;
    int32_t saved_num_sectors = num_sectors;
    std::vector<uint8_t> tables(16 * 256, 0);
    tables[2 * 256 + 120] = 77; // the middle of colour 3's ramp
    translationtables = tables.data();
    mobj_t second{}, absent{}, things[2]{};
    second.x = 180 * U;
    second.y = 40 * U;
    absent.x = 140 * U;
    absent.y = 40 * U;
    things[0].x = 120 * U;
    things[0].y = 30 * U;
    things[1].x = 170 * U;
    things[1].y = 70 * U;
    things[0].snext = &things[1];
    sector_t sector{};
    sector.thinglist = &things[0];
    map_sectors = &sector;
    num_sectors = 1;
    player_slots[0].skincolor = 0;
    player_slots[1].mo = &absent; // not in the game
    player_slots[2].mo = &second;
    player_slots[2].skincolor = 3;
    player_in_game[2] = true;

    struct {
        bool multiplayer;
        int reveal;
        int player_lines, white_lines, ramp_lines; // colours 209, 112 and 77
    } cases[] = {
        {false, 0, 7, 0, 0},  {false, 1, 16, 0, 0},
        {false, 2, 16, 6, 0}, // two objects of three lines
        {true, 0, 0, 7, 7},   {true, 1, 0, 7, 7},
    };
    ASSERT_TRUE(Press(KEY_TAB));
    for (const auto &c : cases) {
        SCOPED_TRACE(&c - cases);
        multiplayer = c.multiplayer;
        automap_cheat = c.reveal;
        am_line_drawer = RecordLine;
        drawn_lines.clear();
        drawn_colours.clear();
        AM_Draw();
        auto count = [&](int colour) {
            return int(std::count(drawn_colours.begin(), drawn_colours.end(), colour));
        };
        EXPECT_EQ(count(209), c.player_lines);
        EXPECT_EQ(count(112), c.white_lines);
        EXPECT_EQ(count(77), c.ramp_lines);
        EXPECT_EQ(int(drawn_lines.size()), c.player_lines + c.white_lines + c.ramp_lines);
    }
    // The arrow's shaft runs from 16 units behind the player to 18.29 ahead,
    // turned with him: flat facing east, upright facing north.
    multiplayer = false;
    automap_cheat = 0;
    const double shaft = (0x124924 + 0x100000) / double(U) * am_scale / U;
    for (angle_t angle : {angle_t(0), ANG90}) {
        SCOPED_TRACE(angle);
        body.angle = angle;
        drawn_lines.clear();
        drawn_colours.clear();
        AM_Draw();
        ASSERT_FALSE(drawn_lines.empty());
        const frameline_t &f = drawn_lines[0];
        if (angle == 0) {
            EXPECT_EQ(f.ay, f.by);
            EXPECT_NEAR(f.bx - f.ax, shaft, 1.5);
        } else {
            EXPECT_NEAR(f.ax, f.bx, 1);
            EXPECT_NEAR(f.ay - f.by, shaft, 1.5); // frame y grows downward
        }
    }
    body.angle = 0;
    player_slots[0] = saved_slots[0];
    player_slots[1] = saved_slots[1];
    player_slots[2] = saved_slots[2];
    player_in_game[2] = false;
    translationtables = saved_tables;
    map_sectors = saved_sectors;
    num_sectors = saved_num_sectors;
    automap_cheat = 0;
}

} // namespace
