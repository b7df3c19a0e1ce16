// Video start-up, the selectable modes, software and OpenGL surfaces, the
// filter surfaces, the renderer driver table and the video console items.
#include "platform/i_video.h"
#include "core/m_flags.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_argv.h"
#include "platform/i_driver.h"
#include "platform/i_input.h"
#include "platform/i_system.h"
#include "platform/i_video_local.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"

#include "platform/i_icon.inc"

// Until the first mode, the software state of the start-up size.
vidstate_t vidstate = {0, nullptr, 320, 320, 200, 0, 0, 0, 1, 1, 1.0f, 1.0f, 1, 65536, 0};
bool graphics_started;

// Ordered from large to small. The last entry, 320x200, is the fallback when a size is not found
// or a mode number is out of range.
const videosize_t windowed_modes[NUM_WINDOWED_MODES] = {
    {1920, 1200}, {1600, 1200}, {1600, 1000}, {1536, 1152}, {1280, 960},
    {1280, 800},  {1024, 768},  {960, 600},   {800, 600},   {640, 480},
    {640, 400},   {512, 384},   {400, 300},   {320, 240},   {320, 200},
};

// SDL's full-screen list: count -1 when SDL takes any size.
static SDL_Rect **fullscreen_list;
static int fullscreen_count = -1;
// Index of the list entry that mode number 0 stands for. Full-screen mode n is entry n +
// first_usable_mode, and the code that reads the list by mode number has to add it.
static int first_usable_mode;
// Set by I_PrepareFullscreenModes. Until then WindowedUse holds, so mode numbers refer to
// windowed_modes.
bool fullscreen_list_ready;

constexpr int NUM_MODE_NAMES = 33;
// One buffer per mode number, so names of different modes can be held at the same time.
static char mode_names[NUM_MODE_NAMES][32];

// Result of SDL_SetVideoMode. SDL owns this surface, so the code here sets the pointer to null and
// never frees it.
SDL_Surface *screen_surface;
SDL_Surface *buffer_surface;
// The filter pair exists only in a filtered software mode: the first is half the window size plus
// 6 pixels each way, the second has the full window size.
SDL_Surface *prefilter_surface;
SDL_Surface *postfilter_surface;
// Null while no filter runs. I_SetSoftwareVideoMode sets it only after both filter surfaces have
// been made.
filterfunc_t active_filter;
SDL_Surface *icon_surface;

// Size of the window itself. With a filter running it is twice vidstate's width and height.
uint16_t window_size[2];
uint8_t palette_copy[256][4];
// hwblit_allowed and grab_allowed are decided by Cmd_VidInfo, no_mouse and window_only by
// command-line arguments in I_StartupGraphics.
bool window_only, no_mouse, hwblit_allowed, grab_allowed;
uint8_t video_depth = 8;

swapintervalfunc_t gl_swap_interval;

cvar_t cv_filter = {"filter",
                    "None",
                    CVF_ACTION | CVF_QUIETREGISTER,
                    filter_choices,
                    I_FilterChanged,
                    0,
                    nullptr,
                    nullptr,
                    0,
                    0,
                    nullptr};
cvar_t cv_vid_wait = {"vid_wait", "On", CVF_AUTOSAVE, cv_onoff, nullptr, 0, nullptr, nullptr,
                      0,          0,    nullptr};
cvar_t cv_stretch = {
    "stretch", "On",   CVF_AUTOSAVE | CVF_NOHELP, cv_onoff, nullptr, 0, nullptr, nullptr, 0,
    0,         nullptr};

// Holds the wanted mode number plus one, which keeps 0 free from meaning mode 0.
int pending_video_mode;

// A change of fullscreen asks for the current size in the new kind of mode.
static void FullscreenChanged()
{
    // Before the list is prepared or the graphics are up there is no mode to change. The new value
    // is simply read at the next mode set.
    if (dedicated || !fullscreen_list_ready || !graphics_started)
        return;
    // The start offset depends on cv_fullscreen, so it is worked out anew before the size is
    // looked up; the number would otherwise refer to the wrong entry.
    I_PrepareFullscreenModes();
    pending_video_mode = I_FindVideoMode(vidstate.width, vidstate.height) + 1;
}

static const cvchoice_t depth_choices[] = {
    {8, "8 bits"}, {16, "16 bits"}, {24, "24 bits"}, {32, "32 bits"}, {0, nullptr}};
cvar_t cv_fullscreen = {"fullscreen", "Yes", CVF_AUTOSAVE | CVF_ACTION, cv_yesno,
                        FullscreenChanged};
cvar_t cv_scr_depth = {"scr_depth", "8 bits", CVF_AUTOSAVE, depth_choices};

void I_ScreenSize(int *width, int *height)
{
    *width = dedicated ? 0 : vidstate.width;
    *height = dedicated ? 0 : vidstate.height;
}

// Only these two are registered here. The wait, stretch and filter variables are registered by
// I_StartupGraphics.
void I_RegisterVideoVariables()
{
    CVAR_Register(&cv_fullscreen);
    CVAR_Register(&cv_scr_depth);
}

// The filter entry the variable names, or null. The value comes from the
// console and is checked against the table before it is used as an index.
static const filterentry_t *SelectedFilter()
{
    int n = cv_filter.value;
    // Entry 0 counts as no filter, so it gives null just as a value outside the table does.
    if (n <= 0 || n >= NUM_FILTERS)
        return nullptr;
    return &filter_table[n];
}

// Decides which table a mode number belongs to. The answer changes with cv_fullscreen, so a number
// obtained before a switch must not be used after it.
static bool WindowedUse()
{
    return window_only || !fullscreen_list_ready || !cv_fullscreen.value;
}

// Releases the video buffer and the surface that wraps it.
static void FreeBuffer()
{
    // The wrapping surface goes first because it refers to the pixels that are freed next.
    if (buffer_surface) {
        SDL_FreeSurface(buffer_surface);
        buffer_surface = nullptr;
    }
    std::free(vidstate.buffer);
    vidstate.buffer = nullptr;
}

static void FreeFilterSurfaces()
{
    if (prefilter_surface)
        SDL_FreeSurface(prefilter_surface);
    if (postfilter_surface)
        SDL_FreeSurface(postfilter_surface);
    prefilter_surface = postfilter_surface = nullptr;
}

// Reserves four zeroed screens in one block: at 320x200 and one byte per pixel that is 800 rows of
// 320 bytes, 256000 in all. The pointer is overwritten, so an earlier buffer must have gone
// through FreeBuffer.
static bool AllocBuffer()
{
    vidstate.rowbytes = vidstate.bpp * vidstate.width;
    vidstate.buffer =
        (uint8_t *)std::calloc(size_t(vidstate.height) * 4, size_t(vidstate.rowbytes));
    return vidstate.buffer != nullptr;
}

// With 12 listed modes of which the first 2 are too large, the answer is 10. When SDL takes any
// size, the windowed sizes serve as the full-screen choice too.
int I_VideoModeCount()
{
    if (WindowedUse() || fullscreen_count == -1)
        return NUM_WINDOWED_MODES;
    return fullscreen_count - first_usable_mode;
}

// Looks for the exact size first, then for the size rounded down to multiples of 320 and 200. In
// the windowed table 1000x700 has no entry of its own, becomes 960x600 and gives index 7. Below
// 320 or 200 the rounding reaches 0 and the result is -1.
static int FindInList(int w, int h, bool windowed)
{
    int count = windowed ? NUM_WINDOWED_MODES : fullscreen_count - first_usable_mode;
    auto size = [&](int i, int &mw, int &mh) {
        if (windowed) {
            mw = windowed_modes[i].width;
            mh = windowed_modes[i].height;
        } else {
            mw = fullscreen_list[i + first_usable_mode]->w;
            mh = fullscreen_list[i + first_usable_mode]->h;
        }
    };
    int mw, mh;
    for (int i = 0; i < count; i++) {
        size(i, mw, mh);
        if (mw == w && mh == h)
            return i;
    }
    int rw = w / 320 * 320, rh = h / 200 * 200;
    for (int i = 0; i < count; i++) {
        size(i, mw, mh);
        if (mw == rw && mh == rh)
            return i;
    }
    return -1;
}

int I_FindVideoMode(int width, int height)
{
    if (WindowedUse() || fullscreen_count == -1) {
        int i = FindInList(width, height, true);
        // An unknown size falls back to the last entry of the table in use.
        return i >= 0 ? i : NUM_WINDOWED_MODES - 1;
    }
    int i = FindInList(width, height, false);
    return i >= 0 ? i : fullscreen_count - first_usable_mode - 1;
}

// SDL lists its modes from large to small, so moving the start forward is enough to hide those
// above 1920x1200. With 2560x1440 in front of 1920x1200, the start becomes 1 and mode 0 is
// 1920x1200.
void I_PrepareFullscreenModes()
{
    first_usable_mode = 0;
    if (!window_only && cv_fullscreen.value && fullscreen_count != -1 && fullscreen_list) {
        while (first_usable_mode < fullscreen_count &&
               (fullscreen_list[first_usable_mode]->w > 1920 ||
                fullscreen_list[first_usable_mode]->h > 1200))
            first_usable_mode++;
        // A list made only of oversized modes still offers its last one.
        if (first_usable_mode == fullscreen_count && fullscreen_count > 0)
            first_usable_mode = fullscreen_count - 1;
    }
    // Set even when no list was examined. From here on cv_fullscreen and window_only alone decide
    // between the tables.
    fullscreen_list_ready = true;
}

const char *I_VideoModeName(int n)
{
    if (n < 0)
        return nullptr;
    int w, h;
    if (WindowedUse() || fullscreen_count == -1) {
        if (n >= NUM_WINDOWED_MODES)
            return nullptr;
        w = windowed_modes[n].width;
        h = windowed_modes[n].height;
    } else {
        // The second test guards the name buffers. The windowed table needs no such test, because
        // its 15 entries are fewer than the 33 buffers.
        if (n + first_usable_mode >= fullscreen_count || n >= NUM_MODE_NAMES)
            return nullptr;
        w = fullscreen_list[n + first_usable_mode]->w;
        h = fullscreen_list[n + first_usable_mode]->h;
    }
    // The text stays valid until the same number is asked for again, which rewrites it with the
    // size that number has by then.
    std::snprintf(mode_names[n], sizeof mode_names[n], "%dx%d", w, h);
    return mode_names[n];
}

void I_ReleaseMouseGrab()
{
    // The grab may be queried only while SDL's video part is up. The check lets this run before a
    // mode exists.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON)
        SDL_WM_GrabInput(SDL_GRAB_OFF);
}

void I_FilterChanged()
{
    // With no filter running there are no filter surfaces to take over, so the new choice waits
    // until I_SetSoftwareVideoMode reads it.
    if (!active_filter)
        return;
    const filterentry_t *now = nullptr;
    // Only the function pointer of the running filter is kept, so its entry, and with it the depth
    // of the present surfaces, is found by searching the table.
    for (int i = 0; i < NUM_FILTERS; i++)
        if (filter_table[i].func == active_filter) {
            now = &filter_table[i];
            break;
        }
    const filterentry_t *chosen = SelectedFilter();
    // Only a filter of the same depth can take over the running surfaces; a
    // chosen entry without a function waits for the next mode set.
    if (now && chosen && chosen->func && chosen->depth == now->depth)
        active_filter = chosen->func;
}

// The masks give 5-6-5 bits for 16-bit pixels and 8-8-8 without alpha for 32-bit ones. Another
// depth gives null, which the caller treats as no filter.
static SDL_Surface *MakeFilterSurface(int w, int h, int depth)
{
    if (depth == 16)
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (depth == 32)
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    return nullptr;
}

// Reports its result through screen_surface. If no attempt is acceptable it returns without
// touching that pointer, so a caller that wants to detect failure must set it to null first.
void I_SetSoftwareVideoMode(int width, int height, int depth, uint32_t flags)
{
    // The old filter is switched off before its surfaces are freed, so active_filter is never left
    // set without them.
    active_filter = nullptr;
    FreeFilterSurfaces();

    const filterentry_t *f = SelectedFilter();
    // The game draws at half the window size, so both sides must be even, and 640x400 is the least
    // that still leaves a 320x200 picture.
    if (width % 2 == 0 && height % 2 == 0 && width >= 640 && height >= 400 && f && f->func &&
        f->depth) {
        // For a 640x480 window this surface is 326x246.
        prefilter_surface = MakeFilterSurface(width / 2 + 6, height / 2 + 6, f->depth);
        postfilter_surface = MakeFilterSurface(width, height, f->depth);
        if (prefilter_surface && postfilter_surface) {
            active_filter = f->func;
            // The screen must be at least as deep as the filter's pixels: a setting of 8 bits with
            // a 16-bit filter asks for a 16-bit mode.
            if (depth < f->depth)
                depth = f->depth;
        } else {
            // One surface may have been made and the other not. Freeing both leaves the plain
            // unfiltered path, and the mode is still set.
            FreeFilterSurfaces();
        }
    }

    SDL_Surface *surface;
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "glSDL") != 0) {
        // A depth of 0 asks SDL for the present depth of the display.
        surface = SDL_SetVideoMode(width, height, 0, SDL_DOUBLEBUF);
    } else {
        // The attempts run from the most demanding to the plainest. Without hwblit_allowed only
        // the bare flags remain, so one attempt is made.
        uint32_t tries[3];
        int n = 0;
        if (cv_vid_wait.value && hwblit_allowed)
            tries[n++] = flags | SDL_DOUBLEBUF | SDL_HWSURFACE;
        if (hwblit_allowed)
            tries[n++] = flags | SDL_HWSURFACE;
        tries[n++] = flags;
        int chosen = -1;
        // SDL answers with the closest depth it has, or 0 for none. A request for 8 bits answered
        // with 32 is accepted, while one for 32 answered with 16 is not.
        for (int i = 0; i < n && chosen < 0; i++)
            if (SDL_VideoModeOK(width, height, depth, tries[i]) >= depth)
                chosen = i;
        if (chosen < 0)
            return;
        surface = SDL_SetVideoMode(width, height, depth, tries[chosen]);
    }
    screen_surface = surface;
    window_size[0] = uint16_t(width);
    window_size[1] = uint16_t(height);
    // With a filter the game's picture is half the window, so a 640x400 window gives 320x200. If
    // the surface is null, vidstate keeps its old size.
    if (surface && prefilter_surface && postfilter_surface) {
        vidstate.width = width / 2;
        vidstate.height = height / 2;
    } else if (surface) {
        vidstate.width = width;
        vidstate.height = height;
    }
}

// Needs a current OpenGL context, so it runs only after SDL_SetVideoMode has succeeded.
static void CheckGlExtensions()
{
    const char *ext = (const char *)glGetString(GL_EXTENSIONS);
    if (verbose) {
        CON_Output("Vendor     : %s\n", (const char *)glGetString(GL_VENDOR));
        CON_Output("Renderer   : %s\n", (const char *)glGetString(GL_RENDERER));
        CON_Output("Version    : %s\n", (const char *)glGetString(GL_VERSION));
        CON_Output("Extensions : %s\n", ext ? ext : "");
        CON_Output("oglflags   : 0x%X\n", 0);
    }
    // Cleared before the test so that a pointer from an earlier context is not kept when the new
    // one lacks the extension. The anisotropy limit is reset for the same reason.
    gl_swap_interval = nullptr;
    if (GLD_HasExtension("WGL_EXT_swap_control", ext))
        gl_swap_interval = (swapintervalfunc_t)SDL_GL_GetProcAddress("wglSwapIntervalEXT");
    gld_anisotropy_limit = 0;
    if (GLD_HasExtension("GL_EXT_texture_filter_anisotropic", ext))
        glGetFloatv(0x84FF, &gld_anisotropy_limit);
}

// Returns 1 with the context set up, or 0 with screen_surface and vidstate unchanged, so the
// caller can try another kind of mode.
int I_CreateGlSurface(int width, int height, int fullscreen)
{
    // Settings of 8, 16 and 24 bits all ask for 32 here.
    int depth = cv_scr_depth.value >= 32 ? cv_scr_depth.value : 32;
    uint32_t flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE);
    int offered = SDL_VideoModeOK(width, height, depth, flags);
    // SDL offers no usable depth: no OpenGL surface; the caller falls back.
    if (offered < 16)
        return 0;
    SDL_Surface *surface = SDL_SetVideoMode(width, height, depth, flags);
    if (!surface)
        return 0;
    screen_surface = surface;
    vidstate.width = width;
    vidstate.height = height;
    window_size[0] = uint16_t(width);
    window_size[1] = uint16_t(height);
    // From here on the calls use the context that SDL_SetVideoMode has just created, so they
    // cannot move above it.
    CheckGlExtensions();
    GLD_SetupModelView(width, height);
    GLD_SetInitialState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    HWR_Startup();
    // The texture format follows the depth SDL offered, not the one requested: 16 bits get the
    // small format, anything deeper gets full RGBA.
    gld_texture_format = offered == 16 ? GL_RGB5_A1 : GL_RGBA;
    return 1;
}

int I_UnstretchedHeight(int width, int height)
{
    // The height test comes first because it keeps a zero out of the division.
    if (height <= 0 || float(width) / float(height) == 1.6f)
        return height;
    // 0.625 is 200 / 320. A 640x480 window gives 400 rows, while 1280x720 would give 800 and
    // therefore keeps its 720.
    int shaped = int(width * 0.625);
    return shaped < height ? shaped : height;
}

// Switches to mode n of the table in use, for either renderer. If a full-screen mode fails it
// falls back to a window, and if that fails too the program ends, so a return always gives 1. The
// software buffer is freed before the size changes and allocated once the new size is known.
int I_ApplyVideoMode(int n)
{
    // Without SDL's video part there is no window to change; the request
    // still marks the screen for a recompute.
    if (!graphics_started) {
        vidstate.recalc = 1;
        return 1;
    }
    I_ReleaseMouseGrab();
    video_depth = uint8_t(cv_scr_depth.value ? cv_scr_depth.value : 8);
    vidstate.recalc = 1;
    SDL_WM_SetCaption("VELK OS4 Mod PLORNS  Plorns v1.46.4 OS4", "VELK OS4 Mod PLORNS");
    bool software = render_system != RENDER_OPENGL;
    // AllocBuffer replaces the pointer further down, so the old block has to be released here or
    // it would be lost.
    if (software)
        FreeBuffer();

    int count = I_VideoModeCount();
    // A number out of range selects the last mode of the table.
    if (n < 0 || n >= count)
        n = count - 1;
    int w, h;
    if (!WindowedUse()) {
        // SDL takes any full-screen size here, so the windowed table supplies the sizes and n is
        // used without the offset.
        if (fullscreen_count == -1) {
            w = windowed_modes[n].width;
            h = windowed_modes[n].height;
        } else {
            w = fullscreen_list[n + first_usable_mode]->w;
            h = fullscreen_list[n + first_usable_mode]->h;
        }
        bool ok;
        if (!software) {
            ok = I_CreateGlSurface(w, h, 1);
        } else {
            // I_SetSoftwareVideoMode may return early and leave the pointer alone. Without this
            // reset the old surface would pass for success.
            screen_surface = nullptr;
            I_SetSoftwareVideoMode(w, h, video_depth, SDL_FULLSCREEN | SDL_HWPALETTE);
            ok = screen_surface != nullptr;
        }
        if (!ok) {
            // This must come before the lookup. It makes WindowedUse true, so I_FindVideoMode
            // returns an index into windowed_modes, from which the size is read next.
            cv_fullscreen.value = 0;
            int m = I_FindVideoMode(w, h);
            w = windowed_modes[m].width;
            h = windowed_modes[m].height;
            if (!software) {
                ok = I_CreateGlSurface(w, h, 0);
            } else {
                screen_surface = nullptr;
                I_SetSoftwareVideoMode(w, h, video_depth, SDL_HWPALETTE | SDL_RESIZABLE);
                ok = screen_surface != nullptr;
            }
            if (!ok)
                I_FatalError("Could not set vidmode: %s\n", SDL_GetError());
        }
    } else {
        w = windowed_modes[n].width;
        h = windowed_modes[n].height;
        bool ok;
        if (software) {
            screen_surface = nullptr;
            I_SetSoftwareVideoMode(w, h, video_depth, SDL_HWPALETTE | SDL_RESIZABLE);
            ok = screen_surface != nullptr;
        } else {
            ok = I_CreateGlSurface(w, h, 0);
        }
        if (!ok)
            I_FatalError("Could not set vidmode: %s\n", SDL_GetError());
    }
    if (!software) {
        window_size[0] = uint16_t(w);
        window_size[1] = uint16_t(h);
    }
    // Looked up by the size of the surface SDL returned. vidstate would be the wrong source here,
    // because a filter halves it.
    vidstate.modenum = I_FindVideoMode(screen_surface->w, screen_surface->h);
    // The buffer is laid out for the full height, before the unstretched shape can reduce
    // vidstate.height.
    if (software && !AllocBuffer())
        I_FatalError("Not enough memory for video buffer\n");
    // Keeping the 320x200 shape: the picture takes a 1.6 slice of a taller
    // window; a window wider than 1.6 keeps its height, or the screen would
    // reach past the buffer laid out above.
    if (!cv_stretch.value)
        vidstate.height = I_UnstretchedHeight(vidstate.width, vidstate.height);
    I_UpdateMouseGrab();
    return 1;
}

static void Cmd_VidNumModes()
{
    CON_Output("%d video mode(s) available(s)\n", I_VideoModeCount());
}

// Serves as a console command and as the step in I_StartupGraphics that fetches the list. It needs
// SDL's video part to be running.
static void Cmd_VidModeList()
{
    // SDL's list depends on the flags, so they follow the renderer that will use the modes. The
    // argument is checked too, because at start-up render_system may not be set to OpenGL yet.
    uint32_t flags = (render_system == RENDER_OPENGL || M_FindArgument("-opengl"))
                         ? SDL_OPENGL | SDL_FULLSCREEN
                         : SDL_FULLSCREEN | SDL_HWPALETTE | SDL_HWSURFACE;
    SDL_Rect **list = SDL_ListModes(nullptr, flags);
    // The array belongs to SDL, so the old pointer is dropped without being freed.
    fullscreen_list = nullptr;
    // Null means no mode fits. Turning full screen off makes WindowedUse true, so the empty list
    // is not indexed.
    if (!list) {
        fullscreen_count = 0;
        if (cv_fullscreen.value) {
            CON_Output("No video modes present\n");
            cv_fullscreen.value = 0;
        }
    } else if (list == (SDL_Rect **)-1) {
        // SDL's special value for any size is not an array and must not be read, so
        // fullscreen_list stays null.
        fullscreen_count = -1;
    } else {
        fullscreen_list = list;
        fullscreen_count = 0;
        // SDL ends the array with a null pointer.
        while (list[fullscreen_count])
            fullscreen_count++;
    }
    CON_Output("Found %d FullScreen Video Modes:\n", fullscreen_count);
    // The loop honours the start offset already in force, so the printed entries can be fewer than
    // the count above. With a count of -1 it prints none.
    for (int i = first_usable_mode; i < fullscreen_count; i++)
        CON_Output("%dx%d and ", fullscreen_list[i]->w, fullscreen_list[i]->h);
    CON_Output("None\n");
}

static void Cmd_VidMode()
{
    if (CMD_ArgCount() == 2) {
        int n = std::atoi(CMD_Arg(1));
        // The range check uses the table in force now. The switch itself is only requested,
        // through pending_video_mode.
        if (n >= 0 && n < I_VideoModeCount())
            pending_video_mode = n + 1;
        else
            CON_Output("No such video mode\n");
        return;
    }
    CON_Output("vid_mode <modenum> : set video mode, currect video mode %i\n", vidstate.modenum);
}

// Prints nothing for a null surface, so the filter lines appear only while a filter has its
// surfaces. The display argument adds the lines that state what is absent, which are printed for
// the screen surface alone.
static void DescribeSurface(const char *label, SDL_Surface *s, bool display)
{
    if (!s)
        return;
    CON_Output("%s:\n", label ? label : "Unknown Surface");
    CON_Output(" %ix%i at %i bit color\n", s->w, s->h, s->format->BitsPerPixel);
    if (s->flags & SDL_HWSURFACE)
        CON_Output(" Stored in video memory\n");
    else if (s->flags & SDL_OPENGL)
        CON_Output(" Stored in an OpenGL context\n");
    else if (s->flags & SDL_PREALLOC)
        CON_Output(" Uses preallocated memory\n");
    else
        CON_Output(" Stored in system memory\n");
    CON_Output((s->flags & SDL_ASYNCBLIT) ? " Uses asynchronous blits if possible\n"
                                          : " Uses synchronous blits if possible\n");
    if (s->flags & SDL_ANYFORMAT)
        CON_Output(" Allows any pixel-format\n");
    if (s->flags & SDL_HWPALETTE)
        CON_Output(" Has exclusive palette access\n");
    else if (display)
        CON_Output(" Has nonexclusive palette access\n");
    if (s->flags & SDL_DOUBLEBUF)
        CON_Output(" Double buffered\n");
    else if (display)
        CON_Output(" No hardware flipping\n");
    if (s->flags & SDL_FULLSCREEN)
        CON_Output(" Full screen\n");
    else if (s->flags & SDL_RESIZABLE)
        CON_Output(" Resizable window\n");
    else if (display)
        CON_Output(" Nonresizable window\n");
    if (s->flags & SDL_HWACCEL)
        CON_Output(" Uses hardware acceleration blit\n");
    if (s->flags & SDL_SRCCOLORKEY)
        CON_Output(" Use colorkey blitting\n");
    if (s->flags & SDL_RLEACCEL)
        CON_Output(" Colorkey RLE acceleration blit\n");
    if (s->flags & SDL_SRCALPHA)
        CON_Output(" Use alpha blending acceleration blit\n");
}

// More than a report: it also decides grab_allowed and hwblit_allowed. I_StartupGraphics calls it
// after the first mode is set, so the hardware attempts in I_SetSoftwareVideoMode become possible
// from the next mode on.
static void Cmd_VidInfo()
{
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    CON_Output("Video Interface Capabilities:\n");
    if (info) {
        if (info->hw_available)
            CON_Output(" Hardware surfaces\n");
        if (info->wm_available)
            CON_Output(" Window manager\n");
        if (info->blit_hw)
            CON_Output(" Accelerated blits HW-2-HW\n");
        if (info->blit_hw_CC)
            CON_Output(" Accelerated blits HW-2-HW with Colorkey\n");
        if (info->blit_hw_A)
            CON_Output(" Accelerated blits HW-2-HW with Alpha\n");
        if (info->blit_sw)
            CON_Output(" Accelerated blits SW-2-HW\n");
        if (info->blit_sw_CC)
            CON_Output(" Accelerated blits SW-2-HW with Colorkey\n");
        if (info->blit_sw_A)
            CON_Output(" Accelerated blits SW-2-HW with Alpha\n");
        if (info->blit_fill)
            CON_Output(" Accelerated Color filling, Hmmm\n");
        // SDL gives the amount in kilobytes, so 8192 prints as 8 MB.
        if (info->video_mem)
            CON_Output(" There %i MB of video memory\n", int(info->video_mem / 1024));
        else
            CON_Output(" There no video memory for SDL\n");
        // Room for three letters and the terminator, which is enough for the one name it is
        // compared with.
        char name[4];
        if (info->wm_available && !M_FindArgument("-nomousegrab") &&
            SDL_VideoDriverName(name, sizeof name))
            grab_allowed = M_FindArgument("-mousegrab") || strcasecmp(name, "X11") != 0;
        // Allowed when SDL reports accelerated copies from system memory to the screen, unless
        // "-noblit" is given.
        if (info->blit_sw && !M_FindArgument("-noblit"))
            hwblit_allowed = true;
    } else {
        grab_allowed = true;
    }
    DescribeSurface("Current Engine Mode", buffer_surface, false);
    DescribeSurface("Prebuffer Mode", prefilter_surface, false);
    DescribeSurface("Postbuffer Mode", postfilter_surface, false);
    DescribeSurface("Current Video Mode", screen_surface, true);
}

#ifdef VELK_TEST_COMMANDS
// Test build only: every presented software frame is filled with one palette
// index first, so a screenshot taken outside the program shows a known colour.
static void Cmd_VidTestFill()
{
    // Without exactly one argument the value is -1, and so it is for a number above 255, the
    // highest palette index.
    present_test_fill = CMD_ArgCount() == 2 ? std::atoi(CMD_Arg(1)) : -1;
    if (present_test_fill > 255)
        present_test_fill = -1;
}
#endif

// Called before the first video mode, since SDL wants the icon set by then. The surface is kept
// until I_ShutdownGraphics frees it, and a failure costs only the icon.
static void MakeWindowIcon()
{
    SDL_Surface *icon = IMG_ReadXPMFromArray(const_cast<char **>(velk_icon_xpm));
    if (!icon) {
        CON_Output("%s\n", IMG_GetError());
        return;
    }
    icon_surface = icon;
    SDL_WM_SetIcon(icon_surface, nullptr);
}

// Brings up SDL's video part, the console items and a first mode, and sets graphics_started only
// at the very end. A start that fails on the way returns with the flag still false, so it can be
// tried again, and I_ApplyVideoMode then leaves the screen alone.
void I_StartupGraphics()
{
    if (graphics_started)
        return;
    if (dedicated) {
        // A dedicated server has no screen: no renderer is bound, and the
        // palette code, which asks render_system, never reaches a driver.
        render_system = RENDER_NONE;
        return;
    }
    // A restart after a shutdown keeps the commands and variables it has.
    if (!CMD_IsCommand("vid_nummodes")) {
        CMD_Register("vid_nummodes", Cmd_VidNumModes);
        CMD_Register("vid_info", Cmd_VidInfo);
        CMD_Register("vid_modelist", Cmd_VidModeList);
        CMD_Register("vid_mode", Cmd_VidMode);
#ifdef VELK_TEST_COMMANDS
        CMD_Register("vid_testfill", Cmd_VidTestFill);
#endif
        CVAR_Register(&cv_vid_wait);
        CVAR_Register(&cv_stretch);
        CVAR_Register(&cv_filter);
    }

    if (M_FindArgument("-nomouse")) {
        no_mouse = true;
        // SDL reads this variable while its video part starts, so it has to be set before
        // SDL_InitSubSystem.
        setenv("SDL_NOMOUSE", "1", 1);
    }
    if (M_FindArgument("-win"))
        window_only = true;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        CON_Output("Couldn't initialize SDL's Audio/Video: %s\n", SDL_GetError());
        // Audio and video are requested together, so the call can fail through audio alone. The
        // start goes on as long as video is up.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
    } else {
        char name[32];
        CON_Output("Staring up with video driver : %s\n",
                   SDL_VideoDriverName(name, sizeof name) ? name : "unknown");
    }

    SDL_EnableKeyRepeat(250, 120);
    SDL_JoystickEventState(SDL_IGNORE);
    Cmd_VidModeList();

    // A restart may find the size of an earlier mode here, so the start-up state is put back
    // before a renderer is chosen.
    vidstate.width = 320;
    vidstate.height = 200;
    vidstate.bpp = 1;
    vidstate.recalc = 1;
    vidstate.buffer = nullptr;
    vidstate.cleared1 = vidstate.cleared2 = 0;
    SDL_WM_SetCaption("VELK: Starting up", "VELK");
    MakeWindowIcon();

    if (M_FindArgument("-opengl") || render_system == RENDER_OPENGL) {
        render_system = RENDER_OPENGL;
        // The driver table must be filled before its version can be asked for.
        I_BindRenderDriver();
        if (render_driver.GetRenderVersion() != RENDER_VERSION)
            I_FatalError("The version of the renderer doesn't match the version of the executable\n"
                         "Be sure you have installed VELK properly.\n");
        vidstate.width = 640;
        vidstate.height = 480;
        // These attributes act on the next OpenGL surface, so they precede I_CreateGlSurface. The
        // sizes are minimums, and SDL may give more.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 1);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 1);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        // On a first start the list is usually not prepared yet, which gives a window whatever the
        // setting says.
        int fs = (!window_only && fullscreen_list_ready) ? cv_fullscreen.value : 0;
        // If the preferred kind of mode fails, the other kind is tried. When both fail,
        // render_system changes and the software block below takes over.
        if (!I_CreateGlSurface(640, 480, fs) && !I_CreateGlSurface(640, 480, !fs)) {
            render_system = RENDER_SOFTWARE;
            screen_surface = nullptr;
        }
    }
    // A separate test rather than an else branch, so that it also catches the fallback from
    // OpenGL.
    if (render_system == RENDER_SOFTWARE) {
        vidstate.width = 320;
        vidstate.height = 200;
        // 320x200 is below the smallest size for a filter, so the first software mode is
        // unfiltered.
        I_SetSoftwareVideoMode(320, 200, video_depth, SDL_HWPALETTE | SDL_RESIZABLE);
        if (!screen_surface) {
            CON_Output("Could not set vidmode: %s\n", SDL_GetError());
            grab_allowed = true;
            return;
        }
        if (!AllocBuffer())
            CON_Output("Not enough memory for video buffer\n");
    }
    window_size[0] = uint16_t(vidstate.width);
    window_size[1] = uint16_t(vidstate.height);
    Cmd_VidInfo();
    if (!no_mouse)
        SDL_ShowCursor(SDL_DISABLE);
    I_ReleaseMouseGrab();
    graphics_started = true;
}

// Does nothing unless the start-up was completed, so the repeated calls that I_FatalError can make
// are harmless after the first full one.
void I_ShutdownGraphics()
{
    if (!graphics_started)
        return;
    CON_Output("I_ShutdownGraphics: ");
    I_ReleaseMouseGrab();
    if (icon_surface) {
        SDL_FreeSurface(icon_surface);
        icon_surface = nullptr;
    }
    // SDL releases the screen surface itself when its video part ends.
    screen_surface = nullptr;
    if (render_system != RENDER_OPENGL) {
        FreeBuffer();
        FreeFilterSurfaces();
        active_filter = nullptr;
    }
    // SDL's mode list ends with its video part.
    fullscreen_list = nullptr;
    // Back to the initial value, so that no code indexes the list that has just been dropped.
    fullscreen_count = -1;
    graphics_started = false;
    CON_Output("shut down\n");
    // Ends only the video part. The audio part requested in the same start-up call is left to
    // others, at the latest to SDL_Quit in I_ShutdownSequence.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
