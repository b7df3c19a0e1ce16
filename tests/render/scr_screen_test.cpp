// Screen set-up: scale factors, mode requests and the drawers per depth.
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_flags.h"
#include "game/d_main.h"
#include "platform/i_video.h"
#include "render/r_draw.h"
#include "render/scr_screen.h"
#include "render/wipe_screen.h"
#include "tests/render/render_fixture.h"
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Sets the fields the screen code reads without opening a window. The archive is loaded first
// because the calls under test may look up lumps such as PLAYPAL.
void SetSize(int width, int height, int bpp = 1)
{
    T_LoadRenderArchive();
    render_system = 4; // no software buffer: the carve leaves the screens null
    vidstate.width = width;
    vidstate.height = height;
    vidstate.bpp = bpp;
    vidstate.buffer = nullptr;
}

TEST(Screen, RecalcScaleDerivesFactorsFromTheSize)
{
    struct {
        int w, h;
        int dupx, dupy;
        float fdupx, fdupy;
        int32_t fixedheight;
    } cases[] = {
        {800, 600, 2, 3, 2.5f, 3.0f, 3 << 16},  {640, 400, 2, 2, 2.0f, 2.0f, 2 << 16},
        {320, 200, 1, 1, 1.0f, 1.0f, 1 << 16},  {1280, 800, 4, 4, 4.0f, 4.0f, 4 << 16},
        {400, 300, 1, 1, 1.25f, 1.5f, 3 << 15},
    };
    // The whole factors round down while the float ones keep the fraction: 800 / 320 is 2.5, so
    // dupx is 2. fixedheight is the float height factor in 16.16 form, so 300 / 200 = 1.5 becomes
    // 3 << 15.
    for (auto &c : cases) {
        SCOPED_TRACE(c.w);
        SetSize(c.w, c.h);
        SCR_RecalcScale();
        EXPECT_EQ(vidstate.dupx, c.dupx);
        EXPECT_EQ(vidstate.dupy, c.dupy);
        // Comparing floats for equality works here because each expected factor, such as 1.25 or
        // 2.5, has an exact binary form.
        EXPECT_EQ(vidstate.fdupx, c.fdupx);
        EXPECT_EQ(vidstate.fdupy, c.fdupy);
        EXPECT_EQ(vidstate.fixedheight, c.fixedheight);
    }
}

std::string ApplyRequest(int width, int height, int bpp)
{
    SetSize(width, height, bpp);
    // A value above zero stands for a waiting request; zero means there is none, and the call
    // below would have nothing to apply.
    pending_video_mode = 3;
    T_StartCapture(T_STDERR);
    SCR_ApplyModeRequest();
    return T_StopCapture();
}

TEST(Screen, ModeRequestWarnsAboutSizesOffTheAspect)
{
    const std::string warning =
        "WARNING: Resolution is not aspect-correct!\nUse a multiple of 320x200\n";
    // 600 is three times 200, but 800 is not a multiple of 320, so one axis off the grid is enough
    // for the warning.
    std::string out = ApplyRequest(800, 600, 1);
    EXPECT_NE(out.find(warning), std::string::npos) << out;
    // The request is used up once applied; left in place it would be applied again at the next
    // call.
    EXPECT_EQ(pending_video_mode, 0);
    out = ApplyRequest(640, 400, 1);
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

TEST(Screen, DrawersFollowTheDepth)
{
    std::string out = ApplyRequest(640, 400, 1);
    EXPECT_EQ(colfunc, &R_Column8);
    EXPECT_EQ(wallcolfunc, &R_WallColumn8);
    EXPECT_EQ(transtransfunc, &R_BlendTranslatedColumn8);
    EXPECT_EQ(darkencolfunc, &R_DarkenColumn8);
    EXPECT_EQ(out.find("highcolor"), std::string::npos);

    // The drawer pointers are globals, so this second request must replace those the 8-bit one has
    // just set.
    out = ApplyRequest(640, 400, 2);
    EXPECT_NE(out.find("using highcolor mode\n"), std::string::npos);
    EXPECT_EQ(colfunc, &R_Column16);
    EXPECT_EQ(spanfunc, &R_Span16);
    // Two bytes a pixel have no separate drawer for translated translucent columns, so the plain
    // blending one stands in. Darkening has no drawer at all, so a caller must test the pointer
    // first.
    EXPECT_EQ(transtransfunc, &R_BlendColumn16);
    EXPECT_EQ(darkencolfunc, nullptr);
}

TEST(Screen, NoModeChangeWhileAWipeRuns)
{
    SetSize(640, 400);
    pending_video_mode = 5;
    wipe_running = 1;
    SCR_ApplyModeRequest();
    // The request is kept rather than dropped, so the same call succeeds as soon as the wipe has
    // ended.
    EXPECT_EQ(pending_video_mode, 5);
    wipe_running = 0;
    T_StartCapture(T_STDERR);
    SCR_ApplyModeRequest();
    T_StopCapture();
    EXPECT_EQ(pending_video_mode, 0);
}

std::string ChooseWith(std::vector<std::string> words)
{
    // The pointers lead into the by-value copy of the words, which gives the parser writable,
    // null-terminated strings for the length of this call.
    std::vector<char *> argv;
    for (auto &w : words)
        argv.push_back(w.data());
    arg_count = int(argv.size());
    arg_values = argv.data();
    T_StartCapture(T_STDERR);
    SCR_ChooseDefaultMode();
    std::string out = T_StopCapture();
    // Both the pointer array and the strings die on return, so the globals must not go on pointing
    // at them.
    arg_count = 0;
    arg_values = nullptr;
    return out;
}

TEST(Screen, DefaultModeFromSwitchesOrConfiguration)
{
    // The game flow registers the configured size and depth.
    for (cvar_t *v : {&cv_scr_width, &cv_scr_height, &cv_scr_depth})
        if (!CVAR_Lookup(v->name))
            CVAR_Register(v);
    std::string out = ChooseWith({"velk", "-width", "800", "-height", "600"});
    EXPECT_NE(out.find("Using resolution: 800 x 600\n"), std::string::npos) << out;
    EXPECT_GT(pending_video_mode, 0);
    // "-width" alone falls back to the configured size.
    out = ChooseWith({"velk", "-width", "800"});
    EXPECT_NE(out.find("Default resolution: 640 x 480 (8 bits)\n"), std::string::npos) << out;
    // A number too large for any screen counts as not given.
    out = ChooseWith({"velk", "-width", "99999999999999", "-height", "600"});
    EXPECT_NE(out.find("Default resolution: 640 x 480 (8 bits)\n"), std::string::npos) << out;
    // The mode number is a global, and a request left here would still be waiting for the next
    // test in this process.
    pending_video_mode = 0;
}

} // namespace

#include "render/v_video.h"

namespace
{

TEST(Screen, CarvingSplitsTheVideoBufferIntoFourScreens)
{
    T_LoadRenderArchive();
    // Four screens of 640 x 400 pixels at 2 bytes each: 512000 bytes a screen, 2048000 in all.
    std::vector<uint8_t> buffer(size_t(640) * 400 * 2 * 4);
    render_system = 1;
    vidstate.width = 640;
    vidstate.height = 400;
    vidstate.bpp = 2;
    vidstate.buffer = buffer.data();
    V_CarveScreens();
    // The screens lie end to end in the one buffer, so screen 1 starts at byte 512000 and screen 3
    // at 1536000.
    for (int i = 0; i < NUMSCREENS; i++) {
        EXPECT_EQ(screen_buffers[i], buffer.data() + size_t(i) * 640 * 400 * 2) << i;
    }
    // No screens outside software mode or without a buffer.
    render_system = 4;
    V_CarveScreens();
    // The four pointers set above must be cleared, not left as they were, or drawers would go on
    // writing into the old buffer.
    for (int i = 0; i < NUMSCREENS; i++) {
        EXPECT_EQ(screen_buffers[i], nullptr) << i;
    }
    render_system = 1;
    vidstate.buffer = nullptr;
    V_CarveScreens();
    EXPECT_EQ(screen_buffers[0], nullptr);
}

} // namespace
