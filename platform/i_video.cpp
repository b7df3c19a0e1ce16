// Stand-in until the video module is built: no window, no renderer.
#include "platform/i_video.h"

#include "core/con_console.h"
#include "platform/i_system.h"

vidstate_t vidstate = {0, nullptr, 320, 320, 200, 0, 1};
int render_system = 5;

void I_StartupGraphics() { graphics_started = true; }
void I_ShutdownGraphics() {}
void I_PrepareFullscreenModes() {}
void I_PresentFrame() {}
void I_FlushPendingUpdate() {}
