// Frame presentation: the software screen through the palette, a filter or a
// plain copy onto the display surface, or the OpenGL buffer swap; the
// software palette and the screen read-back.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "core/con_console.h"
#include "core/m_flags.h"
#include "filters/flt_filter.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "platform/i_video_local.h"
#include "render/opengl/hwr_draw.h"

// Its own table: the yes/no spellings of cv_onoff are not taken here.
static const cvchoice_t offon_choices[] = {{0, "Off"}, {1, "On"}, {0, nullptr}};
cvar_t cv_vid_ticrate = {"vid_ticrate", "Off", 0, offon_choices};

uint8_t *screen_buffers[NUMSCREENS];
// Asks for the display to be shown again without a new frame, as after an expose event; presenting
// or flushing clears it.
bool pending_update;
// Oldest entry first, each from 0 to 20; the graph draws them left to right.
uint8_t ticrate_history[35];
static uint32_t last_frame_tic;
// Starts at a value that is no ordinary interval, so the first swap passes its setting on.
static int swap_interval_set = -1;

#ifdef VELK_TEST_COMMANDS
// A value of 0 or more overwrites the whole software screen before it is presented; -1 leaves the
// picture alone.
int present_test_fill = -1;
#endif

// Copies rows of rowbytes bytes between buffers of their own pitches.
static void CopyRows(const uint8_t *source, uint8_t *destination, size_t rowbytes, int rows,
                     size_t sourcepitch, size_t destpitch)
{
    if (rows <= 0)
        return;
    // With equal pitches one copy takes the rows together with their padding, so both buffers must
    // hold rows times pitch bytes. The loop below leaves the destination's padding untouched.
    if (sourcepitch == destpitch) {
        std::memcpy(destination, source, sourcepitch * size_t(rows));
        return;
    }
    for (int r = 0; r < rows; r++) {
        std::memcpy(destination, source, rowbytes);
        source += sourcepitch;
        destination += destpitch;
    }
}

// Screen 0 is the first of the screens carved from the video buffer.
static uint8_t *ShownScreen()
{
    return screen_buffers[0] ? screen_buffers[0] : vidstate.buffer;
}

void I_PushTicRate(uint32_t now)
{
    // Unsigned subtraction gives the right distance even when the tic counter has wrapped.
    uint32_t d = now - last_frame_tic;
    last_frame_tic = now;
    std::memmove(ticrate_history, ticrate_history + 1, sizeof ticrate_history - 1);
    // One tic since the last frame scores 19, five score 15, and twenty or more score 0. The limit
    // keeps the subtraction from going below zero.
    ticrate_history[34] = uint8_t(20 - (d < 20 ? d : 20));
}

static void PutDot(uint8_t *screen, int x, int y)
{
    // The graph's size follows the scale factors and not the screen, so dots outside the picture
    // are dropped here.
    if (x < 0 || y < 0 || x >= vidstate.width || y >= vidstate.height)
        return;
    screen[size_t(y) * vidstate.rowbytes + size_t(x) * vidstate.bpp] = 255;
}

static void DrawTicRateGraph(uint8_t *screen)
{
    I_PushTicRate(I_TicCount());
    // The loops below step by multiples of these factors; a factor of 0 would never let them end.
    int dupx = vidstate.dupx > 0 ? vidstate.dupx : 1;
    int dupy = vidstate.dupy > 0 ? vidstate.dupy : 1;
    int h = vidstate.height;
    // A null screen means OpenGL, where the graph is drawn with lines instead of dots.
    if (screen) {
        for (int y = 0; y <= 80 * dupy; y += 8 * dupy)
            for (int x = 0; x < 140 * dupx; x += 8 * dupx)
                PutDot(screen, x, h - 1 - y);
        // Each entry is a flat mark 4 * dupx wide, so 35 of them fill the 140 * dupx of the grid.
        // The best score, 20, lies at 80 * dupy, on the grid's top row.
        for (int i = 0; i < 35; i++)
            for (int k = 0; k < 4 * dupx; k++)
                PutDot(screen, 4 * dupx * i + k, h - 1 - 4 * dupy * ticrate_history[i]);
        return;
    }
    for (int y = 0; y <= 80 * dupy; y += 8 * dupy)
        for (int x = 0; x < 140 * dupx; x += 8 * dupx)
            HWR_DrawLine2D(x, h - 1 - y, x + 1, h - 1 - y, 255);
    // The 35 entries are joined by 34 segments, so the loop stops one short of the last.
    for (int i = 0; i < 34; i++)
        HWR_DrawLine2D(4 * i, h - 1 - 4 * dupy * ticrate_history[i], 4 * (i + 1),
                       h - 1 - 4 * dupy * ticrate_history[i + 1], 255);
}

void I_SwapGlBuffers(int interval)
{
    // The interval is handed over when it changes, not at each swap; the function pointer may be
    // null, and then just the swap is done.
    if (interval != swap_interval_set && gl_swap_interval)
        gl_swap_interval(interval);
    swap_interval_set = interval;
    SDL_GL_SwapBuffers();
}

// Shows the last picture once more without drawing. The flag is cleared even when there is no
// surface, so a request does not wait for a later one.
void I_FlushPendingUpdate()
{
    if (screen_surface && pending_update) {
        if (render_system == RENDER_OPENGL)
            I_SwapGlBuffers(cv_vid_wait.value);
        else
            SDL_UpdateRect(screen_surface, 0, 0, 0, 0);
    }
    pending_update = false;
}

void I_ApplyPaletteToSurface(SDL_Surface *s)
{
    // Callers pass their surfaces untested, and buffer_surface does not exist before the first
    // software frame.
    if (!s)
        return;
    SDL_Color colours[256];
    for (int i = 0; i < 256; i++) {
        colours[i].r = palette_copy[i][0];
        colours[i].g = palette_copy[i][1];
        colours[i].b = palette_copy[i][2];
        colours[i].unused = 0;
    }
    SDL_SetColors(s, colours, 0, 256);
}

// Display pixel values of the 256 palette entries, made with SDL_MapRGB once
// per palette or display format, not once per pixel.
static Uint32 mapped_palette[256];
// True at the start and after each palette change, which forces MapPalette to rebuild the table.
static bool mapped_palette_stale = true;
// Held by value, so the comparison still works after the surface it came from has been replaced.
static SDL_PixelFormat mapped_format;

void I_SetSoftwarePalette(const uint8_t *palette)
{
    // The source has four bytes for each entry, and the fourth is not used here. Besides the copy,
    // the mapped table and both surfaces depend on these colours and are brought up to date below.
    for (int i = 0; i < 256; i++) {
        palette_copy[i][0] = palette[i * 4];
        palette_copy[i][1] = palette[i * 4 + 1];
        palette_copy[i][2] = palette[i * 4 + 2];
    }
    mapped_palette_stale = true;
    I_ApplyPaletteToSurface(screen_surface);
    I_ApplyPaletteToSurface(buffer_surface);
}

// The destination takes the screen's own pitch, so it must hold rowbytes * height bytes, padding
// included.
void I_ReadScreen(uint8_t *destination)
{
    if (render_system != RENDER_SOFTWARE)
        I_FatalError("I_ReadScreen: called while in non-software mode");
    uint8_t *screen = ShownScreen();
    if (!screen)
        return;
    CopyRows(screen, destination, size_t(vidstate.bpp) * vidstate.width, vidstate.height,
             vidstate.rowbytes, vidstate.rowbytes);
}

// Decides whether the game's pixels can be copied to the display byte for byte: 8-bit indices need
// a display with a palette and no colour masks, two-byte pixels need 15 bits split five, five and
// five. One alpha bit already rules the plain copy out.
static bool SameFormatAsBuffer(const SDL_PixelFormat *f)
{
    if (f->Amask)
        return false;
    if (vidstate.bpp == 1)
        return f->BitsPerPixel == 8 && !f->Rmask && !f->Gmask && !f->Bmask;
    if (vidstate.bpp == 2)
        return f->BitsPerPixel == 15 && f->Rmask == 0x7C00 && f->Gmask == 0x03E0 &&
               f->Bmask == 0x001F;
    return false;
}

static void MapPalette(const SDL_PixelFormat *format)
{
    // Rebuilding is skipped while neither the palette nor the depth and colour masks have changed,
    // so a normal frame costs no SDL_MapRGB calls.
    if (!mapped_palette_stale && format->BitsPerPixel == mapped_format.BitsPerPixel &&
        format->Rmask == mapped_format.Rmask && format->Gmask == mapped_format.Gmask &&
        format->Bmask == mapped_format.Bmask)
        return;
    for (int i = 0; i < 256; i++)
        mapped_palette[i] = SDL_MapRGB(const_cast<SDL_PixelFormat *>(format), palette_copy[i][0],
                                       palette_copy[i][1], palette_copy[i][2]);
    mapped_format = *format;
    mapped_palette_stale = false;
}

// Every 8-bit index through the palette into a deep display.
static void ConvertThroughPalette(const uint8_t *src, SDL_Surface *dst)
{
    int bytes = dst->format->BytesPerPixel;
    // A display of one byte per pixel is not handled here; I_PresentFrame sends it by another
    // route.
    if (bytes < 2 || bytes > 4)
        return;
    MapPalette(dst->format);
    // The smaller of picture and display is taken in both directions, so neither buffer is overrun
    // when their sizes differ. The caller must have locked the surface if it needs locking.
    int w = vidstate.width < dst->w ? vidstate.width : dst->w;
    int h = vidstate.height < dst->h ? vidstate.height : dst->h;
    for (int y = 0; y < h; y++) {
        const uint8_t *s = src + size_t(y) * vidstate.rowbytes;
        uint8_t *d = (uint8_t *)dst->pixels + size_t(y) * dst->pitch;
        if (bytes == 4) {
            for (int x = 0; x < w; x++) {
                Uint32 p = mapped_palette[s[x]];
                std::memcpy(d + 4 * x, &p, 4);
            }
        } else if (bytes == 2) {
            for (int x = 0; x < w; x++) {
                Uint16 v = Uint16(mapped_palette[s[x]]);
                std::memcpy(d + 2 * x, &v, 2);
            }
        } else {
            // Three-byte pixels have no integer type, so the bytes are placed one by one in the
            // machine's order: 0x112233 is stored as 33 22 11 on a little-endian machine and as 11
            // 22 33 on a big-endian one.
            for (int x = 0; x < w; x++, d += 3) {
                Uint32 p = mapped_palette[s[x]];
                if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                    d[0] = uint8_t(p);
                    d[1] = uint8_t(p >> 8);
                    d[2] = uint8_t(p >> 16);
                } else {
                    d[0] = uint8_t(p >> 16);
                    d[1] = uint8_t(p >> 8);
                    d[2] = uint8_t(p);
                }
            }
        }
    }
}

// OpenGL ends with a buffer swap. A software frame is first wrapped in an SDL surface and, with a
// filter active, filtered into postfilter_surface. It then reaches the display by the first route
// that fits: the filtered picture, a plain copy, an SDL blit, or the conversion through the
// palette table. A flip or an update shows the result at the end.
void I_PresentFrame()
{
    if (!screen_surface)
        return;
    uint8_t *screen = render_system == RENDER_OPENGL ? nullptr : ShownScreen();
#ifdef VELK_TEST_COMMANDS
    if (screen && present_test_fill >= 0)
        std::memset(screen, present_test_fill, size_t(vidstate.rowbytes) * vidstate.height);
#endif
    // The graph goes into the picture itself before any copy is made, so it passes through the
    // filter and the conversion like the rest.
    if (cv_vid_ticrate.value)
        DrawTicRateGraph(screen);
    if (!screen) {
        I_SwapGlBuffers(cv_vid_wait.value);
        pending_update = false;
        return;
    }

    // The surface uses the screen's memory without copying it, so one surface serves all later
    // frames. Code that moves or frees that memory, or changes the format, must also drop this
    // surface.
    if (!buffer_surface) {
        if (vidstate.bpp == 1)
            buffer_surface = SDL_CreateRGBSurfaceFrom(screen, vidstate.width, vidstate.height, 8,
                                                      vidstate.rowbytes, 0, 0, 0, 0);
        else
            buffer_surface = SDL_CreateRGBSurfaceFrom(screen, vidstate.width, vidstate.height, 15,
                                                      vidstate.rowbytes, 0x7C00, 0x03E0, 0x001F, 0);
        if (buffer_surface)
            I_ApplyPaletteToSurface(buffer_surface);
        else
            CON_Output("No system memory for SDL buffer surface\n");
    }

    if (buffer_surface && active_filter && prefilter_surface && postfilter_surface) {
        // Leaves three rows free above the picture for filters that read past its edge. A
        // prefilter surface of 646 by 486 holds a picture of 640 by 480.
        SDL_Rect at = {0, 3, 0, 0};
        // Blits before the locks are taken, because SDL does not blit to a locked surface.
        int blit = SDL_BlitSurface(buffer_surface, nullptr, prefilter_surface, &at);
        // True also for a surface that needs no locking. Each unlock below tests both conditions,
        // so a surface is released only if its own lock was taken.
        bool prelock = !SDL_MUSTLOCK(prefilter_surface) || SDL_LockSurface(prefilter_surface) == 0;
        bool postlock =
            !SDL_MUSTLOCK(postfilter_surface) || SDL_LockSurface(postfilter_surface) == 0;
        if (prelock && postlock && prefilter_surface->pixels && postfilter_surface->pixels &&
            blit == 0) {
            uint8_t *picture = (uint8_t *)prefilter_surface->pixels + 3 * prefilter_surface->pitch;
            int w = prefilter_surface->w - 6, h = prefilter_surface->h - 6;
            // Filters that look past the picture see its edges repeated.
            FLT_FillMargins(picture, prefilter_surface->pitch, w, h,
                            prefilter_surface->format->BitsPerPixel);
            active_filter(picture, prefilter_surface->pitch, (uint8_t *)postfilter_surface->pixels,
                          postfilter_surface->pitch, w, h);
        }
        if (prelock && SDL_MUSTLOCK(prefilter_surface))
            SDL_UnlockSurface(prefilter_surface);
        if (postlock && SDL_MUSTLOCK(postfilter_surface))
            SDL_UnlockSurface(postfilter_surface);
    } else if (active_filter || prefilter_surface || postfilter_surface) {
        // A filter surface was lost: the picture goes out unfiltered.
        active_filter = nullptr;
        if (prefilter_surface)
            SDL_FreeSurface(prefilter_surface);
        if (postfilter_surface)
            SDL_FreeSurface(postfilter_surface);
        // With the pointers cleared, the surfaces are not freed twice and later frames skip the
        // filter.
        prefilter_surface = postfilter_surface = nullptr;
    }

    int result = 0;
    bool lockfailed = false;
    SDL_Surface *display = screen_surface;
    if (postfilter_surface) {
        result = SDL_BlitSurface(postfilter_surface, nullptr, display, nullptr);
    } else if (SameFormatAsBuffer(display->format)) {
        if (SDL_MUSTLOCK(display) && SDL_LockSurface(display) != 0) {
            lockfailed = true;
        } else {
            int rows = vidstate.height < display->h ? vidstate.height : display->h;
            size_t rowbytes = size_t(vidstate.bpp) * vidstate.width;
            // The row is cut to the display's pitch so that a picture wider than the display does
            // not run into the next row, or past the end on the last one.
            if (rowbytes > size_t(display->pitch))
                rowbytes = size_t(display->pitch);
            CopyRows(screen, (uint8_t *)display->pixels, rowbytes, rows, vidstate.rowbytes,
                     display->pitch);
            if (SDL_MUSTLOCK(display))
                SDL_UnlockSurface(display);
        }
    } else if (buffer_surface &&
               (hwblit_allowed || vidstate.bpp != 1 || display->format->BitsPerPixel < 8)) {
        result = SDL_BlitSurface(buffer_surface, nullptr, display, nullptr);
    } else if (vidstate.bpp == 1) {
        if (SDL_MUSTLOCK(display) && SDL_LockSurface(display) != 0) {
            lockfailed = true;
        } else {
            ConvertThroughPalette(screen, display);
            if (SDL_MUSTLOCK(display))
                SDL_UnlockSurface(display);
        }
    }

    // SDL's blit returns -2 when video memory was lost. That frame, like one whose lock failed, is
    // not shown, and the next call draws it anew; the message appears in verbose mode only.
    if (result == 0 && !lockfailed && (display->flags & SDL_DOUBLEBUF))
        SDL_Flip(display);
    else if (result == -2 || lockfailed) {
        if (verbose)
            std::fprintf(stderr, "%s\n", SDL_GetError());
    } else
        SDL_UpdateRect(display, 0, 0, 0, 0);
    pending_update = false;
}
