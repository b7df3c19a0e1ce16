// The window and the screen: SDL video start-up, the selectable video modes,
// software and OpenGL surfaces, the filter surfaces, the renderer driver
// table bound by entry name, and frame presentation.
#pragma once

#include <cstdint>

#include "core/cvar_vars.h"
#include "filters/flt_filter.h"

struct SDL_Surface;
struct polyvertex_t;
struct polysurface_t;
struct mipmap_t;
struct viewtransform_t;

struct vidstate_t {
    int32_t modenum;     // index of the current mode in the selectable list
    uint8_t *buffer;     // software frame memory, rowbytes x height x 4; null in OpenGL
    int32_t rowbytes;    // bytes per row of one screen
    int32_t width;       // size the game draws at (half the window while a filter runs)
    int32_t height;
    int32_t unused1;
    int32_t recalc;      // set by every mode change
    int32_t cleared1;
    int32_t dupx, dupy;  // integer scale factors against 320x200
    float fdupx, fdupy;
    int32_t bpp;         // bytes per pixel of the software screens, 1 or 2
    int32_t fixedheight; // height / 200, 16.16
    int32_t cleared2;
};
extern vidstate_t vidstate;

// True once the full-screen mode list has been prepared.
extern bool fullscreen_list_ready;

struct renderdriver_t {
    int (*Init)(void (*fatal)(const char *, ...));
    void (*SetPalette)(const uint8_t *palette, const uint8_t *gamma);
    void (*FinishUpdate)(int waitvbl);
    void (*Draw2DLine)(const float *start, const float *end, const uint32_t *colour);
    void (*DrawPolygon)(polysurface_t *surface, polyvertex_t *vertices, int count, uint32_t flags);
    void (*SetBlend)(uint32_t flags);
    void (*ClearBuffer)(int colour, int depth, const float *clearcolour);
    void (*SetTexture)(mipmap_t *mipmap);
    void (*ReadRect)(int x, int y, int width, int height, int pitch, uint16_t *destination);
    void (*GClipRect)(int minx, int miny, int maxx, int maxy, float nearclip);
    void (*ClearMipMapCache)();
    void (*SetSpecialState)(int id, int value);
    void (*DrawMD2)(int *commands, void *frame, void *position, float scale);
    void (*SetTransform)(viewtransform_t *transform);
    int (*GetTextureUsed)();
    int (*GetRenderVersion)();
};
extern renderdriver_t render_driver;
// Version the renderer driver must report.
constexpr int RENDER_VERSION = 146;

// Mode lists.
constexpr int NUM_WINDOWED_MODES = 15;
struct videosize_t {
    int width, height;
};
extern const videosize_t windowed_modes[NUM_WINDOWED_MODES];

// Surfaces.
extern SDL_Surface *screen_surface;
extern SDL_Surface *buffer_surface;
extern SDL_Surface *prefilter_surface;
extern SDL_Surface *postfilter_surface;
extern SDL_Surface *icon_surface;  // the window icon, null when it could not be made

// The filter in use (one of filter_table's functions), null when none runs.
extern filterfunc_t active_filter;

extern uint16_t window_size[2];
extern uint8_t palette_copy[256][4];
// Loads palette_copy into an 8-bit surface's colours (null: nothing).
void I_ApplyPaletteToSurface(SDL_Surface *surface);
extern bool window_only, no_mouse, hwblit_allowed, grab_allowed;
extern uint8_t video_depth;  // bit depth asked of software modes

extern cvar_t cv_filter, cv_vid_wait, cv_stretch;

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

// Driver objects. A name that carries no folder, or begins with "./", is
// looked for beside the program only; any other path is taken as the user
// gave it. The current folder and the data folder are never searched.
void *hwOpen(const char *path);
void *I_LookupDriverSymbol(const char *name, void *object);
void I_UnloadDriverObject(void *object);
// The full path hwOpen would load for a name (empty when the program's own
// folder cannot be found and the name needs it); into a buffer of size bytes.
bool I_DriverObjectPath(const char *name, char *path, int size);

// The OpenGL driver's palette entry: gamma-corrects the palette into the
// driver's palette and discards every uploaded texture.
void SetPalette(const uint8_t *palette, const uint8_t *gamma);

// Frame presentation (i_present.cpp).
void I_PresentFrame();
void I_FlushPendingUpdate();
void I_SwapGlBuffers(int interval);
void I_SetSoftwarePalette(const uint8_t *palette);
void I_ReadScreen(uint8_t *destination);
extern bool pending_update;
extern uint8_t ticrate_history[35];
// The graph's history step alone: d tics since the last frame.
void I_PushTicRate(uint32_t now);
