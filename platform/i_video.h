// Video modes, surfaces, the video state and the software palette.
#pragma once

#include <cstdint>

// The platform's video state; the screen set-up writes the scale fields.
struct vidstate_t {
    int32_t modenum;      // index of the current mode in the selectable list
    uint8_t *buffer;      // software frame memory (rowbytes x height x 4), null in OpenGL
    int32_t rowbytes;     // bytes per row of one screen = bpp x width
    int32_t width;        // size the game draws at, in pixels
    int32_t height;
    int32_t unused1;
    int32_t recalc;       // raised by every mode change
    int32_t unused2;
    int32_t dupx;         // width / 320
    int32_t dupy;         // height / 200
    float fdupx;          // width / 320.0
    float fdupy;          // height / 200.0
    int32_t bpp;          // bytes per pixel: 1 palette indices, 2 15-bit colour
    int32_t fixedheight;  // height / 200 in 16.16
    int32_t unused3;
};

extern vidstate_t vidstate;
// 1 software, 4 OpenGL, 5 none.
extern int render_system;

// Sets the 256 colours (red, green, blue, alpha bytes each) of the software display.
void I_SetSoftwarePalette(const uint8_t *palette);
// Index of the selectable mode for a size: exact, then rounded down to
// multiples of 320x200, else the smallest.
int I_FindVideoMode(int width, int height);
// Sets selectable mode n; raises vidstate.recalc.
int I_ApplyVideoMode(int mode);
// Rebuilds the full-screen mode list.
void I_PrepareFullscreenModes();
// True once the full-screen mode list has been prepared.
extern bool fullscreen_list_ready;

// Copies the software screen (width x height palette indices) into destination.
void I_ReadScreen(uint8_t *destination);

// stand-in until the module is built.
void I_StartupGraphics();
void I_ShutdownGraphics();
// Presents the finished frame.
void I_PresentFrame();
// Pushes a pending screen update and clears the pending mark.
void I_FlushPendingUpdate();
