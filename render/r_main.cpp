/*
 * Sets up and draws one player's view, and keeps the state its stages share: eye position, angles,
 * projection and lookup tables. R_Init prepares the data and raises setsizeneeded.
 * R_DrawPlayerView sees that flag and rebuilds the size-dependent tables through R_RecomputeView,
 * then R_PrepareViewFrame picks the eyes and the pitch, and the node walk, the planes and the
 * masked scene follow in that order. The console variables live here with the handlers that
 * correct their values. The geometry helpers at the end work on plain coordinates, the view state
 * or the wall being set up.
 */
#include "render/r_main.h"

#include "core/con_console.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_camera.h"
#include "play/p_contact.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/am_map.h"
#include "render/opengl/hwr_main.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_local.h"
#include "render/r_sky.h"
#include "render/r_things.h"
#include "render/v_video.h"

#include <algorithm>
#include <cstdlib>

int viewwidth = 320, viewwindowheight = 200, scaledviewwidth = 320;
int viewwindowx;
// The top row lives with the console, which draws below the view window.
int &viewwindowy = view_window_y;
int centerx;
fixed_t centerxfrac;
fixed_t projectiony;
int fullview;
int setsizeneeded;

// These are second names for the same objects, not copies, so a write through either name shows in
// both.
int &view_resize_pending = setsizeneeded;
int &view_width = viewwidth;
int &view_height = viewwindowheight;
int &view_window_x = viewwindowx;
uint8_t **&view_rows = ylookup;
uint8_t *(&view_rows_first)[1200] = ylookup1;
uint8_t *(&view_rows_second)[1200] = ylookup2;

fixed_t viewx, viewy, viewz;
angle_t viewangle, aimingangle;
fixed_t viewsin, viewcos;
player_t *viewplayer;
mobj_t *viewmobj;
fixed_t centeryfrac;
fixed_t *yslope;
int framecount;
int sscount;

// Turns a fine angle off the view direction into a column, 0 to viewwidth. xtoviewangle is the
// reverse and has one extra entry, because column viewwidth stands for the right edge.
int viewangletox[FINEANGLES / 2];
angle_t xtoviewangle[MAXVIEWWIDTH + 1];
angle_t clipangle;
fixed_t distscale[MAXVIEWWIDTH];
int16_t screenheightarray[MAXVIEWWIDTH + 1];
int16_t negonearray[MAXVIEWWIDTH + 1];
// Both light tables hold pointers into colormaps, not copies, so that block has to stay where it
// is. zlight is filled in R_Init and scalelight again by R_RecomputeView.
const uint8_t *zlight[LIGHTLEVELS][MAXLIGHTZ];
const uint8_t *scalelight[LIGHTLEVELS][MAXLIGHTSCALE];
fixed_t pspritescale, pspriteyscale, pspriteiscale;
uint8_t *background_flat;

// Row slopes for every pitch: 4 x the view height.
static fixed_t yslopetab[4 * MAXVIEWHEIGHT];

// Hooks filled in from outside. Each may be null and is tested before its call; a null
// r_in_netgame counts as not being in a net game.
void (*r_update_session)();
bool (*r_local_view)(const player_t *player, angle_t *angle, angle_t *aiming);
bool (*r_is_second_local)(const player_t *player);
bool (*r_splitscreen_changed)(int on);
bool (*r_in_netgame)();

static void R_OnTimeAttackedChange();
static void R_RequireDevmode();
static void R_OnHomingChange();
static void R_OnLightDashChange();
static void R_OnSplitscreenChange();

// The null name ends a list, not the 0 beside it: mlook_choices has a real choice with value 0.
static const cvchoice_t viewsize_range[] = {{3, "MIN"}, {12, "MAX"}, {0, nullptr}};
static const cvchoice_t big_range[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
static const cvchoice_t rotspeed_range[] = {{1, "MIN"}, {45, "MAX"}, {0, nullptr}};
static const cvchoice_t viewheight_range[] = {{16, "MIN"}, {56, "MAX"}, {0, nullptr}};
static const cvchoice_t byte_range[] = {{1, "MIN"}, {255, "MAX"}, {0, nullptr}};
static const cvchoice_t precip_choices[] = {
    {1, "Thick"}, {2, "Heavy"}, {3, "Moderate"}, {4, "Light"}, {0, nullptr}};
static const cvchoice_t mlook_choices[] = {{0, "Off"}, {1, "On"}, {2, "Full"}, {0, nullptr}};

// Registered on every machine, dedicated servers included.
static cvar_t cv_gravity = {"gravity", "0.5", CVF_ACTION | CVF_NETVAR | CVF_FLOAT};
static cvar_t cv_homing = {"homing", "Off", CVF_ACTION | CVF_NETVAR | CVF_NOHELP, cv_onoff,
                           R_OnHomingChange};
static cvar_t cv_lightdash = {"lightdash", "Off", CVF_ACTION | CVF_NETVAR | CVF_NOHELP, cv_onoff,
                              R_OnLightDashChange};
static cvar_t cv_zyrelcd = {"zyrelcd", "Off", CVF_NETVAR, cv_onoff};
static cvar_t cv_timeattacked = {"timeattacked", "Off", CVF_ACTION | CVF_NETVAR, cv_onoff,
                                 R_OnTimeAttackedChange};
static cvar_t cv_allowmlook = {"allowmlook", "Yes", CVF_NETVAR, cv_yesno};
// Registered on machines that draw.
cvar_t cv_precipdist = {"precipdist", "1024", CVF_AUTOSAVE, big_range};
cvar_t cv_chasecam = {"chasecam", "On", 0, cv_onoff};
static cvar_t cv_shadow = {"shadow", "Off", CVF_ACTION | CVF_QUIETREGISTER, cv_onoff,
                           R_RequireDevmode};
cvar_t cv_chasecam2 = {"chasecam2", "On", 0, cv_onoff};
static cvar_t cv_numsnow = {"numsnow", "Moderate", CVF_AUTOSAVE, precip_choices};
static cvar_t cv_raindensity = {"raindensity", "Heavy", CVF_AUTOSAVE, precip_choices};
static cvar_t cv_advancedprecip = {"advancedprecip", "No", CVF_AUTOSAVE, cv_yesno};
static cvar_t cv_cam_dist = {"cam_dist", "128", CVF_FLOAT};
static cvar_t cv_cam2_dist = {"cam2_dist", "128", CVF_FLOAT};
static cvar_t cv_cam_height = {"cam_height", "64", CVF_FLOAT};
static cvar_t cv_cam2_height = {"cam2_height", "64", CVF_FLOAT};
static cvar_t cv_cam_speed = {"cam_speed", "0.25", CVF_FLOAT};
static cvar_t cv_cam2_speed = {"cam2_speed", "0.25", CVF_FLOAT};
static cvar_t cv_cam_still = {"cam_still", "Off", 0, cv_onoff};
static cvar_t cv_cam2_still = {"cam2_still", "Off", 0, cv_onoff};
// The camera code (play) supplies the rotation callbacks when it is built.
static cvar_t cv_cam_rotate = {"cam_rotate", "0", CVF_ACTION | CVF_QUIETREGISTER, big_range,
                               P_WrapCameraRotation};
static cvar_t cv_cam2_rotate = {"cam2_rotate", "0", CVF_ACTION | CVF_QUIETREGISTER, big_range,
                                P_WrapCameraRotation};
static cvar_t cv_cam_rotspeed = {"cam_rotspeed", "10", 0, rotspeed_range};
static cvar_t cv_cam2_rotspeed = {"cam2_rotspeed", "10", 0, rotspeed_range};
// 3 to 10 are tenths of the screen, 11 is the full screen, and 12 has the same size but leaves
// fullview at 0.
cvar_t cv_viewsize = {"viewsize", "11", CVF_AUTOSAVE | CVF_ACTION, viewsize_range,
                      R_OnViewSizeChange};
// Left out of the help listing; the rest of the program reads it by name.
cvar_t cv_splitscreen = {"splitscreen", "Off", CVF_ACTION | CVF_NOHELP, cv_onoff,
                         R_OnSplitscreenChange};
cvar_t cv_viewheight = {"viewheight", "41", 0, viewheight_range};
cvar_t cv_gr_translucenthud = {"gr_translucenthud", "255", CVF_AUTOSAVE | CVF_ACTION, byte_range,
                               R_OnViewSizeChange};
// The palette code supplies the gamma callbacks.
cvar_t cv_gr_gammared = {"gr_gammared", "127", CVF_AUTOSAVE, byte_range};
cvar_t cv_gr_gammagreen = {"gr_gammagreen", "127", CVF_AUTOSAVE, byte_range};
cvar_t cv_gr_gammablue = {"gr_gammablue", "127", CVF_AUTOSAVE, byte_range};
cvar_t cv_gr_fog = {"gr_fog", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_gr_fogcolor = {"gr_fogcolor", "000000", CVF_AUTOSAVE};
cvar_t cv_gr_fovchange = {"gr_fovchange", "Off", CVF_AUTOSAVE, cv_onoff};
static cvar_t cv_gr_mlook = {"gr_mlook", "Full", CVF_AUTOSAVE, mlook_choices};
cvar_t cv_gr_voodoocompatibility = {"gr_voodoocompatibility", "Off", CVF_AUTOSAVE, cv_onoff};
static cvar_t cv_gr_staticlighting = {"gr_staticlighting", "On", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_gr_dynamiclighting = {"gr_dynamiclighting", "On", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_gr_coronas = {"gr_coronas", "On", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_gr_coronasize = {"gr_coronasize", "1", CVF_AUTOSAVE | CVF_FLOAT};
// Wall splats are drawn over their walls.
cvar_t cv_splats = {"splats", "On", CVF_AUTOSAVE, cv_onoff};

static bool R_Software()
{
    return render_system == RENDER_SOFTWARE;
}

fixed_t R_SafeDiv(fixed_t a, fixed_t b)
{
    // A zero divisor gives the limit with the sign of a, and 0 / 0 gives 0.
    if (b == 0)
        return a == 0 ? 0 : (a < 0 ? INT32_MIN : INT32_MAX);
    // The shifted dividend is at most 2^47 in size, so the 64-bit quotient cannot overflow. 1.0 /
    // 2.0 is 65536 x 65536 / 131072 = 32768, which is 0.5.
    int64_t q = (int64_t(a) << FRACBITS) / b;
    if (q > INT32_MAX)
        return INT32_MAX;
    if (q < INT32_MIN)
        return INT32_MIN;
    return fixed_t(q);
}

void R_RegisterVariables()
{
    for (cvar_t *v : {&cv_gravity, &cv_homing, &cv_fenkopickup, &cv_lightdash, &cv_zyrelcd,
                      &cv_timeattacked, &cv_allowmlook})
        CVAR_Register(v);
    CVAR_Register(&cv_splitscreen);
    HWR_RegisterVariables();
    // A dedicated server stops here, so the variables below stay unregistered there.
    if (dedicated)
        return;
    for (cvar_t *v : {&cv_precipdist,
                      &cv_chasecam,
                      &cv_shadow,
                      &cv_chasecam2,
                      &cv_numsnow,
                      &cv_raindensity,
                      &cv_advancedprecip,
                      &cv_cam_dist,
                      &cv_cam2_dist,
                      &cv_cam_height,
                      &cv_cam2_height,
                      &cv_cam_speed,
                      &cv_cam2_speed,
                      &cv_cam_still,
                      &cv_cam2_still,
                      &cv_cam_rotate,
                      &cv_cam2_rotate,
                      &cv_cam_rotspeed,
                      &cv_cam2_rotspeed,
                      &cv_viewsize,
                      &cv_viewheight,
                      &cv_gr_translucenthud,
                      &cv_gr_gammared,
                      &cv_gr_gammagreen,
                      &cv_gr_gammablue,
                      &cv_gr_fog,
                      &cv_gr_fogcolor,
                      &cv_gr_fovchange,
                      &cv_gr_mlook,
                      &cv_gr_voodoocompatibility,
                      &cv_gr_staticlighting,
                      &cv_gr_dynamiclighting,
                      &cv_gr_coronas,
                      &cv_gr_coronasize,
                      &cv_splats})
        CVAR_Register(v);
}

// Just marks the tables as stale; the rebuild waits for the next R_DrawPlayerView. It is also the
// handler of cv_gr_translucenthud, so a change of that value costs a full rebuild too.
void R_OnViewSizeChange()
{
    setsizeneeded = 1;
    if (cv_viewsize.value < 3)
        CVAR_SetIntSilently(&cv_viewsize, 3);
    else if (cv_viewsize.value > 12)
        CVAR_SetIntSilently(&cv_viewsize, 12);
}

static void R_OnTimeAttackedChange()
{
    // Works one way: switching the variable off leaves modifiedgame set, and once it is set the
    // warning is not printed again.
    if (!cv_timeattacked.value || modifiedgame)
        return;
    modifiedgame = true;
    if (!(r_in_netgame && r_in_netgame()))
        CON_Output("WARNING: Game must be restarted to record statistics.\n");
}

static void R_RequireDevmode()
{
    if (devmode)
        return;
    CON_Output("Devmode must be enabled.\n");
    CVAR_SetIntSilently(&cv_shadow, 0);
}

// An adventure level holds the ability on; elsewhere only a net game or
// developer mode may turn it on.
static void R_ForceByLevel(cvar_t *var)
{
    if (level_type & TOL_ADVENTURE) {
        if (!var->value)
            CVAR_SetIntSilently(var, 1);
    } else if (var->value && !(r_in_netgame && r_in_netgame()) && !devmode) {
        // Should this set run the handler again, the value is 0 by then and neither branch
        // applies, so the two cannot call each other without end.
        CVAR_SetInt(var, 0);
    }
}

static void R_OnHomingChange()
{
    R_ForceByLevel(&cv_homing);
}

static void R_OnLightDashChange()
{
    R_ForceByLevel(&cv_lightdash);
}

static void R_OnSplitscreenChange()
{
    if (cv_splitscreen.value && r_in_netgame && r_in_netgame() && !devmode) {
        CON_Output("Splitscreen not supported in netplay, sorry!\n");
        CVAR_SetIntSilently(&cv_splitscreen, 0);
        return;
    }
    // Recomputed at once instead of through setsizeneeded, so this comes before the hook is told.
    // The hook can still refuse by returning false, which puts the variable back to 0.
    R_RecomputeView();
    if (r_splitscreen_changed && !r_splitscreen_changed(cv_splitscreen.value))
        CVAR_SetIntSilently(&cv_splitscreen, 0);
}

// The order matters: the translation tables are allocated before they are filled, and colormaps
// has to be in place before the zlight loop, which stores addresses computed from it.
void R_Init()
{
    R_AllocTranslationTables();
    if (devmode)
        CON_Output("\nR_InitData");
    R_InitData();
    if (devmode)
        CON_Output("\nR_InitTables");
    R_LoadBorderPatches();
    R_OnViewSizeChange();
    if (devmode)
        CON_Output("\nR_InitPlanes");
    R_InitPlanes();
    if (devmode)
        CON_Output("\nR_InitLightTables");
    for (int i = 0; i < LIGHTLEVELS; i++) {
        int start = 60 - 4 * i;
        for (int j = 0; j < MAXLIGHTZ; j++) {
            // The scale shrinks with distance, and half of it is taken off the starting row, so
            // near things get lower rows. With i = 10 the start is 20, and a scale of 16 gives row
            // 12, at colormaps + 3072. The clamp keeps the row within 0 to 31.
            int scale = R_SafeDiv(160 * FRACUNIT, (j + 1) << LIGHTZSHIFT) >> LIGHTSCALESHIFT;
            int level = start - scale / 2;
            level = level < 0 ? 0 : level > 31 ? 31 : level;
            zlight[i][j] = colormaps + level * 256;
        }
    }
    if (devmode)
        CON_Output("\nR_InitTranslationTables\n");
    R_InitTranslationTables();
    R_ResetDrawNodes();
    framecount = 0;
}

// Builds the address tables so that a pixel lies at ylookup[y] + columnofs[x]. The row tables hold
// raw addresses into screen_buffers[0], so they have to be rebuilt when that buffer or the video
// mode changes.
void R_InitViewBuffer(int width, int height)
{
    int bpp = vidstate.bpp;
    if (bpp < 1 || bpp > 4)
        I_FatalError("R_InitViewBuffer: wrong bytesperpixel value %d\n", bpp);
    if (width > MAXVIEWWIDTH)
        width = MAXVIEWWIDTH;
    if (height > MAXVIEWHEIGHT)
        height = MAXVIEWHEIGHT;
    r_screenwidth = vidstate.width;
    r_screenheight = vidstate.height;
    // Centres the view. On a 320 x 200 screen with one byte per pixel, a 256 x 160 view gets
    // viewwindowx 32 and viewwindowy 20, so columnofs[0] is 32 and ylookup1[0] is screen + 6400.
    viewwindowx = (vidstate.width - width) / 2;
    for (int i = 0; i < width; i++)
        columnofs[i] = (viewwindowx + i) * bpp;
    // A view as wide as the screen starts at the top row even when it is lower than the screen, as
    // the upper half of a split screen is.
    viewwindowy = width == vidstate.width ? 0 : (vidstate.height - height) / 2;
    size_t rowbytes = size_t(vidstate.width) * size_t(bpp);
    uint8_t *screen = screen_buffers[0];
    for (int i = 0; i < height; i++) {
        ylookup1[i] = screen + size_t(viewwindowy + i) * rowbytes;
        // The second view starts at half the screen height. These rows lie on the screen as long
        // as the view is no higher than that half, as with split screen.
        ylookup2[i] = screen + size_t(vidstate.height / 2 + i) * rowbytes;
    }
}

void R_RecomputeView()
{
    // Cleared before the early return, so a call made before colormaps is loaded leaves no request
    // behind; R_Init raises the flag again. The steps below divide by the screen width and point
    // into colormaps.
    setsizeneeded = 0;
    if (render_system == RENDER_NONE || !colormaps || vidstate.width <= 0 || vidstate.height <= 0)
        return;
    int size = cv_viewsize.value ? cv_viewsize.value : 11;
    // Split screen allows no reduced view, and the other renderers go no smaller than 6. The
    // corrected size is written back to the variable as well as used here.
    if (cv_splitscreen.value && size <= 10)
        CVAR_SetIntSilently(&cv_viewsize, size = 11);
    if (!R_Software() && size <= 5)
        CVAR_SetIntSilently(&cv_viewsize, size = 6);
    fullview = size == 11;

    int width = vidstate.width, height = vidstate.height;
    if (size < 11) {
        // Rounded down to a multiple of 8: size 7 on a 320 x 200 screen gives 224 columns, and 140
        // rows become 136.
        viewwidth = (size * width / 10) & ~7;
        viewwindowheight = (size * height / 10) & ~7;
    } else {
        viewwidth = width;
        viewwindowheight = height;
    }
    if (cv_splitscreen.value)
        viewwindowheight /= 2;
    // The column tables hold 1920 columns and 1200 rows.
    if (viewwidth > MAXVIEWWIDTH)
        viewwidth = MAXVIEWWIDTH;
    if (viewwindowheight > MAXVIEWHEIGHT)
        viewwindowheight = MAXVIEWHEIGHT;
    scaledviewwidth = viewwidth;

    centerx = viewwidth / 2;
    centerxfrac = centerx << FRACBITS;
    centery = viewwindowheight / 2;
    centeryfrac = centery << FRACBITS;
    // The vertical projection distance in rows, corrected for the 320 x 200 picture shape. At a
    // full 640 x 480 it is 480 x 320 x 320 / 200 / 640 = 384, against about 320 columns
    // horizontally.
    projectiony = int(int64_t(height) * centerx * 320 / 200 / width) << FRACBITS;
    R_InitViewBuffer(viewwidth, viewwindowheight);

    // The divisor is the tangent of 45 degrees, so half the view width spans 45 degrees and the
    // whole view 90.
    fixed_t focal = R_SafeDiv(centerxfrac, fine_tangent[FINEANGLES / 4 + FINEANGLES / 8]);
    for (int i = 0; i < FINEANGLES / 2; i++) {
        // Tangents beyond 2 are well outside the view and skip the product. They get -1 or
        // viewwidth + 1, one past the edge columns, so the search below can tell outside from
        // edge.
        fixed_t t = fine_tangent[size_t(i)];
        int x;
        if (t > 2 * FRACUNIT)
            x = -1;
        else if (t < -2 * FRACUNIT)
            x = viewwidth + 1;
        else {
            // Adding 0xFFFF rounds up to the next whole column. With centerx 160 and a focal
            // length of 160, a tangent of 0.5 gives column 80, and 0 gives 160. Positive tangents
            // lie to the left.
            x = int((int64_t(centerxfrac) - FixedProduct(t, focal) + 0xFFFF) >> FRACBITS);
            x = x < -1 ? -1 : x > viewwidth + 1 ? viewwidth + 1 : x;
        }
        viewangletox[i] = x;
    }
    for (int x = 0; x <= viewwidth; x++) {
        // Columns fall as the index rises, so this finds the first angle at or left of column x.
        int i = 0;
        while (i < FINEANGLES / 2 - 1 && viewangletox[i] > x)
            i++;
        xtoviewangle[x] = (angle_t(i) << ANGLETOFINESHIFT) - ANG90;
    }
    // The marks outside the view may be folded onto the edges just now. Done before the search,
    // column viewwidth would match at index 0 and get -90 degrees instead of the right edge's
    // angle.
    for (int &x : viewangletox) {
        if (x == -1)
            x = 0;
        else if (x == viewwidth + 1)
            x = viewwidth;
    }
    // The angle of the left edge, which is half the field of view.
    clipangle = xtoviewangle[0];

    if (!R_Software()) {
        HWR_BuildViewAngleTables();
        HWR_SetViewConstants();
    }
    pspritescale = (viewwidth << FRACBITS) / 320;
    // Uses the height of an unsplit view of this width, so split screen does not squash the
    // picture: at 640 x 400 the scale is 2.0 both ways although each view has 200 rows.
    pspriteyscale = ((viewwidth * height / width) << FRACBITS) / 200;
    pspriteiscale = (320 << FRACBITS) / viewwidth;
    // The rows just below and just above the view, meaning nothing is clipped. Filled to the end
    // of the arrays, whatever the view width.
    for (int i = 0; i <= MAXVIEWWIDTH; i++) {
        screenheightarray[i] = int16_t(viewwindowheight);
        negonearray[i] = -1;
    }
    R_SetSkyScale();

    if (R_Software())
        for (int k = 0; k < 4 * viewwindowheight; k++) {
            // Measures from the middle of a row, so the distance is at least half a row and cannot
            // be 0. With 200 rows, entry 400 is 0.5 below the horizon, and a projectiony of 160
            // gives a slope of 320.
            int64_t dy = (int64_t(k - 2 * viewwindowheight) << FRACBITS) | 0x8000;
            dy = dy < 0 ? -dy : dy;
            yslopetab[k] = R_SafeDiv(projectiony, fixed_t(dy));
        }
    // Level view: with 200 rows this skips 300 entries, so row 100 meets entry 400, the first
    // below the horizon. That leaves 300 entries of shift both ways for the pitch.
    yslope = yslopetab + viewwindowheight * 3 / 2;

    for (int x = 0; x < viewwidth; x++) {
        // 1 / cosine stretches a distance straight ahead to one along the column's ray, about 1.41
        // at the 45-degree edges. A cosine near 0 takes the largest value instead.
        fixed_t c = std::abs(fine_cosine[xtoviewangle[x] >> ANGLETOFINESHIFT]);
        distscale[x] = c < 5 ? 0x7FFFFFFF : R_SafeDiv(FRACUNIT, c);
    }

    for (int i = 0; i < LIGHTLEVELS; i++)
        for (int j = 0; j < MAXLIGHTSCALE; j++) {
            // A narrower view draws everything at smaller scales, so j is scaled up to keep the
            // light the same. At half width j = 10 counts as 20 and takes off 10 rows: i = 5 gives
            // 60 - 20 - 10 = 30.
            int level = 60 - 4 * i - (j * width / viewwidth) / 2;
            level = level < 0 ? 0 : level > 31 ? 31 : level;
            scalelight[i][j] = colormaps + level * 256;
        }
    am_rescale_needed = 1;
}

// Chooses whose eyes the frame is seen through: a remote object while viewtics runs, else the
// chase camera, else the player. Needs the tables of R_RecomputeView and a player with an object.
void R_PrepareViewFrame(player_t *player)
{
    int second = cv_splitscreen.value && r_is_second_local && r_is_second_local(player);
    camera_t *camera = &chase_cameras[second];
    const cvar_t &chase = second ? cv_chasecam2 : cv_chasecam;
    // On the first frame with the camera on, it is snapped to the player rather than left where it
    // last stood. Switching it off clears the mark, so the next switch-on snaps again.
    if (chase.value && !camera->chase) {
        P_SnapCameraToPlayer(player, camera);
        camera->chase = 1;
    } else if (!chase.value) {
        camera->chase = 0;
    }

    // A body falling without end would take the eyes past where the wall
    // heights' differences to them still fit in 16.16: half the range holds.
    constexpr int64_t VIEWZ_LIMIT = int64_t(16383) << FRACBITS;
    viewmobj = player->mo;
    int64_t eyes;
    mobj_t *remote = player->viewtics ? player->viewobject : nullptr;
    if (remote && P_ObjectPresent(remote)) {
        // The remote view looks from its object toward the player.
        viewmobj = remote;
        // viewkind 1 takes the eye height from the player, though x and y still come from the
        // remote object.
        eyes = player->viewkind == 1 ? int64_t(player->mo->z) + 40 * FRACUNIT
                                     : int64_t(remote->z) + 20 * FRACUNIT;
        viewangle = R_AngleBetween(remote->x, remote->y, player->mo->x, player->mo->y);
        aimingangle = player->viewaiming;
        viewx = remote->x;
        viewy = remote->y;
    } else if (camera->chase) {
        eyes = int64_t(camera->z) + camera->height / 2;
        viewangle = camera->angle;
        aimingangle = camera->aiming;
        viewx = camera->x;
        viewy = camera->y;
    } else {
        eyes = player->viewz;
        viewangle = viewmobj->angle;
        aimingangle = player->aiming;
        angle_t angle, aiming;
        // The local angles replace those in the player's state, except during demo playback or in
        // playerstate 1. They are read only when the hook returned true.
        if (!demo_playback && player->playerstate != 1 && r_local_view &&
            r_local_view(player, &angle, &aiming)) {
            viewangle = angle;
            aimingangle = aiming;
        }
        viewx = viewmobj->x;
        viewy = viewmobj->y;
    }
    viewz = fixed_t(std::clamp(eyes, -VIEWZ_LIMIT, VIEWZ_LIMIT));
    viewplayer = player;
    viewsin = fine_sine[viewangle >> ANGLETOFINESHIFT];
    viewcos = fine_cosine[viewangle >> ANGLETOFINESHIFT];
    sscount = 0;

    int dy = 0;
    if (R_Software()) {
        // The index wraps: a fine angle of 8191, just below level, gives 2047, one under the level
        // entry 2048.
        int64_t t = fine_tangent[size_t((2048 + (aimingangle >> ANGLETOFINESHIFT)) & 4095)];
        // Pitch moves the picture up or down by whole rows. At 45 degrees a 200-row view moves
        // about 160 rows. Split screen divides by 100, so its 100-row view asks for the same 160
        // and is held to its limit of 150.
        int64_t d = int64_t(viewwindowheight) * ((t * 160) >> FRACBITS) /
                    (cv_splitscreen.value ? 100 : 200);
        // The slope table reaches 3/2 of the view height above and below.
        int64_t limit = viewwindowheight * 3 / 2;
        dy = int(d > limit ? limit : d < -limit ? -limit : d);
        // The slope table and centery have to move by the same dy, or the flattest slopes would no
        // longer meet at the horizon row. At the limits the rows still fall within the 4 x height
        // entries.
        yslope = yslopetab + (viewwindowheight * 3 / 2 - dy);
    }
    centery = viewwindowheight / 2 + dy;
    centeryfrac = centery << FRACBITS;
    framecount++;
    validcount++;
}

static void R_UpdateSession()
{
    if (r_update_session)
        r_update_session();
}

// Does nothing without a player object, colormaps or a loaded map. The resets come before the walk
// because the walk refills those lists, and the planes and masked scene then draw from what it
// gathered.
void R_DrawPlayerView(player_t *player)
{
    if (!player || !player->mo || !colormaps || !map_subsectors)
        return;
    if (setsizeneeded)
        R_RecomputeView();
    R_PrepareViewFrame(player);
    R_ResetSolidRanges();
    R_ResetDrawnWalls();
    R_ResetPlanes();
    R_ResetSprites();
    R_UpdateSession();
    // The root is the last node. With no nodes this passes -1, which has the NF_SUBSECTOR bit set.
    R_WalkNodes(num_nodes - 1);
    R_UpdateSession();
    R_DrawPlanes();
    R_UpdateSession();
    R_DrawMaskedScene();
    R_UpdateSession();
    player->mo->flags &= ~uint32_t(0x8); // OF_NOSECTORLINK
}

// Returns 0 for equal points, and otherwise the angle from the first to the second, with 0 along
// +x and ANG90 along +y. The differences are 64-bit because two far coordinates can lie more than
// 31 bits apart.
angle_t R_AngleBetween(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2)
{
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    if (dx == 0 && dy == 0)
        return 0;
    // Takes a smaller part over a larger one, both non-negative, so the ratio stays within 0 to 1.
    // The branches below pick the octant to arrange this: for (100, 100) the result is ANG90 - 1
    // less 45 degrees.
    auto t = [](int64_t num, int64_t den) {
        return tantoangle[M_SlopeToTangentIndex(unsigned(num), unsigned(den))];
    };
    // The tangent index only needs the ratio, so halve both until they fit.
    while (dx > 0x7FFFFFFF || dx < -0x7FFFFFFF || dy > 0x7FFFFFFF || dy < -0x7FFFFFFF) {
        dx /= 2;
        dy /= 2;
    }
    if (dx >= 0) {
        if (dy >= 0)
            return dx > dy ? t(dy, dx) : ANG90 - 1 - t(dx, dy);
        return dx > -dy ? angle_t(0) - t(-dy, dx) : ANG270 + t(dx, -dy);
    }
    if (dy >= 0)
        return -dx > dy ? ANG180 - 1 - t(dy, -dx) : ANG90 + t(-dx, dy);
    return -dx > -dy ? ANG180 + t(-dy, -dx) : ANG270 - 1 - t(-dx, -dy);
}

angle_t R_ViewAngleTo(fixed_t x, fixed_t y)
{
    return R_AngleBetween(viewx, viewy, x, y);
}

// Finds the angle from the ratio of the sides and divides the longer side by its cosine. For sides
// 4 and 3 the slope index is 49152 / 32 = 1536, the cosine about 0.8 and the result about 5.
fixed_t R_DistanceBetween(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2)
{
    int64_t ddx = std::llabs(int64_t(x2) - x1), ddy = std::llabs(int64_t(y2) - y1);
    if (ddx < ddy)
        std::swap(ddx, ddy);
    fixed_t dx = fixed_t(ddx > INT32_MAX ? INT32_MAX : ddx);
    fixed_t dy = fixed_t(ddy > INT32_MAX ? INT32_MAX : ddy);
    // Also covers equal points, where both sides are 0 and the division below would have no ratio.
    if (dy == 0)
        return dx;
    uint32_t slope = uint32_t(R_SafeDiv(dy, dx)) >> 5; // dy <= dx: at most 2048
    angle_t angle = tantoangle[slope > SLOPERANGE ? SLOPERANGE : slope];
    return R_SafeDiv(dx, fine_sine[(angle + ANG90) >> ANGLETOFINESHIFT]);
}

fixed_t R_ViewDistanceTo(fixed_t x, fixed_t y)
{
    return R_DistanceBetween(viewx, viewy, x, y);
}

// The side test shared by nodes and segs: origin (ox, oy), direction (dx, dy).
static int R_SideOfLine(fixed_t x, fixed_t y, fixed_t ox, fixed_t oy, fixed_t ldx, fixed_t ldy)
{
    // The result is 1 on the left of the line's direction and 0 on the right. A point exactly on a
    // vertical line counts with the smaller x, so its side depends on which way the line runs.
    if (ldx == 0)
        return x <= ox ? ldy > 0 : ldy < 0;
    if (ldy == 0)
        return y <= oy ? ldx < 0 : ldx > 0;
    // Subtracted as unsigned so that a difference too large for 32 bits wraps in a defined way.
    fixed_t dx = fixed_t(uint32_t(x) - uint32_t(ox));
    fixed_t dy = fixed_t(uint32_t(y) - uint32_t(oy));
    // Signs that disagree decide without a product.
    if ((ldy ^ ldx ^ dx ^ dy) & 0x80000000)
        return (ldy ^ dx) < 0;
    // The line's direction is cut to whole units to keep the products small. For direction (64,
    // 64) and a point 10 right and 20 up, 20 x 64 = 1280 against 64 x 10 = 640 gives 1. A tie also
    // gives 1.
    return FixedProduct(dy, ldx >> FRACBITS) >= FixedProduct(ldy >> FRACBITS, dx);
}

int R_SideOfNode(fixed_t x, fixed_t y, const node_t *node)
{
    return R_SideOfLine(x, y, node->x, node->y, node->dx, node->dy);
}

int R_SideOfSeg(fixed_t x, fixed_t y, const seg_t *seg)
{
    return R_SideOfLine(x, y, seg->v1->x, seg->v1->y,
                        fixed_t(uint32_t(seg->v2->x) - uint32_t(seg->v1->x)),
                        fixed_t(uint32_t(seg->v2->y) - uint32_t(seg->v1->y)));
}

// Goes down from the root by the side of each partition line. A point outside the map still ends
// in some subsector; R_SubsectorIfInside is the stricter test.
subsector_t *R_LocateSubsector(fixed_t x, fixed_t y)
{
    if (num_nodes == 0)
        return map_subsectors;
    // The loader keeps every node child below its parent, so this ends.
    unsigned n = unsigned(num_nodes - 1);
    while (!(n & NF_SUBSECTOR)) {
        const node_t *node = &map_nodes[n];
        n = node->children[R_SideOfNode(x, y, node)];
    }
    return &map_subsectors[n & ~unsigned(NF_SUBSECTOR)];
}

subsector_t *R_SubsectorIfInside(fixed_t x, fixed_t y)
{
    subsector_t *ss = R_LocateSubsector(x, y);
    // One seg with the point on its left is enough to reject it. Edges that have no seg are not
    // tested.
    for (int i = 0; i < ss->numlines; i++)
        if (R_SideOfSeg(x, y, &map_segs[ss->firstline + i]) == 1)
            return nullptr;
    return ss;
}

// The wall's scale where the ray at this angle meets it. viewangle, projectiony, rw_normalangle
// and rw_distance must be set first. Seen head-on at 320 units with a projectiony of 160, it is
// about 0.5.
fixed_t R_ScaleForViewAngle(angle_t angle)
{
    fixed_t sinea = fine_sine[(ANG90 + (angle - viewangle)) >> ANGLETOFINESHIFT];
    fixed_t sineb = fine_sine[(ANG90 + (angle - rw_normalangle)) >> ANGLETOFINESHIFT];
    fixed_t num = FixedProduct(projectiony, sineb);
    fixed_t den = FixedProduct(rw_distance, sinea);
    // Lets through just the quotients that fit; a denominator too small, or 0 with a non-negative
    // numerator, gets the largest scale of 64. The result is held between 1/256 and 64.
    if (den > num >> FRACBITS) {
        fixed_t scale = R_SafeDiv(num, den);
        return scale > 64 * FRACUNIT ? 64 * FRACUNIT : scale < 256 ? 256 : scale;
    }
    return 64 * FRACUNIT;
}
