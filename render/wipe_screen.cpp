#include "render/wipe_screen.h"

#include "platform/i_video.h"
#include "render/r_draw.h"
#include "render/v_video.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

int wipe_running;

static bool wipe_started; // the first step of this wipe was made
static bool step_taken;   // the last call made a step

// Bytes of one full screen and of one of its rows.
static size_t RowBytes()
{
    return size_t(vidstate.width) * size_t(vidstate.bpp);
}

void WIPE_CaptureStart()
{
    if (screen_buffers[2])
        I_ReadScreen(screen_buffers[2]);
}

void WIPE_CaptureEnd(int x, int y, int width, int height)
{
    if (!screen_buffers[0] || !screen_buffers[2] || !screen_buffers[3])
        return;
    I_ReadScreen(screen_buffers[3]);
    // The start picture again over the rectangle, row by row (the copy clips
    // each row to the screen); x and width count pixels.
    size_t pitch = RowBytes();
    int bpp = vidstate.bpp;
    if (y < 0)
        height += y, y = 0;
    if (height > vidstate.height - y)
        height = vidstate.height - y;
    for (int r = 0; r < height && width > 0; r++) {
        int row = y + r, left = x < 0 ? 0 : x;
        int cols = width - (left - x);
        if (cols > 0 && left < vidstate.width)
            V_CopyScreenRect(left * bpp, row, 0, cols * bpp, 1,
                             screen_buffers[2] + size_t(row) * pitch + size_t(left) * size_t(bpp));
    }
    wipe_started = false;
    step_taken = false;
}

// One melt step over the rectangle; true when some byte changed.
static bool MeltStep(int x, int y, int width, int height)
{
    const uint8_t *more = R_TransTable(TR_MOR), *medium = R_TransTable(TR_MED);
    size_t pitch = RowBytes();
    bool changed = false;
    for (int row = y; row < y + height; row++) {
        uint8_t *w = screen_buffers[0] + size_t(row) * pitch + size_t(x);
        const uint8_t *e = screen_buffers[3] + size_t(row) * pitch + size_t(x);
        for (int i = 0; i < width; i++) {
            uint8_t c = w[i], end = e[i];
            if (c == end)
                continue;
            // The nearer blends first; a colour they cannot move jumps to the end.
            uint8_t next = more[end * 256 + c];
            if (next == c)
                next = medium[end * 256 + c];
            if (next == c)
                next = more[c * 256 + end];
            if (next == c)
                next = end;
            w[i] = next;
            changed = true;
        }
    }
    return changed;
}

int WIPE_Step(int x, int y, int width, int height, int tics)
{
    if (!screen_buffers[0] || !screen_buffers[2] || !screen_buffers[3])
        return 1;
    // The rectangle stays inside the screen.
    if (x < 0)
        width += x, x = 0;
    if (y < 0)
        height += y, y = 0;
    if (x + width > vidstate.width)
        width = vidstate.width - x;
    if (y + height > vidstate.height)
        height = vidstate.height - y;
    size_t bytes = RowBytes() * size_t(vidstate.height);
    if (!wipe_started) {
        wipe_started = true;
        wipe_running = 1;
        std::memcpy(screen_buffers[0], screen_buffers[2], bytes);
    }
    // The blends are tables of palette indices: a high-colour screen, or one
    // without the tables, shows the end picture at once.
    if (vidstate.bpp != 1 || !transtables || width <= 0 || height <= 0) {
        std::memcpy(screen_buffers[0], screen_buffers[3], bytes);
        wipe_running = 0;
        return 1;
    }
    if (step_taken && tics < 2) {
        step_taken = false;
        return 0;
    }
    step_taken = true;
    if (MeltStep(x, y, width, height))
        return 0;
    wipe_running = 0;
    return 1;
}
