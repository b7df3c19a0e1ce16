// The OpenGL walls and planes on a real OpenGL surface (Xvfb with Mesa's
// software OpenGL): small maps built in the test, drawn from one view with a
// minimal view order of the test's own (transform, clear, walk, flush), and
// single pixels read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/m_flags.h"
#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_fof.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_texture.h"
#include "render/opengl/hwr_walls.h"
#include "render/r_data.h"
#include "render/r_main.h"
#include "render/v_text.h"
#include "tests/play/map_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/xvfb_window.h"
#include "tools/ww_wadwriter.h"

namespace
{

// Palette index i is red (i & 31) << 3 and green ((i >> 5) & 7) << 5.
struct rgb_t {
    int r, g, b;
};
rgb_t Colour(int i)
{
    return {(i & 31) << 3, ((i >> 5) & 7) << 5, 0};
}

// Palette indexes of the pictures and flats.
constexpr int C_WALL = 31, C_GLASS = 7 << 5, C_UPPER = 3 << 5, C_REDWALL = 17, C_FLOOR = 10,
              C_CEIL = 20, C_INNER = 5 << 5;

void Put16(std::vector<uint8_t> &v, int x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> &v, uint32_t x)
{
    for (int i = 0; i < 4; i++)
        v.push_back(uint8_t(x >> (8 * i)));
}
void PutName(std::vector<uint8_t> &v, const char *name)
{
    char n[8] = {};
    std::strncpy(n, name, 8);
    v.insert(v.end(), n, n + 8);
}

// A 64x64 column picture of one colour.
std::vector<uint8_t> SolidPicture(uint8_t colour)
{
    std::vector<uint8_t> p;
    Put16(p, 64);
    Put16(p, 64);
    Put32(p, 0);
    for (int c = 0; c < 64; c++)
        Put32(p, uint32_t(8 + 4 * 64 + c * 69));
    for (int c = 0; c < 64; c++) {
        const uint8_t post[] = {0, 64, 0};
        p.insert(p.end(), post, post + 3);
        p.insert(p.end(), 64, colour);
        p.push_back(0);
        p.push_back(0xFF);
    }
    return p;
}

const char *const texture_names[] = {"DUMMY", "WALL", "GLASS", "UPPER", "REDWALL"};
const int texture_colours[] = {1, C_WALL, C_GLASS, C_UPPER, C_REDWALL};

void OpenWallArchive()
{
    wadwriter_t wad = WW_Begin("PWAD");
    std::vector<uint8_t> pal;
    for (int i = 0; i < 256; i++) {
        rgb_t c = Colour(i);
        pal.push_back(uint8_t(c.r));
        pal.push_back(uint8_t(c.g));
        pal.push_back(0);
    }
    WW_AddLump(wad, "PLAYPAL", pal);
    WW_AddLump(wad, "COLORMAP", std::vector<uint8_t>(34 * 256, 0));
    std::vector<uint8_t> pnames, tex1;
    Put32(pnames, 5);
    Put32(tex1, 5);
    for (int i = 0; i < 5; i++) {
        PutName(pnames, texture_names[i]);
        Put32(tex1, uint32_t(4 + 4 * 5 + 32 * i));
    }
    for (int i = 0; i < 5; i++) {
        PutName(tex1, texture_names[i]);
        Put32(tex1, 0);
        Put16(tex1, 64);
        Put16(tex1, 64);
        Put32(tex1, 0);
        Put16(tex1, 1);
        Put16(tex1, 0);
        Put16(tex1, 0);
        Put16(tex1, i);
        Put32(tex1, 0);
    }
    WW_AddLump(wad, "PNAMES", pnames);
    WW_AddLump(wad, "TEXTURE1", tex1);
    for (int i = 0; i < 5; i++)
        WW_AddLump(wad, texture_names[i], SolidPicture(uint8_t(texture_colours[i])));
    WW_AddMarker(wad, "F_START");
    for (auto [name, colour] :
         {std::pair{"FLOOR", C_FLOOR}, {"CEIL", C_CEIL}, {"INNER", C_INNER}, {"F_SKY1", 0}})
        WW_AddLump(wad, name, std::vector<uint8_t>(4096, uint8_t(colour)));
    WW_AddMarker(wad, "F_END");
    std::string path = T_ScratchFolder() + "/walls.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
}

// The OpenGL surface with the archive, textures and the view tables; once per child.
void StartSurface()
{
    OpenWallArchive();
    R_LoadTextures();
    I_StartupGraphics();
    ASSERT_TRUE(render_system == RENDER_OPENGL && render_driver.DrawPolygon);
    HWR_Startup();
    static uint8_t palette[256 * 4];
    for (int i = 0; i < 256; i++) {
        rgb_t c = Colour(i);
        palette[4 * i + 0] = uint8_t(c.r);
        palette[4 * i + 1] = uint8_t(c.g);
        palette[4 * i + 2] = 0;
        palette[4 * i + 3] = 255;
    }
    game_palette = palette;
    const uint8_t neutral[4] = {127, 127, 127, 127};
    render_driver.SetPalette(palette, neutral);
    render_driver.SetSpecialState(8, 0); // nearest: texels stay sharp
    HWR_BuildViewAngleTables();
    HWR_SetViewConstants();
}

void LoadMap(const mapsource_t &m)
{
    std::vector<wadlump_t> lumps;
    ASSERT_TRUE(MW_BuildMap(m, "MAP01", lumps));
    T_LoadLumps(lumps);
    HWR_PrepareLevelTextures(numtextures);
}

// One view from (x, y, z) map units looking along +x, the whole screen read back.
std::vector<uint16_t> DrawView(float x, float y, float z)
{
    viewx = fixed_t(x * 65536);
    viewy = fixed_t(y * 65536);
    viewz = fixed_t(z * 65536);
    viewangle = 0;
    HWR_SetViewValues(viewx, viewy, viewz, 0, 0);
    HWR_ResetClipRanges();
    validcount++;
    viewtransform_t t{};
    t.x = x;
    t.y = y;
    t.z = z;
    t.scalex = t.scaley = t.scalez = 1.0f;
    t.fovxangle = t.fovyangle = 90.0f;
    render_driver.SetTransform(&t);
    const float blue[4] = {0, 0, 1, 1};
    render_driver.ClearBuffer(1, 1, blue);
    HWR_WalkNodes(num_nodes - 1);
    HWR_FlushTranslucentWalls();
    std::vector<uint16_t> frame(size_t(vidstate.width * vidstate.height));
    render_driver.ReadRect(0, 0, vidstate.width, vidstate.height, vidstate.width * 2, frame.data());
    return frame;
}

// The pixel a view ray meets at `rise` (height over distance, positive up)
// through the screen's middle column, as 8-bit channels.
rgb_t PixelAt(const std::vector<uint16_t> &frame, float rise)
{
    int row = int(float(vidstate.height) / 2 - rise * float(vidstate.height) / 2);
    uint16_t p = frame[size_t(row * vidstate.width + vidstate.width / 2)];
    return {(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3};
}

::testing::AssertionResult Near(rgb_t got, rgb_t want)
{
    // 5-6-5 keeps 3 (red, blue) and 2 (green) bits less; light rounding adds a step.
    if (std::abs(got.r - want.r) <= 16 && std::abs(got.g - want.g) <= 12 &&
        std::abs(got.b - want.b) <= 16)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.r << "," << got.g << "," << got.b
                                         << " want " << want.r << "," << want.g << "," << want.b;
}

constexpr rgb_t CLEAR = {0, 0, 255};

// Two rooms along x, the line between them at x = 256.
mapsource_t TwoRooms(const mapsector_t &a, const mapsector_t &b, const char *between)
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}}, a, "WALL");
    MW_AddSector(m, {{256, 0}, {256, 256}, {512, 256}, {512, 0}}, b, between);
    m.things.push_back({64, 128, 0, 1, 7});
    return m;
}

mapline_t &LineAt(mapsource_t &m, mapvertex_t a, mapvertex_t b)
{
    int n = MW_FindLine(m, a, b);
    EXPECT_GE(n, 0);
    return m.lines[size_t(n)];
}

TEST(HwrWallsWindow, UpperWallBetweenTwoSkyCeilingsIsNotDrawn)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        StartSurface();
        const struct {
            const char *what;
            const char *near_ceiling;
            rgb_t seen; // where the upper wall would be
        } cases[] = {
            {"both ceilings sky", "F_SKY1", CLEAR},
            {"only the far ceiling sky", "CEIL", Colour(C_UPPER)},
        };
        for (const auto &c : cases) {
            LoadMap(TwoRooms({0, 128, "FLOOR", c.near_ceiling, 255, 0, 0},
                             {0, 64, "FLOOR", "F_SKY1", 255, 0, 0}, "UPPER"));
            std::vector<uint16_t> frame = DrawView(64, 128, 48);
            // Height 96 on the line 192 units ahead lies between the ceilings.
            EXPECT_TRUE(Near(PixelAt(frame, (96.0f - 48) / 192), c.seen)) << c.what;
            // The far room's end wall (its walls are UPPER too) shows in both.
            EXPECT_TRUE(Near(PixelAt(frame, (16.0f - 48) / 448), Colour(C_UPPER))) << c.what;
        }
    });
    X_StopWindow(window);
}

TEST(HwrWallsWindow, MiddleTextureOfSpecial286BlendsAt48)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        StartSurface();
        const struct {
            const char *what;
            int special;
            int alpha; // of the glass over the wall behind
        } cases[] = {{"special 286", 286, 48}, {"no special", 0, 255}};
        for (const auto &c : cases) {
            mapsource_t m = TwoRooms({0, 128, "FLOOR", "CEIL", 255, 0, 0},
                                     {0, 128, "FLOOR", "CEIL", 255, 0, 0}, "WALL");
            mapline_t &line = LineAt(m, {256, 0}, {256, 256});
            line.special = int16_t(c.special);
            m.sides[size_t(line.front)].middle = "GLASS";
            LoadMap(m);
            std::vector<uint16_t> frame = DrawView(64, 128, 96);
            rgb_t glass = Colour(C_GLASS), wall = Colour(C_WALL);
            rgb_t want = {(glass.r * c.alpha + wall.r * (255 - c.alpha)) / 255,
                          (glass.g * c.alpha + wall.g * (255 - c.alpha)) / 255, 0};
            EXPECT_TRUE(Near(PixelAt(frame, 0), want)) << c.what;
        }
    });
    X_StopWindow(window);
}

TEST(HwrWallsWindow, TrickCorrectionChangesWhatTheMapShows)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        StartSurface();
        for (int on : {1, 0}) {
            cv_gr_correcttricks.value = on;
            // A room with an inner square whose lines have it on both sides.
            mapsource_t m;
            MW_AddSector(m, {{0, 0}, {0, 256}, {512, 256}, {512, 0}},
                         {0, 128, "FLOOR", "CEIL", 255, 0, 0}, "WALL");
            int inner = MW_AddSector(m, {{192, 64}, {192, 192}, {320, 192}, {320, 64}},
                                     {64, 128, "INNER", "CEIL", 255, 0, 0}, "WALL");
            for (mapline_t &line : m.lines)
                if (m.sides[size_t(line.front)].sector == inner) {
                    m.sides[size_t(line.front)].middle = "-";
                    line.back = int16_t(m.sides.size());
                    m.sides.push_back({0, 0, "-", "-", "-", int16_t(inner)});
                    line.flags = 0x4;
                }
            m.things.push_back({64, 128, 0, 1, 7});
            LoadMap(m);
            std::vector<uint16_t> frame = DrawView(64, 128, 100);
            // Height 0 at 250 units and height 64 at 240 units both lie inside the square.
            bool at_room_floor = Near(PixelAt(frame, -100.0f / 250), Colour(C_INNER));
            bool at_own_floor = Near(PixelAt(frame, -36.0f / 240), Colour(C_INNER));
            EXPECT_EQ(at_room_floor, on == 1) << on;
            EXPECT_EQ(at_own_floor, on == 0) << on;

            // A step up without a lower texture.
            mapsource_t s = TwoRooms({0, 128, "FLOOR", "CEIL", 255, 0, 0},
                                     {32, 128, "FLOOR", "CEIL", 255, 0, 0}, "WALL");
            mapline_t &step = LineAt(s, {256, 0}, {256, 256});
            s.sides[size_t(step.front)].lower = "-";
            s.sides[size_t(step.front)].upper = "-";
            LoadMap(s);
            frame = DrawView(64, 128, 48);
            // Height 16 on the step's face, 192 units ahead.
            bool red = Near(PixelAt(frame, (16.0f - 48) / 192), Colour(C_REDWALL));
            EXPECT_EQ(red, on == 1) << on;
        }
    });
    X_StopWindow(window);
}

struct drawnwall_t {
    std::vector<polyvertex_t> corners;
    uint32_t flags;
};
std::vector<drawnwall_t> recorded;
void (*real_draw_polygon)(polysurface_t *, polyvertex_t *, int, uint32_t);

void RecordPolygon(polysurface_t *surface, polyvertex_t *v, int count, uint32_t flags)
{
    recorded.push_back({std::vector<polyvertex_t>(v, v + count), flags});
    real_draw_polygon(surface, v, count, flags);
}

TEST(HwrWallsWindow, UpperAndLowerWallsFollowTheirPegging)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        StartSurface();
        real_draw_polygon = render_driver.DrawPolygon;
        render_driver.DrawPolygon = RecordPolygon;
        // Textures are 64 high; the upper wall spans 96..128, the lower 0..16.
        const struct {
            const char *what;
            uint16_t flags;
            float bottom, top;     // heights of the wall
            float t_top, t_bottom; // texture rows as fractions of the texture
        } cases[] = {
            {"upper, bottom on the lower ceiling", 0, 96, 128, 0.5f, 1.0f},
            {"upper unpegged, top at the ceiling", 0x8, 96, 128, 0.0f, 0.5f},
            {"lower, top on the higher floor", 0, 0, 16, 0.0f, 0.25f},
            {"lower unpegged, as from the ceiling", 0x10, 0, 16, 1.75f, 2.0f},
        };
        for (const auto &c : cases) {
            mapsource_t m = TwoRooms({0, 128, "FLOOR", "CEIL", 255, 0, 0},
                                     {16, 96, "FLOOR", "CEIL", 255, 0, 0}, "WALL");
            LineAt(m, {256, 0}, {256, 256}).flags |= c.flags;
            LoadMap(m);
            recorded.clear();
            DrawView(64, 128, 48);
            const drawnwall_t *wall = nullptr;
            for (const drawnwall_t &d : recorded)
                if (d.corners.size() == 4 && d.corners[0].x == 256 && d.corners[1].x == 256 &&
                    d.corners[0].y == c.bottom && d.corners[2].y == c.top)
                    wall = &d;
            ASSERT_TRUE(wall) << c.what;
            EXPECT_FLOAT_EQ(wall->corners[3].t, c.t_top) << c.what;
            EXPECT_FLOAT_EQ(wall->corners[0].t, c.t_bottom) << c.what;
            // Across the seg's stored length (the polygon builder's, a half short of
            // the 256 units for this line) of a 64-wide texture, from the start vertex.
            EXPECT_FLOAT_EQ(wall->corners[0].s, 0.0f) << c.what;
            EXPECT_NEAR(wall->corners[1].s, std::sqrt(0.25 + 255.5 * 255.5) / 64, 1e-4) << c.what;
            EXPECT_EQ(wall->corners[0].z, 256.0f) << c.what;
            EXPECT_EQ(wall->flags, PF_MASKED | 0x40001100u) << c.what;
        }
        render_driver.DrawPolygon = real_draw_polygon;
    });
    X_StopWindow(window);
}

// The whole player view (with its translucent passes) from (x, y, z) looking
// along +x, the eyes at z, the whole screen read back. Its rows are 1.6 times
// as tall as its columns are wide: see ViewPixelAt.
std::vector<uint16_t> DrawPlayerViewFrom(float x, float y, float z)
{
    static mobj_t body;
    static player_t player;
    body = mobj_t{};
    player = player_t{};
    body.x = fixed_t(x * 65536);
    body.y = fixed_t(y * 65536);
    body.z = fixed_t(z * 65536);
    body.subsector = R_LocateSubsector(body.x, body.y);
    body.player = &player;
    player.mo = &body;
    player.viewz = body.z;
    cv_chasecam.value = 0;
    cv_gr_fov.value = 90 << 16;
    const float blue[4] = {0, 0, 1, 1};
    render_driver.ClearBuffer(1, 1, blue);
    HWR_DrawPlayerView(0, &player);
    std::vector<uint16_t> frame(size_t(vidstate.width * vidstate.height));
    render_driver.ReadRect(0, 0, vidstate.width, vidstate.height, vidstate.width * 2, frame.data());
    return frame;
}

// As PixelAt, for the player view's 1.6 aspect.
rgb_t ViewPixelAt(const std::vector<uint16_t> &frame, float rise)
{
    return PixelAt(frame, rise * 1.6f);
}

TEST(HwrWallsWindow, SolidAndWater3DFloorsShowTheirSidesAndPlanes)
{
    xwindow_t window;
    window.args_text = {"velk", "-win", "-opengl"};
    ASSERT_TRUE(X_StartWindow(window)) << "Xvfb did not start";
    X_InChild([] {
        StartSurface();
        // The far room holds the 3D floor of a control sector off to the side:
        // its floor and ceiling are the floor's bottom and top, its flats the
        // floor's planes, its lines' middle texture the floor's sides.
        auto build = [](int special, int bottom, int top) {
            mapsource_t m = TwoRooms({0, 256, "FLOOR", "CEIL", 255, 0, 0},
                                     {0, 256, "FLOOR", "CEIL", 255, 0, 1}, "WALL");
            MW_AddSector(m, {{1024, 0}, {1024, 64}, {1088, 64}, {1088, 0}},
                         {int16_t(bottom), int16_t(top), "CEIL", "INNER", 255, 0, 0}, "UPPER");
            mapline_t &master = LineAt(m, {1024, 0}, {1024, 64});
            master.special = int16_t(special);
            master.tag = 1;
            LoadMap(m);
            P_StartMapSpecials();
        };
        // A solid block from 32 to 96.
        build(25, 32, 96);
        ASSERT_NE(map_sectors[1].ffloors, nullptr);
        const struct {
            const char *what;
            float z, rise;
            int colour;
        } solid[] = {
            // Height 64 on the line between the rooms, 192 units ahead.
            {"side", 48, (64.0f - 48) / 192, C_UPPER},
            // The top at 96 and the bottom at 32, 250 units ahead.
            {"top", 160, (96.0f - 160) / 250, C_INNER},
            {"bottom", 16, (32.0f - 16) / 250, C_CEIL},
        };
        for (const auto &c : solid)
            EXPECT_TRUE(
                Near(ViewPixelAt(DrawPlayerViewFrom(64, 128, c.z), c.rise), Colour(c.colour)))
                << c.what;

        // Water from 0 to 64, half translucent (128 of 255) for want of an
        // alpha on the master line, both its planes shown from either side.
        // A ray that meets its top 300 units ahead meets the room's floor, and
        // the water's bottom on it, 441 units ahead, still in the room: the
        // farther plane blends first.
        build(45, 0, 64);
        ASSERT_NE(map_sectors[1].ffloors, nullptr);
        std::vector<uint16_t> frame = DrawPlayerViewFrom(64, 128, 200);
        auto blend = [](rgb_t over, rgb_t under) {
            return rgb_t{(over.r * 128 + under.r * 127) / 255, (over.g * 128 + under.g * 127) / 255,
                         0};
        };
        rgb_t floor = blend(Colour(C_CEIL), Colour(C_FLOOR));
        EXPECT_TRUE(Near(ViewPixelAt(frame, (64.0f - 200) / 300), blend(Colour(C_INNER), floor)))
            << "over the floor";
        // The far wall below the water's top at height 20, and above it at 100.
        EXPECT_TRUE(
            Near(ViewPixelAt(frame, (20.0f - 200) / 448), blend(Colour(C_INNER), Colour(C_WALL))))
            << "over the wall";
        EXPECT_TRUE(Near(ViewPixelAt(frame, (100.0f - 200) / 448), Colour(C_WALL))) << "above it";
    });
    X_StopWindow(window);
}

} // namespace
