// Video modes, surfaces, presentation, driver binding and joysticks on SDL's
// dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "game/d_event.h"
#include "game/d_main.h"
#include "platform/i_driver.h"
#include "platform/i_input.h"
#include "platform/i_joystick.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "platform/i_video_local.h"
#include "render/opengl/gld_driver.h"
#include "render/scr_screen.h"
#include "tests/support/capture.h"
#include "tests/support/fresh_state.h"
#include "tests/support/run_program.h"

namespace
{

// w and h are the size asked for, and mode is the index in the windowed list that I_FindVideoMode
// must return.
struct modecase_t {
    int w, h, mode;
};

// An exact match wins; otherwise both sides are rounded down to multiples of 320x200 and looked up
// again, and if that fails too the smallest mode, 14, is returned. For 1300x820 that gives 4 x 320
// by 4 x 200, which is 1280x800, mode 5. 10x10 rounds to nothing and ends at 14.
TEST(VideoModes, WindowedLookupExactThenRoundedThenSmallest)
{
    // The expected numbers index the windowed list, so this must be set before the lookups.
    window_only = true;
    const modecase_t cases[] = {
        {1920, 1200, 0},  {640, 480, 9},
        {320, 200, 14},   {1000, 700, 7}, // 960x600 after rounding down to 320x200 multiples
        {1000, 1000, 14},                 // neither 1000x1000 nor 960x1000 is listed
        {1300, 820, 5},                   // 1280x800
        {10, 10, 14},
    };
    for (const modecase_t &c : cases) {
        EXPECT_EQ(I_FindVideoMode(c.w, c.h), c.mode) << c.w << "x" << c.h;
    }
    EXPECT_EQ(I_VideoModeCount(), 15);
    EXPECT_STREQ(I_VideoModeName(0), "1920x1200");
    EXPECT_STREQ(I_VideoModeName(14), "320x200");
    // Valid numbers run from 0 to 14, so the count itself is already out of range and gives null,
    // as does a negative number.
    EXPECT_EQ(I_VideoModeName(15), nullptr);
    EXPECT_EQ(I_VideoModeName(-1), nullptr);
}

// The height is the width times 200/320, capped at the height passed in: 640 gives 400, and 1280
// gives 800 whether the screen has 1024 or 800 rows.
TEST(VideoModes, StretchOffKeepsTheShapeButNeverGrowsTheScreen)
{
    EXPECT_EQ(I_UnstretchedHeight(640, 480), 400);
    EXPECT_EQ(I_UnstretchedHeight(1280, 1024), 800);
    EXPECT_EQ(I_UnstretchedHeight(1280, 800), 800);
    // Wider than 320x200: 1920 x 0.625 is 1200 rows, more than the 1080 the
    // buffer holds.
    EXPECT_EQ(I_UnstretchedHeight(1920, 1080), 1080);
}

TEST(DriverObjects, NamesAreLookedForBesideTheProgramOnly)
{
    char exe[PATH_MAX];
    // readlink writes no terminating zero, so one byte is held back for the one added after the
    // check.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    // The range stops before the last slash, which is why the expected paths below add their own.
    std::string folder(exe, std::strrchr(exe, '/'));
    char path[PATH_MAX];
    ASSERT_TRUE(I_DriverObjectPath("./s_fmod.so", path, sizeof path));
    EXPECT_EQ(std::string(path), folder + "/s_fmod.so");
    ASSERT_TRUE(I_DriverObjectPath("s_openal.so", path, sizeof path));
    EXPECT_EQ(std::string(path), folder + "/s_openal.so");
    // A path the user gives with a folder in it is taken as it stands.
    ASSERT_TRUE(I_DriverObjectPath("/opt/drivers/s_x.so", path, sizeof path));
    EXPECT_STREQ(path, "/opt/drivers/s_x.so");
    // Four bytes cannot hold the full path, and the call reports failure instead of giving a cut
    // path that could name another file.
    EXPECT_FALSE(I_DriverObjectPath("./s_fmod.so", path, 4));
}

TEST(DriverObjects, ANameInTheCurrentFolderIsNotLoaded)
{
    // The scratch folder is the current folder; a copy of a real shared
    // object here must not be picked up by a bare name.
    std::string lib = T_ReadFile("/lib/x86_64-linux-gnu/libm.so.6");
    // An empty read would make a file that cannot be loaded at all, and the refusal at the end
    // would then prove nothing.
    ASSERT_FALSE(lib.empty());
    FILE *f = std::fopen("s_fake.so", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(lib.data(), 1, lib.size(), f);
    std::fclose(f);
    // Loaded by its path, the copy is a usable object ...
    void *direct = SDL_LoadObject((T_ScratchFolder() + "/s_fake.so").c_str());
    // This is the control: the copy loads by its full path, so the null from hwOpen further down
    // comes from where it looks and not from a bad file.
    ASSERT_NE(direct, nullptr);
    SDL_UnloadObject(direct);
    // ... but a driver name never reaches the current folder.
    T_StartCapture(T_STDERR);
    void *object = hwOpen("./s_fake.so");
    std::string err = T_StopCapture();
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(err.find("hwOpen: "), std::string::npos);
}

// A null return marks a name the driver does not offer. A found entry comes back untyped and must
// be cast to its real signature before it is called.
TEST(DriverBinding, EntriesResolveToTheBuiltInDriver)
{
    EXPECT_EQ(I_LookupDriverSymbol("FinishUpdate", nullptr), nullptr);
    EXPECT_EQ(I_LookupDriverSymbol("NoSuchEntry", nullptr), nullptr);
    auto version = (int (*)())I_LookupDriverSymbol("GetRenderVersion", nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(), 146);
}

TEST(Palette, GammaFactorsWhenTheDisplayRefusesGamma)
{
    // No video part is running, so SDL refuses the display gamma and the
    // three gamma bytes scale the components themselves.
    uint8_t pal[256 * 4] = {};
    pal[0] = 100;
    pal[1] = 128;
    pal[2] = 255;
    pal[3] = 77;
    pal[4] = 1;
    const uint8_t neutral[4] = {127, 127, 127, 0};
    // A gamma byte of 127 is a factor of one: 100 x 127 / 127 is 100 again.
    SetPalette(pal, neutral);
    EXPECT_EQ(gld_palette[0][0], 100);
    EXPECT_EQ(gld_palette[0][1], 128);
    EXPECT_EQ(gld_palette[0][2], 255); // 255 x 127 = 32385 saturates
    // The fourth byte of an entry is carried over unscaled.
    EXPECT_EQ(gld_palette[0][3], 77);
    const uint8_t bright[4] = {254, 254, 127, 0};
    // 254 is a factor of two for red and green, so 100 becomes 200, 1 becomes 2, and 128 would
    // become 256 and is held at 255. Blue keeps its factor of one.
    SetPalette(pal, bright);
    EXPECT_EQ(gld_palette[0][0], 200);
    EXPECT_EQ(gld_palette[0][1], 255);
    EXPECT_EQ(gld_palette[1][0], 2);
}

// Each push shifts the history down and stores at index 34 the value 20 minus the tics since the
// last push, not below 0. So 30 tics give 0, none give 20 and 5 give 15.
TEST(Presentation, TicRateHistory)
{
    I_PushTicRate(100);
    I_PushTicRate(130); // 30 tics later
    EXPECT_EQ(ticrate_history[34], 0);
    I_PushTicRate(130); // same tic
    EXPECT_EQ(ticrate_history[34], 20);
    // The 0 from the push before has moved down one place, which shows that the history shifts
    // rather than being overwritten.
    EXPECT_EQ(ticrate_history[33], 0);
    I_PushTicRate(135);
    EXPECT_EQ(ticrate_history[34], 15);
}

// Each test calls I_StartupGraphics itself, after setting what it needs. SetUp puts the globals a
// start-up reads or changes into a known state, and TearDown undoes the tests' changes to the
// filter table and the filter variable.
class Graphics : public ::testing::Test
{
  protected:
    // Some tests put fake functions into the global filter table, so a full copy is kept here for
    // TearDown.
    filterentry_t saved_filters[NUM_FILTERS];
    void SetUp() override
    {
        dedicated = 0;
        window_only = true;
        // Start-up on the dummy driver changes this to software, so OpenGL must be asked for again
        // before every test.
        render_system = RENDER_OPENGL;
        std::memcpy(saved_filters, filter_table, sizeof saved_filters);
        // An earlier start-up's try of OpenGL leaves its driver bound.
        render_driver = renderdriver_t{};
    }
    // GoogleTest runs this even after a failed ASSERT, so a fake filter cannot leak into a later
    // test.
    void TearDown() override
    {
        I_ShutdownGraphics();
        std::memcpy(filter_table, saved_filters, sizeof saved_filters);
        cv_filter.value = 0;
    }
};

// The request for OpenGL from SetUp cannot be met here, and start-up must settle on software
// without printing an error. The 8-bit buffer has one byte a pixel, so a row takes 320 bytes.
TEST_F(Graphics, DummyDriverFallsBackFromOpenGlToSoftware)
{
    T_StartCapture(T_STDERR);
    I_StartupGraphics();
    std::string err = T_StopCapture();
    EXPECT_TRUE(graphics_started);
    EXPECT_EQ(render_system, RENDER_SOFTWARE);
    ASSERT_NE(screen_surface, nullptr);
    EXPECT_EQ(screen_surface->flags & SDL_OPENGL, 0u);
    EXPECT_EQ(vidstate.width, 320);
    EXPECT_EQ(vidstate.height, 200);
    EXPECT_EQ(vidstate.bpp, 1);
    EXPECT_EQ(vidstate.rowbytes, 320);
    EXPECT_NE(vidstate.buffer, nullptr);
    EXPECT_EQ(err.find("Error"), std::string::npos);
    EXPECT_EQ(err.find("Could not set vidmode"), std::string::npos);
    EXPECT_NE(err.find("Staring up with video driver : dummy"), std::string::npos);
}

TEST_F(Graphics, DedicatedServerBindsNoRenderer)
{
    dedicated = 1;
    I_StartupGraphics();
    // Only the start-up has to see the dedicated flag; it is cleared at once so that it does not
    // reach later tests.
    dedicated = 0;
    EXPECT_FALSE(graphics_started);
    EXPECT_EQ(render_system, RENDER_NONE);
    // This check relies on SetUp having emptied the driver table, because a driver bound by an
    // earlier test would still show here.
    EXPECT_EQ(render_driver.SetPalette, nullptr);
    EXPECT_EQ(screen_surface, nullptr);
    I_PresentFrame(); // nothing to present, nothing called
}

// Mode 9 is 640x480. With stretch off the buffer shrinks to 640 x 200 / 320 = 400 rows, while the
// display surface keeps its 480.
TEST_F(Graphics, ModeChangeLaysOutTheBufferAndStretchOffShapesTheScreen)
{
    I_StartupGraphics();
    ASSERT_EQ(render_system, RENDER_SOFTWARE);
    I_ApplyVideoMode(9);
    EXPECT_EQ(vidstate.width, 640);
    EXPECT_EQ(vidstate.height, 480);
    EXPECT_EQ(vidstate.modenum, 9);
    EXPECT_EQ(vidstate.recalc, 1);
    EXPECT_EQ(window_size[0], 640);
    EXPECT_EQ(window_size[1], 480);
    cv_stretch.value = 0;
    I_ApplyVideoMode(9);
    // Stretch is switched back on before the checks, as later tests lay out their modes with it
    // on.
    cv_stretch.value = 1;
    EXPECT_EQ(vidstate.height, 400);
    EXPECT_EQ(screen_surface->h, 480);
}

static int filter_calls;
static int filter_width, filter_height;
// Stands in for a doubling filter and records the size it was given. It fills twice the width and
// height at two bytes a pixel, so a 320x200 picture gives 400 rows of 1280 bytes, stepped by the
// pitch because rows may be padded.
static void FakeFilterA(uint8_t *, uint32_t, uint8_t *dst, uint32_t dstpitch, int w, int h)
{
    filter_calls++;
    filter_width = w;
    filter_height = h;
    for (int y = 0; y < 2 * h; y++)
        std::memset(dst + size_t(y) * dstpitch, 0x5A, size_t(2 * w) * 2);
}
// The next two do nothing; tests only compare their addresses to see which table entry was chosen.
static void FakeFilterB(uint8_t *, uint32_t, uint8_t *, uint32_t, int, int) {}
static void FakeFilterC(uint8_t *, uint32_t, uint8_t *, uint32_t, int, int) {}

// A filter doubles the picture, so at 640x400 the game draws only 320x200. The surface in front of
// the filter is 6 pixels larger each way, 326x206.
TEST_F(Graphics, FilterRunsOnlyOnEvenSizesOfAtLeast640x400)
{
    I_StartupGraphics();
    filter_table[1].func = FakeFilterA;
    cv_filter.value = 1;
    I_SetSoftwareVideoMode(640, 400, 8, SDL_HWPALETTE);
    EXPECT_EQ(active_filter, FakeFilterA);
    ASSERT_NE(prefilter_surface, nullptr);
    EXPECT_EQ(prefilter_surface->w, 326);
    EXPECT_EQ(prefilter_surface->h, 206);
    EXPECT_EQ(postfilter_surface->w, 640);
    EXPECT_EQ(vidstate.width, 320);
    EXPECT_EQ(vidstate.height, 200);
    // 641 is odd and cannot be halved, while 638x398 is even but below the minimum. Without a
    // filter the game draws at the full width again.
    for (auto [w, h] : {std::pair{641, 400}, std::pair{638, 398}}) {
        I_SetSoftwareVideoMode(w, h, 8, SDL_HWPALETTE);
        EXPECT_EQ(active_filter, nullptr) << w << "x" << h;
        EXPECT_EQ(prefilter_surface, nullptr);
        EXPECT_EQ(vidstate.width, w);
    }
}

// Entries 0 to 12 exist. A value outside them must be caught before it is used as an index, or
// memory beside the table would be called as a function.
TEST_F(Graphics, FilterValueOutsideTheTableSelectsNone)
{
    I_StartupGraphics();
    cv_filter.value = 13; // one past the table
    I_SetSoftwareVideoMode(640, 400, 8, SDL_HWPALETTE);
    EXPECT_EQ(active_filter, nullptr);
    cv_filter.value = -1;
    I_SetSoftwareVideoMode(640, 400, 8, SDL_HWPALETTE);
    EXPECT_EQ(active_filter, nullptr);
}

// Going from entry 7 to 9 would change the depth from 16 to 32 bits, so the running filter stays.
// Going to entry 6 keeps 16 bits and takes effect at once.
TEST_F(Graphics, FilterChangeSwitchesAtOnceOnlyAtTheSameDepth)
{
    I_StartupGraphics();
    filter_table[6].func = FakeFilterB; // 16 bits
    filter_table[7].func = FakeFilterA; // 16 bits
    filter_table[9].func = FakeFilterC; // 32 bits
    cv_filter.value = 7;
    I_SetSoftwareVideoMode(640, 400, 8, SDL_HWPALETTE);
    ASSERT_EQ(active_filter, FakeFilterA);
    cv_filter.value = 9;
    // The variable's field was written directly, so the change has to be announced by hand.
    I_FilterChanged();
    EXPECT_EQ(active_filter, FakeFilterA);
    cv_filter.value = 6;
    I_FilterChanged();
    EXPECT_EQ(active_filter, FakeFilterB);
}

// Follows a frame from the 8-bit buffer to the display. Index 37 stands for colour 10, 20, 30,
// which is 0x0A141E, and index 200 for 250, 128, 1, which is 0xFA8001.
TEST_F(Graphics, PresentedFrameReachesTheDisplaySurface)
{
    I_StartupGraphics();
    ASSERT_NE(vidstate.buffer, nullptr);
    uint8_t pal[256 * 4] = {};
    pal[37 * 4 + 0] = 10;
    pal[37 * 4 + 1] = 20;
    pal[37 * 4 + 2] = 30;
    pal[200 * 4 + 0] = 250;
    pal[200 * 4 + 1] = 128;
    pal[200 * 4 + 2] = 1;
    I_SetSoftwarePalette(pal);
    std::memset(vidstate.buffer, 37, size_t(vidstate.rowbytes) * vidstate.height);
    vidstate.buffer[5] = 200;
    I_PresentFrame();
    ASSERT_NE(buffer_surface, nullptr);
    // The dummy display is deeper than the 8-bit screen: each index goes
    // through the palette into the display's own format.
    SDL_Surface *s = screen_surface;
    ASSERT_GT(s->format->BytesPerPixel, 1);
    // Reads one pixel in whatever format the display has. Copying just BytesPerPixel bytes into a
    // zeroed value avoids unaligned reads and leaves no stray bytes for depths under 32 bits.
    auto colour = [&](int x, int y) {
        Uint32 p = 0;
        std::memcpy(&p,
                    (const uint8_t *)s->pixels + size_t(y) * s->pitch +
                        size_t(x) * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(p, s->format, &r, &g, &b);
        return (r << 16) | (g << 8) | b;
    };
    // SDL requires a lock around direct access to the pixels of surfaces that need one.
    SDL_LockSurface(s);
    EXPECT_EQ(colour(0, 0), 0x0A141E);
    EXPECT_EQ(colour(5, 0), 0xFA8001);
    // The far corner shows that the whole frame was copied and not just its first rows.
    EXPECT_EQ(colour(319, 199), 0x0A141E);
    SDL_UnlockSurface(s);
    uint8_t copy[320 * 200];
    // Reading back gives palette indexes, not display colours, in 320 x 200 = 64000 bytes without
    // row padding. The last one is 320 x 199 + 319 = 63999.
    I_ReadScreen(copy);
    EXPECT_EQ(copy[5], 200);
    EXPECT_EQ(copy[320 * 199 + 319], 37);
}

// Presenting has to cope with a surface that has gone: the filter is dropped, the other surface is
// released and the fake is not called again, so the count stays at 1.
TEST_F(Graphics, LostFilterSurfaceDropsTheFilter)
{
    I_StartupGraphics();
    filter_table[1].func = FakeFilterA;
    cv_filter.value = 1;
    I_ApplyVideoMode(10); // 640x400
    ASSERT_EQ(active_filter, FakeFilterA);
    filter_calls = 0;
    I_PresentFrame();
    EXPECT_EQ(filter_calls, 1);
    EXPECT_EQ(filter_width, 320);
    EXPECT_EQ(filter_height, 200);
    SDL_FreeSurface(postfilter_surface);
    // The pointer must be cleared along with the free; otherwise the next frame and the shutdown
    // would use freed memory.
    postfilter_surface = nullptr;
    I_PresentFrame();
    EXPECT_EQ(active_filter, nullptr);
    EXPECT_EQ(prefilter_surface, nullptr);
    EXPECT_EQ(filter_calls, 1);
}

TEST(ReadScreenDeathTest, OpenGlModeEndsTheProgram)
{
    render_system = RENDER_OPENGL;
    // The call ends the program before it writes any pixels, so a buffer far smaller than a frame
    // is enough. The exit happens in the death test's child process.
    uint8_t buf[16];
    EXPECT_EXIT(I_ReadScreen(buf), testing::ExitedWithCode(255),
                "I_ReadScreen: called while in non-software mode");
}

// raw is SDL's axis reading from -32768 to 32767, digital asks for just -1, 0 or 1, and quantum is
// the step an analogue value is cut to.
struct axiscase_t {
    int raw;
    bool digital;
    int quantum;
    int value;
};

// The raw reading is divided by 32, giving -1024 to 1023. Analogue values up to 153 either way
// count as rest, so 154 is the first to pass. Digital mode instead switches at 512 either way:
// -16384 / 32 is -512 and gives -1, while -511 gives 0.
TEST(Joystick, AxisValues)
{
    const axiscase_t cases[] = {
        {4000, false, 1, 0},                             // 125: inside the dead zone
        {6400, false, 64, 192},                          // 200 cut to a multiple of 64
        {6400, false, 1, 200},  {-4928, false, 1, -154}, // just outside the dead zone
        {-4927, false, 1, 0},                            // -153.97 toward zero is -153: inside
        {-16416, true, 1, -1},                           // -513
        {-16384, true, 1, -1},                           // -512
        {-16352, true, 1, 0},                            // -511
        {16384, true, 1, 1},    {32767, false, 1, 1023}, {-32768, false, 1, -1024},
    };
    for (const axiscase_t &c : cases) {
        EXPECT_EQ(I_JoystickAxisValue(c.raw, c.digital, c.quantum), c.value) << c.raw;
    }
}

// Scale 0 selects digital mode, and the quantum becomes 1 rather than 0, so it stays usable as a
// step. Any test of 64 then returns to analogue values cut to multiples of 64.
TEST(Joystick, ScaleZeroIsDigital)
{
    cv_joyscale.value = 0;
    I_JoyScaleChanged();
    EXPECT_TRUE(joy_digital);
    EXPECT_EQ(joystick1.quantum, 1);
    cv_joyscale.value = 64;
    I_JoyScaleChanged();
    EXPECT_FALSE(joy_digital);
    EXPECT_EQ(joystick1.quantum, 64);
}

TEST(Joystick, MissingDeviceIsRefusedAndTheVariableCleared)
{
    // This machine has no joystick: asking for device 2 lists none and
    // switches the variable off; the release posts every button key up.
    ASSERT_EQ(I_JoystickDeviceCount(), 0);
    // The text and the number are both set by hand, since no command parses the value here and the
    // two must agree.
    cv_use_joystick.text = "2";
    cv_use_joystick.value = 2;
    // Events earlier tests left unread would fill the ring and drop these.
    event_read_index = event_write_index;
    // The ring may wrap during the releases, so the count below is the difference of the indexes
    // modulo the ring size. Two releases of 52 events make 104 before that modulo.
    int before = event_write_index;
    T_StartCapture(T_STDERR);
    I_OpenJoystick1();
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("Unable to use that joystick #2/(2), it doesn't exist\n"),
              std::string::npos);
    EXPECT_EQ(cv_use_joystick.value, 0);
    EXPECT_EQ(joystick1.handle, nullptr);
    EXPECT_EQ(joystick1.device, -1);
    // A refused open must also shut SDL's joystick part down again.
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_JOYSTICK));
    // Two releases (before the open and after the refusal), 52 events each.
    EXPECT_EQ((event_write_index - before + EVENT_RING_SIZE) % EVENT_RING_SIZE,
              (2 * 52) % EVENT_RING_SIZE);
    // Without a device the name is an empty string and not null, as building a std::string from
    // null would be undefined.
    EXPECT_EQ(std::string(I_JoystickDeviceName(1)), "");
}

// With -1 the search ends in a different message from the one for a numbered device that is
// missing. Polling and releasing afterwards must be harmless with no handle open.
TEST(Joystick, NoDevicesReportsNone)
{
    cv_use_joystick2.text = "-1";
    cv_use_joystick2.value = -1;
    T_StartCapture(T_STDERR);
    I_OpenJoystick2();
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("Hmm, I was unable to found any joysticks on this system\n"),
              std::string::npos);
    EXPECT_EQ(joystick2.handle, nullptr);
    EXPECT_EQ(joystick2.device, -1);
    I_PostJoystick2Events(); // no device open: nothing polled
    I_ReleaseJoystick2();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_JOYSTICK));
}

} // namespace

namespace
{

// Runs one console command at once and returns what it printed to standard error, which is where
// these tests look for console output.
std::string RunCommand(const char *text)
{
    T_StartCapture(T_STDERR);
    CMD_RunNow(text);
    return T_StopCapture();
}

TEST_F(Graphics, VideoCommandsListAndRequestModes)
{
    T_ResetCommands();
    I_StartupGraphics();
    EXPECT_NE(RunCommand("vid_nummodes").find("15 video mode(s) available(s)\n"),
              std::string::npos);
    EXPECT_NE(RunCommand("vid_mode 15").find("No such video mode\n"), std::string::npos);
    pending_video_mode = 0;
    RunCommand("vid_mode 3");
    // Requests are stored as mode plus one, so asking for mode 3 leaves 4 and a 0 still means no
    // request.
    EXPECT_EQ(pending_video_mode, 4);
    // The number is set directly so that the text printed by the bare command is known in advance.
    vidstate.modenum = 14;
    EXPECT_NE(
        RunCommand("vid_mode").find("vid_mode <modenum> : set video mode, currect video mode 14\n"),
        std::string::npos);
    std::string list = RunCommand("vid_modelist");
    EXPECT_NE(list.find("FullScreen Video Modes:\n"), std::string::npos);
    EXPECT_NE(list.find("None\n"), std::string::npos);
    std::string info = RunCommand("vid_info");
    EXPECT_NE(info.find("Video Interface Capabilities:\n"), std::string::npos);
    EXPECT_NE(info.find("Current Video Mode:\n 320x200 at "), std::string::npos);
}

// The order of the names must match the filter table, because the loop index serves as the
// expected value. Each entry is chosen once by name, checking the number, and once by number,
// checking the text.
TEST_F(Graphics, FilterOffersEveryEntryOfTheTableByNameAndNumber)
{
    T_ResetCommands();
    I_StartupGraphics();
    const char *names[NUM_FILTERS] = {"None",      "2xNormal",   "AdvMAME2x", "TV2x",   "Bilinear",
                                      "DotMatrix", "16LQ2x",     "16HQ2x",    "32LQ2x", "32HQ2x",
                                      "2xSAI",     "Super2xSAI", "SuperEagle"};
    for (int n = 0; n < NUM_FILTERS; n++) {
        RunCommand((std::string("filter ") + names[n]).c_str());
        EXPECT_EQ(cv_filter.value, n) << names[n];
        // Going back to None in between keeps the choice by number from passing on what the choice
        // by name left behind.
        RunCommand("filter None");
        RunCommand(("filter " + std::to_string(n)).c_str());
        EXPECT_STREQ(cv_filter.text, names[n]);
    }
    // Past the table there is no entry to name.
    RunCommand("filter None");
    // 13 equals the number of entries, so it is refused and the variable keeps None from the line
    // before.
    RunCommand("filter 13");
    EXPECT_EQ(cv_filter.value, 0);
    EXPECT_STREQ(cv_filter.text, "None");
}

} // namespace

namespace
{

// Each hat takes four bits in the order up, down, left, right, starting at four times its number.
// Hat 1 at right and down therefore sets 4 + 1 = 5 and 4 + 3 = 7, and hat 3 at up sets bit 12.
TEST(Joystick, HatUpLeftIsKeys296And298)
{
    // The hat keys of joystick 1 start at 296; bit j of the set is key 296 + j.
    EXPECT_EQ(I_JoystickHatBits(0, SDL_HAT_LEFTUP), (1u << 0) | (1u << 2));
    EXPECT_EQ(I_JoystickHatBits(1, SDL_HAT_RIGHTDOWN), (1u << 5) | (1u << 7));
    EXPECT_EQ(I_JoystickHatBits(3, SDL_HAT_CENTERED), 0u);
    EXPECT_EQ(I_JoystickHatBits(3, SDL_HAT_UP), 1u << 12);
}

TEST_F(Graphics, WindowIconIsTheBuiltInPicture)
{
    I_StartupGraphics();
    ASSERT_NE(icon_surface, nullptr);
    EXPECT_EQ(icon_surface->w, 32);
    EXPECT_EQ(icon_surface->h, 32);
    // 45 colours fit a palette: an 8-bit picture with a transparent key.
    EXPECT_EQ(icon_surface->format->BitsPerPixel, 8);
    // The flag tells SDL to skip pixels of the key colour, which gives the icon its transparent
    // parts.
    EXPECT_NE(icon_surface->flags & SDL_SRCCOLORKEY, 0u);
}

TEST_F(Graphics, TicRateGraphDrawsItsGridAndHistoryIntoScreenZero)
{
    I_StartupGraphics();
    // With both scales at 1 a graph cell is one screen pixel, so the columns and rows below can be
    // given as plain numbers.
    vidstate.dupx = vidstate.dupy = 1;
    // Starting from a black buffer means that a 255 found later was drawn by the graph.
    std::memset(vidstate.buffer, 0, size_t(vidstate.rowbytes) * vidstate.height);
    std::memset(ticrate_history, 0, sizeof ticrate_history);
    cv_vid_ticrate.value = 1;
    I_PresentFrame();
    cv_vid_ticrate.value = 0;
    const uint8_t *row191 = vidstate.buffer + 191 * 320; // grid row 8 up from the bottom
    EXPECT_EQ(row191[0], 255);
    EXPECT_EQ(row191[1], 0);
    // Grid points lie 8 columns apart, and 17 x 8 = 136 is the last one below 140.
    EXPECT_EQ(row191[136], 255);
    EXPECT_EQ(row191[144], 0);                           // the grid stops before column 140
    const uint8_t *row119 = vidstate.buffer + 119 * 320; // the top grid row, 80 up
    EXPECT_EQ(row119[8], 255);
    EXPECT_EQ(vidstate.buffer[118 * 320 + 8], 0);
    // The 34 older history entries are still 0: bars of 4 columns each on
    // the bottom row; the newest entry depends on the clock.
    const uint8_t *row199 = vidstate.buffer + 199 * 320;
    // Column 1 is not a grid column, so only a history bar can have lit it. The 34 bars of 4
    // columns cover 0 to 135, the newest takes 136 to 139, and 140 lies outside the graph.
    EXPECT_EQ(row199[1], 255);
    EXPECT_EQ(row199[135], 255);
    EXPECT_EQ(row199[140], 0);
}

// The pump only notes that the window needs redrawing; the flush does the update and clears the
// note, so a further flush has nothing left to do.
TEST_F(Graphics, ExposedWindowIsUpdatedOnceByTheFlush)
{
    I_StartupGraphics();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_VIDEOEXPOSE;
    SDL_PushEvent(&e);
    I_PumpSdlEvents();
    EXPECT_TRUE(pending_update);
    I_FlushPendingUpdate();
    EXPECT_FALSE(pending_update);
}

} // namespace
