// Stand-in until the module is built: no display, a software state of 320x200.
#include "platform/i_video.h"

vidstate_t vidstate = {0, nullptr, 320, 320, 200, 0, 0, 0, 1, 1, 1.0f, 1.0f, 1, 65536, 0};
int render_system = 4;
bool fullscreen_list_ready = false;

void I_SetSoftwarePalette(const uint8_t *) {}
int I_FindVideoMode(int, int) { return 14; }
int I_ApplyVideoMode(int) { vidstate.recalc = 1; return 1; }
void I_PrepareFullscreenModes() {}
void I_ReadScreen(uint8_t *) {}

// stand-in until the module is built.
#include "platform/i_system.h"
bool graphics_started;
void I_StartupGraphics() { graphics_started = true; }
void I_ShutdownGraphics() {}
void I_PresentFrame() {}
void I_FlushPendingUpdate() {}
