// Stand-in until the video module is built: no window, no renderer.
#include "platform/i_video.h"

#include "core/con_console.h"
#include "platform/i_system.h"

vidstate_t vidstate = {0, nullptr, 320, 320, 200, 0, 0, 0, 1, 1, 1.0f, 1.0f, 1, 0, 0};
int32_t render_system = 5;
bool graphics_started;

void I_StartupGraphics() { graphics_started = true; }
void I_ShutdownGraphics() {}
void I_PrepareFullscreenModes() {}
void I_PresentFrame() {}
void I_FlushPendingUpdate() {}
