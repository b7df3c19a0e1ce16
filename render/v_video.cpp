// Stand-in until 2D drawing is built: nothing is drawn.
#include "render/v_video.h"

uint8_t *screen_buffers[4];

void V_SelectPalette(int) {}
void V_FillBox(int, int, int, int, int) {}
void V_DrawPatchWithFlags(int, int, int, const patch_t *) {}
int V_HudTextWidth(const char *) { return 0; }
void V_DrawHudText(int, int, int, const char *) {}
