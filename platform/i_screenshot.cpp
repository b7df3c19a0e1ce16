// Screenshot capture: the frame is read where the display lives and handed
// to the PNG writer of core/m_screenshot.
#include "core/m_flags.h"
#include "core/m_screenshot.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "platform/i_video.h"

#include <cstring>
#include <vector>

// The software screen is read with its own row pitch; a PNG of palette
// indices needs one byte per pixel, so other depths give no picture, and so
// does a missing or short palette.
static bool WriteSoftwareScreen(const char *path)
{
    int width = vidstate.width, height = vidstate.height, pitch = vidstate.rowbytes;
    int lump = W_FindLumpByName("PLAYPAL");
    if (width <= 0 || height <= 0 || vidstate.bpp != 1 || pitch < width || lump < 0 ||
        W_LumpSize(lump) < 768)
        return false;
    std::vector<uint8_t> pixels(size_t(pitch) * size_t(height));
    I_ReadScreen(pixels.data());
    for (int y = 1; y < height && pitch != width; y++)
        std::memmove(&pixels[size_t(y) * size_t(width)], &pixels[size_t(y) * size_t(pitch)],
                     size_t(width));
    const uint8_t *palette = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    return palette && M_SavePNG(path, pixels.data(), width, height, palette);
}

int (*i_opengl_screenshot)(const char *path);

static bool WriteOpenGlScreen(const char *path)
{
    return i_opengl_screenshot && i_opengl_screenshot(path) != 0;
}

bool I_WriteScreenshot(const char *path)
{
    if (render_system == RENDER_SOFTWARE)
        return WriteSoftwareScreen(path);
    return WriteOpenGlScreen(path);
}
