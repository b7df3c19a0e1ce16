// The automap: opening and closing under the developer switches, the window
// that follows or pans and zooms, and the drawing of the level's lines, the
// grid, the player arrows and the objects through a clipper into the frame.
#include "render/am_map.h"

#include <cstdlib>
#include <cstring>

#include "core/m_flags.h"
#include "core/m_keys.h"
#include "core/tables.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/opengl/hwr_draw.h"
#include "render/r_draw.h"
#include "render/v_video.h"

// Turns key events into a window on the level and a scale, then projects map lines through both
// into frame pixels. AM_HandleEvent opens the map and records pan and zoom requests, AM_Tick
// applies them together with the follow move, and AM_Draw sends lines through AM_ClipLine to the
// routine held in am_line_drawer. All of them share am_window, am_scale and am_frame. Two pairs
// must stay in step: am_inv_scale with am_scale, and the window's far corner with its origin and
// size. Open has to come first, since it runs Reinit, which sets the frame size, bounds, scale
// limits and line routine.
int automap_active;
int automap_cheat;
int am_rescale_needed;

int am_stopped = 1;
int am_follow = 1;
int am_grid;
int am_whole_map;
amwindow_t am_window;
static amwindow_t am_saved_window;
fixed_t am_min_x, am_min_y, am_max_x, am_max_y;
// Frame pixels per map unit in 16.16; Reinit replaces this starting value when the map is first
// opened.
fixed_t am_scale = 0x3333; // 0.2
fixed_t am_inv_scale;
fixed_t am_min_scale;
fixed_t am_max_scale;
// Map units added to the window's origin at each AM_Tick while an arrow key is held; zero means no
// pan.
fixed_t am_pan_x, am_pan_y;
// Only a flag for AM_Tick: any value but FRACUNIT means a zoom key is held. The factor applied to
// the scale is am_zoom_mul.
fixed_t am_zoom_mark = FRACUNIT;
fixed_t am_zoom_mul = FRACUNIT;
static fixed_t am_followed_x = 0x7FFFFFFF; // this x forces the next follow move
static fixed_t am_followed_y;
fixed_t am_mark_x[AM_NUMMARKS];
fixed_t am_mark_y[AM_NUMMARKS];
int am_next_mark;
// Nothing loads pictures for the marks: they are kept but not shown.
static const patch_t *am_mark_pics[AM_NUMMARKS];
amframe_t am_frame;
player_t *am_player;
// No level has been measured yet, so the first Open finds a different map number and runs Reinit.
int am_last_map = -1;
void (*am_line_drawer)(const frameline_t *line, int colour);
const char **am_player_messages;

// The 16.16 values that mean "beyond any frame": no projection of a level
// point at a reachable scale comes near, and products of two stay in 64 bits.
constexpr int64_t AM_FAR = int64_t(1) << 30;

// AM_Tick multiplies the scale by one of these factors at each call, so '=' held for 35 ticks
// roughly doubles it (1.02 to the 35th is about 2.0).
constexpr fixed_t ZOOM_OUT = 64250;     // 1 / 1.02
constexpr fixed_t ZOOM_IN = 66846;      // 1.02
constexpr fixed_t GRID_STEP = 0x800000; // 128 units

enum {
    COLOUR_BACK = 0,
    COLOUR_WALL = 99,
    COLOUR_GRID = 104,
    COLOUR_PLAYER = 209,
    COLOUR_OTHERS = 112,
    COLOUR_CENTRE = 96,
};

// The arrows and the triangle, pointing along +x.
constexpr amline_t player_arrow[] = {
    {-0x100000, 0, 0x124924, 0},         {0x124924, 0, 0x92492, 0x49249},
    {0x124924, 0, 0x92492, -0x49249},    {-0x100000, 0, -0x149248, 0x49249},
    {-0x100000, 0, -0x149248, -0x49249}, {-0xB6DB7, 0, -0x100000, 0x49249},
    {-0xB6DB7, 0, -0x100000, -0x49249},
};
// Drawn in place of player_arrow when automap_cheat is set. Both arrows are already in map units
// (the tip 0x124924 is about 18.3 units ahead), so they are drawn with scale 0.
constexpr amline_t long_arrow[] = {
    {-0x100000, 0, 0x124924, 0},
    {0x124924, 0, 0x92492, 0x30C30},
    {0x124924, 0, 0x92492, -0x30C30},
    {-0x100000, 0, -0x149248, 0x30C30},
    {-0x100000, 0, -0x149248, -0x30C30},
    {-0xB6DB7, 0, -0x100000, 0x30C30},
    {-0xB6DB7, 0, -0x100000, -0x30C30},
    {-0x92492, 0, -0x92492, -0x30C30},
    {-0x92492, -0x30C30, -0x61862, -0x30C30},
    {-0x61862, -0x30C30, -0x61862, 0x49249},
    {-0x30C30, 0, -0x30C30, -0x30C30},
    {-0x30C30, -0x30C30, 0, -0x30C30},
    {0, -0x30C30, 0, 0x49249},
    {0x30C30, 0x49249, 0x30C30, -0x29CBC},
    {0x30C30, -0x29CBC, 0x39E79, -0x32F05},
    {0x39E79, -0x32F05, 0x4E04D, -0x29CBC},
};
// Sized in units of 1.0, unlike the arrows, so it needs a scale. At 16 * FRACUNIT the tip lies 16
// units ahead of the object and the base 8 units behind it.
constexpr amline_t triangle[] = {
    {-0x8000, -0xB333, 0x10000, 0},
    {0x10000, 0, -0x8000, 0xB333},
    {-0x8000, 0xB333, -0x8000, -0xB333},
};

// Window positions are summed in 64 bits and brought back here, so a window near the edge of the
// 16.16 range stops there instead of wrapping to the far side.
static fixed_t Saturate(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

// a / b in 16.16, the quotients too large for 32 bits held at the extremes.
static fixed_t Divide(fixed_t a, fixed_t b)
{
    // The test trips once the quotient reaches about 16384, before FixedDiv could overflow. It
    // also catches b = 0, because any shifted magnitude is >= 0, so a zero divisor gives an
    // extreme and never reaches FixedDiv.
    if ((std::llabs(int64_t(a)) >> 14) >= std::llabs(int64_t(b)))
        return (a ^ b) < 0 ? INT32_MIN : INT32_MAX;
    return FixedDiv(a, b);
}

// A scale of 4 or less in raw units gives INT32_MAX, since 65536 >> 14 is 4.
static fixed_t Inverse(fixed_t s)
{
    return Divide(FRACUNIT, s);
}

// Map distance d (16.16) at scale s in whole pixels, (d x s) >> 32 with the
// full product: d may span the 32-bit range twice.
static int64_t ScaleDistance(int64_t d, fixed_t s)
{
    // Splitting d into its whole and fractional halves keeps each product within 64 bits. 100
    // units at scale 0x3333 give 100 * 13107 = 1310700, and >> 16 leaves 19: the result rounds
    // down.
    int64_t v = ((d >> 16) * s + (((d & 0xFFFF) * s) >> 16)) >> 16;
    return v > AM_FAR ? AM_FAR : v < -AM_FAR ? -AM_FAR : v;
}

static int64_t FrameX(fixed_t x)
{
    return am_frame.x0 + ScaleDistance(int64_t(x) - am_window.x, am_scale);
}

// Map y grows upward and frame rows grow downward, so the distance is subtracted from the frame's
// height. A point on the window's bottom edge lands on row height, one past the last, and is left
// for the clipper to pull in.
static int64_t FrameY(fixed_t y)
{
    return am_frame.y0 + am_frame.height - ScaleDistance(int64_t(y) - am_window.y, am_scale);
}

// AM_ClipLine rejects lines by x2 and y2, so this must follow each change of the window's origin
// or size; with a stale corner, visible lines would be dropped.
static void SetCorner()
{
    am_window.x2 = Saturate(int64_t(am_window.x) + am_window.w);
    am_window.y2 = Saturate(int64_t(am_window.y) + am_window.h);
}

static void DrawLineOpenGL(const frameline_t *line, int colour)
{
    HWR_DrawLine2D(line->ax, line->ay, line->bx, line->by, colour);
}

void AM_ClearMarks()
{
    // Only x is reset, because a slot counts as empty by its x alone.
    for (int i = 0; i < AM_NUMMARKS; i++)
        am_mark_x[i] = AM_NOMARK;
    am_next_mark = 0;
}

// Open also calls this with no pan, just to clamp the new window and set its corner.
void AM_MoveWindow()
{
    // Panning ends follow mode; otherwise the next follow move would pull the window back to the
    // player. Resetting the followed x makes a later return to follow mode recentre even if the
    // player has not moved.
    if (am_pan_x || am_pan_y) {
        am_follow = 0;
        am_followed_x = 0x7FFFFFFF;
    }
    am_window.x = Saturate(int64_t(am_window.x) + am_pan_x);
    am_window.y = Saturate(int64_t(am_window.y) + am_pan_y);
    // The window's centre stays inside the level's bounds.
    int64_t cx = int64_t(am_window.x) + am_window.w / 2;
    if (cx > am_max_x)
        am_window.x = Saturate(int64_t(am_max_x) - am_window.w / 2);
    else if (cx < am_min_x)
        am_window.x = Saturate(int64_t(am_min_x) - am_window.w / 2);
    int64_t cy = int64_t(am_window.y) + am_window.h / 2;
    if (cy > am_max_y)
        am_window.y = Saturate(int64_t(am_max_y) - am_window.h / 2);
    else if (cy < am_min_y)
        am_window.y = Saturate(int64_t(am_min_y) - am_window.h / 2);
    SetCorner();
}

// Applies the current scale, keeping the window's centre.
static void ZoomStep()
{
    int64_t cx = int64_t(am_window.x) + am_window.w / 2;
    int64_t cy = int64_t(am_window.y) + am_window.h / 2;
    // The window spans what the frame shows at this scale, so am_inv_scale must be current on
    // entry. A frame 320 pixels wide at scale 0.2 covers about 320 * 5 = 1600 units.
    am_window.w = FixedProduct(am_frame.width << FRACBITS, am_inv_scale);
    am_window.h = FixedProduct(am_frame.height << FRACBITS, am_inv_scale);
    am_window.x = Saturate(cx - am_window.w / 2);
    am_window.y = Saturate(cy - am_window.h / 2);
    SetCorner();
}

// Goes to the smallest scale, at which the level's whole bounding box fits the frame. Used by the
// whole-map key and when zooming out runs past the limit.
static void ZoomFull()
{
    am_scale = am_min_scale;
    am_inv_scale = Inverse(am_scale);
    ZoomStep();
}

// The scales, the bounds, the frame and the line routine for this map and
// screen size.
static void Reinit()
{
    am_rescale_needed = 0;
    am_frame.x0 = am_frame.y0 = 0;
    am_frame.width = vidstate.width;
    am_frame.height = vidstate.height;
    if (render_system == RENDER_SOFTWARE)
        am_line_drawer = AM_DrawLineBresenham;
    else if (render_system == RENDER_NONE)
        I_FatalError("Automap can't run without a render system");
    else
        am_line_drawer = DrawLineOpenGL;
    // Marks are map positions, so those of the previous level are dropped here; a rescale on the
    // same level drops them too.
    AM_ClearMarks();

    // Two separate tests: in a level whose vertices run in falling x the
    // first vertex must still count as the largest.
    am_min_x = am_min_y = 0x7FFFFFFF;
    am_max_x = am_max_y = -0x7FFFFFFF;
    for (int32_t i = 0; map_vertexes && i < num_vertexes; i++) {
        const vertex_t &v = map_vertexes[i];
        if (v.x < am_min_x)
            am_min_x = v.x;
        if (v.x > am_max_x)
            am_max_x = v.x;
        if (v.y < am_min_y)
            am_min_y = v.y;
        if (v.y > am_max_y)
            am_max_y = v.y;
    }
    // The extent can exceed what 16.16 holds when vertices lie far apart on both sides of zero,
    // hence the 64-bit difference.
    fixed_t level_w = Saturate(int64_t(am_max_x) - am_min_x);
    fixed_t level_h = Saturate(int64_t(am_max_y) - am_min_y);
    fixed_t a = Divide(am_frame.width << FRACBITS, level_w);
    fixed_t b = Divide(am_frame.height << FRACBITS, level_h);
    // The smaller ratio lets both dimensions fit. For a 320x200 frame and a level of 3200x1000
    // units the ratios are 0.1 and 0.2, so the minimum is 0.1, the starting scale 0.1 / 0.7 or
    // about 0.143, and the maximum 200 / 32 = 6.25.
    am_min_scale = a < b ? a : b;
    am_max_scale = Divide(am_frame.height << FRACBITS, 0x200000); // 32 units
    am_scale = Divide(am_min_scale, 0xB333);                      // 0.7
    // In a very small level the starting scale can pass the maximum; the map then starts with the
    // whole level in view.
    if (am_scale > am_max_scale)
        am_scale = am_min_scale;
    am_inv_scale = Inverse(am_scale);
    am_last_map = current_map;
}

// The console player when he is in the game, else the lowest slot in it.
static player_t *FollowedPlayer()
{
    if (consoleplayer >= 0 && consoleplayer < MAXPLAYERS && player_in_game[consoleplayer])
        return &player_slots[consoleplayer];
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            return &player_slots[i];
    return nullptr;
}

// Returns whether the map was opened, which AM_HandleEvent passes on as whether the key was used.
// The player is checked before any state changes, so a refusal leaves everything as it was.
static bool Open()
{
    // Nobody to centre on: the map stays shut.
    player_t *followed = FollowedPlayer();
    if (!followed || !followed->mo)
        return false;
    am_whole_map = 0;
    if (!am_stopped)
        AM_Close();
    am_stopped = 0;
    // On the same map with no rescale pending, the previous scale and marks survive closing and
    // reopening.
    if (am_last_map != current_map || am_rescale_needed)
        Reinit();
    am_frame.pixels = screen_buffers[0];
    am_followed_x = 0x7FFFFFFF;
    // Key releases are ignored while the map is shut, so a pan or zoom held when it closed would
    // otherwise carry on after reopening.
    am_zoom_mark = am_zoom_mul = FRACUNIT;
    am_pan_x = am_pan_y = 0;
    automap_active = 1;
    am_window.w = FixedProduct(am_frame.width << FRACBITS, am_inv_scale);
    am_window.h = FixedProduct(am_frame.height << FRACBITS, am_inv_scale);
    am_player = followed;
    am_window.x = Saturate(int64_t(followed->mo->x) - am_window.w / 2);
    am_window.y = Saturate(int64_t(followed->mo->y) - am_window.h / 2);
    AM_MoveWindow();
    am_saved_window = am_window;
    return true;
}

// Switches between the whole level and the window saved on entry. The scale itself is not saved
// but worked out again from the saved width.
static void ToggleWholeMap()
{
    am_whole_map = !am_whole_map;
    if (am_whole_map) {
        am_saved_window = am_window;
        ZoomFull();
        return;
    }
    am_window.w = am_saved_window.w;
    am_window.h = am_saved_window.h;
    const mobj_t *mo = am_player ? am_player->mo : nullptr;
    // When following, the window returns to where the player is now, not to where he was when the
    // whole map was switched on.
    if (!am_follow || !mo) {
        am_window.x = am_saved_window.x;
        am_window.y = am_saved_window.y;
    } else {
        am_window.x = Saturate(int64_t(mo->x) - am_window.w / 2);
        am_window.y = Saturate(int64_t(mo->y) - am_window.h / 2);
    }
    SetCorner();
    // The reverse of the width formula in ZoomStep: 320 pixels over 1600 units give 0.2. The
    // inverse must then be renewed as well.
    am_scale = Divide(am_frame.width << FRACBITS, am_window.w);
    am_inv_scale = Inverse(am_scale);
}

static void AddMark()
{
    // The mark goes at the window's centre, which is the player's place only while the map follows
    // him.
    am_mark_x[am_next_mark] = Saturate(int64_t(am_window.x) + am_window.w / 2);
    am_mark_y[am_next_mark] = Saturate(int64_t(am_window.y) + am_window.h / 2);
    if (am_player_messages && am_player)
        am_player_messages[am_player - player_slots] = "";
    // The slots form a ring: once all are filled, the next mark overwrites the oldest.
    am_next_mark = (am_next_mark + 1) % AM_NUMMARKS;
}

// Four frame pixels in map units.
static fixed_t PanStep()
{
    return FixedProduct(4 << FRACBITS, am_inv_scale);
}

// Returns true when the key was used here. Pan and zoom keys only store a request, which AM_Tick
// carries out until the key is released; the other keys act at once.
bool AM_HandleEvent(const event_t *event)
{
    if (!verbose && !devmode)
        return false;
    if (!automap_active) {
        if (event->kind != EV_KEYDOWN || event->data1 != KEY_TAB || key_down[KEY_ALT])
            return false;
        return Open();
    }
    if (event->kind == EV_KEYUP) {
        switch (event->data1) {
        case KEY_RIGHTARROW:
        case KEY_LEFTARROW:
            // The axes stop separately, so releasing a horizontal arrow leaves a vertical pan
            // running.
            if (!am_follow)
                am_pan_x = 0;
            break;
        case KEY_UPARROW:
        case KEY_DOWNARROW:
            if (!am_follow)
                am_pan_y = 0;
            break;
        case '-':
        case '=':
            am_zoom_mark = am_zoom_mul = FRACUNIT;
            break;
        }
        // Releases are reported as unused even when they stopped a pan or zoom, so the caller can
        // still pass them on.
        return false;
    }
    if (event->kind != EV_KEYDOWN)
        return false;
    switch (event->data1) {
    case KEY_RIGHTARROW:
    case KEY_LEFTARROW:
    case KEY_UPARROW:
    case KEY_DOWNARROW: {
        // While the map follows the player, the arrow keys are not taken and the caller gets them
        // back as unused.
        if (am_follow)
            return false;
        fixed_t step = PanStep();
        if (event->data1 == KEY_RIGHTARROW)
            am_pan_x = step;
        else if (event->data1 == KEY_LEFTARROW)
            am_pan_x = -step;
        else if (event->data1 == KEY_UPARROW)
            am_pan_y = step;
        else
            am_pan_y = -step;
        return true;
    }
    case '-':
        am_zoom_mark = ZOOM_IN;
        am_zoom_mul = ZOOM_OUT;
        return true;
    case '=':
        am_zoom_mark = ZOOM_OUT;
        am_zoom_mul = ZOOM_IN;
        return true;
    case KEY_TAB:
        automap_active = 0;
        am_stopped = 1;
        return true;
    case '0':
        ToggleWholeMap();
        return true;
    case 'f':
        am_follow = !am_follow;
        // Forces a recentring at the next tick, even if the player stands where he was last
        // followed.
        am_followed_x = 0x7FFFFFFF;
        return true;
    case 'g':
        am_grid = !am_grid;
        return true;
    case 'm':
        AddMark();
        return true;
    case 'c':
        AM_ClearMarks();
        return true;
    }
    return false;
}

void AM_Close()
{
    automap_active = 0;
    am_stopped = 1;
}

// Applies the follow move first, then the zoom, which keeps the window's centre, and the pan last,
// which clamps the window to the level.
void AM_Tick()
{
    if (!devmode)
        AM_Close();
    if (dedicated || !automap_active)
        return;
    const mobj_t *mo = am_player ? am_player->mo : nullptr;
    // The window is left alone while the player stands still; zooming needs no new follow move
    // because ZoomStep holds the centre.
    if (am_follow && mo && (mo->x != am_followed_x || mo->y != am_followed_y)) {
        // The position snapped to a whole frame pixel.
        constexpr fixed_t whole = ~fixed_t(0xFFFF);
        // Scaling to pixels, dropping the fraction and scaling back makes the window move in
        // whole-pixel steps. At scale 0.5, x = 101 gives 50.5 pixels, cut to 50, and so 100 units.
        fixed_t px = FixedProduct(FixedProduct(mo->x, am_scale) & whole, am_inv_scale);
        fixed_t py = FixedProduct(FixedProduct(mo->y, am_scale) & whole, am_inv_scale);
        am_window.x = Saturate(int64_t(px) - am_window.w / 2);
        am_window.y = Saturate(int64_t(py) - am_window.h / 2);
        SetCorner();
        am_followed_x = mo->x;
        am_followed_y = mo->y;
    }
    if (am_zoom_mark != FRACUNIT) {
        am_scale = FixedProduct(am_scale, am_zoom_mul);
        // Both ZoomStep and the corrections below work from the inverse, so it is renewed whenever
        // the scale changes.
        am_inv_scale = Inverse(am_scale);
        if (am_scale < am_min_scale) {
            ZoomFull();
        } else if (am_scale > am_max_scale) {
            am_scale = am_max_scale;
            am_inv_scale = Inverse(am_scale);
            ZoomStep();
        } else {
            ZoomStep();
        }
    }
    if (am_pan_x || am_pan_y)
        AM_MoveWindow();
}

// One bit per side: 8 above the frame, 4 below, 1 left and 2 right, with 0 for a point inside. If
// the codes of two ends share a bit, the line lies wholly beyond that side.
static int FrameCode(int64_t x, int64_t y)
{
    int code = 0;
    if (y < 0)
        code |= 8;
    else if (y >= am_frame.height)
        code |= 4;
    if (x < 0)
        code |= 1;
    else if (x >= am_frame.width)
        code |= 2;
    return code;
}

// Projects a map line, cuts it to the frame and hands it to am_line_drawer. The drawer is called
// only when both ends are inside the frame, a rule AM_DrawLineBresenham depends on.
void AM_ClipLine(const amline_t *line, int colour)
{
    // Map-space rejection: both ends beyond one side of the window.
    auto ycode = [](fixed_t y) { return y > am_window.y2 ? 8 : y < am_window.y ? 4 : 0; };
    auto xcode = [](fixed_t x) { return x < am_window.x ? 1 : x > am_window.x2 ? 2 : 0; };
    if (ycode(line->ay) & ycode(line->by))
        return;
    if (xcode(line->ax) & xcode(line->bx))
        return;

    int64_t ax = FrameX(line->ax), ay = FrameY(line->ay);
    int64_t bx = FrameX(line->bx), by = FrameY(line->by);
    int ca = FrameCode(ax, ay), cb = FrameCode(bx, by);
    // Each pass moves one end onto a frame edge; a handful always suffice.
    for (int pass = 0; (ca | cb) && pass < 8; pass++) {
        if (ca & cb)
            return;
        // One outside end is moved per pass, and its code is worked out again because the new
        // point may still lie beyond another side.
        int code = ca ? ca : cb;
        int64_t dx = bx - ax, dy = ay - by;
        int64_t x, y;
        // The products of frame coordinates need 64 bits.
        if (code & 8) {
            if (!dy)
                return;
            // dy is ay - by, opposite in sense to dx, which cancels the sign of ay. From (10, -10)
            // to (30, 10), dx = 20 and dy = -20, so x = 10 + 20 * -10 / -20 = 20 on row 0.
            x = ax + dx * ay / dy;
            y = 0;
        } else if (code & 4) {
            if (!dy)
                return;
            x = ax + dx * (ay - am_frame.height) / dy;
            y = am_frame.height - 1;
        } else if (code & 2) {
            if (!dx)
                return;
            y = ay + (by - ay) * (am_frame.width - 1 - ax) / dx;
            x = am_frame.width - 1;
        } else {
            if (!dx)
                return;
            y = ay + (by - ay) * (-ax) / dx;
            x = 0;
        }
        if (code == ca) {
            ax = x;
            ay = y;
            ca = FrameCode(ax, ay);
        } else {
            bx = x;
            by = y;
            cb = FrameCode(bx, by);
        }
    }
    // An end still outside after the last pass means the line is not drawn at all.
    if (ca | cb)
        return;
    frameline_t f = {int32_t(ax), int32_t(ay), int32_t(bx), int32_t(by)};
    if (am_line_drawer)
        am_line_drawer(&f, colour);
}

// Both ends must lie inside the frame, since pixels are written without a bounds check. Both ends
// are drawn, and a line of zero length gives a single pixel.
void AM_DrawLineBresenham(const frameline_t *line, int colour)
{
    int32_t dx = line->bx - line->ax, dy = line->by - line->ay;
    int32_t ax = 2 * std::abs(dx), ay = 2 * std::abs(dy);
    int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int32_t x = line->ax, y = line->ay;
    auto plot = [&] {
        am_frame.pixels[size_t(y) * size_t(am_frame.width) + size_t(x)] = uint8_t(colour);
    };
    if (ax > ay) {
        // d decides when to step sideways. From (0, 0) to (4, 2), ax = 8, ay = 4 and d starts at
        // 0, which plots (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
        int32_t d = ay - ax / 2;
        for (;;) {
            plot();
            if (x == line->bx)
                return;
            if (d >= 0) {
                y += sy;
                d -= ax;
            }
            x += sx;
            d += ay;
        }
    }
    // Steep lines, exact diagonals and single points come here, stepping in y and ending when y
    // reaches the far end.
    int32_t d = ax - ay / 2;
    for (;;) {
        plot();
        if (y == line->by)
            return;
        if (d >= 0) {
            x += sx;
            d -= ay;
        }
        y += sy;
        d += ax;
    }
}

static void Rotate(fixed_t *x, fixed_t *y, angle_t angle)
{
    int i = int(angle >> ANGLETOFINESHIFT);
    fixed_t c = fine_cosine[i], s = fine_sine[size_t(i)];
    // Both new coordinates are computed before either is stored, because each needs the old x and
    // y.
    fixed_t nx = FixedProduct(*x, c) - FixedProduct(*y, s);
    fixed_t ny = FixedProduct(*x, s) + FixedProduct(*y, c);
    *x = nx;
    *y = ny;
}

// Draws a shape at a map position, scaling, then turning, then moving it; turning after the move
// would swing it around the map's origin. A scale of 0 means the shape's own size.
static void DrawVectorShape(const amline_t *shape, int count, fixed_t scale, angle_t angle,
                            int colour, fixed_t x, fixed_t y)
{
    auto place = [&](fixed_t *px, fixed_t *py) {
        if (scale) {
            *px = FixedProduct(*px, scale);
            *py = FixedProduct(*py, scale);
        }
        if (angle)
            Rotate(px, py, angle);
        *px = Saturate(int64_t(*px) + x);
        *py = Saturate(int64_t(*py) + y);
    };
    for (int i = 0; i < count; i++) {
        // Works on a copy, as the shapes are shared constants.
        amline_t l = shape[i];
        place(&l.ax, &l.ay);
        place(&l.bx, &l.by);
        AM_ClipLine(&l, colour);
    }
}

// Grid lines are counted from the blockmap's origin, or from 0 when there is no blockmap.
static void DrawGrid()
{
    fixed_t org_x = map_blockmap ? bmaporgx : 0, org_y = map_blockmap ? bmaporgy : 0;
    int64_t left = am_window.x, bottom = am_window.y;
    int64_t right = left + am_window.w, top = bottom + am_window.h;
    // The first multiple of 128 units from the blockmap origin inside the window.
    int64_t start = left, r = (start - org_x) % GRID_STEP;
    if (r)
        start += GRID_STEP - r;
    for (int64_t gx = start; gx < right; gx += GRID_STEP) {
        amline_t l = {fixed_t(gx), am_window.y, fixed_t(gx), Saturate(top)};
        AM_ClipLine(&l, COLOUR_GRID);
    }
    start = bottom;
    r = (start - org_y) % GRID_STEP;
    if (r)
        start += GRID_STEP - r;
    for (int64_t gy = start; gy < top; gy += GRID_STEP) {
        amline_t l = {am_window.x, fixed_t(gy), Saturate(right), fixed_t(gy)};
        AM_ClipLine(&l, COLOUR_GRID);
    }
}

// A multiplayer arrow's colour: the player's colour ramp at its middle.
static int PlayerColour(const player_t &p)
{
    int colour = p.skincolor;
    // Colours 1 to 16 each own 256 bytes of the table, so colour 3 reads entry 2 * 256 + 120 =
    // 632. Other values, or a missing table, use the common colour.
    if (colour <= 0 || colour > 16 || !translationtables)
        return COLOUR_OTHERS;
    return translationtables[(colour - 1) * 256 + 120];
}

static void DrawPlayers()
{
    if (!multiplayer) {
        const mobj_t *mo = am_player ? am_player->mo : nullptr;
        if (!mo)
            return;
        if (automap_cheat)
            DrawVectorShape(long_arrow, int(std::size(long_arrow)), 0, mo->angle, COLOUR_PLAYER,
                            mo->x, mo->y);
        else
            DrawVectorShape(player_arrow, int(std::size(player_arrow)), 0, mo->angle, COLOUR_PLAYER,
                            mo->x, mo->y);
        return;
    }
    // In multiplayer every player in the game who has an object is shown, and automap_cheat does
    // not change the arrow.
    for (int i = 0; i < MAXPLAYERS; i++) {
        const player_t &p = player_slots[i];
        if (!player_in_game[i] || !p.mo)
            continue;
        DrawVectorShape(player_arrow, int(std::size(player_arrow)), 0, p.mo->angle, PlayerColour(p),
                        p.mo->x, p.mo->y);
    }
}

// Reaches objects through the sectors' thing lists, so one that is in no list is not shown.
static void DrawObjects()
{
    for (int32_t i = 0; map_sectors && i < num_sectors; i++)
        for (const mobj_t *mo = map_sectors[i].thinglist; mo; mo = mo->snext)
            DrawVectorShape(triangle, int(std::size(triangle)), 16 * FRACUNIT, mo->angle,
                            COLOUR_OTHERS, mo->x, mo->y);
}

static void DrawMarks()
{
    for (int i = 0; i < AM_NUMMARKS; i++) {
        if (am_mark_x[i] == AM_NOMARK || !am_mark_pics[i])
            continue;
        int64_t fx = FrameX(am_mark_x[i]), fy = FrameY(am_mark_y[i]);
        // A mark whose corner falls in the last 4 columns or the last 5 rows of the frame is left
        // out.
        if (fx >= am_frame.x0 && fx <= am_frame.width - 5 && fy >= am_frame.y0 &&
            fy <= am_frame.height - 6)
            V_DrawRawPatch(int(fx), int(fy), 0, am_mark_pics[i]);
    }
}

// Later drawing covers earlier drawing in the software frame, so the order is background, grid,
// walls, players, objects, centre dot and marks.
void AM_Draw()
{
    if (!automap_active)
        return;
    bool software = render_system == RENDER_SOFTWARE;
    int bpp = vidstate.bpp == 2 ? 2 : 1;
    if (software) {
        if (!am_frame.pixels)
            return;
        // The fill covers bpp bytes per pixel, so the whole frame is cleared at either depth.
        std::memset(am_frame.pixels, COLOUR_BACK,
                    size_t(am_frame.width) * size_t(am_frame.height) * size_t(bpp));
    } else if (render_system != RENDER_NONE) {
        HWR_ClearAutomapBack();
    }
    if (am_grid)
        DrawGrid();
    for (int32_t i = 0; map_linedefs && i < num_linedefs; i++) {
        const linedef_t &ld = map_linedefs[i];
        amline_t l = {ld.v1->x, ld.v1->y, ld.v2->x, ld.v2->y};
        AM_ClipLine(&l, COLOUR_WALL);
    }
    DrawPlayers();
    if (automap_cheat == 2)
        DrawObjects();
    if (software) {
        // The middle of the frame as a pixel index: for 320x200 it is 320 * 201 / 2 = 32160, which
        // is row 100, column 160.
        size_t centre = size_t(am_frame.width) * size_t(am_frame.height + 1) / 2;
        if (bpp == 2) {
            uint16_t word = COLOUR_CENTRE;
            std::memcpy(am_frame.pixels + 2 * centre, &word, sizeof word);
        } else {
            am_frame.pixels[centre] = COLOUR_CENTRE;
        }
    }
    DrawMarks();
}
