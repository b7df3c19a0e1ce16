// Video modes, surfaces, presentation and the renderer binding.
#pragma once

#include <cstdint>

// stand-in until the module is built: the screen state the display routine reads.
struct vidstate_t {
    int32_t modenum;
    uint8_t *buffer;
    int32_t rowbytes;
    int32_t width;
    int32_t height;
    int32_t unused1;
    int32_t recalc;  // set by a mode change; the display routine recomputes
    int32_t cleared1;
    int32_t dupx, dupy;
    float fdupx, fdupy;
    int32_t bpp;
    int32_t fixedheight;
    int32_t cleared2;
};
extern vidstate_t vidstate;
enum { RENDER_SOFTWARE = 1, RENDER_OPENGL = 4, RENDER_NONE = 5 };
extern int32_t render_system;

void I_StartupGraphics();
void I_ShutdownGraphics();
void I_PrepareFullscreenModes();
// Presents the finished frame.
void I_PresentFrame();
// Pushes a pending screen update and clears the pending mark.
void I_FlushPendingUpdate();
