// The OpenGL view of a real level through the real start-up, in a process of
// its own on a private X server with Mesa's software OpenGL: MAP01 from the
// software goldens' three fixed views compared block by block with those
// pictures, fog, and split screen. VELK_GL_VIEW_DUMP=folder writes the
// frames there as PNG for a look.
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tests/support/xvfb.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "game/g_game.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_view.h"
#include "render/r_main.h"
#include "render/v_text.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;

struct rgb_t {
    int r, g, b;
};

// A frame as 8-bit channels, top row first.
struct picture_t {
    int width = 0, height = 0;
    std::vector<rgb_t> pixels;
    rgb_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

std::vector<uint8_t> BasePalette()
{
    int lump = W_GetNumForName("PLAYPAL");
    std::vector<uint8_t> pal(W_LumpSize(lump));
    W_ReadLumpData(lump, pal.data());
    pal.resize(768);
    return pal;
}

// A software golden (indexed in the base palette) as RGB.
bool ReadGolden(const std::string &name, picture_t &p)
{
    std::string path = std::string(VELK_SOURCE_DIR) + "/tests/e2e/golden/" + name + ".png";
    std::vector<uint8_t> indexes;
    if (!T_ReadPngIndexed(path, p.width, p.height, indexes))
        return false;
    std::vector<uint8_t> pal = BasePalette();
    p.pixels.clear();
    for (uint8_t i : indexes)
        p.pixels.push_back({pal[i * 3u], pal[i * 3u + 1], pal[i * 3u + 2]});
    return true;
}

void WritePng(const std::string &name, const picture_t &p)
{
    const char *folder = std::getenv("VELK_GL_VIEW_DUMP");
    if (!folder)
        return;
    FILE *file = std::fopen((std::string(folder) + "/" + name + ".png").c_str(), "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row;
    for (int y = 0; y < p.height; y++) {
        row.clear();
        for (int x = 0; x < p.width; x++) {
            rgb_t c = p.at(x, y);
            row.insert(row.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// The whole OpenGL frame read back as 8-bit channels.
picture_t ReadFrame()
{
    picture_t p;
    p.width = vidstate.width;
    p.height = vidstate.height;
    std::vector<uint16_t> raw(size_t(p.width) * size_t(p.height));
    render_driver.ReadRect(0, 0, p.width, p.height, p.width * 2, raw.data());
    for (uint16_t v : raw)
        p.pixels.push_back({(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3});
    return p;
}

void ClearFrame(const float colour[4])
{
    render_driver.GClipRect(0, 0, vidstate.width, vidstate.height, 0.9f);
    render_driver.ClearBuffer(1, 1, colour);
}

// Puts the first player's body at a spot on the floor there facing `degrees`,
// draws view `view` of `player` and puts the body back.
void DrawFrom(int view, player_t *player, int x, int y, int degrees, int above = 0)
{
    mobj_t *mo = player->mo;
    fixed_t sx = mo->x, sy = mo->y, sz = mo->z;
    angle_t sa = mo->angle;
    mo->x = x * U;
    mo->y = y * U;
    mo->z = R_LocateSubsector(mo->x, mo->y)->sector->floorheight + above * U;
    mo->angle = angle_t(uint64_t(degrees) * 0x100000000ull / 360);
    // The view from the body's eyes, looking level, not from the chase camera.
    cv_chasecam.value = cv_chasecam2.value = 0;
    player->viewz = mo->z + cv_viewheight.value * FRACUNIT;
    player->aiming = 0;
    HWR_DrawPlayerView(view, player);
    cv_chasecam.value = cv_chasecam2.value = 1;
    mo->x = sx;
    mo->y = sy;
    mo->z = sz;
    mo->angle = sa;
}

picture_t ViewFrom(int x, int y, int degrees, int above = 0)
{
    // A colour no picture uses, so what was not drawn shows.
    const float magenta[4] = {1, 0, 1, 1};
    ClearFrame(magenta);
    DrawFrom(0, &player_slots[0], x, y, degrees, above);
    return ReadFrame();
}

double Distance(rgb_t a, rgb_t b)
{
    double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

rgb_t Mean(const picture_t &p, int x1, int y1, int x2, int y2)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++, n++) {
            rgb_t c = p.at(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    return {int(r / n), int(g / n), int(b / n)};
}

// The share of 16x16 blocks whose mean colours lie within `distance` of each
// other, the first picture's brightness scaled to the second's first: the
// OpenGL light is flat over a sector where software's falls off with
// distance, which moves whole pictures, not single blocks.
double MatchingBlockShare(const picture_t &a, const picture_t &b, double distance)
{
    std::vector<rgb_t> ma, mb;
    double ab = 0, aa = 0;
    for (int y = 0; y + 16 <= a.height; y += 16)
        for (int x = 0; x + 16 <= a.width; x += 16) {
            ma.push_back(Mean(a, x, y, x + 16, y + 16));
            mb.push_back(Mean(b, x, y, x + 16, y + 16));
            for (int rgb_t::*c : {&rgb_t::r, &rgb_t::g, &rgb_t::b}) {
                ab += double(ma.back().*c) * double(mb.back().*c);
                aa += double(ma.back().*c) * double(ma.back().*c);
            }
        }
    double gain = aa > 0 ? ab / aa : 1.0;
    int match = 0;
    for (size_t i = 0; i < ma.size(); i++) {
        rgb_t scaled = {int(ma[i].r * gain), int(ma[i].g * gain), int(ma[i].b * gain)};
        match += Distance(scaled, mb[i]) <= distance;
    }
    return double(match) / double(ma.size());
}

// The checks of one test in a process of their own (this program started
// again for that test alone, so no game started earlier is in the way) on a
// private X server, with the real start-up in OpenGL mode at MAP01 and a
// 640x400 window; that process ends without the leak check (the GL library
// keeps allocations of its own past its end).
template <typename F> void InOpenGlLevel(F checks)
{
    if (std::getenv("VELK_GL_VIEW_ALONE")) {
        std::string port = std::to_string(T_FreeUdpPort());
        T_StartGame({"-win", "-opengl", "-udpport", port, "-server", "-warp", "1", "-nosound"});
        T_RunUntilState(GS_LEVEL, 3);
        ASSERT_TRUE(gamestate == GS_LEVEL && current_map == 1 && player_slots[0].mo &&
                    render_system == RENDER_OPENGL)
            << "no OpenGL level view";
        I_ApplyVideoMode(I_FindVideoMode(640, 400));
        V_SelectPalette(0);
        // As the next frame would on the size change.
        R_RecomputeView();
        ASSERT_EQ(vidstate.width, 640);
        ASSERT_EQ(vidstate.height, 400);
        checks();
        std::fflush(nullptr);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    xserver_t server;
    ASSERT_TRUE(X_Start(server)) << "Xvfb did not start";
    xserverguard_t guard{server};
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("DISPLAY", server.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("VELK_GL_VIEW_ALONE", "1", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1", 1);
        char *argv[] = {const_cast<char *>("velk_e2e_tests"), filter.data(), nullptr};
        execv("/proc/self/exe", argv);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks in their own process failed (status " << status << ")";
}

TEST(OpenGlView, Map01FromTheSoftwareGoldensViewsShowsTheSamePicture)
{
    InOpenGlLevel([] {
        const mapthing_t *start = player_starts[0];
        ASSERT_NE(start, nullptr);
        const struct {
            const char *golden;
            int viewheight, x, y, degrees;
        } cases[] = {
            {"map01_start", 41, start->x, start->y, start->angle},
            {"map01_right", 56, 1534, 560, 90},
            {"map01_top", 16, 1100, 1270, 180},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.golden);
            picture_t want;
            ASSERT_TRUE(ReadGolden(c.golden, want));
            CMD_RunNow(("viewheight " + std::to_string(c.viewheight)).c_str());
            picture_t got = ViewFrom(c.x, c.y, c.degrees);
            WritePng(std::string("gl_") + c.golden, got);
            WritePng(std::string("sw_") + c.golden, want);
            ASSERT_EQ(got.width, want.width);
            ASSERT_EQ(got.height, want.height);
            // Filtering, mipmaps, the sky's mapping and the coronas move a block's
            // mean colour a little; a wall, plane or sky that is missing,
            // misplaced or wrongly textured moves many far. Tolerance: 92% of the
            // 16x16 blocks within 40 of the golden's mean colour (RGB distance,
            // channels 0..255, after the brightness scaling). The three views
            // match 95% or more; one wall shown in a single texel's colour
            // brought the first down to 81%.
            EXPECT_GE(MatchingBlockShare(got, want, 40.0), 0.92);
        }
        CMD_RunNow("viewheight 41");
    });
}

} // namespace

namespace
{

// Mean colour of the far end wall of the first view's straight (the middle
// of the picture) and of the near left wall.
struct farnear_t {
    rgb_t far, near;
};
farnear_t FarAndNear(const picture_t &p)
{
    return {Mean(p, 300, 110, 420, 200), Mean(p, 0, 100, 80, 220)};
}

TEST(OpenGlView, FogTurnsFarWallsTowardItsColour)
{
    InOpenGlLevel([] {
        const mapthing_t *start = player_starts[0];
        ASSERT_NE(start, nullptr);
        picture_t clear = ViewFrom(start->x, start->y, start->angle);
        CMD_RunNow("gr_fog On");
        // Thick enough that the straight's far end, some 1500 units off, is
        // mostly fog and the near walls hardly.
        CMD_RunNow("gr_fogdensity 300");
        const struct {
            const char *colour;
            rgb_t toward;
        } cases[] = {
            {"ff8000", {255, 128, 0}},
            {"FF8000", {255, 128, 0}},
            // Five digits are too short for a colour: black.
            {"12345", {0, 0, 0}},
        };
        std::vector<picture_t> fogged;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.colour);
            CMD_RunNow((std::string("gr_fogcolor ") + c.colour).c_str());
            fogged.push_back(ViewFrom(start->x, start->y, start->angle));
            WritePng(std::string("fog_") + c.colour, fogged.back());
            farnear_t off = FarAndNear(clear), on = FarAndNear(fogged.back());
            // The far wall comes nearer the fog colour, and by more than the near one.
            double far_gain = Distance(off.far, c.toward) - Distance(on.far, c.toward);
            double near_gain = Distance(off.near, c.toward) - Distance(on.near, c.toward);
            EXPECT_GT(far_gain, 20.0);
            EXPECT_GT(far_gain, near_gain);
        }
        EXPECT_EQ(MatchingBlockShare(fogged[0], fogged[1], 0.0), 1.0) << "either case";
        CMD_RunNow("gr_fog Off");
        CMD_RunNow("gr_fogcolor 000000");
        CMD_RunNow("gr_fogdensity 25");
    });
}

// The game in this process runs as a server; for the scope it is a local
// game, where the split-screen switch seats a second local player.
struct localgame_t {
    bool saved = netgame;
    localgame_t() { netgame = false; }
    ~localgame_t() { netgame = saved; }
};

int CountMagenta(const picture_t &p, int y1, int y2)
{
    int n = 0;
    for (int y = y1; y < y2; y++)
        for (int x = 0; x < p.width; x++) {
            rgb_t c = p.at(x, y);
            n += c.r > 240 && c.g < 16 && c.b > 240;
        }
    return n;
}

// Pixels of the sky's blue: blue well over red and green.
int CountSky(const picture_t &p, int y1, int y2)
{
    int n = 0;
    for (int y = y1; y < y2; y++)
        for (int x = 0; x < p.width; x++) {
            rgb_t c = p.at(x, y);
            n += c.b > c.r + 60 && c.b > c.g + 30;
        }
    return n;
}

TEST(OpenGlView, SplitScreenSecondViewFillsTheLowerHalfAndBothShowTheSky)
{
    InOpenGlLevel([] {
        localgame_t local;
        CVAR_SetInt(&cv_splitscreen, 1);
        R_RecomputeView();
        int second = secondarydisplayplayer;
        ASSERT_NE(second, consoleplayer);
        ASSERT_NE(player_slots[second].mo, nullptr);
        int rect[4];
        HWR_ViewClipRect(1, rect);
        EXPECT_EQ(rect[1], 200) << "the second view begins at H/2";
        EXPECT_EQ(rect[3], 400);

        // Just under the sky ceiling, where the sky fills the top rows.
        const float magenta[4] = {1, 0, 1, 1};
        ClearFrame(magenta);
        DrawFrom(0, &player_slots[0], 768, 0, 0, 330);
        picture_t one = ReadFrame();
        EXPECT_EQ(CountMagenta(one, 0, 200), 0) << "the first view fills the upper half";
        EXPECT_EQ(CountMagenta(one, 200, 400), 640 * 200) << "and only it";
        DrawFrom(1, &player_slots[second], 768, 0, 90, 330);
        picture_t both = ReadFrame();
        WritePng("split", both);
        EXPECT_EQ(CountMagenta(both, 200, 400), 0) << "the second view fills the lower half";
        EXPECT_TRUE(std::equal(one.pixels.begin(), one.pixels.begin() + 640 * 200,
                               both.pixels.begin(),
                               [](rgb_t a, rgb_t b) { return Distance(a, b) == 0; }))
            << "the upper half is left as it was";
        for (int half : {0, 1}) {
            // Most of each half's top rows.
            EXPECT_GT(CountSky(both, half * 200, half * 200 + 40), 640 * 40 / 2) << half;
        }
        CVAR_SetInt(&cv_splitscreen, 0);
        R_RecomputeView();
    });
}

} // namespace
