// The window and the screen: SDL video start-up, the selectable video modes,
// software and OpenGL surfaces, the filter surfaces and frame presentation.
#pragma once

#include <cstdint>

#include "core/cvar_vars.h"
#include "filters/flt_filter.h"

struct polyvertex_t;
struct polysurface_t;
struct mipmap_t;
struct viewtransform_t;

struct vidstate_t {
    int32_t modenum;  // index of the current mode in the selectable list
    uint8_t *buffer;  // software frame memory, rowbytes x height x 4; null in OpenGL
    int32_t rowbytes; // bytes per row of one screen
    int32_t width;    // size the game draws at (half the window while a filter runs)
    int32_t height;
    int32_t unused1;
    int32_t recalc; // set by every mode change
    int32_t cleared1;
    int32_t dupx, dupy; // integer scale factors against 320x200
    float fdupx, fdupy;
    int32_t bpp;         // bytes per pixel of the software screens, 1 or 2
    int32_t fixedheight; // height / 200, 16.16
    int32_t cleared2;
};

// The software screens carved from the video buffer by the 2D drawing layer:
// 0 shown, 1 the back screen behind a reduced view, 2 and 3 the wipe's start
// and end pictures.
constexpr int NUMSCREENS = 4;

// Mode lists.
constexpr int NUM_WINDOWED_MODES = 15;
struct videosize_t {
    int width, height;
};

// The current mode's screen; set by every mode change.
extern vidstate_t vidstate;
// The screens (NUMSCREENS above), carved anew at every mode change; all null
// outside software mode or without a video buffer.
extern uint8_t *screen_buffers[NUMSCREENS];

// True once the full-screen mode list has been prepared.
extern bool fullscreen_list_ready;
// The windowed modes offered, fixed.
extern const videosize_t windowed_modes[NUM_WINDOWED_MODES];

// The filter running on the current surfaces (one of filter_table's
// functions), null for none; set by each software mode and each `filter` change.
extern filterfunc_t active_filter;

// The window's size in pixels; set by every mode change and window resize.
extern uint16_t window_size[2];
// The palette shown in software mode (red, green, blue, unused); set by each
// palette change.
extern uint8_t palette_copy[256][4];
// Start-up choices, kept for the run: "-win", "-nomouse", accelerated blits
// and the mouse grab allowed by the video driver.
extern bool window_only, no_mouse, hwblit_allowed, grab_allowed;
extern uint8_t video_depth; // bit depth asked of software modes; set by each mode change

// "filter", "vid_wait" (wait for the display's refresh), "stretch" (fill the
// window's height); registered at start-up, saved in the configuration file.
extern cvar_t cv_filter, cv_vid_wait, cv_stretch;
// "fullscreen": a full-screen mode when one is listed; "scr_depth": the bits
// per pixel asked of software modes (8, 16, 24, 32). Registered at start-up.
extern cvar_t cv_fullscreen, cv_scr_depth;
// "vid_ticrate": the frame presentation draws the tic-rate graph while on.
extern cvar_t cv_vid_ticrate;
// Mode number + 1 requested for the next frame, 0 for none; the screen
// set-up applies it at the start of a frame and clears it.
extern int pending_video_mode;
// The window must be presented again; set by an exposure, cleared by the next
// presentation.
extern bool pending_update;
// The tic-rate graph's heights of the last 35 frames drawn with it, oldest first.
extern uint8_t ticrate_history[35];

// Registers fullscreen and scr_depth (with the client console items).
void I_RegisterVideoVariables();

void I_StartupGraphics();
void I_ShutdownGraphics();
// Sets selectable mode n; the screen set-up calls it for a pending request.
int I_ApplyVideoMode(int n);
// SDL surface flags are passed through as given.
void I_SetSoftwareVideoMode(int width, int height, int depth, uint32_t flags);
int I_CreateGlSurface(int width, int height, int fullscreen);
int I_VideoModeCount();
int I_FindVideoMode(int width, int height);
void I_PrepareFullscreenModes();
const char *I_VideoModeName(int n);
void I_ReleaseMouseGrab();
void I_FilterChanged();
// The height drawn with `stretch` off: the 320x200 shape of the width, never
// taller than the buffer's own height.
int I_UnstretchedHeight(int width, int height);

// Frame presentation (i_present.cpp).
void I_PresentFrame();
void I_FlushPendingUpdate();
void I_SwapGlBuffers(int interval);
void I_SetSoftwarePalette(const uint8_t *palette);
void I_ReadScreen(uint8_t *destination);
// The graph's history step alone: d tics since the last frame.
void I_PushTicRate(uint32_t now);
