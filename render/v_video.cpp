// Stand-in until 2D drawing is built: nothing is drawn.
#include "render/v_video.h"

uint8_t *screen_buffers[NUMSCREENS];
int V_PatchWidth(const patch_t *) { return 0; }

void V_SelectPalette(int) {}
void V_FillBox(int, int, int, int, int) {}
void V_DrawPatchWithFlags(int, int, uint32_t, const patch_t *) {}
int V_HudTextWidth(const char *) { return 0; }
void V_DrawHudText(int, int, uint32_t, const char *) {}
