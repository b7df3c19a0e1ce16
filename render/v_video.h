// 2D drawing on the virtual 320x200 screen, palettes and text.
#pragma once

#include <cstdint>

// stand-in until the module is built.
struct patch_t {
    int16_t width;
    int16_t height;
    int16_t leftoffset;
    int16_t topoffset;
};

// The four software screens: 0 shown, 1 back screen, 2 and 3 the wipe's pictures.
extern uint8_t *screen_buffers[4];

void V_SelectPalette(int index);
void V_FillBox(int x, int y, int width, int height, int colour);
void V_DrawPatchWithFlags(int x, int y, int flags, const patch_t *picture);
int V_HudTextWidth(const char *text);
void V_DrawHudText(int x, int y, int flags, const char *text);
