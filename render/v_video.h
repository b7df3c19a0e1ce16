// 2D drawing on the virtual 320x200 screen, palettes and text.
#pragma once

#include <cstdint>

// stand-in until the module is built.
struct patch_t;
int V_PatchWidth(const patch_t *picture);

// The four software screens: 0 shown, 1 back screen, 2 and 3 the wipe's pictures.
constexpr int NUMSCREENS = 4;
extern uint8_t *screen_buffers[NUMSCREENS];

void V_SelectPalette(int index);
void V_FillBox(int x, int y, int width, int height, int colour);
void V_DrawPatchWithFlags(int x, int y, uint32_t flags, const patch_t *picture);
int V_HudTextWidth(const char *text);
void V_DrawHudText(int x, int y, uint32_t flags, const char *text);
