// Screen set-up: picks the start-up mode, applies mode requests at the start
// of a frame, derives the scale factors of the virtual 320x200 screen, carves
// the software screens and installs the drawers for the screen depth.
#include "render/scr_screen.h"
#include "core/m_flags.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "render/am_map.h"
#include "render/con_draw.h"
#include "render/r_draw.h"
#include "render/r_main.h"
#include "render/v_text.h"
#include "render/v_video.h"
#include "render/wipe_screen.h"

#include <cstdlib>

cvar_t cv_scr_width = {"scr_width", "640", CVF_AUTOSAVE};
cvar_t cv_scr_height = {"scr_height", "480", CVF_AUTOSAVE};

void SCR_RegisterModeVariables()
{
    CVAR_Register(&cv_scr_width);
    CVAR_Register(&cv_scr_height);
}

// A size from the command line; anything that is no sensible number is 0.
static int SizeArgument(const char *text)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    return end != text && v > 0 && v <= 32767 ? int(v) : 0;
}

void SCR_ChooseDefaultMode()
{
    if (dedicated)
        return;
    int w = 0, h = 0;
    if (M_FindArgument("-width") && M_HasNextArgument())
        w = SizeArgument(M_TakeNextArgument());
    if (M_FindArgument("-height") && M_HasNextArgument())
        h = SizeArgument(M_TakeNextArgument());
    if (w && h) {
        CON_Output("Using resolution: %d x %d\n", w, h);
    } else {
        w = cv_scr_width.value;
        h = cv_scr_height.value;
        CON_Output("Default resolution: %d x %d (%d bits)\n", w, h, cv_scr_depth.value);
    }
    pending_video_mode = I_FindVideoMode(w, h) + 1;
}

void SCR_Startup()
{
    if (!dedicated) {
        vidstate.modenum = 0;
        vidstate.fixedheight = 65536;
        vidstate.fdupx = float(vidstate.width) / 320.0f;
        vidstate.fdupy = float(vidstate.height) / 200.0f;
        vidstate.dupx = int(vidstate.fdupx);
        vidstate.dupy = int(vidstate.fdupy);
    }
    V_CarveScreens();
    CON_SetupDrawing();
    if (!dedicated)
        CVAR_Register(&cv_vid_ticrate);
    V_SelectPalette(0);
}

static void InstallDrawers(int bpp)
{
    if (bpp < 1)
        I_FatalError("unknown bytes per pixel mode %d\n", bpp);
    if (bpp == 1) {
        colfunc = basecolfunc = R_Column8;
        basewallcolfunc = R_WallColumn8;
        spanfunc = basespanfunc = R_Span8;
        transcolfunc = R_TranslatedColumn8;
        fuzzcolfunc = R_BlendColumn8;
        transtransfunc = R_BlendTranslatedColumn8;
        darkencolfunc = R_DarkenColumn8;
    } else {
        CON_Output("using highcolor mode\n");
        colfunc = basecolfunc = R_Column16;
        basewallcolfunc = R_WallColumn16;
        spanfunc = basespanfunc = R_Span16;
        transcolfunc = R_TranslatedColumn16;
        fuzzcolfunc = R_BlendColumn16;
        transtransfunc = R_BlendColumn16;
        darkencolfunc = nullptr;
    }
    wallcolfunc = basewallcolfunc;
}

void SCR_ApplyModeRequest()
{
    if (dedicated || wipe_running || !pending_video_mode)
        return;
    int old_height = vidstate.height;
    I_ApplyVideoMode(pending_video_mode - 1);
    // A console that covers the whole screen (the start-up one) covers the new
    // one too: else it would keep the height of the first screen, 200 rows in
    // software and the whole window in OpenGL.
    if (con_cur_height == old_height && con_target_lines == old_height) {
        con_cur_height = vidstate.height;
        con_target_lines = vidstate.height;
    }
    V_SelectPalette(0);
    InstallDrawers(vidstate.bpp);
    // The mode change freed the old window's memory: the screens are recut in
    // the new one before a message can redraw the console into them.
    SCR_RecalcScale();
    if (vidstate.width % 320 || vidstate.height % 200)
        CON_Output("WARNING: Resolution is not aspect-correct!\nUse a multiple of %dx%d\n", 320,
                   200);
    pending_video_mode = 0;
}

void SCR_RecalcScale()
{
    if (dedicated)
        return;
    vidstate.dupx = vidstate.width / 320;
    vidstate.dupy = vidstate.height / 200;
    vidstate.fdupx = float(vidstate.width) / 320.0f;
    vidstate.fdupy = float(vidstate.height) / 200.0f;
    vidstate.fixedheight = int32_t((int64_t(vidstate.height) << 16) / 200);
    if (automap_active)
        AM_Close();
    V_CarveScreens();
    R_OnViewSizeChange();
    am_rescale_needed = 1;
    con_relayout_needed = true;
}

void SCR_StoreModeVariables()
{
    if (dedicated)
        return;
    CVAR_SetInt(&cv_scr_width, vidstate.width);
    CVAR_SetInt(&cv_scr_height, vidstate.height);
    CVAR_SetInt(&cv_scr_depth, vidstate.bpp * 8);
}
