// The software view of a real level through the real start-up in this
// process: MAP01 drawn at 640x400 from fixed viewpoints and compared with
// golden pictures (indexed PNGs in the base palette under tests/e2e/golden),
// the view sizes, the border and split screen.
//
// The views are drawn into a frame of the test's own, so the window the
// start-up opened is not touched. VELK_WRITE_GOLDENS=1 rewrites the goldens.
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_wadwriter.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_bytes.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/g_game.h"
#include "platform/i_video.h"
#include "play/p_camera.h"
#include "play/p_digest.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_local.h"
#include "render/r_main.h"
#include "render/r_things.h"
#include "render/v_video.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

struct frame_t {
    int width, height;
    std::vector<uint8_t> pixels;
};

// Points the renderer at a frame of the test's own for the scope.
struct ownframe_t {
    vidstate_t saved_state;
    uint8_t *saved_screens[NUMSCREENS];
    std::vector<uint8_t> screens[2];

    ownframe_t(int width, int height)
    {
        saved_state = vidstate;
        std::memcpy(saved_screens, screen_buffers, sizeof saved_screens);
        vidstate.width = width;
        vidstate.height = height;
        vidstate.rowbytes = width;
        vidstate.bpp = 1;
        for (int i = 0; i < 2; i++) {
            // A colour no picture uses, so what was not drawn shows.
            screens[i].assign(size_t(width) * size_t(height), 247);
            screen_buffers[i] = screens[i].data();
        }
        // The drawers of a 1-byte frame, as a mode change installs them.
        colfunc = basecolfunc = R_Column8;
        wallcolfunc = basewallcolfunc = R_WallColumn8;
        spanfunc = basespanfunc = R_Span8;
        transcolfunc = R_TranslatedColumn8;
        fuzzcolfunc = R_BlendColumn8;
        transtransfunc = R_BlendTranslatedColumn8;
        darkencolfunc = R_DarkenColumn8;
        setsizeneeded = 1;
        R_RecomputeView();
    }
    ~ownframe_t()
    {
        vidstate = saved_state;
        std::memcpy(screen_buffers, saved_screens, sizeof saved_screens);
        CVAR_SetInt(&cv_splitscreen, 0);
        CMD_RunNow("viewsize 11");
        CMD_RunNow("viewheight 41");
        setsizeneeded = 1;
        R_RecomputeView();
    }
    frame_t Frame() const { return {vidstate.width, vidstate.height, screens[0]}; }
};

bool StartMap(int map)
{
    std::string number = std::to_string(map);
    if (!T_StartGame({"-server", "-warp", number, "-nosound"}))
        return false;
    if (!T_RunUntilState(GS_LEVEL, 3) || current_map != map) {
        T_StartGame({"-warp", number});
        T_RunUntilState(GS_LEVEL, 3);
    }
    return gamestate == GS_LEVEL && current_map == map && player_slots[0].mo &&
           render_system == RENDER_SOFTWARE;
}

bool StartMap01()
{
    return StartMap(1);
}

// The view from the body's eyes: the chase camera off, the eyes the view
// height above the feet, looking level.
void EyesAtBody(player_t *p)
{
    cv_chasecam.value = 0;
    p->viewz = p->mo->z + cv_viewheight.value * FRACUNIT;
    p->aiming = 0;
}

// Puts the first player's body at a spot, `above` units over the floor there,
// facing `degrees`, draws the view and puts the body back.
frame_t DrawFrom(ownframe_t &own, int x, int y, int degrees, int above = 0)
{
    mobj_t *mo = player_slots[0].mo;
    fixed_t sx = mo->x, sy = mo->y, sz = mo->z;
    angle_t sa = mo->angle;
    mo->x = x * U;
    mo->y = y * U;
    mo->z = R_LocateSubsector(mo->x, mo->y)->sector->floorheight + above * U;
    mo->angle = angle_t(uint64_t(degrees) * 0x100000000ull / 360);
    EyesAtBody(&player_slots[0]);
    R_DrawPlayerView(&player_slots[0]);
    cv_chasecam.value = 1;
    mo->x = sx;
    mo->y = sy;
    mo->z = sz;
    mo->angle = sa;
    return own.Frame();
}

std::vector<uint8_t> BasePalette()
{
    int lump = W_GetNumForName("PLAYPAL");
    std::vector<uint8_t> pal(W_LumpSize(lump));
    W_ReadLumpData(lump, pal.data());
    pal.resize(768);
    return pal;
}

std::string GoldenPath(const std::string &name)
{
    return std::string(VELK_SOURCE_DIR) + "/tests/e2e/golden/" + name + ".png";
}

bool WriteGolden(const std::string &path, const frame_t &f)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<uint8_t> pal = BasePalette();
    png_color colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = {pal[size_t(i) * 3], pal[size_t(i) * 3 + 1], pal[size_t(i) * 3 + 2]};
    png_set_PLTE(png, info, colours, 256);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < f.height; y++)
        png_write_row(png, const_cast<uint8_t *>(f.pixels.data() + size_t(y) * size_t(f.width)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool ReadGolden(const std::string &path, frame_t &f)
{
    return T_ReadPngIndexed(path, f.width, f.height, f.pixels);
}

void ExpectGolden(const std::string &name, const frame_t &got)
{
    std::string path = GoldenPath(name);
    if (const char *w = std::getenv("VELK_WRITE_GOLDENS"); w && *w == '1') {
        ASSERT_TRUE(WriteGolden(path, got)) << path;
        return;
    }
    frame_t want;
    ASSERT_TRUE(ReadGolden(path, want)) << "missing golden " << path;
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < want.pixels.size(); i++)
        if (want.pixels[i] != got.pixels[i] && differ++ == 0)
            first = i;
    EXPECT_EQ(differ, 0u) << name << ": first difference at x " << first % size_t(got.width)
                          << " y " << first / size_t(got.width);
}

int CountColour(const frame_t &f, int x1, int y1, int x2, int y2, uint8_t colour)
{
    int n = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++)
            n += f.pixels[size_t(y) * size_t(f.width) + size_t(x)] == colour;
    return n;
}

TEST(SoftwareView, Map01FromThreeFixedViewsMatchesTheGoldens)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    // The first player start, as the level starts.
    const mapthing_t *start = player_starts[0];
    ASSERT_NE(start, nullptr);
    frame_t first = DrawFrom(own, start->x, start->y, start->angle);
    EXPECT_EQ(CountColour(first, 0, 0, 640, 400, 247), 0) << "every pixel of the view is drawn";
    ExpectGolden("map01_start", first);
    // Up the right side at the highest eyes, and along the top toward the
    // pad, both set through the console.
    CMD_RunNow("viewheight 56");
    ExpectGolden("map01_right", DrawFrom(own, 1534, 560, 90));
    CMD_RunNow("viewheight 16");
    ExpectGolden("map01_top", DrawFrom(own, 1100, 1270, 180));
}

TEST(SoftwareView, ChaseCameraOnShowsTheCameraItsOffTheEyes)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    player_t *p = &player_slots[0];
    camera_t &cam = chase_cameras[0];
    cv_chasecam.value = 1;
    cam.chase = 1;
    cam.x = p->mo->x - 128 * FRACUNIT;
    cam.y = p->mo->y + 16 * FRACUNIT;
    cam.z = p->mo->z + 60 * FRACUNIT;
    cam.height = 16 * FRACUNIT;
    cam.angle = ANG90;
    cam.aiming = 0x08000000;
    R_PrepareViewFrame(p);
    EXPECT_EQ(viewx, cam.x);
    EXPECT_EQ(viewy, cam.y);
    EXPECT_EQ(viewz, cam.z + 8 * FRACUNIT) << "the eyes sit half the camera's height up";
    EXPECT_EQ(viewangle, ANG90);
    EXPECT_EQ(aimingangle, angle_t(0x08000000));
    EXPECT_EQ(viewmobj, p->mo);

    cv_chasecam.value = 0;
    p->viewz = p->mo->z + 37 * FRACUNIT;
    R_PrepareViewFrame(p);
    EXPECT_EQ(cam.chase, 0);
    EXPECT_EQ(viewx, p->mo->x);
    EXPECT_EQ(viewy, p->mo->y);
    EXPECT_EQ(viewz, p->viewz) << "the eyes are the player's own view height";
}

TEST(SoftwareView, RemoteViewLooksFromItsObjectTowardThePlayerWhileItsTimeRuns)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    player_t *p = &player_slots[0];
    camera_t &cam = chase_cameras[0];
    cv_chasecam.value = 1;
    cam.chase = 1;
    cam.x = p->mo->x - 128 * FRACUNIT;
    cam.y = p->mo->y;
    // East of the player and 100 units up: looking back west at him.
    mobj_t *remote = P_NewObject(p->mo->x + 256 * FRACUNIT, p->mo->y, p->mo->z + 100 * FRACUNIT, 0);
    p->viewobject = remote;
    p->viewaiming = 0x04000000;
    struct {
        int32_t kind, tics;
        bool remote;
        fixed_t eyes;
    } cases[] = {
        {0, 5, true, remote->z + 20 * FRACUNIT}, // over the remote object
        {1, 5, true, p->mo->z + 40 * FRACUNIT},  // over the player's object
        {0, 0, false, 0},                        // its time is up: the camera again
    };
    for (const auto &c : cases) {
        p->viewkind = c.kind;
        p->viewtics = c.tics;
        R_PrepareViewFrame(p);
        if (!c.remote) {
            EXPECT_EQ(viewx, cam.x);
            EXPECT_EQ(viewmobj, p->mo);
            continue;
        }
        EXPECT_EQ(viewmobj, remote) << "kind " << c.kind;
        EXPECT_EQ(viewx, remote->x);
        EXPECT_EQ(viewy, remote->y);
        EXPECT_EQ(viewz, c.eyes) << "kind " << c.kind;
        EXPECT_EQ(viewangle, ANG180 - 1) << "due west, as the slope table gives it";
        EXPECT_EQ(aimingangle, angle_t(0x04000000));
    }
    // A removed view object is forgotten before its record goes.
    p->viewtics = 5;
    P_RemoveWithoutRespawn(remote);
    P_ForgetRetiredObjects();
    EXPECT_EQ(p->viewobject, nullptr);
    R_PrepareViewFrame(p);
    EXPECT_EQ(viewmobj, p->mo);
    p->viewtics = 0;
    p->viewaiming = 0;
    cv_chasecam.value = 0;
    cam.chase = 0;
}

TEST(SoftwareView, TurningNinetyDegreesShiftsTheSkyByOneTextureWidth)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    // Just under the sky ceiling the sky fills the top rows in every
    // direction. A turn is 1024 sky columns, so 90 degrees is 256, the
    // texture's width: the sky rows come out the same.
    frame_t a = DrawFrom(own, 768, 0, 0, 330);
    frame_t b = DrawFrom(own, 768, 0, 90, 330);
    // The middle of the upper rows, clear of the walls in all three views.
    auto sky = [](const frame_t &f) {
        std::vector<uint8_t> part;
        for (int y = 0; y < 150; y++)
            part.insert(part.end(), f.pixels.begin() + y * 640 + 200,
                        f.pixels.begin() + y * 640 + 440);
        return part;
    };
    std::vector<uint8_t> ta = sky(a);
    EXPECT_EQ(ta, sky(b));
    frame_t c = DrawFrom(own, 768, 0, 45, 330);
    std::vector<uint8_t> tc = sky(c);
    EXPECT_NE(ta, tc) << "half a texture width further the sky differs";
}

TEST(SoftwareView, ViewSizeSevenAt640x480IsACentred448x336Window)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 480);
    CMD_RunNow("viewsize 7");
    R_RecomputeView();
    EXPECT_EQ(viewwidth, 448);
    EXPECT_EQ(viewwindowheight, 336);
    EXPECT_EQ(viewwindowx, 96);
    EXPECT_EQ(viewwindowy, 72);
    frame_t f = DrawFrom(own, player_starts[0]->x, player_starts[0]->y, 0);
    EXPECT_EQ(CountColour(f, 96, 72, 96 + 448, 72 + 336, 247), 0) << "the window is drawn";
    EXPECT_EQ(CountColour(f, 0, 0, 640, 480, 247), 640 * 480 - 448 * 336) << "and only it";
}

TEST(SoftwareView, BorderPatchesFrameViewSizeNineAndNoneAtEleven)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    // The border's outer rows are the patches' own colours.
    const uint8_t *top = static_cast<const uint8_t *>(W_LoadLumpByName("BRDR_T", 101));
    ASSERT_NE(top, nullptr);
    CMD_RunNow("viewsize 9");
    R_RecomputeView();
    R_PaintBackScreen();
    R_RestoreViewBorder();
    frame_t f = own.Frame();
    int wx = viewwindowx, wy = viewwindowy;
    ASSERT_GE(wy, 8);
    // The row just above the view is the top patch's last row (its bottom
    // post's last pixel), the same all along the view's width.
    uint8_t above = f.pixels[size_t(wy - 1) * 640 + size_t(wx)];
    EXPECT_NE(above, 247);
    for (int x = wx; x < wx + viewwidth; x++) {
        ASSERT_EQ(f.pixels[size_t(wy - 1) * 640 + size_t(x)], above) << x;
    }
    EXPECT_EQ(CountColour(f, 0, 0, 640, 400, 247), viewwidth * viewwindowheight)
        << "everything but the view comes from the back screen";

    CMD_RunNow("viewsize 11");
    R_RecomputeView();
    std::fill(own.screens[0].begin(), own.screens[0].end(), 247);
    std::fill(own.screens[1].begin(), own.screens[1].end(), 247);
    R_PaintBackScreen();
    R_RestoreViewBorder();
    EXPECT_EQ(CountColour(own.Frame(), 0, 0, 640, 400, 247), 640 * 400) << "no border at 11";
}

// The game in this process runs as a server; for the scope it is a local
// game, where the split-screen switch seats a second local player.
struct localgame_t {
    bool saved = netgame;
    localgame_t() { netgame = false; }
    ~localgame_t() { netgame = saved; }
};

TEST(SoftwareView, SplitScreenSwitchSeatsAndDropsTheSecondLocalPlayer)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    localgame_t local;
    ownframe_t own(640, 400);
    CVAR_SetInt(&cv_splitscreen, 1);
    ASSERT_EQ(cv_splitscreen.value, 1);
    int second = secondarydisplayplayer;
    ASSERT_NE(second, consoleplayer);
    EXPECT_TRUE(player_in_game[second]);
    EXPECT_TRUE(multiplayer);
    // His body stands at his own start when the map has one, else at the first.
    const mobj_t *mo = player_slots[second].mo;
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(mo->player, &player_slots[second]);
    const mapthing_t *start = player_starts[second] ? player_starts[second] : player_starts[0];
    EXPECT_EQ(mo->x, start->x * U);
    EXPECT_EQ(mo->y, start->y * U);

    CVAR_SetInt(&cv_splitscreen, 0);
    EXPECT_EQ(secondarydisplayplayer, consoleplayer);
    EXPECT_FALSE(player_in_game[second]);
    EXPECT_EQ(player_slots[second].mo, nullptr);
    EXPECT_FALSE(multiplayer);
}

TEST(SoftwareView, SplitScreenDrawsTwoHalfHeightViews)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    localgame_t local;
    ownframe_t own(640, 400);
    CMD_RunNow("viewsize 8");
    CVAR_SetInt(&cv_splitscreen, 1);
    R_RecomputeView();
    EXPECT_EQ(cv_viewsize.value, 11) << "split screen raises the view size";
    EXPECT_EQ(viewwidth, 640);
    EXPECT_EQ(viewwindowheight, 200);
    DrawFrom(own, player_starts[0]->x, player_starts[0]->y, 0);
    frame_t f = own.Frame();
    EXPECT_EQ(CountColour(f, 0, 0, 640, 200, 247), 0);
    EXPECT_EQ(CountColour(f, 0, 200, 640, 400, 247), 640 * 200) << "the lower half waits";
    ylookup = ylookup2;
    DrawFrom(own, player_starts[1]->x, player_starts[1]->y, 90);
    ylookup = ylookup1;
    f = own.Frame();
    EXPECT_EQ(CountColour(f, 0, 200, 640, 400, 247), 0) << "the second view fills the lower half";
}

// Share of the pixels of rows y1..y2 equal to the pixel `step` columns right.
double RepeatShare(const frame_t &f, int y1, int y2, int step)
{
    size_t same = 0, all = 0;
    for (int y = y1; y < y2; y++)
        for (int x = 0; x + step < f.width; x++, all++)
            same += f.pixels[size_t(y) * size_t(f.width) + size_t(x)] ==
                    f.pixels[size_t(y) * size_t(f.width) + size_t(x + step)];
    return all ? double(same) / double(all) : 1.0;
}

TEST(SoftwareStartup, SplitScreenSwitchDrawsALevelViewInEachHalf)
{
    programrun_t run = T_RunVelk({"-splitscreen", "-server", "-warp", "1", "-nosound", "+wait",
                                  "35", "+screenshot", "+quit"});
    std::string all = run.out + run.err;
    if (all.find("R_Init") == std::string::npos)
        GTEST_SKIP() << "the start-up does not reach the renderer";
    ASSERT_EQ(run.exit_code, 0) << all;
    frame_t f;
    ASSERT_TRUE(ReadGolden(T_ScratchFolder() + "/velk/velk0000.png", f)) << all;
    ASSERT_GE(f.height, 200);
    int half = f.height / 2;
    // The back screen is a 128-pixel tile and an undrawn half one colour:
    // both repeat every 128 columns, a level view does not.
    for (auto [y1, y2] : {std::pair{0, half}, std::pair{half, f.height}}) {
        SCOPED_TRACE(y1);
        EXPECT_LT(RepeatShare(f, y1, y2, 128), 0.9);
    }
    // Two players at two starts see different pictures.
    EXPECT_FALSE(std::equal(f.pixels.begin(), f.pixels.begin() + size_t(half) * size_t(f.width),
                            f.pixels.begin() + size_t(half) * size_t(f.width)));
}

TEST(SoftwareStartup, FileTextureWithAMissingPatchStopsTheProgram)
{
    // An added archive whose TEXTURE1 (which replaces the base one) names a
    // patch that no archive holds.
    wadwriter_t wad = WW_Begin("PWAD");
    std::vector<uint8_t> pnames = {1, 0, 0, 0, 'N', 'O', 'P', 'A', 'T', 'C', 'H', 0};
    std::vector<uint8_t> texture1(8 + 32, 0);
    texture1[0] = 1;
    texture1[4] = 8;
    std::memcpy(texture1.data() + 8, "BROKEN", 6);
    texture1[8 + 12] = 64; // width
    texture1[8 + 14] = 64; // height
    texture1[8 + 20] = 1;  // one patch, PNAMES index 0
    WW_AddLump(wad, "PNAMES", pnames);
    WW_AddLump(wad, "TEXTURE1", texture1);
    std::string path = T_ScratchFolder() + "/missingpatch.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    programrun_t run = T_RunVelk({"-file", path, "-nosound"});
    std::string all = run.out + run.err;
    if (all.find("R_Init") == std::string::npos)
        GTEST_SKIP() << "the start-up does not reach the renderer";
    EXPECT_EQ(run.exit_code, 255) << all;
    EXPECT_NE(run.err.find("Error: R_LoadTextures: Missing patch in texture BROKEN"),
              std::string::npos)
        << all;
}

TEST(SoftwareView, WideScreenViewIsCappedAtNineteenHundredTwentyColumnsCentred)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(2560, 400);
    EXPECT_EQ(viewwidth, 1920);
    EXPECT_EQ(viewwindowx, (2560 - 1920) / 2);
    frame_t f = DrawFrom(own, player_starts[0]->x, player_starts[0]->y, 0);
    EXPECT_EQ(CountColour(f, 320, 0, 320 + 1920, 400, 247), 0);
    EXPECT_EQ(CountColour(f, 0, 0, 320, 400, 247), 320 * 400) << "outside the view untouched";
}

// A local view that looks far up or down.
angle_t test_aiming;
bool LookFar(const player_t *, angle_t *angle, angle_t *aiming)
{
    *angle = 0;
    *aiming = test_aiming;
    return true;
}

TEST(SoftwareView, SteepPitchStaysInsideTheRowSlopes)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    r_local_view = LookFar;
    // Up to 89 degrees either way: the horizon is clamped to 3/2 of the view
    // height beyond its middle and every row still has a slope.
    for (angle_t a : {angle_t(0x3F000000), angle_t(0) - 0x3F000000}) {
        test_aiming = a;
        frame_t f = DrawFrom(own, player_starts[0]->x, player_starts[0]->y, 0);
        EXPECT_LE(std::abs(centery - 200), 600);
        EXPECT_GE(std::abs(centery - 200), 500) << "89 degrees is far beyond the screen";
        EXPECT_EQ(CountColour(f, 0, 0, 640, 400, 247), 0);
    }
    r_local_view = nullptr;
}

TEST(SoftwareStartup, RendererStartUpAnnouncesItsSteps)
{
    programrun_t run = T_RunVelk({"-nosound", "+quit"});
    std::string all = run.out + run.err;
    if (all.find("R_Init") == std::string::npos)
        GTEST_SKIP() << "the start-up does not reach the renderer";
    EXPECT_EQ(run.exit_code, 0) << all;
    size_t sprites = all.find("R_Init: Init VELK refresh daemon - \nInitTextures...\nInitFlats...\n"
                              "InitSprites...\n");
    ASSERT_NE(sprites, std::string::npos) << all;
    // The sprite step reads the skins of the character archives, in their order.
    size_t colormaps = all.find("\nInitColormaps...\n", sprites);
    ASSERT_NE(colormaps, std::string::npos) << all;
    size_t fenko = all.find("added skin 'fenko'\n", sprites);
    size_t tamsek = all.find("added skin 'tamsek'\n", sprites);
    EXPECT_LT(fenko, tamsek) << all;
    EXPECT_LT(tamsek, colormaps) << all;
}

// The texels of one column of a picture lump.
std::vector<uint8_t> PictureColumnTexels(int lump, int column)
{
    const uint8_t *p = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    size_t size = W_LumpSize(lump);
    std::vector<uint8_t> texels;
    size_t at = READ_LE32(p + 8 + 4 * size_t(column));
    while (at + 3 <= size && p[at] != 0xFF) {
        int length = p[at + 1];
        texels.insert(texels.end(), p + at + 3, p + at + 3 + length);
        at += size_t(length) + 4;
    }
    return texels;
}

// A ring object 128 units ahead of the first start, at eye height, in the
// given frame word; removed again by the caller.
mobj_t *ThingAhead(int32_t frame)
{
    const mapthing_t *start = player_starts[0];
    angle_t a = angle_t(uint64_t(start->angle) * 0x100000000ull / 360);
    fixed_t x = start->x * U + FixedProduct(128 * U, fine_cosine[a >> ANGLETOFINESHIFT]);
    fixed_t y = start->y * U + FixedProduct(128 * U, fine_sine[a >> ANGLETOFINESHIFT]);
    mobj_t *mo = P_NewObject(x, y, R_LocateSubsector(x, y)->sector->floorheight, MT_RING);
    mo->frame = frame;
    mo->angle = 0;
    return mo;
}

// The picture a thing shows and its middle column.
int ThingPicture(const mobj_t *mo, int *middle)
{
    const spriterotations_t &rot = R_ObjectSpriteDef(mo)->frames[mo->frame & FF_FRAMEMASK];
    const uint8_t *p = static_cast<const uint8_t *>(W_LoadLumpTagged(rot.lump[0], ZT_CACHE));
    // The left offset names the column over the object's position.
    int width = READ_LES16(p);
    *middle = std::clamp(int(READ_LES16(p + 4)), 0, width - 1);
    return rot.lump[0];
}

TEST(SoftwareView, ThingAheadOfTheStartShowsItsColourAtTheCentreColumn)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    const mapthing_t *start = player_starts[0];
    frame_t before = DrawFrom(own, start->x, start->y, start->angle);
    mobj_t *mo = ThingAhead(FF_FULLBRIGHT);
    frame_t after = DrawFrom(own, start->x, start->y, start->angle);
    int middle;
    int picture = ThingPicture(mo, &middle);
    std::vector<uint8_t> texels = PictureColumnTexels(picture, middle);
    P_RemoveWithoutRespawn(mo);
    ASSERT_FALSE(texels.empty());
    // Full bright: the picture's colours through the brightest light row.
    int changed = 0;
    for (int y = 0; y < 400; y++) {
        size_t i = size_t(y) * 640 + 320;
        if (after.pixels[i] == before.pixels[i])
            continue;
        changed++;
        bool found = false;
        for (uint8_t t : texels)
            found |= colormaps[t] == after.pixels[i];
        EXPECT_TRUE(found) << "row " << y;
    }
    EXPECT_GT(changed, 0) << "the thing is seen at the centre column";
}

TEST(SoftwareView, TranslucencyLevelThreeBlendsThroughTranshi)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    const mapthing_t *start = player_starts[0];
    frame_t before = DrawFrom(own, start->x, start->y, start->angle);
    mobj_t *mo = ThingAhead(3 << FF_TRANSSHIFT);
    frame_t after = DrawFrom(own, start->x, start->y, start->angle);
    int middle;
    int picture = ThingPicture(mo, &middle);
    std::vector<uint8_t> texels = PictureColumnTexels(picture, middle);
    P_RemoveWithoutRespawn(mo);
    const uint8_t *transhi = R_TransTable(TR_HI);
    int probes = 0;
    for (int y = 0; y < 400; y++) {
        size_t i = size_t(y) * 640 + 320;
        if (after.pixels[i] == before.pixels[i])
            continue;
        probes++;
        bool found = false;
        for (uint8_t t : texels)
            found |= colormaps[transhi[t * 256 + before.pixels[i]]] == after.pixels[i];
        EXPECT_TRUE(found) << "row " << y;
    }
    EXPECT_GT(probes, 0);
}

// A ring standing on the floor at a map point (units); removed by the caller.
mobj_t *RingAt(int x, int y, int above = 0)
{
    fixed_t fx = x * U, fy = y * U;
    mobj_t *mo =
        P_NewObject(fx, fy, R_LocateSubsector(fx, fy)->sector->floorheight + above * U, MT_RING);
    mo->angle = 0;
    return mo;
}

// The projected records of an object this frame.
std::vector<const projsprite_t *> RecordsOf(const mobj_t *mo)
{
    std::vector<const projsprite_t *> found;
    for (int i = 0; i < numprojsprites; i++)
        if (projsprites[i].mobj == mo)
            found.push_back(&projsprites[i]);
    return found;
}

// Brightness of a palette index in the base palette (sum of its components).
int Brightness(const std::vector<uint8_t> &pal, uint8_t index)
{
    return pal[size_t(index) * 3] + pal[size_t(index) * 3 + 1] + pal[size_t(index) * 3 + 2];
}

TEST(SoftwareView, SideWindowNarrowsTheSpriteColumnsToItsRows)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    const mapthing_t *start = player_starts[0];
    mobj_t *mo = ThingAhead(FF_FULLBRIGHT);
    frame_t whole = DrawFrom(own, start->x, start->y, start->angle);
    std::vector<const projsprite_t *> records = RecordsOf(mo);
    ASSERT_EQ(records.size(), 1u);
    const int first = (records[0]->sz + records[0]->szt) / 2 - 2, last = first + 5;
    P_RemoveWithoutRespawn(mo);
    frame_t empty = DrawFrom(own, start->x, start->y, start->angle);
    mo = ThingAhead(FF_FULLBRIGHT);
    // A window from half a row above `first` (16.16) to the top of the row
    // after `last`: the rows first..last are drawn.
    masked_window_top = (first << FRACBITS) - 0x8000;
    masked_window_bottom = (last + 1) << FRACBITS;
    frame_t narrowed = DrawFrom(own, start->x, start->y, start->angle);
    masked_window_top = masked_window_bottom = MASKED_WINDOW_UNSET;
    P_RemoveWithoutRespawn(mo);
    int inside = 0, outside = 0;
    for (size_t i = 0; i < whole.pixels.size(); i++) {
        if (whole.pixels[i] == empty.pixels[i])
            continue;
        int row = int(i / 640);
        bool in = row >= first && row <= last;
        if (in) {
            inside++;
            EXPECT_EQ(narrowed.pixels[i], whole.pixels[i]) << "row " << row;
        } else {
            outside++;
            EXPECT_EQ(narrowed.pixels[i], empty.pixels[i]) << "row " << row;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

TEST(SoftwareView, EightRacersAtTheStartEachShowTheirOwnColour)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    const mapthing_t *start = player_starts[0];
    frame_t before = DrawFrom(own, start->x, start->y, start->angle);
    // Eight bodies in a row across the view, 24 units apart and 256 ahead,
    // colours 1..8.
    angle_t a = angle_t(uint64_t(start->angle) * 0x100000000ull / 360);
    fixed_t c = fine_cosine[a >> ANGLETOFINESHIFT], s = fine_sine[a >> ANGLETOFINESHIFT];
    std::vector<mobj_t *> racers;
    for (int k = 0; k < 8; k++) {
        fixed_t side = (k - 4) * 24 * U + 12 * U;
        fixed_t x = start->x * U + FixedProduct(256 * U, c) + FixedProduct(side, s);
        fixed_t y = start->y * U + FixedProduct(256 * U, s) - FixedProduct(side, c);
        mobj_t *mo = P_NewObject(x, y, R_LocateSubsector(x, y)->sector->floorheight, MT_PLAYER);
        mo->flags = (mo->flags & ~uint32_t(OF_COLORMASK)) | (uint32_t(k + 1) << OF_COLORSHIFT);
        mo->skin = &skins[0];
        racers.push_back(mo);
    }
    frame_t after = DrawFrom(own, start->x, start->y, start->angle);
    // The middle column of each racer's projected sprite.
    int middle[8] = {};
    for (int i = 0; i < numprojsprites; i++)
        for (int k = 0; k < 8; k++)
            if (projsprites[i].mobj == racers[size_t(k)])
                middle[k] = (projsprites[i].x1 + projsprites[i].x2) / 2;
    for (mobj_t *mo : racers)
        P_RemoveWithoutRespawn(mo);
    ExpectGolden("map01_eight_racers", after);
    // The colours of each racer's middle column.
    std::vector<std::vector<bool>> seen(8, std::vector<bool>(256));
    for (int k = 0; k < 8; k++) {
        int x = middle[k];
        ASSERT_GT(x, 0) << "racer " << k << " is projected";
        for (int y = 0; y < 400; y++) {
            size_t i = size_t(y) * 640 + size_t(x);
            if (after.pixels[i] != before.pixels[i])
                seen[size_t(k)][after.pixels[i]] = true;
        }
    }
    // No two racers show the same set of colours.
    for (int k = 0; k < 8; k++)
        for (int j = k + 1; j < 8; j++) {
            EXPECT_NE(seen[size_t(k)], seen[size_t(j)]) << "racers " << k << " and " << j;
        }
}

TEST(SoftwareView, SnowFlakeAheadIsDrawnWhereItIsProjected)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    const mapthing_t *start = player_starts[0];
    frame_t before = DrawFrom(own, start->x, start->y, start->angle);
    // A flake 64 units ahead at eye height (the view height is 41 units).
    constexpr int MT_SNOWFLAKE = 97;
    angle_t a = angle_t(uint64_t(start->angle) * 0x100000000ull / 360);
    fixed_t x = start->x * U + FixedProduct(64 * U, fine_cosine[a >> ANGLETOFINESHIFT]);
    fixed_t y = start->y * U + FixedProduct(64 * U, fine_sine[a >> ANGLETOFINESHIFT]);
    fixed_t floor = R_LocateSubsector(start->x * U, start->y * U)->sector->floorheight;
    precip_t *flake = P_NewPrecip(x, y, floor + 41 * U, MT_SNOWFLAKE);
    frame_t after = DrawFrom(own, start->x, start->y, start->angle);
    const projsprite_t *rec = nullptr;
    for (int i = 0; i < numprojsprites; i++)
        if (projsprites[i].precip)
            rec = &projsprites[i];
    P_DeletePrecip(flake);
    ASSERT_NE(rec, nullptr) << "the flake is projected";
    EXPECT_EQ(rec->mobj, nullptr);
    EXPECT_EQ(rec->colormap, colormaps) << "drops are drawn in the base light";
    int inside = 0, outside = 0;
    for (int row = 0; row < 400; row++)
        for (int col = 0; col < 640; col++) {
            size_t i = size_t(row) * 640 + size_t(col);
            if (after.pixels[i] == before.pixels[i])
                continue;
            bool in = col >= rec->x1 && col <= rec->x2 && row >= rec->sz && row <= rec->szt;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 0) << "the flake's pixels show";
    EXPECT_EQ(outside, 0) << "and nothing else changes";
}

TEST(SoftwareView, NearObjectsLevelFlagHidesAFarSprite)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    // From the lower left corner east along the start straight: the ring at
    // 1610 units stands in the far corner, beyond the 1536-unit limit; the
    // near one 200 units ahead, off the line of sight to the far one.
    const int eye_x = -50, eye_y = 50;
    frame_t empty = DrawFrom(own, eye_x, eye_y, 0);
    mobj_t *far = RingAt(eye_x + 1610, eye_y);
    mobj_t *near = RingAt(eye_x + 200, eye_y - 40);
    uint16_t saved = level_type;
    level_type = 0;
    frame_t all = DrawFrom(own, eye_x, eye_y, 0);
    size_t far_records = RecordsOf(far).size(), near_records = RecordsOf(near).size();
    level_type = LF_NEARSPRITES;
    frame_t limited = DrawFrom(own, eye_x, eye_y, 0);
    size_t far_limited = RecordsOf(far).size(), near_limited = RecordsOf(near).size();
    level_type = saved;
    P_RemoveWithoutRespawn(far);
    P_RemoveWithoutRespawn(near);
    ASSERT_EQ(far_records, 1u) << "without the flag the far ring is projected";
    EXPECT_EQ(near_records, 1u);
    EXPECT_EQ(far_limited, 0u) << "with it the far ring is not";
    EXPECT_EQ(near_limited, 1u) << "the near one still is";
    EXPECT_NE(all.pixels, limited.pixels);
    // Only the near ring's pixels differ from the empty view.
    size_t differ_all = 0, differ_limited = 0;
    for (size_t i = 0; i < empty.pixels.size(); i++) {
        differ_all += all.pixels[i] != empty.pixels[i];
        differ_limited += limited.pixels[i] != empty.pixels[i];
    }
    EXPECT_GT(differ_limited, 0u);
    EXPECT_GT(differ_all, differ_limited) << "the far ring's pixels are gone";
}

TEST(SoftwareView, NearObjectsLevelFlagMeasuresFromTheSecondLocalPlayerToo)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    localgame_t local;
    ownframe_t own(640, 400);
    CVAR_SetInt(&cv_splitscreen, 1);
    int second = secondarydisplayplayer;
    ASSERT_NE(second, consoleplayer);
    mobj_t *other = player_slots[second].mo;
    ASSERT_NE(other, nullptr);
    fixed_t sx = other->x, sy = other->y;
    // The first player's view along the start straight as above; the ring
    // 1610 units from him, the second player 100 units behind the ring.
    const int eye_x = -50, eye_y = 50;
    mobj_t *far = RingAt(eye_x + 1610, eye_y);
    uint16_t saved = level_type;
    level_type = LF_NEARSPRITES;
    struct {
        int other_x;
        size_t want;
    } cases[] = {
        {eye_x + 1510, 1}, // near the second player: drawn in the first player's view
        {eye_x + 20, 0},   // both far from it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.other_x);
        // Only the distance is measured from him: his sector links stay.
        other->x = c.other_x * U;
        other->y = eye_y * U;
        DrawFrom(own, eye_x, eye_y, 0);
        EXPECT_EQ(RecordsOf(far).size(), c.want);
    }
    other->x = sx;
    other->y = sy;
    level_type = saved;
    P_RemoveWithoutRespawn(far);
}

TEST(SoftwareView, SpriteBelowADarkLightBandIsDrawnDarkerBelowItsLine)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    const mapthing_t *start = player_starts[0];
    mobj_t *ring = ThingAhead(0);
    frame_t lit = DrawFrom(own, start->x, start->y, start->angle);
    std::vector<const projsprite_t *> records = RecordsOf(ring);
    ASSERT_EQ(records.size(), 1u);
    const projsprite_t whole = *records[0];
    fixed_t gz = whole.gz, gzt = whole.gzt;

    // A light-only 3D floor of the ring's sector whose top crosses the
    // middle of the ring's picture; under it the light is 0.
    sector_t *sector = ring->subsector->sector;
    fixed_t line = gz + (gzt - gz) / 2;
    int16_t dark = 0;
    fof_t band{};
    band.top_height = band.bottom_height = &line;
    band.top_light = &dark;
    band.control_number = -1;
    band.flags = FOF_EXISTS | 0x100; // cuts the sprites it passes through
    band.alpha = 255;
    fof_t *saved_list = sector->ffloors;
    sectorlight_t *saved_lights = sector->lightlist;
    int32_t saved_count = sector->numlights;
    band.next = saved_list;
    band.target_sector = sector;
    sector->ffloors = &band;
    sector->moved = 1;
    frame_t banded = DrawFrom(own, start->x, start->y, start->angle);
    std::vector<const projsprite_t *> parts = RecordsOf(ring);
    std::vector<projsprite_t> copies;
    for (const projsprite_t *p : parts)
        copies.push_back(*p);
    P_RemoveWithoutRespawn(ring);
    frame_t banded_empty = DrawFrom(own, start->x, start->y, start->angle);
    sector->ffloors = saved_list;
    sector->lightlist = saved_lights;
    sector->numlights = saved_count;
    sector->moved = 1;
    frame_t lit_empty = DrawFrom(own, start->x, start->y, start->angle);

    ASSERT_EQ(copies.size(), 2u) << "the ring is split at the band's line";
    const projsprite_t &above = copies[0], &below = copies[1];
    EXPECT_EQ(above.cut, 2);
    EXPECT_EQ(below.cut, 1);
    EXPECT_EQ(above.szt, below.sz);
    int cut_row = below.sz;
    // The line's screen row at the ring's scale (the eyes are gzt - texture middle).
    fixed_t eye = gzt - whole.texturemid;
    EXPECT_EQ(
        cut_row,
        int((int64_t(centeryfrac) - (int64_t(line - eye) * whole.scale >> FRACBITS)) >> FRACBITS));
    std::vector<uint8_t> pal = BasePalette();
    int same_above = 0, darker_below = 0, ring_above = 0, ring_below = 0, line_row = 0;
    for (int row = 0; row < 400; row++)
        for (int col = above.x1; col <= above.x2; col++) {
            size_t i = size_t(row) * 640 + size_t(col);
            bool ring_here = lit.pixels[i] != lit_empty.pixels[i];
            if (!ring_here)
                continue;
            // The two parts meet: the line's own row is drawn too.
            if (row == cut_row) {
                line_row++;
                EXPECT_NE(banded.pixels[i], banded_empty.pixels[i]) << "column " << col;
            }
            if (banded.pixels[i] == banded_empty.pixels[i])
                continue;
            if (row < cut_row) {
                ring_above++;
                same_above += banded.pixels[i] == lit.pixels[i];
            } else {
                ring_below++;
                darker_below += Brightness(pal, banded.pixels[i]) < Brightness(pal, lit.pixels[i]);
            }
        }
    EXPECT_GT(ring_above, 0);
    EXPECT_GT(ring_below, 0);
    EXPECT_GT(line_row, 0);
    EXPECT_EQ(same_above, ring_above) << "above the line the ring keeps its light";
    EXPECT_EQ(darker_below, ring_below) << "below it every pixel is darker";
}

TEST(SoftwareView, DrawingSpritesAndWeatherLeavesTheGameStateAsItWas)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    const mapthing_t *start = player_starts[0];
    mobj_t *ring = ThingAhead(0);
    constexpr int MT_SNOWFLAKE = 97;
    precip_t *flake = P_NewPrecip(ring->x, ring->y, ring->z + 40 * U, MT_SNOWFLAKE);
    uint16_t saved = level_type;
    uint64_t before = P_StateDigest();
    for (uint32_t flags : {0u, LF_NEARSPRITES}) {
        level_type = uint16_t(flags);
        DrawFrom(own, start->x, start->y, start->angle);
        EXPECT_EQ(P_StateDigest(), before) << "level flags " << flags;
    }
    level_type = saved;
    P_DeletePrecip(flake);
    P_RemoveWithoutRespawn(ring);
}

TEST(SoftwareView, SpriteBehindAMaskedTextureShowsOnlyThroughItsGaps)
{
    if (!StartMap(5))
        GTEST_SKIP() << "no software level view in this build";
    ownframe_t own(640, 400);
    // The test room's window onto the yard (x 128..256 at y 512..528, open
    // from 48 to 96) carries the fence on both sides; a ring stands in the
    // yard behind it, seen from 30 units up in the room.
    linedef_t *window = nullptr;
    for (int i = 0; i < num_linedefs; i++) {
        linedef_t &l = map_linedefs[i];
        fixed_t y = 528 * U;
        if (l.v1->y == y && l.v2->y == y && std::min(l.v1->x, l.v2->x) == 128 * U &&
            std::max(l.v1->x, l.v2->x) == 256 * U)
            window = &l;
    }
    ASSERT_NE(window, nullptr);
    ASSERT_GE(window->sidenum[1], 0);
    sidedef_t &front = map_sidedefs[window->sidenum[0]], &back = map_sidedefs[window->sidenum[1]];
    int32_t fence = front.midtexture;
    ASSERT_NE(fence, 0);
    auto view = [&] { return DrawFrom(own, 192, 380, 90, 30); };
    frame_t fenced_empty = view();
    mobj_t *ring = RingAt(192, 600, 48);
    frame_t fenced = view();
    front.midtexture = back.midtexture = 0;
    frame_t open = view();
    P_RemoveWithoutRespawn(ring);
    frame_t open_empty = view();
    // Where the fence is: it changes the empty view, under the yard's own
    // light or under a dark yard (a fence colour may match the yard's wall
    // under one light, not under both).
    sector_t *yard = R_LocateSubsector(192 * U, 600 * U)->sector;
    int16_t yard_light = yard->lightlevel;
    yard->lightlevel = 0;
    frame_t open_dark = view();
    front.midtexture = back.midtexture = fence;
    frame_t fenced_dark = view();
    yard->lightlevel = yard_light;
    auto fence_at = [&](size_t i) {
        return fenced_empty.pixels[i] != open_empty.pixels[i] ||
               fenced_dark.pixels[i] != open_dark.pixels[i];
    };

    int through_gap = 0, behind_fence = 0;
    for (size_t i = 0; i < open.pixels.size(); i++) {
        if (open.pixels[i] == open_empty.pixels[i])
            continue; // no ring here
        if (fence_at(i)) {
            behind_fence++;
            EXPECT_EQ(fenced.pixels[i], fenced_empty.pixels[i]) << "the fence hides the ring";
        } else {
            through_gap++;
            EXPECT_EQ(fenced.pixels[i], open.pixels[i]) << "the ring shows in a gap";
        }
    }
    EXPECT_GT(through_gap, 0);
    EXPECT_GT(behind_fence, 0);
    // Nothing changes where the open view shows no ring.
    int stray = 0;
    for (size_t i = 0; i < open.pixels.size(); i++)
        stray +=
            fenced.pixels[i] != fenced_empty.pixels[i] && open.pixels[i] == open_empty.pixels[i];
    EXPECT_EQ(stray, 0);
}

TEST(SoftwareStartup, SpriteWithFramesAAndCOnlyStopsTheProgram)
{
    // A skin's own sprite XXXX, named by no sprite slot, read fresh from the
    // file; B is missing between A and C.
    wadwriter_t wad = WW_Begin("PWAD");
    const std::vector<uint8_t> pic = {1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 1, 0, 5, 0, 255};
    WW_AddText(wad, "S_SKIN", "name = gap\nsprite = XXXX\n");
    WW_AddLump(wad, "XXXXA0", pic);
    WW_AddLump(wad, "XXXXC0", pic);
    std::string path = T_ScratchFolder() + "/framegap.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    programrun_t run = T_RunVelk({"-file", path, "-nosound", "+quit"});
    std::string all = run.out + run.err;
    if (all.find("R_Init") == std::string::npos)
        GTEST_SKIP() << "the start-up does not reach the renderer";
    EXPECT_EQ(run.exit_code, 255) << all;
    EXPECT_NE(run.err.find("Error: R_InitSprites: No patches found for XXXX frame B"),
              std::string::npos)
        << all;
}

TEST(SoftwareView, EveryStateFrameHasAPicture)
{
    if (!StartMap01())
        GTEST_SKIP() << "no software level view in this build";
    for (int i = 1; i < NUMSTATES; i++) {
        const state_t &st = state_table[i];
        if (st.sprite <= 0 || st.sprite >= NUMSPRITES || !sprite_names[st.sprite][0])
            continue;
        SCOPED_TRACE(i);
        const sprite_t &def = sprites[st.sprite];
        int frame = st.frame & FF_FRAMEMASK;
        ASSERT_LT(frame, def.numframes) << sprite_names[st.sprite];
        EXPECT_NE(def.frames[frame].rotate, -1);
        for (int r = 0; r < 8; r++) {
            EXPECT_GE(def.frames[frame].lump[r], 0);
        }
    }
}

} // namespace
